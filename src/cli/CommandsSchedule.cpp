/*
 * Command-line commands for the treatment list of a day and shift, manual discharges, treatments
 * not applied over a period, and the parlour phones paired with the database. Each command parses
 * its options with Opciones, opens a Database through Conectar with the context, reads the stored
 * Estado where the shift or the report depends on it, and writes tab-separated rows to c.salida
 * through ImprimirFila and Celda, returning 0. Bad input and refusals leave as ErrorCli. Only the
 * treatment list can go to a PDF or a printer instead of the table.
 */
#include "cli/CommandsSchedule.h"

#include "cli/CommandsData.h"
#include "cli/TablePrinter.h"
#include "cli/TratamientosImpresos.h"
#include "data/Database.h"
#include "data/Estado.h"
#include "data/Turnos.h"
#include "sala/Dispositivos.h"
#include "sala/ListaSala.h"
#include "schedule/InformeTratamientos.h"

#include <QDateTime>

namespace ubrenova::cli {

// The shift is checked twice so that a typo and a shift the farm does not milk get different
// messages: first with the intermediate shift allowed, then with the farm's own preference, e.g.
// "I" on a farm with prefTurnoIntermedio false passes the first check and fails the second.
QString LeerTurno(const Opciones& o, const Estado& estado)
{
    const QString turno = o.texto(QStringLiteral("turno"));
    if (!EsTurnoDelTambo(turno, true))
        throw ErrorCli(QStringLiteral("Turno inválido: %1 (use M, I o T)").arg(turno));
    if (!EsTurnoDelTambo(turno, estado.prefTurnoIntermedio))
        throw ErrorCli(QStringLiteral("El tambo no ordeña en turno intermedio"));
    return turno;
}

int ComandoTratamientos(Contexto& c, const QStringList& args)
{
    DestinoImpreso destino;
    // --imprimir is taken out before Opciones sees the arguments, because its printer name is
    // optional; SepararImprimir stores it in destino.impresora.
    const Opciones o(SepararImprimir(args, destino.impresora),
                     {QStringLiteral("fecha"), QStringLiteral("turno"), QStringLiteral("pdf")},
                     {QStringLiteral("aplicar"), QStringLiteral("verificar-alta"),
                      QStringLiteral("ocultar-cet"), QStringLiteral("completo")});
    // Today's when no day is named, as a timer that prints each shift's list asks for it.
    const QDate fecha = o.fecha(QStringLiteral("fecha"), QDate::currentDate());
    if (o.tiene(QStringLiteral("pdf"))) destino.pdf = o.texto(QStringLiteral("pdf"));
    destino.completo = o.tiene(QStringLiteral("completo"));
    // --completo only chooses the printed layout, so it is refused when neither a PDF nor a
    // printer was asked for.
    if (destino.completo && !destino.hay())
        throw ErrorCli(QStringLiteral("--completo elige el diseño impreso: úselo con --pdf o --imprimir"));
    Database db;
    Conectar(db, c);
    // One Estado is read and shared by the shift check, the report and the printed list.
    const Estado estado = LeerEstado(db);
    FiltrosInforme filtros;
    filtros.aplicar = o.tiene(QStringLiteral("aplicar"));
    filtros.verificarAlta = o.tiene(QStringLiteral("verificar-alta"));
    filtros.ocultarCET = o.tiene(QStringLiteral("ocultar-cet"));
    const QString turno = LeerTurno(o, estado);
    const QList<LineaInforme> lineas = GenerarReporte(db, estado, fecha, turno, filtros);
    // On paper the list goes to the file or the printer only.
    if (destino.hay()) {
        // The printed path returns here, so the tab-separated table is not written as well.
        ImprimirTratamientos(c, db, estado, fecha, turno, lineas, destino);
        return 0;
    }

    // The header's order must match the cells written for each line below.
    ImprimirFila(c.salida, {QStringLiteral("RP"), QStringLiteral("Detalle"), QStringLiteral("Obs"),
                            QStringLiteral("ProtocoloXMastitisID"), QStringLiteral("FechaAlta"),
                            QStringLiteral("Tipo"), QStringLiteral("ResultadoCultivo"),
                            QStringLiteral("Bacteria"), QStringLiteral("Enfermedad")});
    for (const LineaInforme& l : lineas)
        ImprimirFila(c.salida, {Celda(l.rp), Celda(l.detalle), Celda(l.obs), Celda(l.protocoloXMastitisID),
                                Celda(l.fechaAlta), Celda(l.tipo), Celda(l.resultadoCultivo),
                                Celda(l.bacteria), Celda(l.enfermedad)});
    return 0;
}

int ComandoAlta(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("id"), QStringLiteral("fecha"), QStringLiteral("turno")},
                     {QStringLiteral("reemplazar")});
    bool ok = false;
    // Empty or non-numeric text leaves ok false, which is refused before the database is opened.
    const qint64 id = o.texto(QStringLiteral("id")).toLongLong(&ok);
    if (!ok) throw ErrorCli(QStringLiteral("Identificador inválido: %1").arg(o.texto(QStringLiteral("id"))));
    const QDate fecha = o.fecha(QStringLiteral("fecha"));
    Database db;
    Conectar(db, c);
    // Estado is read only to judge the shift.
    const QString turno = LeerTurno(o, LeerEstado(db));
    try {
        RegistrarAltaManual(db, id, fecha, turno,
                            o.tiene(QStringLiteral("reemplazar")) ? AltaPrevia::Reemplazar
                                                                  : AltaPrevia::Rechazar);
    } catch (const AltaYaRegistrada& e) {
        // Without --reemplazar an existing discharge is rejected; the message is kept and a hint
        // to the flag is appended.
        throw ErrorCli(e.mensaje() + QStringLiteral(" Para cambiarla use --reemplazar."));
    }
    c.salida << "Alta registrada\n";
    return 0;
}

