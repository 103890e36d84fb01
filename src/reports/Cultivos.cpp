/*
 * Counts culture results, bacteria and bacteria month by month among a period's cases, reading the
 * Mastitis table joined to Bacterias. Shares come from RepartirPorcentajes once each count is
 * complete, and per-day counts from the database are summed into months here.
 */
#include "reports/Cultivos.h"

#include "data/Database.h"
#include "data/SqlValues.h"

#include <QLocale>
#include <QSqlQuery>

namespace ubrenova {

ResultadoCultivos Cultivos(const Database& db, const QDate& desde, const QDate& hasta)
{
    ResultadoCultivos r;
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT MastitisResultadoCultivo AS resultado, COUNT(MastitisID) AS cantidad FROM Mastitis "
            "WHERE MastitisFecha BETWEEN ? AND ? AND TRIM(MastitisResultadoCultivo) <> '' "
            "GROUP BY MastitisResultadoCultivo HAVING MastitisResultadoCultivo IS NOT NULL"),
        {Dia(desde), Dia(hasta)});
    // total covers every non-blank result, including any outside the four named below, so their
    // shares can sum to less than 100.
    int total = 0;
    QList<QPair<QString, int>> leidos;
    while (q.next()) {
        leidos.append({q.value(0).toString(), q.value(1).toInt()});
        total += q.value(1).toInt();
    }
    if (!leidos.isEmpty()) {
        r.hayCultivos = true;
        // Always the four results, in this order; other values count in the total only.
        for (const char* nombre : {"Contaminada", "G -", "G +", "Sin desarrollo"}) {
            // A result absent from the period keeps count 0. For example, Contaminada 2, G + 5 and
            // another result 3 give shares 20, 0, 50 and 0.
            FilaResultado f{QString::fromLatin1(nombre), 0, std::nullopt};
            for (const auto& [res, n] : leidos)
                if (res == f.resultado) f.cantidad = n;
            r.cultivos.append(f);
        }
        RepartirPorcentajes(r.cultivos, total);
    }
    // The WHERE on the name drops cases without a bacterium despite the LEFT JOIN.
    QSqlQuery b = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT Bacterias.BacteriaNombre AS bacteria, COUNT(Mastitis.MastitisID) AS cantidad "
            "FROM Mastitis LEFT JOIN Bacterias ON Mastitis.MastitisBacteriaID = Bacterias.BacteriaID "
            "WHERE TRIM(BacteriaNombre) <> '' AND MastitisFecha BETWEEN ? AND ? "
            "GROUP BY Bacterias.BacteriaNombre HAVING Bacterias.BacteriaNombre IS NOT NULL "
            "ORDER BY ") +
            OrdenTexto(QStringLiteral("Bacterias.BacteriaNombre")),
        {Dia(desde), Dia(hasta)});
    int totalBacterias = 0;
    while (b.next()) {
        r.bacterias.append({b.value(0).toString() + QStringLiteral("  "), b.value(1).toInt(), std::nullopt});
        totalBacterias += b.value(1).toInt();
    }
    RepartirPorcentajes(r.bacterias, totalBacterias);
    return r;
}

PatogenosPorMes PatogenosUltimosDoceMeses(const Database& db, const QDate& hasta)
{
    PatogenosPorMes r;
    // Months are counted back from the first day of hasta's month. For hasta = 2026-01-20, the
    // twelve months run from 2025-02-01 to 2026-01-01.
    const QDate ultimo(hasta.year(), hasta.month(), 1);
    for (int k = 0; k < PatogenosPorMes::kMeses; ++k) {
        const QDate m = ultimo.addMonths(k - PatogenosPorMes::kMeses + 1);
        r.meses[k] = m;
        QString mes = QLocale().monthName(m.month(), QLocale::ShortFormat);
        mes.remove(QLatin1Char('.'));
        // The year is padded to two digits, so 2005 shows as 05.
        r.titulos << mes + QLatin1Char('-') +
                         QString::number(m.year() % 100).rightJustified(2, QLatin1Char('0'));
    }
    // Counted per day by the server, per month here: the same text for both engines.
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT Bacterias.BacteriaNombre AS bacteria, Mastitis.MastitisFecha AS fecha, "
            "COUNT(Mastitis.MastitisID) AS cantidad "
            "FROM Mastitis INNER JOIN Bacterias ON Mastitis.MastitisBacteriaID = Bacterias.BacteriaID "
            "WHERE TRIM(Bacterias.BacteriaNombre) <> '' AND Mastitis.MastitisFecha BETWEEN ? AND ? "
            "GROUP BY Bacterias.BacteriaNombre, Mastitis.MastitisFecha ORDER BY ") +
            OrdenTexto(QStringLiteral("Bacterias.BacteriaNombre")),
        {Dia(r.meses.front()), Dia(hasta)});
    // An empty r.filas marks the first row, so no flag is needed; the WHERE already drops blank
    // names.
    QString anterior;
    while (q.next()) {
        // Trimmed names go into the rows and the comparison, while the sort uses the raw name.
        const QString bacteria = q.value(0).toString().trimmed();
        if (r.filas.isEmpty() || bacteria != anterior) {
            r.filas.append({bacteria, {}, 0});
            anterior = bacteria;
        }
        const QDate fecha = FechaDe(q.value(1));
        // For a row dated 2025-03-10 with the oldest month 2025-02, k is 1.
        const int k = (fecha.year() - r.meses.front().year()) * 12 + fecha.month() - r.meses.front().month();
        // The query's bounds keep k within range; this guard skips any day that falls outside
        // anyway.
        if (k < 0 || k >= PatogenosPorMes::kMeses) continue;
        const int n = q.value(2).toInt();
        r.filas.last().cantidades[k] += n;
        r.filas.last().total += n;
    }
    return r;
}

} // namespace ubrenova
