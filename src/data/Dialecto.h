#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ubrenova {

// The two engines a farm database can live on. Every SQL text of the program is written once, in
// SQLite's dialect; for the server it passes through TraducirParaServidor, and the few
// statements that must differ (the engines' own catalogues, transaction start) come from here.
// No window and no report knows which engine it talks to.
enum class Motor { Archivo, Servidor };

// The statement rewritten for PostgreSQL so that it gives SQLite's results:
// - identifiers keep their letter case (quoted), so column names come back as written;
// - SQLite's types map to the server's (INTEGER to BIGINT, REAL to DOUBLE PRECISION, DATE days
//   to BIGINT, TEXT COLLATE NOCASE to citext compared as SQLite's NOCASE does, keys to identity
//   columns);
// - NULL sorts first ascending and last descending, as in SQLite;
// - a decimal literal is a double, not an exact numeric, so arithmetic rounds as in SQLite;
// - SQLite's functions whose name or behaviour differ (two-argument MAX/MIN, CAST AS INTEGER
//   truncation, round, SUM, date, strftime, char) call their equivalents (see
//   FuncionesServidor).
// - a number bound to a "?" carries its type (`valores`: the values bound, in order).
// A text starting with kSqlNativo is the server's own and passes unchanged.
QString TraducirParaServidor(const QString& sql, const QVariantList& valores = {});
inline const QString kSqlNativo = QStringLiteral("/*nativo*/ ");

// A SQLite file may hold text or blobs in a number column (written by an older program or another
// tool); they sort after every number. The server's columns are typed and hold none.
// MasAllaDeNumeros: a bound above every value of a number column; NoNumerico: an
// " OR ..." condition true for a text or blob in column `x` (empty on the server).
QString MasAllaDeNumeros(Motor m);
QString NoNumerico(Motor m, const QString& x);

// "x IN (subconsulta)" for a short list of keys taken from a large table: the server, which cannot
// foresee how short it is, is told to take the list first and look each key up.
QString EnLista(Motor m, const QString& x, const QString& subconsulta);

// Whether the texts a and b are equal letter for letter, case included (text columns otherwise
// compare without regard to case).
QString IgualExacto(Motor m, const QString& a, const QString& b);

// The type of a scratch table's column that takes whatever a query gives it: none in SQLite
// (values kept as they are), a double on the server.
QString TipoLibre(Motor m);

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
