#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace ubrenova::ui::reporte {
struct Preparado;
}

namespace ubrenova::prueba {

// The text of a PDF file as pdftotext reads it (pages separated by form feeds); empty on failure.
QString TextoPdf(const QString& ruta);

// One word of a PDF page where it is drawn, in report pixels from the top left of the sheet.
struct PalabraPdf
{
    int pagina = 0; // 0-based
    QString texto;
    QRectF caja;
};
QList<PalabraPdf> PalabrasPdf(const QString& ruta);

// The texts of a prepared report whose words do not all lie, whole, inside their own box in the PDF
// exported from it: a word cut off, or pushed out of its cell onto the next line, shows up here.
QStringList TextosRecortados(const ui::reporte::Preparado& r, const QString& pdf);

} // namespace ubrenova::prueba
