#pragma once

#include "data/Database.h"

#include <QString>

namespace ubrenova {

// Several PCs may write the same farm at once. A write re-checks, inside its own transaction, every
// rule it relies on, after taking the cow's turn: on a file the write transaction already holds
// the whole file; on a server the lock lasts until the transaction ends, so the second PC's checks
// see what the first one committed.

// A rule of the save no longer holds by the time it is written (another PC wrote first); the
// message is the rule's own, and nothing was written.
class EscrituraRechazada : public DbError
{
public:
    using DbError::DbError;
};

// The row changed (or vanished) since the user read it; nothing was written. The message says so
// and, where it can, what the row holds now.
class CambioAjeno : public DbError
{
public:
    using DbError::DbError;
};

// Waits for and takes, until the current transaction ends, the turn of one cow (by its key) or of
// one RP still to be created (letter case ignored). Only inside a Transaccion.
void TurnoDeVaca(const Database& db, qint64 rpid);
void TurnoDeRP(const Database& db, const QString& rp);

} // namespace ubrenova
