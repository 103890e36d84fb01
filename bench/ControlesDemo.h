#pragma once

#include <QDate>

namespace ubrenova {

class Database;

// Monthly milk-recording test days for every cow of a farm over `anios` years ending at `hasta`:
// counts that stay high for a few months at a time (so there are chronic cows, new infections and
// cures every month), litres for every cow. The same farm gives the same rows. Returns the rows.
qint64 LlenarControlesDemo(const Database& db, const QDate& hasta, int anios);

} // namespace ubrenova
