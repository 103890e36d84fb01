/*
 * Implements the `control` command, which dispatches its first argument to one of the sub-commands
 * listed in a single static table. Each table row carries the name, the handler, the usage line
 * and the option text, so UsoControl, OpcionesControl, the dispatcher and its error message all
 * read the same list. The `importar` handler reads a milk-recording file, prints a summary of what
 * was read, and then either prints the planned action of every row or imports and lists the rows
 * that were not written. The other two sub-commands are handled in the figures file.
 */
#include "cli/CommandsControl.h"

#include "cli/CommandsData.h"
#include "cli/CommandsFigurasControl.h"
#include "cli/TablePrinter.h"
#include "control/ImportacionControl.h"
#include "data/Database.h"

#include <QList>

#include <functional>

namespace ubrenova::cli {

namespace {

// One sub-command of `control`: adding one is adding a row to subcomandos().
struct SubComando
{
    // Matched exactly against the first argument and also printed as the heading of the
    // sub-command's option block.
    QString nombre;
    // Gets only the arguments after the sub-command name.
    std::function<int(Contexto&, const QStringList&)> ejecutar;
    QString uso;      // after "control "
    QString opciones; // one option a line, indented as the other commands' options
};

// Formats an optional value for a table cell, leaving the cell empty when there is none.
QString numero(const std::optional<double>& v)
{
    // Uses 'g' with 15 significant digits, so 12.5 prints as "12.5" and not as a fixed-decimal
    // string.
    return v ? QString::number(*v, 'g', 15) : QString();
}

// Every row, or (`todas` false) only those not written: refused, and of cows not found unless created.
void imprimirFilas(QTextStream& salida, const VistaPreviaControl& v, bool todas, bool vacasCreadas = false)
{
    // Prints the header first, even when no row follows it.
    ImprimirFila(salida, {QStringLiteral("linea"), QStringLiteral("rp"), QStringLiteral("fecha"),
                          QStringLiteral("rcs"), QStringLiteral("litros"), QStringLiteral("accion"),
                          QStringLiteral("motivo")});
    for (const FilaPrevia& p : v.filas) {
        // A row counts as written unless it was refused, or its cow was not found and cows were
        // not created. For example, a VacaNueva row with vacasCreadas false is not written, so it
        // is listed.
        const bool escrita =
            p.accion != AccionControl::Rechazada && (p.accion != AccionControl::VacaNueva || vacasCreadas);
        if (!todas && escrita) continue;
        const FilaControl& f = p.fila;
        ImprimirFila(salida, {QString::number(f.linea), f.rp,
                              f.fecha.isValid() ? f.fecha.toString(Qt::ISODate) : QString(),
                              f.rcs ? QString::number(*f.rcs) : QString(), numero(f.litros),
                              NombreAccion(p.accion), f.motivo});
    }
}

// Reads the file before branching. With --vista-previa it only counts and lists the planned
// actions; otherwise it imports, prints the totals and lists the rows left out.
int importar(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("archivo"), QStringLiteral("fecha"), QStringLiteral("columnas")},
                     {QStringLiteral("vista-previa"), QStringLiteral("crear-vacas")});
    const QString ruta = o.texto(QStringLiteral("archivo"));
    OpcionesLectura lectura;
    // An invalid QDate means no fallback day is given for rows that lack one.
    lectura.fecha = o.fecha(QStringLiteral("fecha"), QDate());
    lectura.hoy = QDate::currentDate();
    Database db;
    Conectar(db, c);
    // Every ArchivoRechazado thrown while reading, checking or importing reaches the catch at the
    // end and becomes a CLI error with the same message.
    try {
        const QString columnas = o.texto(QStringLiteral("columnas"), QString());
        // An empty --columnas text is also passed to LeerMapeo.
        lectura.mapeo = LeerMapeo(columnas);
        const ArchivoControl a = LeerArchivoDelTambo(db, ruta, lectura);
        const auto resumen = [&](const QString& nombre, const QString& valor) {
            ImprimirFila(c.salida, {nombre, valor});
        };
        for (const auto& [nombre, valor] : DescribirLectura(a))
            resumen(nombre, valor);
        if (o.tiene(QStringLiteral("vista-previa"))) {
            // The preview path checks the file as importable before it prepares anything, and it
            // returns before any write.
            ExigirImportable(a);
            const VistaPreviaControl v = PrepararImportacion(db, a);
            resumen(QStringLiteral("Agregar"), QString::number(v.cuenta(AccionControl::Agregar)));
            resumen(QStringLiteral("Reemplazar"), QString::number(v.cuenta(AccionControl::Reemplazar)));
            resumen(QStringLiteral("Sin cambios"), QString::number(v.cuenta(AccionControl::SinCambios)));
            resumen(QStringLiteral("Vacas no encontradas"), QString::number(v.vacasNoEncontradas.size()));
            resumen(QStringLiteral("Filas de vacas no encontradas"),
                    QString::number(v.cuenta(AccionControl::VacaNueva)));
            resumen(QStringLiteral("Rechazadas"), QString::number(v.cuenta(AccionControl::Rechazada)));
            c.salida << '\n';
            imprimirFilas(c.salida, v, true);
            return 0;
        }
        // The plan is prepared before ImportarControles runs, and its rows are what gets listed
        // afterwards for the lines that were left out.
        const bool crear = o.tiene(QStringLiteral("crear-vacas"));
        const VistaPreviaControl v = PrepararImportacion(db, a);
        const ResultadoImportacion r =
            ImportarControles(db, a, crear, columnas.isEmpty() ? QString() : EscribirMapeo(lectura.mapeo));
        resumen(QStringLiteral("Agregadas"), QString::number(r.agregadas));
        resumen(QStringLiteral("Reemplazadas"), QString::number(r.reemplazadas));
        resumen(QStringLiteral("Sin cambios"), QString::number(r.sinCambios));
        resumen(QStringLiteral("Vacas creadas"), QString::number(r.vacasCreadas));
        resumen(QStringLiteral("Omitidas (vaca no encontrada)"), QString::number(r.omitidas));
        resumen(QStringLiteral("Rechazadas"), QString::number(r.rechazadas));
        // The row listing appears only when some row was skipped or refused, and it follows a
        // blank line.
        if (r.omitidas + r.rechazadas > 0) {
            c.salida << '\n';
            imprimirFilas(c.salida, v, false, crear);
        }
        return 0;
    } catch (const ArchivoRechazado& e) {
        throw ErrorCli(e.mensaje());
    }
}

