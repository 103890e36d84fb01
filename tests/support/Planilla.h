#pragma once

#include <QMap>
#include <QString>

namespace ubrenova::prueba {

// The text cells of the first sheet of an .xlsx file, by reference ("A1", "C4"). Empty on failure.
QMap<QString, QString> LeerPlanilla(const QString& ruta);

// One cell of the first sheet as the spreadsheet program sees it: a number (days are numbers
// counted from 30/12/1899) or a text, and the number format it is shown with.
struct CeldaPlanilla
{
    QString valor; // the text, or the number as written in the file ("12.5")
    bool numero = false;
    QString formato; // number format code; "General" when none
};
QMap<QString, CeldaPlanilla> LeerCeldas(const QString& ruta);

} // namespace ubrenova::prueba
