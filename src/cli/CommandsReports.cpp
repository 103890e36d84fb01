/*
 * Implements the report commands: history, prevalence, consumption, monthly consumption, treatment
 * efficacy, cultures, diseases and the treatment export. Each handler parses its options, connects
 * with Conectar, calls one report function and prints a header row followed by one row per result
 * through ImprimirFila. Options are parsed before connecting, so input errors fail without
 * touching the database. The prevalence command can also save its result, and the export writes
 * raw bytes either to a file or to stdout.
 */
#include "cli/CommandsReports.h"

#include "cli/CommandsData.h"
#include "cli/TablePrinter.h"
#include "data/ArchivoSalida.h"
#include "data/Database.h"
#include "data/Estado.h"
#include "reports/Consumos.h"
#include "reports/Cultivos.h"
#include "reports/Eficacia.h"
#include "reports/Enfermedades.h"
#include "reports/ExportacionTratamientos.h"
#include "reports/Historial.h"
#include "reports/Prevalencia.h"

#include <QFile>

#include <tuple>

namespace ubrenova::cli {

namespace {

TipoProtocolo leerTipo(const Opciones& o)
{
    // An absent --tipo means all protocols; any value other than the three accepted names is an
    // error.
    const QString t = o.texto(QStringLiteral("tipo"), QStringLiteral("todos"));
    if (t == QStringLiteral("todos")) return TipoProtocolo::Todos;
    if (t == QStringLiteral("mastitis")) return TipoProtocolo::Mastitis;
    if (t == QStringLiteral("no-mastitis")) return TipoProtocolo::NoMastitis;
    throw ErrorCli(QStringLiteral("Tipo inválido: %1 (use todos, mastitis o no-mastitis)").arg(t));
}

} // namespace

int ComandoHistorial(Contexto& c, const QStringList& args)
{
    const Opciones o(args,
                     {QStringLiteral("desde"), QStringLiteral("hasta"), QStringLiteral("tipo"),
                      QStringLiteral("mas-de"), QStringLiteral("rp")},
                     {QStringLiteral("ocultar-bajas"), QStringLiteral("contar")});
    FiltroHistorial f;
    // The period's two dates are unpacked straight into the filter.
    std::tie(f.desde, f.hasta) = o.periodo();
    f.tipo = leerTipo(o);
    f.ocultarBajas = o.tiene(QStringLiteral("ocultar-bajas"));
    f.contarTratamientos = o.tiene(QStringLiteral("contar"));
    // masDe is set only when --mas-de is given, so an absent option leaves the filter's own
    // default in place.
    if (o.tiene(QStringLiteral("mas-de"))) f.masDe = o.entero(QStringLiteral("mas-de"), 0, 0, 1000000);
    // Collects every --rp given, since the option may be repeated.
    f.rps = o.todos(QStringLiteral("rp"));
    Database db;
    Conectar(db, c);
    const QList<FilaHistorial> filas = ActualizarHistorial(db, f);
    ImprimirFila(c.salida, {QStringLiteral("RPRP"), QStringLiteral("MastitisFecha"),
                            QStringLiteral("FechaAlta"), QStringLiteral("Cuartos"), QStringLiteral("CBaja"),
                            QStringLiteral("Descarte"), QStringLiteral("CantidadTratamientos"),
                            QStringLiteral("RPLitros"), QStringLiteral("CLitros"),
                            QStringLiteral("ProtocoloNombre"), QStringLiteral("MastitisGrado"),
                            QStringLiteral("MastitisResultadoCultivo"), QStringLiteral("BacteriaNombre"),
                            QStringLiteral("EnfermedadNombre"), QStringLiteral("MastitisObservaciones")});
    // The low flag prints as "1" or "0"; other values go through Celda.
    for (const FilaHistorial& h : filas)
        ImprimirFila(c.salida,
                     {Celda(h.rp), Celda(h.fecha), Celda(h.fechaAlta), Celda(h.cuartos),
                      h.baja ? QStringLiteral("1") : QStringLiteral("0"), Celda(h.descarte),
                      QString::number(h.cantidadTratamientos), Celda(h.litros), Celda(h.litrosDescartados()),
                      Celda(h.protocolo), Celda(h.grado), Celda(h.resultadoCultivo), Celda(h.bacteria),
                      Celda(h.enfermedad), Celda(h.observaciones)});
    return 0;
}

int ComandoPrevalencia(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("inicio"), QStringLiteral("vo"), QStringLiteral("ventana")},
                     {QStringLiteral("guardar")});
    const QDate inicio = o.fecha(QStringLiteral("inicio"));
    // The default 0 is what gets saved when --vo is absent, but the calculation then receives
    // nullopt instead of 0.
    const int vo = o.entero(QStringLiteral("vo"), 0, 0, 1000000);
    const QString ventana = o.texto(QStringLiteral("ventana"), QStringLiteral("14"));
    // Only the exact texts "14" and "21" are accepted, so "14.0" is rejected.
    if (ventana != QStringLiteral("14") && ventana != QStringLiteral("21"))
        throw ErrorCli(QStringLiteral("La ventana debe ser 14 o 21 días"));
    Database db;
    Conectar(db, c);
    const std::optional<int> valorVO = o.tiene(QStringLiteral("vo")) ? std::optional<int>(vo) : std::nullopt;
    const ResultadoPrevalencia r = CalcularPrevalencia(db, inicio, valorVO, ventana == QStringLiteral("14"));
    // Saving happens before printing, so a failed save leaves nothing printed.
    if (o.tiene(QStringLiteral("guardar"))) {
        RegistroPrevalencia reg;
        reg.fecha = r.inicio;
        reg.fechaFin = r.fin;
        // Figures that could not be computed are stored as 0.
        reg.prevalencia = r.prevalencia.value_or(0);
        reg.incidencia = r.incidencia.value_or(0);
        reg.vo = vo;
        reg.vacasTratamiento = r.enTratamiento;
        reg.nuevos = static_cast<int>(r.nuevos.size());
        // The healthy-cow count is copied only when it is known; otherwise the record keeps its
        // default.
        if (r.sanas) reg.vacasSanas = *r.sanas;
        // Stores the window as a negative day count: -14 or -21.
        reg.evaluacion = ventana == QStringLiteral("14") ? -14 : -21;
        GuardarPrevalencia(db, reg);
    }
    const auto opcional = [](const std::optional<double>& x) {
        // Prints with two fixed decimals, or an empty cell when there is no value.
        return x ? QString::number(*x, 'f', 2) : QString();
    };
    ImprimirFila(c.salida,
                 {QStringLiteral("EnTratamiento"), QStringLiteral("Nuevos"), QStringLiteral("Descontar"),
                  QStringLiteral("Sanas"), QStringLiteral("Prevalencia"), QStringLiteral("Incidencia")});
    ImprimirFila(c.salida, {QString::number(r.enTratamiento), QString::number(r.nuevos.size()),
                            QString::number(r.descontar), r.sanas ? QString::number(*r.sanas) : QString(),
                            opcional(r.prevalencia), opcional(r.incidencia)});
    // A blank line separates the summary row from the list of new cases, which has its own header.
    c.salida << '\n';
    ImprimirFila(c.salida, {QStringLiteral("RP"), QStringLiteral("Fecha")});
    for (const NuevoCaso& n : r.nuevos)
        ImprimirFila(c.salida, {n.rp, Celda(n.fecha)});
    return 0;
}

