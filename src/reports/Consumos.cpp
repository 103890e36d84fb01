/*
 * Reads the medicine use of a period's cases from vConsumos: totals and costs per product, and per
 * product the amounts in each of the six whole months before a given day. Both queries can be
 * limited to mastitis or non-mastitis protocols and sort products through OrdenTexto.
 */
#include "reports/Consumos.h"

#include "data/Database.h"
#include "data/SqlValues.h"
#include "reports/ConsultasInformes.h"

#include <QLocale>
#include <QSqlQuery>

namespace ubrenova {

namespace {

// Returns an empty string for any other type, leaving the query unfiltered; the trailing blank
// separates it from the next clause.
QString condicionTipo(TipoProtocolo t)
{
    if (t == TipoProtocolo::Mastitis) return QStringLiteral("AND ProtocoloMastitis ");
    if (t == TipoProtocolo::NoMastitis) return QStringLiteral("AND NOT ProtocoloMastitis ");
    return {};
}

} // namespace

QList<FilaConsumo> Consumos(const Database& db, const QDate& desde, const QDate& hasta, TipoProtocolo tipo)
{
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral("SELECT vConsumos.ProductoID, vConsumos.ProductoNombre, SUM(vConsumos.Total) AS "
                       "SumaDeTotal, vConsumos.Unidad, "
                       "SUM(Total * ProductoPrecio) AS Costo, AVG(ProductoPrecio) AS Unitario FROM vConsumos "
                       "WHERE MastitisFecha BETWEEN ? AND ? ") +
            condicionTipo(tipo) +
            QStringLiteral("AND ProductoNombre <> '' GROUP BY vConsumos.ProductoID, "
                           "vConsumos.ProductoNombre, vConsumos.Unidad "
                           "ORDER BY ") +
            OrdenTexto(QStringLiteral("ProductoNombre")),
        {Dia(desde), Dia(hasta)});
    QList<FilaConsumo> r;
    // Costo is column 4 and Unitario column 5, so they are read crosswise to match FilaConsumo's
    // field order.
    while (q.next())
        r.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(),
                  q.value(3).toString(), q.value(5), q.value(4)});
    return r;
}

ConsumoMensual ConsumoUltimosSeisMeses(const Database& db, const QDate& hoy, TipoProtocolo tipo)
{
    ConsumoMensual r;
    // The 15th keeps each 30-day step below in a distinct month: hoy = 2024-07-20 gives s =
    // 2024-01-17 and months January to June.
    QDate e(hoy.year(), hoy.month(), 15);
    QDate s = e.addDays(-180);
    QList<int> meses;
    for (int k = 1; k <= 6; ++k) {
        const QDate m = s.addDays(30 * (k - 1));
        // Month numbers are the lookup key; six consecutive months never repeat one.
        meses << m.month();
        QString mes = QLocale().monthName(m.month(), QLocale::ShortFormat);
        mes.remove(QLatin1Char('.'));
        r.titulos << mes + QLatin1Char('-') + QString::number(m.year() % 100);
    }
    // The query runs over whole months, from the oldest month's first day to the day before hoy's
    // month.
    s = QDate(s.year(), s.month(), 1);
    e = QDate(hoy.year(), hoy.month(), 1).addDays(-1);
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT ProductoNombre, Unidad, CAST(strftime('%Y', MastitisFecha) AS INTEGER) AS anio, "
            "CAST(strftime('%m', MastitisFecha) AS INTEGER) AS mes, SUM(Total) AS Tot "
            "FROM vConsumos WHERE MastitisFecha BETWEEN ? AND ? ") +
            condicionTipo(tipo) + QStringLiteral("GROUP BY ProductoNombre, Unidad, anio, mes ORDER BY ") +
            OrdenTexto(QStringLiteral("ProductoNombre")) + QStringLiteral(", anio, mes"),
        {Dia(s), Dia(e)});
    QString anterior;
    // Needed because this query keeps empty product names, which would equal the empty anterior
    // and start no row.
    bool primera = true;
    while (q.next()) {
        const QString producto = q.value(0).toString();
        if (primera || producto != anterior) {
            r.filas.append({producto, q.value(1).toString(), {}});
            anterior = producto;
            primera = false;
        }
        // A month outside the six is skipped; a month with no rows stays a null QVariant.
        const int p = static_cast<int>(meses.indexOf(q.value(3).toInt()));
        if (p >= 0) r.filas.last().meses[p] = q.value(4).toDouble();
    }
    return r;
}

} // namespace ubrenova
