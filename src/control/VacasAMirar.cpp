/*
 * Lists the cows of one test day that need attention. RecorrerControles feeds each count with the
 * cow's previous one to ClasificarVaca, and only chronic cows and new infections are kept, with a
 * hash from RPID to list position. Three queries, each limited by kAltasDelDia to cows at or above
 * the threshold that day, then fill in the RP and lost quarters, up to three recent counts and the
 * last year's quarter cases. Finally each cow is flagged for culling and the list is sorted.
 */
#include "control/VacasAMirar.h"

#include "data/Database.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace ubrenova {

QString NombreEstado(EstadoVaca e)
{
    switch (e) {
    case EstadoVaca::Cronica:
        return QStringLiteral("Crónica");
    case EstadoVaca::NuevaInfeccion:
        return QStringLiteral("Nueva infección");
    case EstadoVaca::Curada:
        return QStringLiteral("Curada");
    case EstadoVaca::Sana:
        return QStringLiteral("Sana");
    case EstadoVaca::SinAnteriorSana:
    // Both states without a previous test share one label.
    case EstadoVaca::SinAnteriorAlta:
        return QStringLiteral("Sin control anterior");
    }
    return {};
}

namespace {

// desde is the column of the first of four quarter flags in the order DI, DD, TI, TD: flags 1, 0,
// 0, 1 give "DI TD", and no flag gives an empty text.
QString cuartos(const QSqlQuery& q, int desde)
{
    static const QStringList nombres = {QStringLiteral("DI"), QStringLiteral("DD"), QStringLiteral("TI"),
                                        QStringLiteral("TD")};
    QStringList r;
    for (int k = 0; k < 4; ++k)
        if (q.value(desde + k).toInt() == 1) r << nombres[k];
    return r.join(QLatin1Char(' '));
}

// The cows tested that day at or above the threshold: every cow of the list is one of them.
const QString kAltasDelDia =
    QStringLiteral("SELECT ControlRPID FROM Controles WHERE ControlFecha = ? AND ControlRCS >= ?");

} // namespace

