#pragma once

#include <QString>
#include <QStringView>

#include <string>

namespace ubrenova {

// Text as the farm's records compare it: letter case is ignored for every letter of Spanish
// (A to Z and Á É Í Ó Ú Ü Ñ), accents are not. Text sorts in Spanish order: an accented vowel with
// its plain vowel, Ü with U, Ñ after N and before O. The same rules exist as SQL fragments built
// from SQLite's own functions, so that the database file needs no collation of ours and the
// windows agree with the queries.

// The text with its letter case folded (upper-case letters of Spanish to lower case).
QString PlegarTexto(const QString& texto);
// Whether both texts are equal once their letter case is folded.
bool MismoTexto(const QString& a, const QString& b);
// Negative, zero or positive as `a` sorts before, together with or after `b` in Spanish order,
// letter case ignored. The same order as an ORDER BY on expr::ClaveOrden.
int CompararTexto(QStringView a, QStringView b);

// The Spanish sort key of a text as code points: two keys compare (as std::u32string) exactly as
// CompararTexto compares their texts. Built once per row, it sorts a long list without walking
// both texts again at every comparison.
std::u32string ClaveDeOrden(QStringView texto);
// The text's code points with only A to Z folded to lower case: the order of the engine's
// case-insensitive text columns, which breaks the ties between texts of the same Spanish key.
std::u32string ClaveSinMayusculas(QStringView texto);

// The text within `largo` UTF-16 units, cut where a character ends: never between the halves of
// an emoji nor before the accent of a letter written as two, so the text stays valid UTF-8 for the
// database and for every other tool. Halves of a character already left alone (a box that cut
// the text as it was typed) are dropped too.
QString CortarTexto(const QString& texto, qsizetype largo);

namespace expr {
// The SQL expression x with its letter case folded as PlegarTexto does: compare
// Plegado("RPRP") = Plegado("?") to look a text up without regard to case.
QString Plegado(const QString& x);
// The SQL sort key of x in Spanish order, letter case ignored; ties are left to the next term.
QString ClaveOrden(const QString& x);
} // namespace expr

} // namespace ubrenova
