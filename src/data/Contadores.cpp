#include "data/Contadores.h"

#include "data/Database.h"
#include "data/SavedQueries.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"

#include <QSqlQuery>

namespace ubrenova {

namespace {

// The case history without the relapse tests, read as vHistorial. A statement that reads it several
// times builds it once, with only the columns it needs.
QString conHistorial(const QString& select, bool materializar,
                     const QString& columnas = QStringLiteral("MastitisRPID, RPRP, MastitisFecha, Cuartos, FechaAlta, "
                                                              "ProtocoloNombre"))
{
    if (!materializar)
        return QStringLiteral("WITH vHistorial AS NOT MATERIALIZED (") + HistorialSinRecidivas() +
               QStringLiteral(") ") + select;
    return QStringLiteral("WITH vHistorial AS MATERIALIZED (SELECT ") + columnas + QStringLiteral(" FROM (") +
           HistorialSinRecidivas() + QStringLiteral(")) ") + select;
}

int ventana(bool b14) { return b14 ? 15 : 22; }

const QString kColumnasContadores = QStringLiteral("MastitisRPID, RPRP, MastitisFecha, Cuartos, FechaAlta, ProtocoloNombre");

// A case without a discharge day counts from its own day on: a case recorded later never changes
// the figures of an earlier day. (The unary plus keeps SQLite from walking the case-date index for
// that term, which is slower than the single pass over the history it makes anyway.)
const QString kVacasEnTratamiento = QStringLiteral(
    "SELECT COUNT(*) AS Vacas FROM (SELECT DISTINCT RPRP FROM vHistorial WHERE "
    "(? BETWEEN MastitisFecha AND FechaAlta AND Cuartos <> '') OR "
    "(ProtocoloNombre = 'Descarte permanente' AND Cuartos <> '' AND ? BETWEEN MastitisFecha "
    "AND FechaAlta) OR (FechaAlta IS NULL AND +MastitisFecha <= ?))");

// Besides a case or a discharge in the look-back window, a case without a discharge day keeps its
// cow out, when it is dated before the period (a later one is no past of the period).
const QString kNuevosCasos = QStringLiteral(
    "SELECT RPRP AS RP, MIN(MastitisFecha) AS Fecha FROM vHistorial "
    "WHERE MastitisFecha BETWEEN ? AND ? AND Cuartos <> '' "
    "AND MastitisRPID NOT IN (SELECT MastitisRPID FROM vHistorial WHERE Cuartos <> '' "
    "AND FechaAlta BETWEEN ? AND ?) "
    "AND MastitisRPID NOT IN (SELECT MastitisRPID FROM vHistorial WHERE Cuartos <> '' "
    "AND MastitisFecha BETWEEN ? AND ?) "
    "AND MastitisRPID NOT IN (SELECT MastitisRPID FROM vHistorial WHERE ProtocoloNombre = "
    "'Descarte permanente' AND Cuartos <> '' AND FechaAlta BETWEEN ? AND ? OR (FechaAlta IS NULL "
    "AND MastitisFecha < ?)) "
    "GROUP BY RPRP ORDER BY ") + expr::ClaveOrden(QStringLiteral("RPRP")) + QStringLiteral(", RPRP");

const QString kDescontarSanas = QStringLiteral(
    "SELECT COUNT(*) AS Casos FROM (SELECT DISTINCT MastitisRPID FROM vHistorial "
    "WHERE Cuartos <> '' AND MastitisRPID IN (SELECT MastitisRPID FROM vHistorial "
    "WHERE Cuartos <> '' AND MastitisFecha BETWEEN ? AND ?))");

int vacasEnTratamiento(const Database& db, const QString& prefijo, const QDate& fecha)
{
    return ValorUnico(db, prefijo + kVacasEnTratamiento, {Dia(fecha), Dia(fecha), Dia(fecha)}).toInt();
}

QList<NuevoCaso> nuevosCasos(const Database& db, const QString& prefijo, const QDate& desde, const QDate& hasta, bool b14)
{
    const QVariant l = Dia(desde.addDays(-ventana(b14)));
    const QVariant u = Dia(desde.addDays(-1));
    QSqlQuery q = AbrirConsulta(db, prefijo + kNuevosCasos, {Dia(desde), Dia(hasta), l, u, l, u, l, u, Dia(desde)});
    QList<NuevoCaso> casos;
    while (q.next()) casos.append({q.value(0).toString(), FechaDe(q.value(1))});
    return casos;
}

int descontarSanas(const Database& db, const QString& prefijo, const QDate& desde, bool b14)
{
    return ValorUnico(db, prefijo + kDescontarSanas, {Dia(desde.addDays(-ventana(b14))), Dia(desde.addDays(-1))}).toInt();
}

} // namespace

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
    return vacasEnTratamiento(db, conHistorial(QString(), false), fecha);
}

QList<NuevoCaso> NuevosCasos(const Database& db, const QDate& desde, const QDate& hasta, bool b14)
{
    return nuevosCasos(db, conHistorial(QString(), true, kColumnasContadores), desde, hasta, b14);
}

int DescontarSanas(const Database& db, const QDate& desde, bool b14)
{
    return descontarSanas(db, conHistorial(QString(), true, kColumnasContadores), desde, b14);
}

ContadoresPrevalencia ContarParaPrevalencia(const Database& db, const QDate& inicio, bool b14)
{
    // The history is read once into a temporary table the three counters share.
    EjecutarConsulta(db, QStringLiteral("DROP TABLE IF EXISTS temp.HistorialContadores"));
    EjecutarConsulta(db, QStringLiteral("CREATE TEMP TABLE HistorialContadores (MastitisRPID INTEGER, RPRP TEXT COLLATE NOCASE, "
                                        "MastitisFecha, Cuartos TEXT, FechaAlta, ProtocoloNombre TEXT)"));
    ContadoresPrevalencia r;
    try {
        EjecutarConsulta(db, QStringLiteral("INSERT INTO temp.HistorialContadores SELECT ") + kColumnasContadores +
                                 QStringLiteral(" FROM (") + HistorialSinRecidivas() + QStringLiteral(")"));
        const QString prefijo = QStringLiteral("WITH vHistorial AS (SELECT * FROM temp.HistorialContadores) ");
        r.enTratamiento = vacasEnTratamiento(db, prefijo, inicio);
        r.nuevos = nuevosCasos(db, prefijo, inicio.addDays(1), inicio.addDays(15), b14);
        r.descontar = descontarSanas(db, prefijo, inicio.addDays(1), b14);
    } catch (...) {
        EjecutarConsulta(db, QStringLiteral("DROP TABLE IF EXISTS temp.HistorialContadores"));
        throw;
    }
    EjecutarConsulta(db, QStringLiteral("DROP TABLE IF EXISTS temp.HistorialContadores"));
    return r;
}

} // namespace ubrenova