int ComandoNoAplicados(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("desde"), QStringLiteral("hasta")}, {});
    const QDate desde = o.fecha(QStringLiteral("desde")), hasta = o.fecha(QStringLiteral("hasta"));
    // Equal dates are accepted as a one-day period.
    if (hasta < desde) throw ErrorCli(QStringLiteral("El período termina antes de empezar"));
    Database db;
    Conectar(db, c);
    const Estado estado = LeerEstado(db);
    ImprimirFila(c.salida, {QStringLiteral("Fecha"), QStringLiteral("Turno"), QStringLiteral("RP"),
                            QStringLiteral("Detalle")});
    for (const NoAplicado& n :
         TratamientosNoAplicados(db, estado, desde, hasta, QDateTime::currentDateTime()))
        ImprimirFila(c.salida, {Celda(n.fecha), Celda(n.turno), Celda(n.rp), Celda(n.detalle)});
    return 0;
}

int ComandoEmparejarSala(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {}, {});
    Database db;
    Conectar(db, c);
    const CodigoEmparejar codigo = NuevoCodigo(db, QDateTime::currentDateTime());
    c.salida << codigo.codigo << "\n";
    return 0;
}

int ComandoDispositivosSala(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {}, {});
    Database db;
    Conectar(db, c);
    ImprimirFila(c.salida, {QStringLiteral("DispositivoSalaID"), QStringLiteral("Nombre"),
                            QStringLiteral("Alta"), QStringLiteral("UltimoUso"), QStringLiteral("Revocado")});
    // A phone never used has an invalid ultimoUso and prints an empty cell; revocado prints as 1
    // or 0.
    const QString formato = QStringLiteral("yyyy-MM-dd HH:mm");
    for (const Dispositivo& d : ListarDispositivos(db))
        ImprimirFila(c.salida, {QString::number(d.id), Celda(d.nombre), d.alta.toString(formato),
                                d.ultimoUso.isValid() ? d.ultimoUso.toString(formato) : QString(),
                                d.revocado ? QStringLiteral("1") : QStringLiteral("0")});
    return 0;
}

int ComandoRevocarSala(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("id")}, {});
    bool ok = false;
    const qint64 id = o.texto(QStringLiteral("id")).toLongLong(&ok);
    if (!ok) throw ErrorCli(QStringLiteral("Identificador inválido: %1").arg(o.texto(QStringLiteral("id"))));
    Database db;
    Conectar(db, c);
    bool existe = false;
    // Every listed device is checked before revoking, so an unknown id is reported by number
    // instead of reaching RevocarDispositivo.
    for (const Dispositivo& d : ListarDispositivos(db))
        existe = existe || d.id == id;
    if (!existe)
        throw ErrorCli(QStringLiteral("No hay un teléfono emparejado con el identificador %1").arg(id));
    RevocarDispositivo(db, id);
    c.salida << "Teléfono dado de baja\n";
    return 0;
}

} // namespace ubrenova::cli
