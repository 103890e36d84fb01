#pragma once

#include <QString>
#include <QTextStream>

namespace ubrenova::cli {

// Runs one read-only statement on the database file and prints its rows as a table. Refuses
// (ErrorCli) more than one statement and any statement that is not a plain read: writes, VACUUM,
// ATTACH, PRAGMA, transactions. Leaves no -wal or -shm file that was not there before.
void EjecutarConsultaLectura(const QString& archivoBase, const QString& sql, QTextStream& salida);

} // namespace ubrenova::cli
