#include "reports/ExportacionTratamientos.h"

#include "data/Contadores.h"
#include "data/Database.h"
#include "data/Dominio.h"
#include "data/Region.h"
#include "data/SavedQueries.h"
#include "data/SqlValues.h"
#include "reports/ConsultasInformes.h"

#include <QSaveFile>
#include <QSqlQuery>
#include <QStringList>

namespace ubrenova {

QList<EventoExportacion> EventosExportacion(const Database& db, const QDate& desde, const QDate& hasta)
{
    const QString alta =
        QStringLiteral("(CASE WHEN MastitisTurnoHora = 0 THEN FechaAlta ELSE FechaAlta + 1 END)");
    const QString cuartos = QStringLiteral(
        "(CASE WHEN MastitisCuartoDI THEN '1' ELSE '' END || CASE WHEN MastitisCuartoDD THEN '2' "
        "ELSE '' END || CASE WHEN MastitisCuartoTI THEN '3' ELSE '' END || CASE WHEN "
        "MastitisCuartoTD THEN '4' ELSE '' END)");
    const QString desdeHist =
        QStringLiteral("FROM vHistorial LEFT JOIN ProtocolosXMastitis ON vHistorial.MastitisID = "
                       "ProtocolosXMastitis.ProtocoloXMastitisMastitisID LEFT JOIN Protocolos ON "
                       "ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = Protocolos.ProtocoloID ");
    // The four kinds of line are sorted together, so the key of the RP is taken over their union.
    // Only the cases that can start or end in the period are read: a discharge line on or after
    // `desde` belongs to a case dated at most the longest treatment span before it (or to an
    // open-ended one). Their history is built once for the four kinds of line, with only the
    // columns the lines read: the history's other columns would be worked out for every case too.
    const QString sql =
        QStringLiteral("WITH Vigentes AS MATERIALIZED (") + CasosVigentesDesde(db) +
        QStringLiteral("), vHistorial AS MATERIALIZED (SELECT MastitisID, RPRP, MastitisFecha, "
                       "MastitisCuartoDI, MastitisCuartoDD, MastitisCuartoTI, MastitisCuartoTD, "
                       "ProtocoloMastitis, ProtocoloNombre, FechaAlta, MastitisTurnoHora FROM (") +
        HistorialSinRecidivasDe(QStringLiteral("SELECT MastitisID FROM Vigentes"), db.dialecto()) +
        QStringLiteral(")) ") +
        QStringLiteral(
            "SELECT * FROM (SELECT vHistorial.RPRP AS RP, vHistorial.MastitisFecha AS Inicio, '20' AS Tipo, "
            "COALESCE(ProtocoloCodigo, '') || '.' || %1 AS DC305, %2 AS Alta, 1 AS Parte, "
            "vHistorial.MastitisID AS Caso ")
            .arg(cuartos, alta) +
        desdeHist + QStringLiteral("WHERE vHistorial.ProtocoloMastitis AND MastitisFecha BETWEEN ? AND ? ") +
        QStringLiteral("UNION ALL SELECT vHistorial.RPRP AS RP, %1 AS Inicio, '50' AS Tipo, '' AS DC305, "
                       "NULL AS Alta, 2 AS Parte, "
                       "vHistorial.MastitisID AS Caso ")
            .arg(alta) +
        desdeHist + QStringLiteral("WHERE vHistorial.ProtocoloMastitis AND %1 BETWEEN ? AND ? ").arg(alta) +
        QStringLiteral("UNION ALL SELECT vHistorial.RPRP AS RP, vHistorial.MastitisFecha AS Inicio, '20' AS "
                       "Tipo, 'DP.' || %1 AS DC305, "
                       "%2 AS Alta, 3 AS Parte, vHistorial.MastitisID AS Caso ")
            .arg(cuartos, alta) +
        desdeHist +
        QStringLiteral("WHERE vHistorial.ProtocoloNombre = '%1' AND MastitisFecha BETWEEN ? AND ? ")
            .arg(kDescartePermanente) +
        QStringLiteral("UNION ALL SELECT vHistorial.RPRP AS RP, %1 AS Inicio, '50' AS Tipo, '' AS DC305, "
                       "NULL AS Alta, 4 AS Parte, "
                       "vHistorial.MastitisID AS Caso ")
            .arg(alta) +
        desdeHist +
        QStringLiteral("WHERE vHistorial.ProtocoloNombre = '%1' AND %2 BETWEEN ? AND ? ")
            .arg(kDescartePermanente, alta) +
        QStringLiteral(") ORDER BY Inicio, ") + OrdenTexto(QStringLiteral("RP")) +
        // Lines of one cow and day keep a fixed order on every engine: starts before discharges,
        // in case order.
        QStringLiteral(", Parte, Caso");
    const QVariant d = Dia(desde), h = Dia(hasta);
    QSqlQuery q = AbrirConsulta(
        db, sql, CasosVigentesEntre(db, desde.addDays(-1), hasta) + QList<QVariant>{d, h, d, h, d, h, d, h});
    QList<EventoExportacion> r;
    while (q.next())
        r.append({q.value(0).toString(), FechaDe(q.value(1)), q.value(2).toString(), q.value(3).toString(),
                  FechaDe(q.value(4))});
    return r;
}

QByteArray TextoExportacion(const QList<EventoExportacion>& eventos, const QString& separador)
{
    QString texto;
    // Four-digit years: a two-digit one may be read as 19xx by the herd-management program.
    const auto linea = [&](const EventoExportacion& e, const QString& dc305) {
        const QStringList campos = {e.rp, FechaCorta(e.inicio), e.tipo, dc305, FechaCorta(e.alta)};
        texto += campos.join(separador) + QStringLiteral("\r\n");
    };
    for (const EventoExportacion& e : eventos) {
        if (e.dc305.size() > 8) {
            linea(e, e.dc305.left(8));
            linea(e, e.dc305.left(6) + e.dc305.mid(8, 2));
        } else {
            linea(e, e.dc305);
        }
    }
    return texto.toUtf8();
}

void EscribirExportacion(const QString& ruta, const QByteArray& texto)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw DbError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, f.errorString()));
}

} // namespace ubrenova