int ComandoConsumos(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("desde"), QStringLiteral("hasta"), QStringLiteral("tipo")}, {});
    const auto [desde, hasta] = o.periodo();
    const TipoProtocolo tipo = leerTipo(o);
    Database db;
    Conectar(db, c);
    ImprimirFila(c.salida, {QStringLiteral("ProductoNombre"), QStringLiteral("SumaDeTotal"),
                            QStringLiteral("Unidad"), QStringLiteral("Unitario"), QStringLiteral("Costo")});
    for (const FilaConsumo& f : Consumos(db, desde, hasta, tipo))
        ImprimirFila(c.salida, {f.producto, Celda(f.cantidad), f.unidad, Celda(f.unitario), Celda(f.costo)});
    return 0;
}

int ComandoConsumoMensual(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("tipo"), QStringLiteral("hoy")}, {});
    const TipoProtocolo tipo = leerTipo(o);
    // Defaults to today; the six months are counted back from this date.
    const QDate hoy = o.fecha(QStringLiteral("hoy"), QDate::currentDate());
    Database db;
    Conectar(db, c);
    const ConsumoMensual m = ConsumoUltimosSeisMeses(db, hoy, tipo);
    // The header is the two fixed columns followed by one title per month taken from the result,
    // so its width follows m.titulos.
    ImprimirFila(c.salida, QStringList{QStringLiteral("Producto"), QStringLiteral("Unidad")} + m.titulos);
    for (const ConsumoMensual::Fila& f : m.filas) {
        QStringList celdas = {f.producto, f.unidad};
        // One cell per month value, formatted by Celda.
        for (const QVariant& v : f.meses)
            celdas << Celda(v);
        ImprimirFila(c.salida, celdas);
    }
    return 0;
}

