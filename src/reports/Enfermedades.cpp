/*
 * Counts a period's cases per disease name, ordered by name, and gives each name its share of the
 * counted total.
 */
#include "reports/Enfermedades.h"

#include "data/Database.h"
#include "data/SqlValues.h"

#include <QSqlQuery>

namespace ubrenova {

QList<FilaResultado> Enfermedades(const Database& db, const QDate& desde, const QDate& hasta)
{
    // Cases with no disease join to a NULL name, and HAVING drops that group, so they count
    // nowhere.
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT Enfermedades.EnfermedadNombre AS resultado, COUNT(Mastitis.MastitisEnfermedadID) "
            "AS cantidad FROM Mastitis LEFT JOIN Enfermedades ON Mastitis.MastitisEnfermedadID = "
            "Enfermedades.EnfermedadID WHERE MastitisFecha BETWEEN ? AND ? "
            "GROUP BY Enfermedades.EnfermedadNombre HAVING Enfermedades.EnfermedadNombre IS NOT NULL "
            "ORDER BY ") +
            OrdenTexto(QStringLiteral("EnfermedadNombre")),
        {Dia(desde), Dia(hasta)});
    QList<FilaResultado> r;
    int total = 0;
    while (q.next()) {
        r.append({q.value(0).toString(), q.value(1).toInt(), std::nullopt});
        total += q.value(1).toInt();
    }
    // Shares are over named diseases only: counts 3 and 1 give a total of 4.
    RepartirPorcentajes(r, total);
    return r;
}

} // namespace ubrenova
