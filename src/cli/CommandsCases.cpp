/*
 * Runs the `caso` command: reads and checks every option, connects, resolves the turn and the
 * protocol against the farm's own data, validates and saves the new case as case entry does, then
 * prints the new case's MastitisID and the ID of its treatment line as a two-column table.
 */
#include "cli/CommandsCases.h"

#include "cases/Casos.h"
#include "cli/CommandsData.h"
#include "cli/CommandsSchedule.h"
#include "cli/TablePrinter.h"
#include "data/Database.h"
#include "data/Estado.h"

#include <QRegularExpression>

namespace ubrenova::cli {

namespace {

// "DI TD" or "DI,TD": the quarters in case entry's order (DI, DD, TI, TD).
std::array<bool, 4> leerCuartos(const QString& texto)
{
    const QStringList nombres = {QStringLiteral("DI"), QStringLiteral("DD"), QStringLiteral("TI"),
                                 QStringLiteral("TD")};
    std::array<bool, 4> r{false, false, false, false};
    // Splits on any run of spaces or commas and ignores letter case, so "di, td" marks DI and TD;
    // a quarter named twice stays marked, and empty text leaves all four unmarked.
    for (const QString& n : texto.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
        const qsizetype i = nombres.indexOf(n.toUpper());
        if (i < 0) throw ErrorCli(QStringLiteral("Cuarto inválido: %1 (use DI, DD, TI o TD)").arg(n));
        r[static_cast<size_t>(i)] = true;
    }
    return r;
}

// The visible protocol of that name, as case entry lists it or as it was saved.
ProtocoloOfrecido buscarProtocolo(const Database& db, const QString& nombre)
{
    // Only the protocols ProtocolosVisibles returns can match, so a hidden protocol is refused
    // even when its name is typed exactly.
    const QList<ProtocoloOfrecido> protocolos = ProtocolosVisibles(db);
    QStringList nombres;
    for (const ProtocoloOfrecido& p : protocolos) {
        // Either the shown or the saved name matches, ignoring case, and the first protocol that
        // matches is returned; only the shown names feed the near-name suggestion.
        if (p.nombre.compare(nombre, Qt::CaseInsensitive) == 0 ||
            (!p.nombreGuardado.isEmpty() && p.nombreGuardado.compare(nombre, Qt::CaseInsensitive) == 0))
            return p;
        nombres << p.nombre;
    }
    throw ErrorCli(
        MensajeDesconocido(QStringLiteral("Protocolo desconocido"), nombre, nombres,
                           QStringLiteral("Los protocolos son los que ofrece la carga de casos.")));
}

} // namespace

int ComandoCaso(Contexto& c, const QStringList& args)
{
    const Opciones o(args,
                     {QStringLiteral("rp"), QStringLiteral("fecha"), QStringLiteral("turno"),
                      QStringLiteral("protocolo"), QStringLiteral("cuartos"), QStringLiteral("grado"),
                      QStringLiteral("observaciones")},
                     {});
    CasoNuevo caso;
    caso.rp = o.texto(QStringLiteral("rp"));
    caso.fecha = o.fecha(QStringLiteral("fecha"));
    // An omitted --cuartos reads as empty text, so all four quarters stay unmarked and ValidarCaso
    // receives the case that way.
    caso.cuartos = leerCuartos(o.texto(QStringLiteral("cuartos"), QString()));
    // Grado is set only when given, so the default of 1 passed to entero is never used; a given
    // value must lie between 1 and 3.
    if (o.tiene(QStringLiteral("grado"))) caso.grado = o.entero(QStringLiteral("grado"), 1, 1, 3);
    caso.observaciones = o.texto(QStringLiteral("observaciones"), QString());
    const QString nombreProtocolo = o.texto(QStringLiteral("protocolo"));
    // All options are read and checked before this connection, so a malformed value fails without
    // opening the database.
    Database db;
    Conectar(db, c);
    const Estado estado = LeerEstado(db);
    caso.turno = LeerTurno(o, estado);
    const ProtocoloOfrecido protocolo = buscarProtocolo(db, nombreProtocolo);
    caso.protocolo = protocolo.id;
    caso.protocoloMastitis = protocolo.mastitis;
    // A validation failure is raised as an ErrorCli before anything is saved.
    if (const std::optional<ErrorCaso> error = ValidarCaso(db, estado, caso)) throw ErrorCli(error->mensaje);
    const CasoGuardado g = GuardarCaso(db, estado, caso);
    // The treatment line is found by the MastitisID that GuardarCaso returned, and is printed
    // through Celda like any other table cell.
    const QVariant vinculo = ValorUnico(db,
                                        QStringLiteral("SELECT ProtocoloXMastitisID FROM ProtocolosXMastitis "
                                                       "WHERE ProtocoloXMastitisMastitisID = ?"),
                                        {g.mastitisId});
    ImprimirFila(c.salida, {QStringLiteral("MastitisID"), QStringLiteral("ProtocoloXMastitisID")});
    ImprimirFila(c.salida, {QString::number(g.mastitisId), Celda(vinculo)});
    return 0;
}

} // namespace ubrenova::cli
