#pragma once

#include <QLocale>
#include <QString>

class QDate;

namespace ubrenova {

// Dates and numbers follow the system's regional settings; a bare C/POSIX system gets the
// Argentine Spanish conventions the farm expects.
void AplicarRegion();

// The program's short date pattern: the region's own order and separator, with the day and the month
// on two digits and the year on four (es_AR: "dd/MM/yyyy"). Screens, reports and exports share it,
// so that no date is ever written with a two-digit year.
QString PatronFechaCorta(const QLocale& region = QLocale());
QString FechaCorta(const QDate& fecha, const QLocale& region = QLocale());

} // namespace ubrenova
