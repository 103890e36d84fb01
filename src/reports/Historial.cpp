#include "reports/Historial.h"

#include "data/Database.h"
#include "data/SavedQueries.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"
#include "reports/LineasProtocolo.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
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

namespace {

// What a row of the case query says beyond the history row it starts: the protocol link (or none)
// whose lines complete it, and what the order looks at.
struct Enlace
{
    qint64 protocolo = 0;     // with conProtocolo
    qint64 numero = 0;        // the link's own number, with conNumero
    double fecha = 0;         // the day as read
    QDate alta;               // the manual discharge's day, with conAlta
    double diasHastaAlta = 0; // from the day to the manual discharge, with conDias
    qint32 siguiente = -1;    // the next row of the same case (another link), -1 for none
    qint16 turnos = -1;       // place of the case's shifts a day among those read
    bool conProtocolo : 1 = false, conNumero : 1 = false, conAlta : 1 = false, conDias : 1 = false;
    bool sinRP : 1 = false, sinFecha : 1 = false, quitar : 1 = false;

    std::optional<qint64> protocoloSiHay() const
    {
        return conProtocolo ? std::optional<qint64>(protocolo) : std::nullopt;
    }
};

// Whether the period spans a good part of the days the record covers. Then reading every case in
// the table's own order and leaving out the others is cheaper than finding each from the index of
// days (the file's engine takes the index whatever the span, and a ten-year history would pay a
// second look-up per case for it).
bool periodoAmplio(const Database& db, const FiltroHistorial& f)
{
    if (!f.desde.isValid() || !f.hasta.isValid()) return false;
    QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT (SELECT MIN(MastitisFecha) FROM Mastitis), "
                                                   "(SELECT MAX(MastitisFecha) FROM Mastitis)"));
    if (!q.next() || q.value(0).isNull()) return false;
    const double primero = q.value(0).toDouble(), ultimo = q.value(1).toDouble();
    const double desde = std::max(primero, static_cast<double>(f.desde.toJulianDay()));
    const double hasta = std::min(ultimo, static_cast<double>(f.hasta.toJulianDay()));
    return ultimo > primero && (hasta - desde) / (ultimo - primero) > 0.25;
}

// Chains the rows of each case together (a case with two links has two rows, next to each other
// on the file but anywhere on a server) and returns each case's first row, in the order read.
std::vector<qsizetype> encadenarCasos(const QList<FilaHistorial>& filas, std::vector<Enlace>& enlaces)
{
    std::vector<std::pair<qint64, qint32>> porCaso;
    porCaso.reserve(enlaces.size());
    for (qsizetype i = 0; i < filas.size(); ++i)
        porCaso.emplace_back(filas.at(i).mastitisId, static_cast<qint32>(i));
    std::sort(porCaso.begin(), porCaso.end());
    std::vector<bool> primero(enlaces.size(), false);
    for (size_t k = 0; k < porCaso.size(); ++k) {
        if (k == 0 || porCaso[k].first != porCaso[k - 1].first)
            primero[static_cast<size_t>(porCaso[k].second)] = true;
        else
            enlaces[static_cast<size_t>(porCaso[k - 1].second)].siguiente = porCaso[k].second;
    }
    std::vector<qsizetype> primeros;
    for (size_t i = 0; i < primero.size(); ++i)
        if (primero[i]) primeros.push_back(static_cast<qsizetype>(i));
    return primeros;
}

