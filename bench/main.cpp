// The performance budget, measured on the reference farm (3,000 cows, 10 years of cases).
// Prints the median of several runs of each figure next to its budget; then each figure about a
// day or a month on the same farm with 10 and with 20 years of history, and the ratio (a farm's
// history only grows: these must not grow with it). With --grande, also a 20,000-cow farm with 10
// years of history (it takes about a minute more to build). With --solo-controles, only the
// milk-recording figures of the farm are measured. With --servidor DIRECCION, the
// reference farm is built in that empty PostgreSQL database and measured there (the same budgets
// hold on a server over a local socket); with --servidor-doble DIRECCION as well, the farm with 20
// years is built in that second empty database and compared there too.
#include "ControlesDemo.h"
#include "control/FigurasControl.h"
#include "control/TendenciaControl.h"
#include "control/VacasAMirar.h"
#include "data/Contadores.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/DemoFarm.h"
#include "data/Estado.h"
#include "data/Region.h"
#include "data/SavedQueries.h"
#include "data/TraduccionServidor.h"
#include "icar/ExportacionIcar.h"
#include "reports/Consumos.h"
#include "reports/Cultivos.h"
#include "reports/Eficacia.h"
#include "reports/Enfermedades.h"
#include "reports/ExportacionTratamientos.h"
#include "reports/Historial.h"
#include "reports/Prevalencia.h"
#include "schedule/InformeTratamientos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <QFile>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace ubrenova;

namespace {

constexpr int kRepeticiones = 7;

double medianaMs(const std::function<void()>& trabajo)
{
    trabajo(); // warm the page cache and the statement caches
    std::vector<double> tiempos;
    for (int i = 0; i < kRepeticiones; ++i) {
        QElapsedTimer t;
        t.start();
        trabajo();
        tiempos.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(tiempos.begin(), tiempos.end());
    return tiempos[tiempos.size() / 2];
}

// Reads every row and every value, as a grid or a report would (nothing else runs meanwhile: a
// server sends the rows as they come).
qint64 leerTodo(const Database& db, const QString& sql)
{
    QSqlQuery q = AbrirConsultaCorrida(db, sql);
    qint64 n = 0;
    const int columnas = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columnas; ++i)
            q.value(i);
        ++n;
    }
    return n;
}

// A device that keeps nothing and counts what it is given.
class Contador : public QIODevice
{
public:
    qint64 bytes = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override
    {
        bytes += n;
        return n;
    }
};

// The animal-data-exchange document of the period, written to nowhere; its size in bytes.
qint64 exportarIcarADescarte(const Database& db, const QDate& desde, const QDate& hasta)
{
    Contador c;
    c.open(QIODevice::WriteOnly);
    EscribirDocumentoIcar(db, desde, hasta, c);
    return c.bytes;
}

// A demo farm in its own temporary folder, open.
struct Tambo
{
    QTemporaryDir dir;
    Database db;
    qint64 casos = 0;
    double segundos = 0; // to build it
};

// In `destino` (an empty server database) when given, else in a file of its own.
std::unique_ptr<Tambo> crearTambo(const OpcionesDemo& op, const QString& destino = {})
{
    auto t = std::make_unique<Tambo>();
    const QString archivo = destino.isEmpty() ? t->dir.filePath(QStringLiteral("ubrenova.db")) : destino;
    QElapsedTimer reloj;
    reloj.start();
    {
        Database db;
        if (!ConectaBase(db, archivo, SiFalta::Crear)) return nullptr;
        LlenarTamboDemo(db, op);
        ActualizarEstadisticas(db);
    }
    ConectaBase(t->db, archivo, SiFalta::Fallar);
    t->segundos = reloj.elapsed() / 1000.0;
    t->casos = ValorUnico(t->db, QStringLiteral("SELECT COUNT(*) FROM Mastitis")).toLongLong();
    return t;
}

