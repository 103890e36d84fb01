// The import of one milk-recording test day into the largest farm: 20,000 cows with ten years of
// monthly tests (2.4 million results) already stored. Prints the median of several runs of each
// import next to its budget. With --servidor DIRECCION the farm is built in that empty PostgreSQL
// database instead of a file. With --anios-casos N the farm's case history covers N years (10 if
// omitted; the cases play no part in an import and take long to build on a server).
#include "ControlesDemo.h"
#include "control/ImportacionControl.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/DemoFarm.h"
#include "data/Region.h"
#include "data/SqlValues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

using namespace ubrenova;

namespace {

constexpr int kRepeticiones = 5;

// The median of the runs of `trabajo`, each after its untimed `preparar`.
double medianaMs(const std::function<void()>& preparar, const std::function<void()>& trabajo)
{
    std::vector<double> tiempos;
    for (int i = 0; i < kRepeticiones; ++i) {
        preparar();
        QElapsedTimer t;
        t.start();
        trabajo();
        tiempos.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(tiempos.begin(), tiempos.end());
    return tiempos[tiempos.size() / 2];
}

// The test day as a recording organisation sends it: one line a cow, decimal comma.
QByteArray archivoDelDia(const Database& db, const QDate& fecha, int desplazamiento)
{
    QByteArray r("Caravana;Fecha control;RCS;Litros\n");
    QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT RPID, RPRP FROM RPs ORDER BY RPID"));
    const QByteArray dia = fecha.toString(QStringLiteral("dd/MM/yyyy")).toUtf8();
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        r += q.value(1).toString().toUtf8() + ';' + dia + ';' +
             QByteArray::number((id * 7 + desplazamiento) % 1500 + 30) + ';' +
             QByteArray::number(id % 30 + 10) + ",5\n";
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AplicarRegion();
    QTextStream out(stdout);
    QStringList args = app.arguments();
    QString servidor;
    if (const qsizetype i = args.indexOf(QStringLiteral("--servidor")); i > 0 && i + 1 < args.size())
        servidor = args.at(i + 1);
    OpcionesDemo op;
    op.vacas = 20000;
    op.anios = 10;
    op.hasta = QDate(2026, 6, 30);
    if (const qsizetype i = args.indexOf(QStringLiteral("--anios-casos")); i > 0 && i + 1 < args.size())
        op.anios = args.at(i + 1).toInt();

    QTemporaryDir dir;
    const QString archivo = servidor.isEmpty() ? dir.filePath(QStringLiteral("ubrenova.db")) : servidor;
    if (!servidor.isEmpty() && !BaseVacia(servidor)) {
        out << "La base de datos del servidor debe estar vacía: " << servidor << '\n';
        return 1;
    }
    QElapsedTimer reloj;
    reloj.start();
    Database db;
    {
        QString detalle;
        if (!ConectaBase(db, archivo, SiFalta::Crear, &detalle)) {
            out << "No se pudo crear la base: " << detalle << '\n';
            return 1;
        }
        LlenarTamboDemo(db, op);
    }
    // Ten years of monthly test days up to the month before the one imported.
    LlenarControlesDemo(db, op.hasta.addMonths(-1), 10);
    ActualizarEstadisticas(db);
    const QDate dia = op.hasta.addDays(-10);
    const qint64 filas = ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Controles")).toLongLong();
    out << "Tambo de " << op.vacas << " vacas, " << op.anios << " años de casos, " << filas
        << " resultados de control (" << (servidor.isEmpty() ? "archivo" : "servidor") << ", creado en "
        << QString::number(reloj.elapsed() / 1000.0, 'f', 1) << " s)\n";
    out << "figura\tmediana_ms\tpresupuesto\n";
    const auto linea = [&](const QString& figura, double ms, const QString& presupuesto) {
        out << figura << '\t' << QString::number(ms, 'f', 1) << '\t' << presupuesto << '\n';
        out.flush();
    };

    OpcionesLectura lectura;
    lectura.hoy = op.hasta;
    const QByteArray nuevo = archivoDelDia(db, dia, 0);
    const QByteArray corregido = archivoDelDia(db, dia, 1);
    const auto importar = [&](const QByteArray& contenido) {
        const ArchivoControl a = LeerArchivoControl(contenido, lectura);
        ImportarControles(db, a, false);
    };
    const auto borrarDia = [&] {
        EjecutarConsulta(db, QStringLiteral("DELETE FROM Controles WHERE ControlFecha = ?"), {Dia(dia)});
    };
    linea(
        QStringLiteral("importar un día de control nuevo (20.000 filas: lectura, vista previa y escritura)"),
        medianaMs(borrarDia, [&] { importar(nuevo); }), QStringLiteral("2000 ms"));
    linea(QStringLiteral("importar el mismo archivo otra vez (sin cambios)"),
          medianaMs([] {}, [&] { importar(nuevo); }), QStringLiteral("2000 ms"));
    bool alternar = false;
    linea(QStringLiteral("importar el día corregido (reemplaza 20.000 resultados)"),
          medianaMs([&] { alternar = !alternar; }, [&] { importar(alternar ? corregido : nuevo); }),
          QStringLiteral("2000 ms"));
    linea(QStringLiteral("vista previa del día (sin escribir)"),
          medianaMs([] {}, [&] { PrepararImportacion(db, LeerArchivoControl(corregido, lectura)); }),
          QStringLiteral("-"));
    return 0;
}