// The cases of the period with their links, cow and names: one row of `filas` per case and link,
// each case's rows chained together in `enlaces`. Returns the first row of each case in the order
// the engine gave them; `turnos` gets each distinct count of shifts a day.
std::vector<qsizetype> leerCasos(const Database& db, const FiltroHistorial& f, bool amplio,
                                 QList<FilaHistorial>& filas, std::vector<Enlace>& enlaces,
                                 QList<QVariant>& turnos)
{
    QString sql =
        QStringLiteral("SELECT Mastitis.MastitisID, RPs.RPRP, Mastitis.MastitisFecha, ") + expr::Cuartos() +
        QStringLiteral(
            ", RPs.RPLitros, Mastitis.MastitisGrado, Bacterias.BacteriaNombre, "
            "Mastitis.MastitisObservaciones, Mastitis.MastitisRPID, Mastitis.MastitisBacteriaID, "
            "RPs.RPBajaFecha IS NULL, Enfermedades.EnfermedadNombre, Mastitis.MastitisResultadoCultivo, "
            "Mastitis.MastitisTurnos, ProtocolosXMastitis.ProtocoloXMastitisProtocoloID, "
            "ProtocolosXMastitis.ProtocoloXMastitisAltaManual, "
            "ProtocolosXMastitis.ProtocoloXMastitisAltaManual - Mastitis.MastitisFecha, "
            "ProtocolosXMastitis.ProtocoloXMastitisID "
            "FROM Mastitis LEFT JOIN RPs ON Mastitis.MastitisRPID = RPs.RPID "
            "LEFT JOIN ProtocolosXMastitis ON Mastitis.MastitisID = "
            "ProtocolosXMastitis.ProtocoloXMastitisMastitisID "
            "LEFT JOIN Bacterias ON Mastitis.MastitisBacteriaID = Bacterias.BacteriaID "
            "LEFT JOIN Enfermedades ON Mastitis.MastitisEnfermedadID = Enfermedades.EnfermedadID "
            "WHERE %1 BETWEEN ? AND ? ")
            .arg(amplio ? db.dialecto().sinIndice(QStringLiteral("Mastitis.MastitisFecha"))
                        : QStringLiteral("Mastitis.MastitisFecha"));
    QVariantList p{Dia(f.desde), Dia(f.hasta)};
    if (f.ocultarBajas) sql += QStringLiteral("AND RPs.RPBajaFecha IS NULL ");
    if (!f.rps.isEmpty()) {
        // Each RP as typed, letter case folded for every letter of Spanish.
        QStringList marcas;
        for (const QString& rp : f.rps) {
            marcas << expr::Plegado(QStringLiteral("?"));
            p << rp.trimmed();
        }
        sql += QStringLiteral("AND ") + expr::Plegado(QStringLiteral("RPs.RPRP")) + QStringLiteral(" IN (") +
               marcas.join(QStringLiteral(", ")) + QStringLiteral(") ");
    }
    // Room for every case at once: growing the list as it fills moves every row already read.
    const qsizetype cuantos =
        ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Mastitis WHERE MastitisFecha BETWEEN ? AND ?"),
                   {p.at(0), p.at(1)})
            .toLongLong();
    filas.reserve(cuantos);
    enlaces.reserve(static_cast<size_t>(cuantos));
    QSqlQuery q = AbrirConsultaCorrida(db, sql, p);
    while (q.next()) {
        FilaHistorial h;
        h.mastitisId = q.value(0).toLongLong();
        h.rp = q.value(1).toString();
        h.fecha = FechaDe(q.value(2));
        h.cuartos = q.value(3).toString();
        h.litros = q.value(4);
        h.grado = q.value(5);
        h.bacteria = q.value(6).toString();
        h.observaciones = q.value(7).toString();
        h.rpid = q.value(8).toLongLong();
        h.bacteriaId = q.value(9);
        h.baja = q.value(10).toInt() == 0;
        h.enfermedad = q.value(11).toString();
        h.resultadoCultivo = q.value(12).toString();
        Enlace e;
        const QVariant t = q.value(13);
        qsizetype lugar = LineasProtocolo::lugarDeTurnos(turnos, t);
        if (lugar < 0) {
            lugar = turnos.size();
            turnos << t;
        }
        e.turnos = static_cast<qint16>(lugar);
        const auto guardar = [&](int columna, auto& valor, bool& hay) {
            const QVariant v = q.value(columna);
            hay = !v.isNull();
            if (hay) valor = v.value<std::remove_reference_t<decltype(valor)>>();
        };
        bool hay = false;
        guardar(14, e.protocolo, hay);
        e.conProtocolo = hay;
        e.conAlta = !q.value(15).isNull();
        e.alta = FechaDe(q.value(15));
        guardar(16, e.diasHastaAlta, hay);
        e.conDias = hay;
        guardar(17, e.numero, hay);
        e.conNumero = hay;
        const QVariant fecha = q.value(2);
        e.sinRP = q.value(1).isNull();
        e.sinFecha = fecha.isNull();
        e.fecha = fecha.toDouble();
        filas.append(std::move(h));
        enlaces.push_back(e);
    }
    return encadenarCasos(filas, enlaces);
}

// "Calcular tratamientos registrados": every case of each cow in the period, restricted like the
// list to the kind of protocol.
QHash<qint64, int> tratamientosPorVaca(const Database& db, const FiltroHistorial& f, bool amplio)
{
    // Over a short period, grouped by the cow without her index: the file's engine would otherwise
    // walk every case of the record in cow order to save sorting the period's few.
    const QString vaca =
        amplio ? QStringLiteral("M.MastitisRPID") : db.dialecto().sinIndice(QStringLiteral("M.MastitisRPID"));
    QString sql =
        QStringLiteral("SELECT %1, COUNT(M.MastitisRPID) FROM Mastitis AS M "
                       "LEFT JOIN ProtocolosXMastitis ON M.MastitisID = "
                       "ProtocolosXMastitis.ProtocoloXMastitisMastitisID "
                       "LEFT JOIN Protocolos ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = "
                       "Protocolos.ProtocoloID WHERE M.MastitisFecha BETWEEN ? AND ? ")
            .arg(vaca);
    if (f.tipo == TipoProtocolo::Mastitis)
        sql += QStringLiteral("AND Protocolos.ProtocoloMastitis ");
    else if (f.tipo == TipoProtocolo::NoMastitis)
        sql += QStringLiteral("AND NOT Protocolos.ProtocoloMastitis ");
    sql += QStringLiteral("GROUP BY ") + vaca;
    QHash<qint64, int> cuenta;
    QSqlQuery q = AbrirConsulta(db, sql, {Dia(f.desde), Dia(f.hasta)});
    while (q.next())
        if (!q.value(0).isNull()) cuenta.insert(q.value(0).toLongLong(), q.value(1).toInt());
    return cuenta;
}

