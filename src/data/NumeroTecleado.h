#pragma once

#include <QString>

#include <optional>

namespace ubrenova {

// How a number box takes what the user types. Nothing typed is ever dropped, joined or guessed:
// a text that is not exactly such a number is refused, and the box keeps it as typed.
enum class ClaseNumero {
    Entero,  // digits only: applications, shifts, cows, litres a day
    Decimal, // digits with at most one regional decimal separator: doses, prices
};

// The number typed, when the text (spaces around it aside) is exactly one of its class; else none.
// Signs, exponents, letters, thousands separators and, where the regional separator is the comma,
// the point are not numbers here.
std::optional<double> LeerNumeroTecleado(const QString& texto, ClaseNumero clase);

// A rule for a typed number: its class, its least value (itself allowed or not) and the message
// that refuses any text breaking it.
struct ReglaNumero
{
    ClaseNumero clase = ClaseNumero::Entero;
    double minimo = 0;
    bool minimoIncluido = true;
    QString mensaje;
};
// The rule's message when the text breaks it (empty included), or none when it keeps it.
std::optional<QString> ErrorNumero(const QString& texto, const ReglaNumero& regla);

} // namespace ubrenova
