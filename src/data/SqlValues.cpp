/*
 * Converts days to and from the whole Julian day numbers the database stores, and reads back the
 * day of a value that also carries a shift fraction. It also writes day, number and text literals
 * for statement text, and numbers in the regional format.
 */
#include "data/SqlValues.h"

#include <QLocale>

#include <cmath>

namespace ubrenova {

QVariant Dia(const QDate& fecha)
{
    if (!fecha.isValid()) return QVariant(QMetaType(QMetaType::LongLong));
    return QVariant(static_cast<qint64>(fecha.toJulianDay()));
}

QDate FechaDe(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull()) return {};
    bool ok = false;
    const double d = valor.toDouble(&ok);
    if (!ok) return {};
    // floor keeps a shift fraction on its own day: 2451545.5 is read as day 2451545.
    return QDate::fromJulianDay(static_cast<qint64>(std::floor(d)));
}

double DiaConFraccion(const QVariant& valor)
{
    return valor.toDouble();
}

QString Date2SQL(const QDate& fecha)
{
    return QString::number(fecha.toJulianDay());
}

QString Float2SQL(double numero)
{
    // QString::number always writes '.', whatever the regional settings say.
    return QString::number(numero, 'g', 15);
}

QString Texto2SQL(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString NumeroRegional(double numero)
{
    QString t = QString::number(numero, 'g', 15);
    const QString coma = QLocale().decimalPoint();
    if (coma != QStringLiteral(".")) t.replace(QLatin1Char('.'), coma);
    return t;
}

} // namespace ubrenova