const QList<SubComando>& subcomandos()
{
    // The static list is built once, and its order sets the order of the usage lines, the option
    // blocks and the names shown in error messages.
    static const QList<SubComando> lista = {
        {QStringLiteral("importar"), importar,
         QStringLiteral("importar --archivo ARCHIVO [--fecha aaaa-mm-dd] [--vista-previa] [--crear-vacas] "
                        "[--columnas rp=…,fecha=…,rcs=…,litros=…]"),
         QStringLiteral(
             "  --archivo ARCHIVO     el control: texto separado por ; , o tabulador con una fila de\n"
             "                        títulos, o resultados de control ICAR (JSON)\n"
             "  --fecha aaaa-mm-dd    el día del control para las filas que no lo traen\n"
             "  --vista-previa        muestra lo que haría, fila por fila, sin guardar nada\n"
             "  --crear-vacas         agrega las vacas que no están en el rodeo (si se omite, sus\n"
             "                        filas se omiten y se listan)\n"
             "  --columnas MAPEO      qué columna es cada dato (rp, fecha, rcs, litros, grasa,\n"
             "                        proteina), por título o por número; queda recordado\n")},
        {QStringLiteral("informe"), ComandoControlInforme,
         QStringLiteral("informe --fecha aaaa-mm-dd [--umbral N]"),
         QStringLiteral(
             "  --fecha aaaa-mm-dd    el día del control; las cifras salen una por línea (nombre y\n"
             "                        valor)\n"
             "  --umbral N            umbral de células en miles por mL (el del tambo si se\n"
             "                        omite; 200 de fábrica)\n")},
        {QStringLiteral("vacas"), ComandoControlVacas,
         QStringLiteral("vacas --fecha aaaa-mm-dd [--umbral N]"),
         QStringLiteral(
             "  --fecha aaaa-mm-dd    el día del control: sus vacas crónicas y nuevas infecciones,\n"
             "                        primero las candidatas a descarte\n"
             "  --umbral N            como en informe\n")},
    };
    return lista;
}

} // namespace

// Builds one usage line for each sub-command, each prefixed with "control ".
QString UsoControl()
{
    QStringList usos;
    for (const SubComando& s : subcomandos())
        usos << QStringLiteral("control ") + s.uso;
    // The separator puts every usage after the first on its own line with the program prefix. The
    // first usage has no prefix, so the caller's text must lead it.
    return usos.join(QStringLiteral("\n       ubrenova-cli [--db BASE] "));
}

QString OpcionesControl()
{
    QString t;
    for (const SubComando& s : subcomandos())
        t += QStringLiteral("  %1:\n").arg(s.nombre) + s.opciones;
    return t;
}

int ComandoControl(Contexto& c, const QStringList& args)
{
    QStringList nombres;
    for (const SubComando& s : subcomandos())
        nombres << s.nombre;
    // With no arguments, or with an option in first place, no sub-command was named, and the error
    // lists the valid names.
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-')))
        throw ErrorCli(
            QStringLiteral("Falta el subcomando de control: %1.").arg(nombres.join(QStringLiteral(", "))));
    for (const SubComando& s : subcomandos())
        if (s.nombre == args.first()) return s.ejecutar(c, args.mid(1));
    throw ErrorCli(
        MensajeDesconocido(QStringLiteral("Subcomando de control desconocido"), args.first(), nombres,
                           QStringLiteral("Los subcomandos se ven con ubrenova-cli control --help.")));
}

} // namespace ubrenova::cli
