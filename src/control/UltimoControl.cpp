#include "control/UltimoControl.h"

#include "data/Database.h"
#include "data/SqlValues.h"

namespace ubrenova {

QHash<qint64, UltimoControl> UltimosControles(const Database& db, std::optional<qint64> vaca)
{
    // One look-up of the latest day per cow on the (cow, day) index: as cheap for 20,000 cows with
    // ten years of tests as for a few.
    const QString sql = QStringLiteral(
        "SELECT RPs.RPID, c.ControlFecha, c.ControlRCS FROM RPs JOIN Controles c ON c.ControlRPID = RPs.RPID "
        "AND c.ControlFecha = (SELECT MAX(d.ControlFecha) FROM Controles d WHERE d.ControlRPID = RPs.RPID)");
    QSqlQuery q = vaca ? AbrirConsulta(db, sql + QStringLiteral(" WHERE RPs.RPID = ?"), {*vaca})
                       : AbrirConsulta(db, sql);
    QHash<qint64, UltimoControl> r;
    while (q.next()) {
        UltimoControl u;
        u.fecha = FechaDe(q.value(1));
        if (!q.value(2).isNull()) u.rcs = q.value(2).toInt();
        r.insert(q.value(0).toLongLong(), u);
    }
    return r;
}

} // namespace ubrenova
