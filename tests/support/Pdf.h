#pragma once

#include <QString>

namespace ubrenova::prueba {

// The text of a PDF file as pdftotext reads it (pages separated by form feeds); empty on failure.
QString TextoPdf(const QString& ruta);

} // namespace ubrenova::prueba
