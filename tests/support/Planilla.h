#pragma once

#include <QMap>
#include <QString>

namespace ubrenova::prueba {

// The text cells of the first sheet of an .xlsx file, by reference ("A1", "C4"). Empty on failure.
QMap<QString, QString> LeerPlanilla(const QString& ruta);

} // namespace ubrenova::prueba
