#pragma once

#include <QString>
#include <QVariant>

namespace ubrenova::ui {

// Whether the value is a number (whole or not), as spreadsheets and formats treat it.
bool EsNumero(const QVariant& v);

// Turns a value into the text a grid or a report shows, after a display format:
//  - empty: the value's own text (days in the program's short format, dd/MM/yyyy in es_AR; numbers
//    as written);
//  - a date pattern such as "dd/mm/yyyy" or "dd/mm/yy";
//  - a number pattern: ",##0.00;; " (sections positive;negative;zero, "," groups thousands,
//    a zero section replaces the text of zero), "0.0", "#,##0.0", literal characters such as "%";
//  - "%2.2n" / "%2.0n": regional number with thousands separator and that many decimals.
QString FormatoValor(const QVariant& valor, const QString& formato = QString());

// A day in the program's short format (see PatronFechaCorta), or by a pattern whose "/" is the
// regional date separator.
QString TextoFecha(const QDate& fecha, const QString& patron = QString());

} // namespace ubrenova::ui
