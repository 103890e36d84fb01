#include "data/Contadores.h"

#include "data/Database.h"
#include "data/Dominio.h"
#include "data/SavedQueries.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"
#include "data/UnionProtocolo.h"

#include <QSqlQuery>

#include <cmath>

namespace ubrenova {

namespace {

// The columns of the history the counters read.
const QString kColumnasContadores =
    QStringLiteral("MastitisRPID, RPRP, MastitisFecha, Cuartos, FechaAlta, ProtocoloNombre");

// The case history without the relapse tests, read as vHistorial (of the cases `casos` selects, or
// all). A statement that reads it several times builds it once, with only the columns it needs.
QString conHistorial(const QString& select, bool materializar, const QString& columnas = kColumnasContadores,
                     const QString& casos = QString(), const Dialecto& dialecto = DialectoDe(Motor::Archivo))
{
    const QString historial =
        casos.isEmpty() ? HistorialSinRecidivas() : HistorialSinRecidivasDe(casos, dialecto);
    if (!materializar)
        return QStringLiteral("WITH vHistorial AS NOT MATERIALIZED (") + historial + QStringLiteral(") ") +
               select;
    return QStringLiteral("WITH vHistorial AS MATERIALIZED (SELECT ") + columnas + QStringLiteral(" FROM (") +
           historial + QStringLiteral(")) ") + select;
}

// The catalogue's protocols meeting `condicion`, evaluated on each protocol line as a case of day 0,
// one shift a day and a manual discharge on day 0 would see it.
QString protocolosDonde(const QString& condicion)
{
    return QStringLiteral(
               "SELECT Protocolos.ProtocoloID FROM (SELECT 0 AS MastitisFecha, 1 AS MastitisTurnos) AS "
               "Mastitis, "
               "(SELECT 0 AS ProtocoloXMastitisAltaManual) AS ProtocolosXMastitis, Protocolos") +
           sql::UnirTratamientosDeProtocolo(QStringLiteral("Protocolos.ProtocoloID"), false) +
           QStringLiteral(" WHERE ") + condicion;
}

int ventana(bool b14)
{
    return b14 ? 15 : 22;
}

// A case without a discharge day counts from its own day on: a case recorded later never changes
// the figures of an earlier day. (The unary plus keeps SQLite from walking the case-date index for
// that term, which is slower than the single pass over the history it makes anyway.)
const QString kVacasEnTratamiento =
    QStringLiteral("SELECT COUNT(*) AS Vacas FROM (SELECT DISTINCT RPRP FROM vHistorial WHERE "
                   "(? BETWEEN MastitisFecha AND FechaAlta AND Cuartos <> '') OR "
                   "(ProtocoloNombre = %1 AND Cuartos <> '' AND ? BETWEEN MastitisFecha "
                   "AND FechaAlta) OR (FechaAlta IS NULL AND +MastitisFecha <= ?))")
        .arg(Texto2SQL(kDescartePermanente));

// Besides a case or a discharge in the look-back window, a case without a discharge day keeps its
// cow out, when it is dated before the period (a later one is no past of the period).
const QString kNuevosCasos =
    QStringLiteral("SELECT RPRP AS RP, MIN(MastitisFecha) AS Fecha FROM vHistorial "
                   "WHERE MastitisFecha BETWEEN ? AND ? AND Cuartos <> '' "
                   "AND MastitisRPID NOT IN (SELECT MastitisRPID FROM vHistorial WHERE Cuartos <> '' "
                   "AND FechaAlta BETWEEN ? AND ?) "
                   "AND MastitisRPID NOT IN (SELECT MastitisRPID FROM vHistorial WHERE Cuartos <> '' "
                   "AND MastitisFecha BETWEEN ? AND ?) "
                   "AND MastitisRPID NOT IN (SELECT MastitisRPID FROM vHistorial WHERE ProtocoloNombre = "
                   "%1 AND Cuartos <> '' AND FechaAlta BETWEEN ? AND ? OR (FechaAlta IS NULL "
                   "AND MastitisFecha < ?)) "
                   "GROUP BY RPRP ORDER BY ")
        .arg(Texto2SQL(kDescartePermanente)) +
    expr::ClaveOrden(QStringLiteral("RPRP")) + QStringLiteral(", RPRP");

const QString kDescontarSanas =
    QStringLiteral("SELECT COUNT(*) AS Casos FROM (SELECT DISTINCT MastitisRPID FROM vHistorial "
                   "WHERE Cuartos <> '' AND MastitisRPID IN (SELECT MastitisRPID FROM vHistorial "
                   "WHERE Cuartos <> '' AND MastitisFecha BETWEEN ? AND ?))");

// `previos` are the values of the parameters the prefix itself binds, if any.
int vacasEnTratamiento(const Database& db, const QString& prefijo, const QList<QVariant>& previos,
                       const QDate& fecha)
{
    return ValorUnico(db, prefijo + kVacasEnTratamiento,
                      previos + QList<QVariant>{Dia(fecha), Dia(fecha), Dia(fecha)})
        .toInt();
}

QList<NuevoCaso> nuevosCasos(const Database& db, const QString& prefijo, const QList<QVariant>& previos,
                             const QDate& desde, const QDate& hasta, bool b14)
{
    const QVariant l = Dia(desde.addDays(-ventana(b14)));
    const QVariant u = Dia(desde.addDays(-1));
    QSqlQuery q =
        AbrirConsulta(db, prefijo + kNuevosCasos,
                      previos + QList<QVariant>{Dia(desde), Dia(hasta), l, u, l, u, l, u, Dia(desde)});
    QList<NuevoCaso> casos;
    while (q.next())
        casos.append({q.value(0).toString(), FechaDe(q.value(1))});
    return casos;
}

int descontarSanas(const Database& db, const QString& prefijo, const QList<QVariant>& previos,
                   const QDate& desde, bool b14)
{
    return ValorUnico(db, prefijo + kDescontarSanas,
                      previos + QList<QVariant>{Dia(desde.addDays(-ventana(b14))), Dia(desde.addDays(-1))})
        .toInt();
}

} // namespace

QList<QVariant> CasosVigentesEntre(const Database& db, const QDate& desde, const QDate& hasta)
{
    const int alcance = AlcanceMaximo(db);
    const QVariant l = Dia(desde.addDays(-alcance));
    return {l, Dia(hasta.addDays(alcance)), l};
}

int AlcanceMaximo(const Database& db)
{
    const QVariant v = ValorUnico(
        db, QStringLiteral(
                "SELECT MAX(ABS(COALESCE(TratamientoCantidad, 0)) + ABS(COALESCE(TratamientoDescarte, 0)) "
                "+ ABS((COALESCE(TratamientoFrecuencia, 0) - 1) * (COALESCE(TratamientoCantidad, 0) - 1))) "
                "FROM Tratamientos"));
    const double shifts = v.isNull() ? 0 : v.toDouble();
    if (!std::isfinite(shifts) || shifts > 1e6) return 1000000;
    return static_cast<int>(std::ceil(shifts)) + 1;
}

QString CasosVigentesDesde(const Database& db)
{
    const QString tope = db.dialecto().masAllaDeNumeros();
    // Each branch is an index look-up or range. Every case has a link: case entry writes one (to
    // protocol 0 when none is chosen) and opening a file gives one to a case an old file left without.
    return QStringLiteral(
               "SELECT MastitisID FROM Mastitis WHERE MastitisFecha BETWEEN ? AND ? "
               "UNION SELECT ProtocoloXMastitisMastitisID FROM ProtocolosXMastitis "
               "WHERE ProtocoloXMastitisAltaManual >= ? "
               "UNION SELECT ProtocoloXMastitisMastitisID FROM ProtocolosXMastitis "
               "WHERE ProtocoloXMastitisAltaManual IS NULL AND ProtocoloXMastitisProtocoloID IN (") +
           protocolosDonde(QStringLiteral("Productos.ProductoNombre IN ") + expr::ProductosHastaAlta()) +
           QStringLiteral(") UNION SELECT ProtocoloXMastitisMastitisID FROM ProtocolosXMastitis "
                          "WHERE ProtocoloXMastitisProtocoloID IN (") +
           protocolosDonde(expr::FechaAlta() + QStringLiteral(" IS NULL")) +
           QStringLiteral(") UNION SELECT MastitisID FROM Mastitis "
                          "WHERE MastitisTurnos IS NULL OR MastitisTurnos < 1") +
           db.dialecto().noNumerico(QStringLiteral("MastitisTurnos")) +
           // Links to no protocol (0 when none was chosen): the ranges between the catalogue's
           // protocol numbers, each an index range. The ranges are grouped so that a server works
           // them out first and then looks each up, instead of testing every link against them.
           QStringLiteral(
               " UNION SELECT ProtocoloXMastitisMastitisID FROM ProtocolosXMastitis "
               "WHERE ProtocoloXMastitisProtocoloID IS NULL OR ProtocoloXMastitisProtocoloID >= %1 "
               "OR ProtocoloXMastitisProtocoloID < COALESCE((SELECT MIN(ProtocoloID) FROM Protocolos), %1) "
               "UNION SELECT ProtocoloXMastitisMastitisID FROM (SELECT ProtocoloID AS Desde, "
               "COALESCE((SELECT MIN(P.ProtocoloID) FROM Protocolos AS P WHERE P.ProtocoloID > "
               "Protocolos.ProtocoloID), %1) AS Hasta FROM Protocolos GROUP BY ProtocoloID) AS Huecos "
               "JOIN ProtocolosXMastitis ON ProtocoloXMastitisProtocoloID > Huecos.Desde AND "
               "ProtocoloXMastitisProtocoloID < Huecos.Hasta")
               .arg(tope);
}

bool TratamientoEnCurso(const Database& db, qint64 rpid, const QDate& fecha, double turno)
{
    const QString sql = conHistorial(
        QStringLiteral("SELECT MastitisRPID FROM vHistorial WHERE MastitisRPID = ? AND ProtocoloMastitis "
                       "AND (? + ? BETWEEN MastitisFecha + MastitisTurnoHora AND "
                       "FechaFinTratamiento + MastitisTurnoHora OR FechaAlta IS NULL) LIMIT 1"),
        false);
    QSqlQuery q = AbrirConsulta(db, sql, {rpid, Dia(fecha), turno});
    return q.next();
}

int VacasEnTratamiento(const Database& db, const QDate& fecha)
{
    return vacasEnTratamiento(
        db, conHistorial(QString(), false, kColumnasContadores, CasosVigentesDesde(db), db.dialecto()),
        CasosVigentesEntre(db, fecha, fecha), fecha);
}

QList<NuevoCaso> NuevosCasos(const Database& db, const QDate& desde, const QDate& hasta, bool b14)
{
    // The look-back window starts the earliest day whose discharges count.
    return nuevosCasos(
        db, conHistorial(QString(), true, kColumnasContadores, CasosVigentesDesde(db), db.dialecto()),
        CasosVigentesEntre(db, desde.addDays(-ventana(b14)), hasta), desde, hasta, b14);
}

int DescontarSanas(const Database& db, const QDate& desde, bool b14)
{
    return descontarSanas(
        db, conHistorial(QString(), true, kColumnasContadores, CasosVigentesDesde(db), db.dialecto()),
        CasosVigentesEntre(db, desde.addDays(-ventana(b14)), desde), desde, b14);
}

ContadoresPrevalencia ContarParaPrevalencia(const Database& db, const QDate& inicio, bool b14)
{
    // The history is read once into a temporary table the three counters share.
    EjecutarConsulta(db, QStringLiteral("DROP TABLE IF EXISTS temp.HistorialContadores"));
    const QString libre = db.dialecto().tipoLibre();
    EjecutarConsulta(db,
                     QStringLiteral("CREATE TEMP TABLE HistorialContadores (MastitisRPID INTEGER, RPRP TEXT "
                                    "COLLATE NOCASE, MastitisFecha%1, Cuartos TEXT, FechaAlta%1, "
                                    "ProtocoloNombre TEXT)")
                         .arg(libre));
    ContadoresPrevalencia r;
    try {
        // Only the cases that can still count on the earliest day any of the three looks at.
        EjecutarConsulta(
            db,
            QStringLiteral("INSERT INTO temp.HistorialContadores SELECT ") + kColumnasContadores +
                QStringLiteral(" FROM (") + HistorialSinRecidivasDe(CasosVigentesDesde(db), db.dialecto()) +
                QStringLiteral(")"),
            CasosVigentesEntre(db, qMin(inicio, inicio.addDays(1 - ventana(b14))), inicio.addDays(15)));
        const QString prefijo =
            QStringLiteral("WITH vHistorial AS (SELECT * FROM temp.HistorialContadores) ");
        r.enTratamiento = vacasEnTratamiento(db, prefijo, {}, inicio);
        r.nuevos = nuevosCasos(db, prefijo, {}, inicio.addDays(1), inicio.addDays(15), b14);
        r.descontar = descontarSanas(db, prefijo, {}, inicio.addDays(1), b14);
    } catch (...) {
        EjecutarConsulta(db, QStringLiteral("DROP TABLE IF EXISTS temp.HistorialContadores"));
        throw;
    }
    EjecutarConsulta(db, QStringLiteral("DROP TABLE IF EXISTS temp.HistorialContadores"));
    return r;
}

} // namespace ubrenova
