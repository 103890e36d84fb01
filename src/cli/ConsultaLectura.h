#pragma once

#include <QString>
#include <QTextStream>

namespace ubrenova::cli {

// Runs one read-only statement on the database (a file or a server) and prints its rows as a
// table. Refuses (ErrorCli) more than one statement and any statement that is not a plain read:
// writes, VACUUM, ATTACH, PRAGMA, transactions. On a file it leaves no -wal or -shm file that was
// not there before; on a server the statement is the server's SQL, run in a read-only transaction
// that is rolled back.
//
// The statement is cancelled once it has run `segundos` (a loop with no end, a sleep). On a server
// it may call only the functions the dialect knows to be free of side effects
// (LlamadasNoPermitidas): the others are refused by name before anything runs.
inline constexpr int kLimiteConsultaLectura = 30;
void EjecutarConsultaLectura(const QString& archivoBase, const QString& sql, QTextStream& salida,
                             int segundos = kLimiteConsultaLectura);

} // namespace ubrenova::cli
