/*
 * Works out protocol efficacy for a period and the days that limit it. The warning text treats a
 * case as countable only once `dias` days have passed. UltimoDiaEvaluable gives the last such day;
 * the other helpers clamp a chosen period to it or word the warning shown when the period is cut.
 */
#include "reports/Eficacia.h"

#include "data/Database.h"
#include "data/Region.h"
#include "data/SavedQueries.h"
#include "data/SqlValues.h"
#include "reports/ConsultasInformes.h"

#include <QSqlQuery>

#include <algorithm>

namespace ubrenova {

QList<FilaEficacia> Eficacia(const Database& db, const QDate& desde, const QDate& hasta, int dias)
{
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral("WITH vHistorial AS NOT MATERIALIZED (") + HistorialConRecidivas(dias) +
            QStringLiteral(") SELECT ProtocoloNombre, AVG(Costo) + AVG(CASE WHEN Costo1 IS NULL THEN 0 ELSE "
                           "Costo1 END) AS TotalCosto, "
                           "SUM(length(Cuartos) / 3.0) AS NroTrat, SUM(DICurado + DDCurado + TICurado + "
                           "TDCurado) AS Curados "
                           "FROM vHistorial WHERE ProtocoloMastitis AND MastitisFecha BETWEEN ? AND ? "
                           "GROUP BY ProtocoloNombre ORDER BY ") +
            OrdenTexto(QStringLiteral("ProtocoloNombre")),
        {Dia(desde), Dia(hasta)});
    QList<FilaEficacia> r;
    while (q.next()) {
        FilaEficacia f;
        f.protocolo = q.value(0).toString();
        f.totalCosto = q.value(1);
        f.nroTrat = q.value(2).toDouble();
        f.curados = q.value(3).toDouble();
        // Relapses are treated quarters not cured; 10 treated, 8 cured and a cost of 50 give 80%,
        // 20% and 62.5 per cure.
        f.recidivas = f.nroTrat - f.curados;
        // With nothing treated, the percentages stay empty.
        if (f.nroTrat != 0) {
            f.cCurados = f.curados / f.nroTrat * 100;
            f.cRecidivas = f.recidivas / f.nroTrat * 100;
        }
        if (f.curados != 0 && !f.totalCosto.isNull())
            f.cCostoCura = f.nroTrat * f.totalCosto.toDouble() / f.curados;
        r.append(f);
    }
    return r;
}

QDate UltimoDiaEvaluable(const QDate& hoy, int dias)
{
    // hoy = 2024-05-30 with dias = 21 gives 2024-05-09.
    return hoy.addDays(-dias);
}

QDate DiaMaximoEficacia(const QDate& hoy, int dias, const QDate& elegido)
{
    // Gives the later of that last day and the chosen day.
    return std::max(UltimoDiaEvaluable(hoy, dias), elegido);
}

QDate FinContado(const QDate& hasta, const QDate& hoy, int dias)
{
    // Gives the earlier of hasta and that last day, so newer cases are not counted.
    return std::min(hasta, UltimoDiaEvaluable(hoy, dias));
}

QString AvisoSeguimiento(const QDate& hasta, const QDate& hoy, int dias)
{
    const QDate limite = UltimoDiaEvaluable(hoy, dias);
    // No warning when the whole period is already evaluable; otherwise the text names the last day
    // and the number of days.
    if (hasta <= limite) return {};
    return QStringLiteral("Los casos posteriores al %1 todavía no cumplen %2 días y no se cuentan")
        .arg(FechaCorta(limite))
        .arg(dias);
}

} // namespace ubrenova
