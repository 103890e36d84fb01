#pragma once

#include <QString>

namespace ubrenova {

class Database;

// Brings the open database to the current schema, in place: re-creates the saved queries, adds the
// tables and columns older files lack, seeds the system products and protocols, and computes the
// protocol codes once. Each step probes first and changes the file only when the step is missing,
// and runs in one transaction, so an interrupted step is redone whole at the next opening.
// Throws DbError when a step fails. At the end it marks the database with a digest of this version's
// steps and of the tables and indexes they left.
void ActualizarEsquema(const Database& db, const QString& separadorDecimal);

// Whether the database is as a complete ActualizarEsquema of this version left it, seen in one look
// at the catalogue without writing: the mark is this version's, the tables and indexes are the ones
// marked, every saved query has this version's text for the separator, and nothing foreign (a
// trigger) is there. False sends the opening through every step.
bool EsquemaAlDia(const Database& db, const QString& separadorDecimal);

// Takes the mark away: the next opening goes through every step again, as for a farm that something
// other than the program changed.
void OlvidarEsquemaAlDia(const Database& db);

} // namespace ubrenova