int ComandoEficacia(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("desde"), QStringLiteral("hasta"), QStringLiteral("dias")}, {});
    const auto [desde, hasta] = o.periodo();
    // The range check admits 14 to 21, and the next line rejects the values in between. For
    // example, 17 passes the range but fails the check.
    const int dias = o.entero(QStringLiteral("dias"), 21, 14, 21);
    if (dias != 14 && dias != 21) throw ErrorCli(QStringLiteral("Los días deben ser 21 o 14"));
    Database db;
    Conectar(db, c);
    const auto opcional = [](const std::optional<double>& x) { return x ? Celda(*x) : QString(); };
    ImprimirFila(c.salida,
                 {QStringLiteral("ProtocoloNombre"), QStringLiteral("TotalCosto"), QStringLiteral("NroTrat"),
                  QStringLiteral("Curados"), QStringLiteral("CCurados"), QStringLiteral("Recidivas"),
                  QStringLiteral("CRecidivas"), QStringLiteral("CCostoCura")});
    for (const FilaEficacia& f : Eficacia(db, desde, hasta, dias))
        ImprimirFila(c.salida, {f.protocolo, Celda(f.totalCosto), Celda(f.nroTrat), Celda(f.curados),
                                opcional(f.cCurados), Celda(f.recidivas), opcional(f.cRecidivas),
                                opcional(f.cCostoCura)});
    return 0;
}

namespace {

// Prints result, count and percentage, leaving the percentage cell empty when it is absent.
void imprimirResultados(QTextStream& out, const QList<FilaResultado>& filas)
{
    for (const FilaResultado& f : filas)
        ImprimirFila(
            out, {f.resultado, QString::number(f.cantidad), f.porcentaje ? Celda(*f.porcentaje) : QString()});
}

} // namespace

int ComandoCultivos(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("desde"), QStringLiteral("hasta")}, {});
    const auto [desde, hasta] = o.periodo();
    Database db;
    Conectar(db, c);
    const ResultadoCultivos r = Cultivos(db, desde, hasta);
    ImprimirFila(c.salida,
                 {QStringLiteral("resultado"), QStringLiteral("cantidad"), QStringLiteral("porcentaje")});
    // The culture rows and then the bacteria rows share the single header, with no separator
    // between them.
    imprimirResultados(c.salida, r.cultivos);
    imprimirResultados(c.salida, r.bacterias);
    return 0;
}

int ComandoEnfermedades(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("desde"), QStringLiteral("hasta")}, {});
    const auto [desde, hasta] = o.periodo();
    Database db;
    Conectar(db, c);
    ImprimirFila(c.salida,
                 {QStringLiteral("resultado"), QStringLiteral("cantidad"), QStringLiteral("porcentaje")});
    imprimirResultados(c.salida, Enfermedades(db, desde, hasta));
    return 0;
}

int ComandoExportar(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("desde"), QStringLiteral("hasta"), QStringLiteral("salida")}, {});
    const auto [desde, hasta] = o.periodo();
    const bool aArchivo = o.tiene(QStringLiteral("salida"));
    const QString destino = o.texto(QStringLiteral("salida"), QString());
    // The output path is checked before the database is opened.
    if (aArchivo) ExigirSalidaPermitida(c, destino);
    Database db;
    Conectar(db, c);
    const QByteArray texto =
        TextoExportacion(EventosExportacion(db, desde, hasta), LeerEstado(db).separadorCSV);
    if (!aArchivo) {
        // Flushes the text stream before raw bytes go to stdout, so earlier output stays ahead of
        // the export.
        c.salida.flush();
        QFile salida;
        if (!salida.open(stdout, QIODevice::WriteOnly))
            throw ErrorCli(QStringLiteral("No se pudo escribir la salida"));
        salida.write(texto);
        return 0;
    }
    // With --salida, the same bytes are written to the file instead of stdout.
    EscribirExportacion(destino, texto);
    return 0;
}

} // namespace ubrenova::cli
