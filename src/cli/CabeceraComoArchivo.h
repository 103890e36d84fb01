#pragma once

#include <QString>
#include <QStringList>

namespace ubrenova::cli {

// The column names SQLite gives `sql` (a query written as for the file) on a new, empty farm: the
// header the same query prints on a file, where an expression without a name is named as written
// ("COUNT(*)"). The query is only compiled, never run. Empty when SQLite cannot compile it (a
// query in the server's own SQL, or on a table of the server's only).
QStringList CabeceraComoArchivo(const QString& sql);

} // namespace ubrenova::cli
