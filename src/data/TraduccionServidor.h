#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ubrenova {

// The program's SQL is written once, in SQLite's dialect. For the server it is rewritten so that it
// gives SQLite's results, mechanically:
// - identifiers keep their letter case (quoted), so column names come back as written;
// - SQLite's types map to the server's (INTEGER to BIGINT, REAL to DOUBLE PRECISION, DATE days
//   to BIGINT, TEXT COLLATE NOCASE to citext compared as SQLite's NOCASE does, keys to identity
//   columns);
// - NULL sorts first ascending and last descending, as in SQLite;
// - a decimal literal is a double, not an exact numeric, so arithmetic rounds as in SQLite;
// - a number bound to a "?" carries its type (`valores`: the values bound, in order), and
//   "x IS ?" compares as SQLite's IS does, NULL included;
// - comments go, string literals and quoted names stay as written;
// and the constructs whose meaning differs call the server's equals of SQLite's rules (see
// FuncionesServidor): two-argument MAX/MIN (NULL when either is), CAST to INTEGER (truncation)
// and to TEXT, a value joined into text with ||, round, SUM, date, strftime, char, LIKE (ASCII
// letters without regard to case, no escape character), COLLATE NOCASE, and a comparison used
// as a value (1 or 0).
// Anything else the rewriter does not know to mean the same on both engines (a function, an
// operator, a strftime format) is refused: DbError names it, in Spanish. A text starting with
// kSqlNativo is the server's own and passes unchanged.
QString TraducirParaServidor(const QString& sql, const QVariantList& valores = {});
inline const QString kSqlNativo = QStringLiteral("/*nativo*/ ");

// The same, kept: a text already translated with the same types of bound values is not translated
// again (safe from any thread).
QString TraduccionGuardada(const QString& sql, const QVariantList& valores = {});

// The functions and aggregates the translated statements call, created in the farm's schema
// (CREATE OR REPLACE: safe to run at every opening).
QStringList FuncionesServidor();

// The functions a query written by the user calls in `sqlServidor` (the text as the server gets
// it) that are not known to be free of side effects: one stopping other sessions, taking locks,
// sleeping, changing settings or reaching files would reach the other PCs even inside a read-only
// transaction. Read as the server reads the text (comments, quoted names, dollar and escape
// strings); a name qualified with any schema but the server's own catalogue is refused too. Empty
// when every call is allowed. Each name is given once, as written.
QStringList LlamadasNoPermitidas(const QString& sqlServidor);
// The first word of the statement as the server reads it (in lower case), past blanks and
// comments; empty when it starts with anything else.
QString PrimeraPalabra(const QString& sqlServidor);

} // namespace ubrenova
