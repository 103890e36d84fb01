#include "reports/Historial.h"

#include "data/Database.h"
#include "data/SavedQueries.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <string>
#include <vector>

namespace ubrenova {

namespace {

// What a history row sorts by: the place of its RP among the period's RPs in Spanish order (-1,
// first, for a row without one, as the engine puts NULL first), then the day and the case.
struct OrdenFila
{
    int rp = -1;
    bool sinFecha = false;
    double fecha = 0;
    qint64 mastitisId = 0;
    qsizetype indice = 0;

    bool operator<(const OrdenFila& o) const
    {
        if (rp != o.rp) return rp < o.rp;
        if (sinFecha != o.sinFecha) return sinFecha;
        if (fecha != o.fecha) return fecha < o.fecha;
        return mastitisId < o.mastitisId;
    }
};

// Each distinct RP's place in Spanish order, then by its letters with only A to Z folded (the
// engine's case-insensitive order, so that RPs equal but for accents keep apart). A cow's many
// cases share one key, built once.
QHash<QString, int> lugaresDeRP(const QHash<QString, int>& vistos)
{
    struct Clave
    {
        std::u32string espanol, sinMayusculas;
        QString rp;
    };
    std::vector<Clave> claves;
    claves.reserve(static_cast<size_t>(vistos.size()));
    for (auto it = vistos.cbegin(); it != vistos.cend(); ++it)
        claves.push_back({ClaveDeOrden(it.key()), ClaveSinMayusculas(it.key()), it.key()});
    std::sort(claves.begin(), claves.end(), [](const Clave& a, const Clave& b) {
        if (a.espanol != b.espanol) return a.espanol < b.espanol;
        return a.sinMayusculas < b.sinMayusculas;
    });
    QHash<QString, int> r;
    r.reserve(static_cast<qsizetype>(claves.size()));
    int lugar = 0;
    for (size_t i = 0; i < claves.size(); ++i) {
        if (i > 0 && (claves[i].espanol != claves[i - 1].espanol ||
                      claves[i].sinMayusculas != claves[i - 1].sinMayusculas))
            ++lugar;
        r.insert(claves[i].rp, lugar);
    }
    return r;
}

// The rows by RP (Spanish order), day and case, reordered where they are: a second list of the
// whole history would double its memory.
void ordenarHistorial(QList<FilaHistorial>& filas, std::vector<OrdenFila>& orden,
                      const QHash<QString, int>& vistos)
{
    const QHash<QString, int> lugar = lugaresDeRP(vistos);
    for (OrdenFila& o : orden)
        if (o.rp >= 0) o.rp = lugar.value(filas.at(o.indice).rp);
    std::stable_sort(orden.begin(), orden.end());
    // Position i takes the row that was at orden[i].indice; each cycle of the permutation is walked
    // once, moving rows, never copying them.
    std::vector<bool> hecho(orden.size(), false);
    for (size_t i = 0; i < orden.size(); ++i) {
        if (hecho[i]) continue;
        FilaHistorial tomada = std::move(filas[static_cast<qsizetype>(i)]);
        size_t j = i;
        while (true) {
            hecho[j] = true;
            const auto desde = static_cast<size_t>(orden[j].indice);
            if (desde == i) break;
            filas[static_cast<qsizetype>(j)] = std::move(filas[static_cast<qsizetype>(desde)]);
            j = desde;
        }
        filas[static_cast<qsizetype>(j)] = std::move(tomada);
    }
}

} // namespace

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
    // The rows come in the engine's order and are sorted here (see ordenarHistorial): an ORDER BY
    // would build the Spanish key of every row in SQL and sort whole rows in the engine.
    QSqlQuery q = AbrirConsulta(db, sql, p);
    QList<FilaHistorial> r;
    std::vector<OrdenFila> orden;
    QHash<QString, int> vistos;
    while (q.next()) {
        if (f.masDe && q.value(14).toInt() <= *f.masDe) continue;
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
        const QVariant rp = q.value(1), fecha = q.value(2);
        if (!rp.isNull()) vistos.insert(h.rp, 0);
        orden.push_back({rp.isNull() ? -1 : 0, fecha.isNull(), fecha.toDouble(), h.mastitisId,
                         static_cast<qsizetype>(r.size())});
        r.append(std::move(h));
    }
    ordenarHistorial(r, orden, vistos);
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