// Completes a case's row with a line of its protocol: name, kind, withdrawal and discharge day, as
// the saved history computes them. False when the filters leave the row out.
bool completar(FilaHistorial& h, const LineaProtocolo& l, const Enlace& e, const FiltroHistorial& f,
               const QHash<qint64, int>& cuenta)
{
    if (f.tipo != TipoProtocolo::Todos &&
        (l.mastitis.isNull() || (l.mastitis.toDouble() != 0) != (f.tipo == TipoProtocolo::Mastitis)))
        return false;
    h.cantidadTratamientos = f.contarTratamientos ? cuenta.value(h.rpid) : 0;
    if (f.masDe && h.cantidadTratamientos <= *f.masDe) return false;
    h.protocolo = l.nombre.toString();
    h.protocoloMastitis = l.mastitis.toInt() != 0;
    if (l.protocoloHastaAlta && e.conAlta)
        h.descarte = e.conDias ? QVariant(e.diasHastaAlta) : QVariant();
    else
        h.descarte = l.descarte;
    if (l.productoHastaAlta)
        h.fechaAlta = e.alta;
    else if (!l.descarteTecho.isNull())
        h.fechaAlta = h.fecha.addDays(l.descarteTecho.toLongLong() - 1);
    return true;
}

} // namespace

QList<FilaHistorial> ActualizarHistorial(const Database& db, const FiltroHistorial& f)
{
    QList<FilaHistorial> r;
    std::vector<Enlace> enlaces;
    QList<QVariant> turnos;
    const bool amplio = periodoAmplio(db, f);
    const std::vector<qsizetype> primeros = leerCasos(db, f, amplio, r, enlaces, turnos);
    const LineasProtocolo lineas(db, turnos);
    const QHash<qint64, int> cuenta =
        f.contarTratamientos ? tratamientosPorVaca(db, f, amplio) : QHash<qint64, int>();

    // A case with one link to a one-line protocol, the usual one, gives one row: completed where it
    // is. Otherwise the saved history gives, for each link, one row per line of its protocol, and
    // repeats that whole set once per line of each link again (it joins the case's end of treatment
    // the same way): those rows go after the others, the case's own rows out.
    for (const qsizetype primero : primeros) {
        Enlace& e = enlaces[static_cast<size_t>(primero)];
        const std::vector<LineaProtocolo>& suyas = lineas.de(e.protocoloSiHay(), e.turnos);
        if (e.siguiente < 0 && suyas.size() == 1) {
            e.quitar = !completar(r[primero], suyas.front(), e, f, cuenta);
            continue;
        }
        // The case's links in the order they were written, on either engine.
        std::vector<qsizetype> suyos;
        for (qsizetype i = primero; i >= 0; i = enlaces[static_cast<size_t>(i)].siguiente)
            suyos.push_back(i);
        std::stable_sort(suyos.begin(), suyos.end(), [&](qsizetype a, qsizetype b) {
            const Enlace &x = enlaces[static_cast<size_t>(a)], &y = enlaces[static_cast<size_t>(b)];
            return std::pair(x.conNumero, x.numero) < std::pair(y.conNumero, y.numero);
        });
        size_t repeticiones = 0;
        for (const qsizetype i : suyos)
            repeticiones += lineas
                                .de(enlaces[static_cast<size_t>(i)].protocoloSiHay(),
                                    enlaces[static_cast<size_t>(i)].turnos)
                                .size();
        for (size_t vez = 0; vez < repeticiones; ++vez)
            for (const qsizetype i : suyos) {
                const Enlace copia = enlaces[static_cast<size_t>(i)];
                for (const LineaProtocolo& l : lineas.de(copia.protocoloSiHay(), copia.turnos)) {
                    FilaHistorial h = r.at(i);
                    if (!completar(h, l, copia, f, cuenta)) continue;
                    r.append(std::move(h));
                    enlaces.push_back(copia);
                }
            }
        for (const qsizetype i : suyos)
            enlaces[static_cast<size_t>(i)].quitar = true;
    }

    // The rows left out go; the others are sorted here (see ordenarHistorial): an ORDER BY would
    // build the Spanish key of every row in SQL and sort whole rows in the engine.
    std::vector<OrdenFila> orden;
    orden.reserve(enlaces.size());
    QHash<QString, int> vistos;
    qsizetype quedan = 0;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const Enlace& e = enlaces[static_cast<size_t>(i)];
        if (e.quitar) continue;
        if (quedan != i) r[quedan] = std::move(r[i]);
        const FilaHistorial& h = r.at(quedan);
        if (!e.sinRP) vistos.insert(h.rp, 0);
        orden.push_back({e.sinRP ? -1 : 0, e.sinFecha, e.fecha, h.mastitisId, quedan});
        ++quedan;
    }
    r.resize(quedan);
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