// The peak memory of the process since the last call (Linux), in MB; 0 where unknown.
double picoMemoriaMb()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    double kb = 0;
    if (estado.open(QIODevice::ReadOnly))
        for (const QByteArray& l : estado.readAll().split('\n'))
            if (l.startsWith("VmHWM:")) kb = l.mid(6).trimmed().split(' ').value(0).toDouble();
    QFile borrar(QStringLiteral("/proc/self/clear_refs"));
    if (borrar.open(QIODevice::WriteOnly)) borrar.write("5");
    return kb / 1024;
}

struct Figura
{
    QString nombre;
    std::function<void(const Database&, const Estado&)> trabajo;
};

// The figures about one day (`fecha`) or one month ending on it.
std::vector<Figura> figurasDelDia(const QDate& fecha)
{
    const QDate mes = fecha.addDays(-30);
    return {
        {QStringLiteral("VacasEnTratamiento"),
         [=](const Database& db, const Estado&) { VacasEnTratamiento(db, fecha); }},
        {QStringLiteral("NuevosCasos (15 días)"),
         [=](const Database& db, const Estado&) {
             NuevosCasos(db, fecha.addDays(1), fecha.addDays(15), true);
         }},
        {QStringLiteral("DescontarSanas"),
         [=](const Database& db, const Estado&) { DescontarSanas(db, fecha.addDays(1), true); }},
        {QStringLiteral("prevalencia e incidencia"),
         [=](const Database& db, const Estado&) { CalcularPrevalencia(db, fecha, 2200, true); }},
        {QStringLiteral("lista del turno"),
         [=](const Database& db, const Estado& e) { GenerarReporte(db, e, fecha, QStringLiteral("M")); }},
        {QStringLiteral("exportación de un mes"),
         [=](const Database& db, const Estado&) { EventosExportacion(db, mes, fecha); }},
        {QStringLiteral("eficacia de un mes"),
         [=](const Database& db, const Estado&) { Eficacia(db, mes, fecha, 21); }},
        {QStringLiteral("historial de un mes"),
         [=](const Database& db, const Estado&) {
             FiltroHistorial f;
             f.desde = mes;
             f.hasta = fecha;
             f.contarTratamientos = true;
             ActualizarHistorial(db, f);
         }},
        {QStringLiteral("consumos de un mes"),
         [=](const Database& db, const Estado&) { Consumos(db, mes, fecha, TipoProtocolo::Todos); }},
        {QStringLiteral("cultivos de un mes"),
         [=](const Database& db, const Estado&) { Cultivos(db, mes, fecha); }},
        {QStringLiteral("enfermedades de un mes"),
         [=](const Database& db, const Estado&) { Enfermedades(db, mes, fecha); }},
    };
}

