#include "reports/Historial.h"

#include "data/Database.h"
#include "data/SavedQueries.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"
#include "reports/ConsultasInformes.h"

#include <QSqlQuery>

namespace ubrenova {

QVariant FilaHistorial::litrosDescartados() const
{
    if (litros.isNull() || descarte.isNull()) return {};
    return litros.toDouble() * descarte.toDouble();
}

QList<FilaHistorial> ActualizarHistorial(const Database& db, const FiltroHistorial& f)
{
    QVariantList p;
    QString tipo;
    if (f.tipo == TipoProtocolo::Mastitis)
        tipo = QStringLiteral("AND ProtocoloMastitis ");
    else if (f.tipo == TipoProtocolo::NoMastitis)
        tipo = QStringLiteral("AND NOT ProtocoloMastitis ");
    QString sql =
        QStringLiteral("WITH vHistorial AS NOT MATERIALIZED (") + HistorialSinRecidivas() +
        QStringLiteral(
            ") SELECT MastitisID, RPRP, MastitisFecha, FechaAlta, Cuartos, RPLitros, ProtocoloNombre, "
            "MastitisGrado, BacteriaNombre, MastitisObservaciones, ProtocoloMastitis, Descarte, "
            "MastitisRPID, MastitisBacteriaID, ");
    if (f.contarTratamientos) {
        // Every case of the cow in the period, restricted like the list to the kind of protocol,
        // counted once per cow and joined to each of its lines.
        sql += QStringLiteral("COALESCE(Cuenta.Cantidad, 0) AS CantidadTratamientos, ");
    } else {
        sql += QStringLiteral("0 AS CantidadTratamientos, ");
    }
    sql += QStringLiteral(
        "RPBajaFecha IS NULL AS Baja, EnfermedadNombre, MastitisResultadoCultivo FROM vHistorial ");
    if (f.contarTratamientos) {
        sql += QStringLiteral("LEFT JOIN (SELECT M.MastitisRPID AS CuentaRPID, COUNT(M.MastitisRPID) AS "
                              "Cantidad FROM Mastitis AS M "
                              "LEFT JOIN ProtocolosXMastitis ON M.MastitisID = "
                              "ProtocolosXMastitis.ProtocoloXMastitisMastitisID "
                              "LEFT JOIN Protocolos ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = "
                              "Protocolos.ProtocoloID "
                              "WHERE M.MastitisFecha BETWEEN ? AND ? ") +
               QString(tipo).replace(QStringLiteral("ProtocoloMastitis"),
                                     QStringLiteral("Protocolos.ProtocoloMastitis")) +
               QStringLiteral(
                   "GROUP BY M.MastitisRPID) AS Cuenta ON Cuenta.CuentaRPID = vHistorial.MastitisRPID ");
        p << Dia(f.desde) << Dia(f.hasta);
    }
    sql += QStringLiteral("WHERE vHistorial.MastitisFecha BETWEEN ? AND ? ");
    p << Dia(f.desde) << Dia(f.hasta);
    sql += QString(tipo).replace(QStringLiteral("ProtocoloMastitis"),
                                 QStringLiteral("vHistorial.ProtocoloMastitis"));
    if (f.ocultarBajas) sql += QStringLiteral("AND RPBajaFecha IS NULL ");
    if (!f.rps.isEmpty()) {
        // Each RP as typed, letter case folded for every letter of Spanish.
        QStringList marcas;
        for (const QString& rp : f.rps) {
            marcas << expr::Plegado(QStringLiteral("?"));
            p << rp.trimmed();
        }
        sql += QStringLiteral("AND ") + expr::Plegado(QStringLiteral("RPRP")) + QStringLiteral(" IN (") +
               marcas.join(QStringLiteral(", ")) + QStringLiteral(") ");
    }
    sql += QStringLiteral("ORDER BY ") + OrdenTexto(QStringLiteral("RPRP")) +
           QStringLiteral(", MastitisFecha, MastitisID");
    QSqlQuery q = AbrirConsulta(db, sql, p);
    QList<FilaHistorial> r;
    while (q.next()) {
        FilaHistorial h;
        h.mastitisId = q.value(0).toLongLong();
        h.rp = q.value(1).toString();
        h.fecha = FechaDe(q.value(2));
        h.fechaAlta = FechaDe(q.value(3));
        h.cuartos = q.value(4).toString();
        h.litros = q.value(5);
        h.protocolo = q.value(6).toString();
        h.grado = q.value(7);
        h.bacteria = q.value(8).toString();
        h.observaciones = q.value(9).toString();
        h.protocoloMastitis = q.value(10).toInt() != 0;
        h.descarte = q.value(11);
        h.rpid = q.value(12).toLongLong();
        h.bacteriaId = q.value(13);
        h.cantidadTratamientos = q.value(14).toInt();
        h.baja = q.value(15).toInt() == 0;
        h.enfermedad = q.value(16).toString();
        h.resultadoCultivo = q.value(17).toString();
        if (f.masDe && h.cantidadTratamientos <= *f.masDe) continue;
        r.append(h);
    }
    return r;
}

QStringList RPUnicos(const QList<FilaHistorial>& filas)
{
    QStringList r;
    for (const FilaHistorial& f : filas)
        if (!r.contains(f.rp)) r << f.rp;
    return r;
}

void FijarBacteria(const Database& db, qint64 mastitisId, qint64 bacteriaId)
{
    EjecutarConsulta(db, QStringLiteral("UPDATE Mastitis SET MastitisBacteriaID = ? WHERE MastitisID = ?"),
                     {bacteriaId, mastitisId});
}

QString DescripcionFiltro(const FiltroHistorial& f)
{
    QStringList partes;
    partes << (f.tipo == TipoProtocolo::Mastitis     ? QStringLiteral("Mastitis")
               : f.tipo == TipoProtocolo::NoMastitis ? QStringLiteral("No mastitis")
                                                     : QStringLiteral("Todos"));
    if (f.masDe) partes << QStringLiteral("Más de %1 tratamientos").arg(*f.masDe);
    if (f.ocultarBajas) partes << QStringLiteral("Ocultar bajas");
    if (!f.rps.isEmpty()) {
        // A long list is cut, saying how many RPs it holds.
        constexpr int kMostrados = 20;
        QStringList rps = f.rps.mid(0, kMostrados);
        for (QString& rp : rps)
            rp = rp.trimmed();
        QString lista = rps.join(QStringLiteral(", "));
        if (f.rps.size() > kMostrados) lista += QStringLiteral(" y %1 más").arg(f.rps.size() - kMostrados);
        partes << QStringLiteral("Filtro múltiple RP: ") + lista;
    }
    return QStringLiteral("Filtros: ") + partes.join(QStringLiteral("; "));
}

std::optional<QString> ErrorLitros(const QVariant& litros)
{
    if (!litros.isValid() || litros.isNull()) return std::nullopt;
    const int tipo = litros.metaType().id();
    const bool entero = tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::UInt ||
                        tipo == QMetaType::ULongLong;
    if (entero && litros.toLongLong() >= 0 && litros.toLongLong() <= kLitrosMaximos) return std::nullopt;
    return QStringLiteral("La producción promedio debe ser un número entero de litros por día, de 0 a %1.")
        .arg(kLitrosMaximos);
}

void FijarLitros(const Database& db, qint64 rpid, const QVariant& litros)
{
    if (const std::optional<QString> error = ErrorLitros(litros)) throw DbError(*error);
    EjecutarConsulta(db, QStringLiteral("UPDATE RPs SET RPLitros = ? WHERE RPID = ?"), {litros, rpid});
}

} // namespace ubrenova
