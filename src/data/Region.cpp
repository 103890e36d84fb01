#include "data/Region.h"

#include <QDate>
#include <QRegularExpression>

namespace ubrenova {

void AplicarRegion()
{
    const QLocale sistema = QLocale::system();
    if (sistema.language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    else
        QLocale::setDefault(sistema);
}

QString PatronFechaCorta(const QLocale& region)
{
    // A report or an export writes thousands of days in one region: its pattern is worked out once.
    thread_local QLocale ultima;
    thread_local QString patron;
    if (!patron.isEmpty() && region == ultima) return patron;
    // Only the numeric fields are widened: a month written as a name ("MMM") stays as it is.
    static const QRegularExpression dia(QStringLiteral("(?<!d)d{1,2}(?!d)"));
    static const QRegularExpression mes(QStringLiteral("(?<!M)M{1,2}(?!M)"));
    static const QRegularExpression anio(QStringLiteral("y+"));
    QString p = region.dateFormat(QLocale::ShortFormat);
    p.replace(dia, QStringLiteral("dd"));
    p.replace(mes, QStringLiteral("MM"));
    p.replace(anio, QStringLiteral("yyyy"));
    ultima = region;
    patron = p;
    return p;
}

QString FechaCorta(const QDate& fecha, const QLocale& region)
{
    if (!fecha.isValid()) return {};
    return region.toString(fecha, PatronFechaCorta(region));
}

} // namespace ubrenova
