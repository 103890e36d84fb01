/*
 * Builds the trend of the last test days up to a date: DiasDeControl picks at most kDias days,
 * FigurasDeDias computes their figures at the chosen threshold, and each figure is paired, index
 * by index, with the clinical quarter cases of its calendar month from CasosClinicosPorMes.
 */
#include "control/TendenciaControl.h"

#include "data/Database.h"
#include "data/SqlValues.h"

#include <QSqlQuery>

#include <algorithm>

namespace ubrenova {

QList<int> CasosClinicosPorMes(const Database& db, const QList<QDate>& meses)
{
    // Zero-filled to the length of meses, so entry k always answers meses[k], even for a month
    // with no cases.
    QList<int> r(meses.size(), 0);
    if (meses.isEmpty()) return r;
    // One query spans from the earliest month's first day up to the first day after the latest
    // month: months January and March read [1 January, 1 April). February cases are read but match
    // no entry.
    const auto [menor, mayor] = std::minmax_element(meses.begin(), meses.end());
    // A case day may carry its shift as a fraction: the month ends before the next one starts.
    QSqlQuery q = AbrirConsultaCorrida(
        db,
        QStringLiteral("SELECT MastitisFecha FROM Mastitis WHERE MastitisFecha >= ? AND MastitisFecha < ? "
                       "AND (MastitisCuartoDI = 1 OR MastitisCuartoDD = 1 OR MastitisCuartoTI = 1 "
                       "OR MastitisCuartoTD = 1)"),
        {Dia(*menor), Dia(mayor->addMonths(1))});
    while (q.next()) {
        const QDate f = FechaDe(q.value(0));
        const QDate mes(f.year(), f.month(), 1);
        // A case adds to every equal entry, so two test days in one month each show that month's
        // full total.
        for (qsizetype k = 0; k < meses.size(); ++k)
            if (meses[k] == mes) ++r[k];
    }
    return r;
}

TendenciaControl CalcularTendencia(const Database& db, const QDate& hasta, const AjustesControl& ajustes)
{
    TendenciaControl t;
    t.ajustes = ajustes;
    const QList<FigurasControl> figuras =
        FigurasDeDias(db, DiasDeControl(db, hasta, TendenciaControl::kDias), ajustes.umbral);
    QList<QDate> meses;
    for (const FigurasControl& f : figuras)
        meses.append(QDate(f.fecha.year(), f.fecha.month(), 1));
    const QList<int> casos = CasosClinicosPorMes(db, meses);
    for (qsizetype k = 0; k < figuras.size(); ++k)
        t.filas.append({figuras[k], casos.value(k)});
    return t;
}

} // namespace ubrenova
