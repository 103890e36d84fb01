/*
 * Reads typed numbers strictly. An integer is 1 to 12 digits. A decimal is 1 to 12 digits, the
 * default locale's decimal separator, then 1 to 12 digits. ErrorNumero checks the parsed value
 * against the rule's minimum.
 */
#include "data/NumeroTecleado.h"

#include <QLocale>
#include <QRegularExpression>

namespace ubrenova {

std::optional<double> LeerNumeroTecleado(const QString& texto, ClaseNumero clase)
{
    const QString t = texto.trimmed();
    static const QRegularExpression entero(QStringLiteral("^\\d{1,12}$"));
    // Plain digits pass for both classes; for example, "007" reads as 7.
    if (entero.match(t).hasMatch()) return t.toDouble();
    if (clase == ClaseNumero::Entero) return std::nullopt;
    const QString coma = QLocale().decimalPoint();
    // Built on each call, because the default locale's separator can differ between calls.
    const QRegularExpression decimal(
        QStringLiteral("^(\\d{1,12})%1(\\d{1,12})$").arg(QRegularExpression::escape(coma)));
    const QRegularExpressionMatch m = decimal.match(t);
    if (!m.hasMatch()) return std::nullopt;
    // Read with the point whatever the regional separator, so the digits are read as typed.
    return (m.captured(1) + QLatin1Char('.') + m.captured(2)).toDouble();
}

std::optional<QString> ErrorNumero(const QString& texto, const ReglaNumero& regla)
{
    const std::optional<double> v = LeerNumeroTecleado(texto, regla.clase);
    // A failed parse and a value under the minimum give the same message. With minimo 0 not
    // included, "0" is refused.
    if (v && (regla.minimoIncluido ? *v >= regla.minimo : *v > regla.minimo)) return std::nullopt;
    return regla.mensaje;
}

} // namespace ubrenova