// Monthly test days over the farm's years, then the figures of the last test day and the trend of
// the last twelve: what the cell-count report costs.
void medirControles(const Database& db, const OpcionesDemo& op,
                    const std::function<void(const QString&, double, const QString&)>& linea,
                    QTextStream& out)
{
    QElapsedTimer reloj;
    reloj.start();
    const qint64 filas = LlenarControlesDemo(db, op.hasta, op.anios);
    out << "controles lecheros: " << filas << " filas (creadas en "
        << QString::number(reloj.elapsed() / 1000.0, 'f', 1) << " s)\n";
    const AjustesControl ajustes = LeerAjustesControl(db);
    const QDate dia = DiasDeControl(db, op.hasta, 1).value(0);
    linea(QStringLiteral("cifras de un control lechero"),
          medianaMs([&] { FigurasDelDia(db, dia, ajustes.umbral); }), QStringLiteral("100 ms"));
    linea(QStringLiteral("tendencia de 12 controles"),
          medianaMs([&] { CalcularTendencia(db, dia, ajustes); }), QStringLiteral("300 ms"));
    int vacas = 0;
    linea(QStringLiteral("vacas a mirar de un control"),
          medianaMs([&] { vacas = VacasAMirar(db, dia, ajustes.umbral).size(); }), QStringLiteral("-"));
    out << "(" << vacas << " vacas a mirar)\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AplicarRegion();
    QTextStream out(stdout);

    OpcionesDemo op;
    op.vacas = 3000;
    op.anios = 10;
    op.semilla = 1;
    op.hasta = QDate(2026, 6, 30);
    QStringList args = app.arguments();
    const bool grande = args.removeAll(QStringLiteral("--grande")) > 0;
    // Only the milk-recording figures: the farm is built, then its test days measured.
    const bool soloControles = args.removeAll(QStringLiteral("--solo-controles")) > 0;
    QString servidor;
    if (const qsizetype i = args.indexOf(QStringLiteral("--servidor")); i > 0 && i + 1 < args.size()) {
        servidor = args.at(i + 1);
        args.remove(i, 2);
    }
    QString servidorDoble;
    if (const qsizetype i = args.indexOf(QStringLiteral("--servidor-doble")); i > 0 && i + 1 < args.size()) {
        servidorDoble = args.at(i + 1);
        args.remove(i, 2);
    }
    const bool medidasPropias = args.size() >= 3;
    const bool otroTambo = medidasPropias || !servidor.isEmpty();
    if (medidasPropias) {
        op.vacas = args.at(1).toInt();
        op.anios = args.at(2).toInt();
    }

    QTemporaryDir dir;
    const QString archivo = servidor.isEmpty() ? dir.filePath(QStringLiteral("ubrenova.db")) : servidor;
    for (const QString& base : {servidor, servidorDoble})
        if (!base.isEmpty() && !BaseVacia(base)) {
            out << "La base de datos del servidor debe estar vacía: " << base << '\n';
            return 1;
        }
    {
        Database db;
        QString detalle;
        if (!ConectaBase(db, archivo, SiFalta::Crear, &detalle)) {
            out << "No se pudo crear la base: " << detalle << '\n';
            return 1;
        }
        LlenarTamboDemo(db, op);
        // As the program does after filling a new farm: a server plans from its statistics.
        ActualizarEstadisticas(db);
    }

    Database db;
    ConectaBase(db, archivo, SiFalta::Fallar);
    const qint64 casos = ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Mastitis")).toLongLong();
    out << "Tambo de referencia: " << op.vacas << " vacas, " << op.anios << " años, " << casos << " casos\n";
    out << "figura\tmediana_ms\tpresupuesto\n";
    const auto linea = [&](const QString& figura, double ms, const QString& presupuesto) {
        out << figura << '\t' << QString::number(ms, 'f', 1) << '\t' << presupuesto << '\n';
        out.flush();
    };
    if (soloControles) {
        medirControles(db, op, linea, out);
        return 0;
    }

    linea(QStringLiteral("apertura con actualización"), medianaMs([&] {
              Database otra;
              ConectaBase(otra, archivo, SiFalta::Fallar);
          }),
          QStringLiteral("300 ms"));

    const double historial = medianaMs([&] { leerTodo(db, QStringLiteral("SELECT * FROM vHistorial")); });
    const double simple = medianaMs([&] {
        leerTodo(db,
                 QStringLiteral("SELECT Mastitis.*, Protocolos.* FROM Mastitis "
                                "LEFT JOIN ProtocolosXMastitis ON Mastitis.MastitisID = "
                                "ProtocolosXMastitis.ProtocoloXMastitisMastitisID "
                                "LEFT JOIN Protocolos ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = "
                                "Protocolos.ProtocoloID"));
    });
    linea(QStringLiteral("vHistorial completo"), historial, QStringLiteral("2 x lectura simple"));
    linea(QStringLiteral("lectura simple casos+protocolo"), simple, QStringLiteral("-"));
    out << "razón vHistorial / lectura simple\t" << QString::number(historial / simple, 'f', 1) << "\t2\n";

    // The server's translation of the longest text the day's figures run: paid once, then kept.
    const QString textoHistorial = HistorialConRecidivas(21);
    linea(QStringLiteral("traducción al servidor del historial, primera vez"),
          medianaMs([&] { TraducirParaServidor(textoHistorial); }), QStringLiteral("-"));
    linea(QStringLiteral("traducción al servidor del historial, ya hecha"),
          medianaMs([&] { TraduccionGuardada(textoHistorial); }), QStringLiteral("0 ms"));

    const QDate fecha = op.hasta.addDays(-30);
    const qint64 vaca =
        ValorUnico(db,
                   QStringLiteral("SELECT MastitisRPID FROM Mastitis WHERE MastitisFecha <= ? "
                                  "ORDER BY MastitisFecha DESC LIMIT 1"),
                   {fecha.toJulianDay()})
            .toLongLong();
    linea(QStringLiteral("TratamientoEnCurso (una vaca)"),
          medianaMs([&] { TratamientoEnCurso(db, vaca, fecha, 0.5); }), QStringLiteral("-"));
    linea(QStringLiteral("VacasEnTratamiento"), medianaMs([&] { VacasEnTratamiento(db, fecha); }),
          QStringLiteral("25 ms"));
    linea(QStringLiteral("NuevosCasos (15 días)"),
          medianaMs([&] { NuevosCasos(db, fecha.addDays(1), fecha.addDays(15), true); }),
          QStringLiteral("25 ms"));
    linea(QStringLiteral("DescontarSanas"), medianaMs([&] { DescontarSanas(db, fecha.addDays(1), true); }),
          QStringLiteral("25 ms"));

    const Estado estado = LeerEstado(db);
    int lineas = 0;
    const double lista =
        medianaMs([&] { lineas = GenerarReporte(db, estado, fecha, QStringLiteral("M")).size(); });
    linea(QStringLiteral("lista de tratamientos del turno (%1 líneas)").arg(lineas), lista,
          QStringLiteral("25 ms"));

    FiltroHistorial f;
    f.desde = op.hasta.addYears(-10);
    f.hasta = op.hasta;
    int casosHistorial = 0;
    linea(QStringLiteral("historial de diez años"),
          medianaMs([&] { casosHistorial = ActualizarHistorial(db, f).size(); }), QStringLiteral("-"));
    f.contarTratamientos = true;
    linea(
        QStringLiteral("historial de diez años con tratamientos registrados (%1 casos)").arg(casosHistorial),
        medianaMs([&] { ActualizarHistorial(db, f); }), QStringLiteral("-"));
    const QDate hasta = op.hasta;
    linea(QStringLiteral("consumos de 120 días"),
          medianaMs([&] { Consumos(db, hasta.addDays(-120), hasta, TipoProtocolo::Mastitis); }),
          QStringLiteral("25 ms"));
    linea(QStringLiteral("consumos de diez años"),
          medianaMs([&] { Consumos(db, hasta.addYears(-10), hasta, TipoProtocolo::Todos); }),
          QStringLiteral("-"));
    linea(QStringLiteral("consumo de los últimos seis meses"),
          medianaMs([&] { ConsumoUltimosSeisMeses(db, hasta, TipoProtocolo::Todos); }),
          QStringLiteral("25 ms"));
    linea(QStringLiteral("eficacia de un mes"),
          medianaMs([&] { Eficacia(db, hasta.addDays(-51), hasta.addDays(-21), 21); }),
          QStringLiteral("25 ms"));
    linea(QStringLiteral("eficacia de un año"),
          medianaMs([&] { Eficacia(db, hasta.addYears(-1), hasta.addDays(-21), 21); }), QStringLiteral("-"));
    linea(QStringLiteral("cultivos de un año"), medianaMs([&] { Cultivos(db, hasta.addYears(-1), hasta); }),
          QStringLiteral("-"));
    linea(QStringLiteral("enfermedades de un año"),
          medianaMs([&] { Enfermedades(db, hasta.addYears(-1), hasta); }), QStringLiteral("-"));
    linea(QStringLiteral("exportación de tratamientos de un mes"),
          medianaMs([&] { EventosExportacion(db, hasta.addDays(-30), hasta); }), QStringLiteral("25 ms"));
    linea(QStringLiteral("exportación ICAR de un mes"),
          medianaMs([&] { exportarIcarADescarte(db, hasta.addDays(-30), hasta); }), QStringLiteral("300 ms"));
    linea(QStringLiteral("cálculo de prevalencia e incidencia"),
          medianaMs([&] { CalcularPrevalencia(db, fecha, 2200, true); }), QStringLiteral("25 ms"));
    if (medidasPropias || (!servidor.isEmpty() && servidorDoble.isEmpty())) {
        medirControles(db, op, linea, out);
        return 0;
    }

    // The same farm with twice the history: the figures of a day or a month must not grow with it.
    {
        OpcionesDemo doble = op;
        doble.anios = 2 * op.anios;
        const std::unique_ptr<Tambo> largo = crearTambo(doble, servidorDoble);
        if (!largo) return 1;
        out << "\nTambo de " << doble.vacas << " vacas, " << doble.anios << " años, " << largo->casos
            << " casos (creado en " << QString::number(largo->segundos, 'f', 1) << " s)\n";
        out << "figura de un día o un mes (media de 12 días)\t" << op.anios << " años ms\t" << doble.anios
            << " años ms\trazón\n";
        const Estado estadoLargo = LeerEstado(largo->db);
        // What a day's figure reads depends on the cows that happen to be in treatment then, and the
        // two farms differ there by chance (one day's list can have half as many lines again): each
        // figure is taken over twelve days a week apart, and compared by its mean.
        constexpr int kDias = 12;
        std::vector<std::vector<Figura>> porDia;
        for (int k = 0; k < kDias; ++k)
            porDia.push_back(figurasDelDia(fecha.addDays(-7 * k)));
        for (size_t i = 0; i < porDia.front().size(); ++i) {
            const auto todos = [&](const Database& d, const Estado& e) {
                for (const std::vector<Figura>& figuras : porDia)
                    figuras.at(i).trabajo(d, e);
            };
            const double a = medianaMs([&] { todos(db, estado); }) / kDias;
            const double b = medianaMs([&] { todos(largo->db, estadoLargo); }) / kDias;
            out << porDia.front().at(i).nombre << '\t' << QString::number(a, 'f', 1) << '\t'
                << QString::number(b, 'f', 1) << '\t' << QString::number(b / a, 'f', 2) << '\n';
            out.flush();
        }
    }
    // The test days come after the comparison: a server still tidies up after writing them.
    medirControles(db, op, linea, out);
    if (!grande || otroTambo) return 0;

    // A 20,000-cow farm: what a day's work and the ten-year history cost there. It is the only farm
    // open, as on a PC that works on it: another farm's cached pages would count in its memory peak.
    db.cerrar();
    OpcionesDemo mayor = op;
    mayor.vacas = 20000;
    const std::unique_ptr<Tambo> enorme = crearTambo(mayor);
    if (!enorme) return 1;
    out << "\nTambo de " << mayor.vacas << " vacas, " << mayor.anios << " años, " << enorme->casos
        << " casos (creado en " << QString::number(enorme->segundos, 'f', 1)
        << " s)\nfigura\tmediana_ms\tpresupuesto\n";
    const Estado estadoEnorme = LeerEstado(enorme->db);
    for (const Figura& f : figurasDelDia(fecha))
        linea(f.nombre, medianaMs([&] { f.trabajo(enorme->db, estadoEnorme); }), QStringLiteral("100 ms"));
    FiltroHistorial diez;
    diez.desde = op.hasta.addYears(-10);
    diez.hasta = op.hasta;
    picoMemoriaMb();
    const double msDiez = medianaMs([&] { ActualizarHistorial(enorme->db, diez); });
    linea(QStringLiteral("historial de diez años (pico %1 MB)").arg(picoMemoriaMb(), 0, 'f', 0), msDiez,
          QStringLiteral("1000 ms, 150 MB"));
    medirControles(enorme->db, mayor, linea, out);
    picoMemoriaMb();
    QElapsedTimer reloj;
    reloj.start();
    const qint64 bytes = exportarIcarADescarte(enorme->db, diez.desde, diez.hasta);
    linea(QStringLiteral("exportación ICAR de diez años, %1 MB (pico %2 MB)")
              .arg(bytes / 1e6, 0, 'f', 0)
              .arg(picoMemoriaMb(), 0, 'f', 0),
          static_cast<double>(reloj.elapsed()), QStringLiteral("20000 ms, 200 MB"));
    return 0;
}
