/*
 * Turns values into the text that grids and reports show. FormatoValor dispatches on the
 * QVariant's type: dates go through TextoFecha, booleans become Sí/No, and numbers with a format
 * go to numero. numero picks the positive, negative or zero section of a ';'-separated pattern and
 * hands it to seccionNumero. Separators come from the default QLocale at each call.
 */
#include "platform/Formato.h"

#include "data/Region.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace ubrenova::ui {

namespace {

// Returns the first '/', '-' or '.' in the locale's short date format, or '/' when the format has
// none of them.
QString separadorFecha()
{
    const QString corto = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : corto)
        if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) return QString(c);
    return QStringLiteral("/");
}

// One section of a Delphi-style number pattern.
QString seccionNumero(double x, const QString& seccion)
{
    // In the decimal part, each '0' is a decimal that is always shown and each '#' is one dropped
    // when zero. Other characters are literals: those in the integer part go before the number,
    // those in the decimal part after it.
    const int punto = seccion.indexOf(QLatin1Char('.'));
    const QString entera = punto >= 0 ? seccion.left(punto) : seccion;
    const QString decimal = punto >= 0 ? seccion.mid(punto + 1) : QString();
    int minimosDecimales = 0, maximosDecimales = 0;
    for (const QChar c : decimal) {
        if (c == QLatin1Char('0')) {
            ++minimosDecimales;
            ++maximosDecimales;
        } else if (c == QLatin1Char('#')) {
            ++maximosDecimales;
        }
    }
    const bool miles = entera.contains(QLatin1Char(','));
    int minimosEnteros = 0;
    for (const QChar c : entera)
        if (c == QLatin1Char('0')) ++minimosEnteros;
    QString prefijo, sufijo;
    for (const QChar c : entera)
        if (c != QLatin1Char('0') && c != QLatin1Char('#') && c != QLatin1Char(',')) prefijo += c;
    for (const QChar c : decimal)
        if (c != QLatin1Char('0') && c != QLatin1Char('#')) sufijo += c;

    QLocale l;
    if (!miles) l.setNumberOptions(QLocale::OmitGroupSeparator);
    // The sign is dropped here and added by numero. With "0.0#", 2.5 gives "2.50" and loses one
    // zero to become "2.5". 2.0 stays "2.0", since only one decimal is optional.
    QString t = l.toString(std::fabs(x), 'f', maximosDecimales);
    // Drop optional decimals ('#') that are zero.
    const QString coma = l.decimalPoint();
    if (maximosDecimales > minimosDecimales && t.contains(coma)) {
        int quitar = 0;
        while (quitar < maximosDecimales - minimosDecimales && t.endsWith(QLatin1Char('0'))) {
            t.chop(1);
            ++quitar;
        }
        if (t.endsWith(coma)) t.chop(coma.size());
    }
    // With no '0' in the integer part, a lone leading zero is removed: 0.5 with "#.##" gives ".5".
    if (minimosEnteros == 0 && t.startsWith(QLatin1Char('0')) && t.size() > 1 && t.mid(1).startsWith(coma))
        t.remove(0, 1);
    return prefijo + t + sufijo;
}

QString numero(double x, const QString& formato)
{
    // For "%w.dn", the digits between the '.' and the final 'n' give the number of decimals;
    // without a '.', two are used.
    if (formato.startsWith(QLatin1Char('%')) && formato.endsWith(QLatin1Char('n'))) {
        const int punto = formato.indexOf(QLatin1Char('.'));
        const int decimales = punto >= 0 ? formato.mid(punto + 1, formato.size() - punto - 2).toInt() : 2;
        return QLocale().toString(x, 'f', decimales);
    }
    const QStringList secciones = formato.split(QLatin1Char(';'));
    // Zero takes the third section. A section without '0' or '#' is shown as it stands, so
    // ",##0.00;; " shows 0 as a single space.
    if (x == 0 && secciones.size() >= 3) {
        const QString cero = secciones.at(2);
        if (!cero.contains(QLatin1Char('0')) && !cero.contains(QLatin1Char('#'))) return cero;
        return seccionNumero(0, cero);
    }
    if (x < 0 && secciones.size() >= 2 && !secciones.at(1).isEmpty())
        return seccionNumero(x, secciones.at(1));
    const QString t = seccionNumero(x, secciones.at(0));
    // The minus is added only if a nonzero digit remains, so -0.004 with "0.00" shows "0.00", not
    // "-0.00".
    const bool todoCero = !t.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (x < 0 && !todoCero) ? QStringLiteral("-") + t : t;
}

} // namespace

QString TextoFecha(const QDate& fecha, const QString& patron)
{
    if (!fecha.isValid()) return {};
    if (patron.isEmpty()) return FechaCorta(fecha);
    QString p = patron;
    // Qt reads "mm" as minutes, so the month code becomes "MM" before each '/' takes the regional
    // separator.
    p.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    p.replace(QLatin1Char('/'), separadorFecha());
    return fecha.toString(p);
}

bool EsNumero(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString FormatoValor(const QVariant& valor, const QString& formato)
{
    if (!valor.isValid() || valor.isNull()) return {};
    if (valor.metaType().id() == QMetaType::QDate) return TextoFecha(valor.toDate(), formato);
    if (valor.metaType().id() == QMetaType::QDateTime) return TextoFecha(valor.toDateTime().date(), formato);
    if (valor.metaType().id() == QMetaType::Bool)
        return valor.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    if (EsNumero(valor)) {
        const double x = valor.toDouble();
        if (!formato.isEmpty()) return numero(x, formato);
        // Without a format, floats use up to 15 significant digits and no grouping. Integers use
        // QVariant's own text, which is not regional.
        if (valor.metaType().id() == QMetaType::Double || valor.metaType().id() == QMetaType::Float) {
            QLocale l;
            l.setNumberOptions(QLocale::OmitGroupSeparator);
            return l.toString(x, 'g', 15);
        }
        return valor.toString();
    }
    return valor.toString();
}

} // namespace ubrenova::ui
