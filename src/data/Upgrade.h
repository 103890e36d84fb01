#pragma once

#include <QString>

namespace ubrenova {

class Database;

// Brings the open database to the current schema, in place: re-creates the saved queries, adds the
// tables and columns older files lack, seeds the system products and protocols, and computes the
// protocol codes once. Each step probes first and changes the file only when the step is missing,
// and runs in one transaction, so an interrupted step is redone whole at the next opening.
// Throws DbError when a step fails.
void ActualizarEsquema(const Database& db, const QString& separadorDecimal);

} // namespace ubrenova
