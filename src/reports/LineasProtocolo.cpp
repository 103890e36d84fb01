/*
 * Reads every protocol line once for each count of shifts a day in the list given, then groups the
 * rows by protocol ID and by the place of that count in the list. The constructor cross-joins a
 * one-column set of the counts with the protocols view and appends the saved history's treatment
 * joins, so each protocol yields one line per treatment row for every count. Callers find a case's
 * place with lugarDeTurnos and then fetch its lines with de. An absent protocol, an unfound count
 * or an empty bucket all give the single default line held in vacia_.
 */
#include "reports/LineasProtocolo.h"

#include "data/Database.h"
#include "data/SavedQueries.h"
#include "data/UnionProtocolo.h"

#include <QSqlQuery>
#include <QStringList>

namespace ubrenova {

namespace {

// A count of shifts a day as an SQL literal. The counts come from the farm's own rows, never from
// what a user typed; written as the engine stored them so that the withdrawal divides alike.
QString literalDeTurnos(const QVariant& t)
{
    if (t.isNull()) return QStringLiteral("CAST(NULL AS INTEGER)");
    // Doubles are written with 17 significant digits, which is enough to read back the same
    // double. Every other value is written as a whole number, so an integer 3 gives "3".
    if (t.metaType().id() == QMetaType::Double) return QString::number(t.toDouble(), 'g', 17);
    return QString::number(t.toLongLong());
}

bool mismosTurnos(const QVariant& a, const QVariant& b)
{
    // Two nulls match each other, and a null never matches a number. Numbers are compared as
    // doubles, so an integer 2 and a double 2.0 count as the same number of shifts.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toDouble() == b.toDouble();
}

} // namespace

qsizetype LineasProtocolo::lugarDeTurnos(const QList<QVariant>& lista, const QVariant& turnos)
{
    // The search is linear and the first match wins, so a count that appears twice in the list
    // always maps to its first place.
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (mismosTurnos(lista.at(i), turnos)) return i;
    return -1;
}

LineasProtocolo::LineasProtocolo(const Database& db, const QList<QVariant>& turnos)
{
    // With no counts the UNION below would be empty. The map then stays empty, and de returns the
    // default line for every protocol.
    if (turnos.isEmpty()) return;
    QStringList cuentas;
    for (const QVariant& t : turnos)
        cuentas << QStringLiteral("SELECT %1 AS MastitisTurnos").arg(literalDeTurnos(t));
    const QString hastaAlta = expr::ProductosHastaAlta();
    // %1 appears twice, so the protocol name and the product name are both tested against the same
    // list. The column order fixes the indexes read in the loop below: 0 is the ID, 1 the count, 2
    // the name, 3 mastitis, 4 and 5 the two flags, 6 the withdrawal and 7 its ceiling.
    const QString sql =
        QStringLiteral(
            "SELECT vProtocolos.ProtocoloID, Mastitis.MastitisTurnos, vProtocolos.ProtocoloNombre, "
            "vProtocolos.ProtocoloMastitis, "
            "CASE WHEN vProtocolos.ProtocoloNombre IN %1 THEN 1 ELSE 0 END, "
            "CASE WHEN Productos.ProductoNombre IN %1 THEN 1 ELSE 0 END, %2, %3 "
            "FROM (%4) AS Mastitis CROSS JOIN vProtocolos")
            .arg(hastaAlta, expr::DescarteBase(), expr::Techo(expr::DescarteBase()),
                 cuentas.join(QStringLiteral(" UNION ALL "))) +
        sql::UnirTratamientosDeProtocolo(QStringLiteral("vProtocolos.ProtocoloID"));
    QSqlQuery q = AbrirConsulta(db, sql);
    while (q.next()) {
        // The engine returns the count as a value, so it is matched back to its place by value. A
        // row whose count matches no place is dropped.
        const qsizetype lugar = lugarDeTurnos(turnos, q.value(1));
        if (lugar < 0) continue;
        auto& porTurnos = lineas_[q.value(0).toLongLong()];
        // Every row resizes the vector to the full list size, so de can index any valid place even
        // when some counts have no lines.
        porTurnos.resize(static_cast<size_t>(turnos.size()));
        porTurnos[static_cast<size_t>(lugar)].push_back({q.value(2), q.value(3), q.value(4).toInt() != 0,
                                                         q.value(5).toInt() != 0, q.value(6), q.value(7)});
    }
}

const std::vector<LineaProtocolo>& LineasProtocolo::de(std::optional<qint64> protocolo,
                                                       qsizetype turnos) const
{
    if (!protocolo || turnos < 0) return vacia_;
    const auto it = lineas_.constFind(*protocolo);
    // turnos must be a place in the constructor's list, because at() throws for a place beyond it.
    if (it == lineas_.cend() || it->at(static_cast<size_t>(turnos)).empty()) return vacia_;
    return it->at(static_cast<size_t>(turnos));
}

} // namespace ubrenova
