#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace ubrenova {

// Days are kept in the database as whole Julian day numbers, so that a day plus a number of days
// (or plus a fraction of a day for a milking shift) is plain addition.
QVariant Dia(const QDate& fecha);             // NULL for an invalid date
QDate FechaDe(const QVariant& valor);         // a value with a fraction is read as its day; NULL -> invalid
double DiaConFraccion(const QVariant& valor); // the stored number itself (day plus shift fraction)

// The literal of a program-made day and number for a statement text. Prefer bound parameters;
// these remain for the rare fixed text that needs one. Neither depends on the regional settings.
QString Date2SQL(const QDate& fecha);
QString Float2SQL(double numero);
// A quoted SQL text literal: 'Descarte' for Descarte, quotes inside doubled.
QString Texto2SQL(const QString& texto);

// A number written the way the regional settings write it: whole numbers without decimals,
// otherwise up to 15 significant digits with the regional decimal separator.
QString NumeroRegional(double numero);

} // namespace ubrenova
