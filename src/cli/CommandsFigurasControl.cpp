/*
 * Implements the `control informe` and `control vacas` sub-commands, which print a test day's
 * figures as name/value lines or its cows to watch as a table. Both parse --fecha and an optional
 * --umbral, connect, and resolve the threshold through leerUmbral. When --umbral is absent, that
 * threshold comes from the farm's stored control settings. Both stop with the same "no results"
 * error when the day has no test data.
 */
#include "cli/CommandsFigurasControl.h"

#include "cli/CommandsData.h"
#include "cli/TablePrinter.h"
#include "control/FigurasControl.h"
#include "control/VacasAMirar.h"
#include "data/Database.h"

namespace ubrenova::cli {

namespace {

// The threshold of the command line, or the farm's own.
int leerUmbral(const Opciones& o, const Database& db)
{
    // An absent option means the farm's stored threshold is used. When the option is present, the
    // default 200 is never used and the value must lie between 1 and 100000.
    if (!o.tiene(QStringLiteral("umbral"))) return LeerAjustesControl(db).umbral;
    return o.entero(QStringLiteral("umbral"), 200, 1, 100000);
}

QString numero(std::optional<double> v, int decimales)
{
    // Uses fixed decimals, so 12.3456 with 2 decimals prints as "12.35". An absent value gives an
    // empty cell.
    return v ? QString::number(*v, 'f', decimales) : QString();
}

QString sinControl(const QDate& fecha)
{
    // Builds the shared "no results" message, with the date formatted the way the table cells are.
    return QStringLiteral("No hay resultados de control lechero del %1").arg(Celda(fecha));
}

} // namespace

int ComandoControlInforme(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("fecha"), QStringLiteral("umbral")}, {});
    const QDate fecha = o.fecha(QStringLiteral("fecha"));
    // Validates --umbral before connecting, so an out-of-range value fails without opening the
    // database. The parsed value is discarded here and read again by leerUmbral.
    if (o.tiene(QStringLiteral("umbral"))) o.entero(QStringLiteral("umbral"), 200, 1, 100000);
    Database db;
    Conectar(db, c);
    const FigurasControl f = FigurasDelDia(db, fecha, leerUmbral(o, db));
    // Zero controlled cows is treated as a day without a test.
    if (f.controladas == 0) throw ErrorCli(sinControl(fecha));
    ImprimirFila(c.salida, {QStringLiteral("Fecha"), Celda(f.fecha)});
    ImprimirFila(c.salida, {QStringLiteral("Umbral"), QString::number(f.umbral)});
    for (const LineaFigura& l : LineasFiguras(f))
        ImprimirFila(c.salida, {l.nombre, numero(l.valor, l.decimales)});
    ImprimirFila(c.salida, {QStringLiteral("Ponderado por litros"),
                            f.ponderado ? QStringLiteral("1") : QStringLiteral("0")});
    ImprimirFila(c.salida, {QStringLiteral("Vacas sin litros"), QString::number(f.sinLitros)});
    return 0;
}

int ComandoControlVacas(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("fecha"), QStringLiteral("umbral")}, {});
    const QDate fecha = o.fecha(QStringLiteral("fecha"));
    // As in the report, the threshold is validated before the database is opened.
    if (o.tiene(QStringLiteral("umbral"))) o.entero(QStringLiteral("umbral"), 200, 1, 100000);
    Database db;
    Conectar(db, c);
    // The first day returned for a limit of 1 must be the requested date. An empty list gives a
    // default QDate from value(0), which never equals a valid date, so the command fails.
    if (DiasDeControl(db, fecha, 1).value(0) != fecha) throw ErrorCli(sinControl(fecha));
    const QList<VacaAMirar> vacas = VacasAMirar(db, fecha, leerUmbral(o, db));
    ImprimirFila(c.salida,
                 {QStringLiteral("RP"), QStringLiteral("Estado"), QStringLiteral("Descarte"),
                  QStringLiteral("RCS"), QStringLiteral("RCS anteriores"), QStringLiteral("Casos clínicos"),
                  QStringLiteral("Casos"), QStringLiteral("Cuartos perdidos")});
    for (const VacaAMirar& v : vacas) {
        QStringList anteriores;
        // Lists every reading of ultimas except the first, each as "date value", and later joins
        // them with "; ".
        for (const LecturaRCS& l : v.ultimas.mid(1))
            anteriores << Celda(l.fecha) + QLatin1Char(' ') + QString::number(l.rcs);
        QStringList casos;
        for (const CasoClinico& k : v.casos) {
            // Joins date and quarters with spaces, adding the protocol and the bacteria only when
            // they are non-empty.
            QStringList partes = {Celda(k.fecha), k.cuartos};
            if (!k.protocolo.isEmpty()) partes << k.protocolo;
            if (!k.bacteria.isEmpty()) partes << k.bacteria;
            casos << partes.join(QLatin1Char(' '));
        }
        ImprimirFila(c.salida,
                     {v.rp, NombreEstado(v.estado),
                      v.candidataDescarte ? QStringLiteral("1") : QStringLiteral("0"), QString::number(v.rcs),
                      anteriores.join(QStringLiteral("; ")), QString::number(v.casos.size()),
                      casos.join(QStringLiteral("; ")), v.cuartosPerdidos});
    }
    return 0;
}

} // namespace ubrenova::cli