QList<VacaAMirar> VacasAMirar(const Database& db, const QDate& dia, int umbral)
{
    QList<VacaAMirar> vacas;
    QHash<qint64, qsizetype> posicion;
    RecorrerControles(
        db, {dia},
        [&](const QDate&, qint64 rpid, int rcs, std::optional<double>, std::optional<int> anterior) {
            const EstadoVaca e = ClasificarVaca(rcs, anterior, umbral);
            if (e != EstadoVaca::Cronica && e != EstadoVaca::NuevaInfeccion) return;
            VacaAMirar v;
            v.rpid = rpid;
            v.estado = e;
            v.rcs = rcs;
            // Stores the index the cow is about to take, so later query rows can find their entry
            // without a search.
            posicion.insert(rpid, vacas.size());
            vacas.append(v);
        });
    // With no cow kept, the three queries are skipped.
    if (vacas.isEmpty()) return vacas;

    const QVariant dSql = Dia(dia);
    QSqlQuery rp = AbrirConsultaCorrida(
        db,
        QStringLiteral("SELECT RPID, RPRP, RPPerdidoDI, RPPerdidoDD, RPPerdidoTI, RPPerdidoTD FROM RPs "
                       "WHERE RPID IN (") +
            kAltasDelDia + QStringLiteral(")"),
        {dSql, umbral});
    while (rp.next()) {
        const auto it = posicion.constFind(rp.value(0).toLongLong());
        // kAltasDelDia can return cows whose classification left them out of the list; those rows
        // are skipped.
        if (it == posicion.cend()) continue;
        vacas[*it].rp = rp.value(1).toString();
        vacas[*it].cuartosPerdidos = cuartos(rp, 2);
    }

    // The last three counts of each cow, numbered by the engine so only those three come back;
    // counts older than two years say nothing of the cow today and are not read.
    QSqlQuery ult = AbrirConsultaCorrida(
        db,
        QStringLiteral("SELECT u.ControlRPID, u.ControlFecha, u.ControlRCS FROM (SELECT ControlRPID, "
                       "ControlFecha, ControlRCS, ROW_NUMBER() OVER (PARTITION BY ControlRPID ORDER BY "
                       "ControlFecha DESC) AS n FROM Controles WHERE ControlFecha BETWEEN ? AND ? "
                       "AND ControlRCS IS NOT NULL AND ControlRPID IN (") +
            kAltasDelDia +
            QStringLiteral(")) AS u WHERE u.n <= 3 ORDER BY u.ControlRPID, u.ControlFecha DESC"),
        {Dia(dia.addYears(-2)), dSql, dSql, umbral});
    while (ult.next()) {
        const auto it = posicion.constFind(ult.value(0).toLongLong());
        if (it == posicion.cend()) continue;
        QList<LecturaRCS>& u = vacas[*it].ultimas;
        // Rows arrive newest first, so the list starts with the latest count, usually that of the
        // test day itself; the size guard keeps at most three.
        if (u.size() < 3) u.append({FechaDe(ult.value(1)), ult.value(2).toInt()});
    }

    // Quarter cases of the twelve months that end on the test day.
    QSqlQuery casos = AbrirConsultaCorrida(
        db,
        QStringLiteral("SELECT Mastitis.MastitisRPID, Mastitis.MastitisFecha, Mastitis.MastitisCuartoDI, "
                       "Mastitis.MastitisCuartoDD, Mastitis.MastitisCuartoTI, Mastitis.MastitisCuartoTD, "
                       "Protocolos.ProtocoloNombre, Bacterias.BacteriaNombre FROM Mastitis "
                       "LEFT JOIN ProtocolosXMastitis ON ProtocolosXMastitis.ProtocoloXMastitisMastitisID = "
                       "Mastitis.MastitisID "
                       "LEFT JOIN Protocolos ON Protocolos.ProtocoloID = "
                       "ProtocolosXMastitis.ProtocoloXMastitisProtocoloID "
                       "LEFT JOIN Bacterias ON Bacterias.BacteriaID = Mastitis.MastitisBacteriaID "
                       "WHERE Mastitis.MastitisFecha >= ? AND Mastitis.MastitisFecha < ? "
                       "AND (Mastitis.MastitisCuartoDI = 1 OR Mastitis.MastitisCuartoDD = 1 "
                       "OR Mastitis.MastitisCuartoTI = 1 OR Mastitis.MastitisCuartoTD = 1) "
                       "AND Mastitis.MastitisRPID IN (") +
            kAltasDelDia +
            QStringLiteral(") ORDER BY Mastitis.MastitisRPID, Mastitis.MastitisFecha, Mastitis.MastitisID"),
        {Dia(dia.addYears(-1).addDays(1)), Dia(dia.addDays(1)), dSql, umbral});
    while (casos.next()) {
        const auto it = posicion.constFind(casos.value(0).toLongLong());
        if (it == posicion.cend()) continue;
        // Each joined row becomes one entry: a case linked to two protocols appears twice, once
        // with each name.
        vacas[*it].casos.append({FechaDe(casos.value(1)), cuartos(casos, 2), casos.value(6).toString(),
                                 casos.value(7).toString().trimmed()});
    }

    for (VacaAMirar& v : vacas)
        v.candidataDescarte = v.casos.size() >= kCasosRepetidos && v.rcs >= umbral;
    // Order: culling candidates first, then more cases, chronic before new infection, higher
    // count, then RP as text; of two cows with one case each, a chronic one at 300 comes before a
    // new infection at 900.
    std::sort(vacas.begin(), vacas.end(), [](const VacaAMirar& a, const VacaAMirar& b) {
        if (a.candidataDescarte != b.candidataDescarte) return a.candidataDescarte;
        if (a.casos.size() != b.casos.size()) return a.casos.size() > b.casos.size();
        if (a.estado != b.estado) return a.estado == EstadoVaca::Cronica;
        if (a.rcs != b.rcs) return a.rcs > b.rcs;
        return CompararTexto(a.rp, b.rp) < 0;
    });
    return vacas;
}

} // namespace ubrenova
