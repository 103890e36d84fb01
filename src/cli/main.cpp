// ubrenova-cli: the farm's database without windows, for scripts, tests and quick checks.
#include "cli/CliContext.h"
#include "cli/Comandos.h"
#include "cli/TratamientosImpresos.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Region.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

using namespace ubrenova;
using namespace ubrenova::cli;

int main(int argc, char** argv)
{
    // A printed page needs the GUI library's fonts; only a command that prints loads it, on the
    // offscreen platform: the command line never opens a window, and runs without a display (from
    // a timer, over ssh).
    QStringList crudos;
    for (int i = 1; i < argc; ++i)
        crudos << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> programa;
    if (PideImpreso(crudos)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        programa = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        programa = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *programa;
    // Names the per-user data folder of an installed program, as the desktop program does.
    QCoreApplication::setApplicationName(kNombrePrograma);
    AplicarRegion();
    QTextStream salida(stdout);
    QTextStream errores(stderr);

    QStringList args = app.arguments().mid(1);
    QString archivo = ArchivoBaseDeDatos(QCoreApplication::applicationDirPath());
    try {
        // The general options come before the command.
        while (!args.isEmpty() && args.first().startsWith(QLatin1Char('-'))) {
            const QString opcion = args.takeFirst();
            if (opcion == QStringLiteral("--help") || opcion == QStringLiteral("-h")) {
                salida << AyudaGeneral(archivo);
                return 0;
            }
            if (opcion == QStringLiteral("--version") || opcion == QStringLiteral("-V")) {
                salida << TextoVersion() << '\n';
                return 0;
            }
            if (opcion != QStringLiteral("--db"))
                throw ErrorCli(MensajeDesconocido(
                    QStringLiteral("Opción desconocida"), opcion,
                    {QStringLiteral("--db"), QStringLiteral("--help"), QStringLiteral("--version")},
                    QStringLiteral("Las opciones se ven con ubrenova-cli --help.")));
            if (args.isEmpty()) throw ErrorCli(QStringLiteral("Falta el valor de --db"));
            archivo = args.takeFirst();
        }
        if (args.isEmpty()) {
            errores << AyudaGeneral(archivo);
            return 1;
        }
        const Comando* comando = BuscarComando(args.first());
        if (!comando)
            throw ErrorCli(
                MensajeDesconocido(QStringLiteral("Comando desconocido"), args.first(), NombresDeComandos(),
                                   QStringLiteral("Los comandos se ven con ubrenova-cli --help.")));
        const QStringList opciones = args.mid(1);
        if (opciones.contains(QStringLiteral("--help")) || opciones.contains(QStringLiteral("-h"))) {
            salida << AyudaComando(*comando);
            return 0;
        }
        for (const QString& direccion : QStringList{archivo} + opciones)
            if (DireccionConContrasena(direccion)) {
                errores << kAvisoContrasenaEnDireccion << '\n';
                errores.flush();
                break;
            }
        Contexto contexto{archivo, salida};
        const int r = comando->ejecutar(contexto, opciones);
        salida.flush();
        return r;
    } catch (const ErrorCli& e) {
        salida.flush();
        errores << QString::fromUtf8(e.what()) << '\n';
    } catch (const DbError& e) {
        salida.flush();
        errores << e.mensaje() << '\n';
    }
    errores.flush();
    return 1;
}
