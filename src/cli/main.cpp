// ubrenova-cli: the farm's database without windows, for scripts, tests and quick checks.
#include "cli/CliContext.h"
#include "cli/Comandos.h"
#include "cli/TratamientosImpresos.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Region.h"

#include <QCoreApplication>
#ifdef UBRENOVA_CLI_IMPRESO
#include <QGuiApplication>
#endif

using namespace ubrenova;
using namespace ubrenova::cli;

int main(int argc, char** argv)
{
#ifdef UBRENOVA_CLI_IMPRESO
    // A printed page needs the GUI library's fonts, on the offscreen platform: the command line
    // never opens a window, and runs without a display (from a timer, over ssh).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The folder of the ubrenova-cli that handed the command over: the default farm is the one
    // beside it, not beside this program.
    const QString carpeta = qEnvironmentVariableIsSet(kVariableCarpetaCli)
                                ? qEnvironmentVariable(kVariableCarpetaCli)
                                : QCoreApplication::applicationDirPath();
#else
    QCoreApplication app(argc, argv);
    const QString carpeta = QCoreApplication::applicationDirPath();
    // Only a command that prints needs the GUI libraries; a companion program that links them does
    // it, so every other command starts without loading them.
    if (PideImpreso(app.arguments().mid(1))) return PasarAlImpresor(argc, argv);
#endif
    // Names the per-user data folder of an installed program, as the desktop program does.
    QCoreApplication::setApplicationName(kNombrePrograma);
    AplicarRegion();
    QTextStream salida(stdout);
    QTextStream errores(stderr);

    QStringList args = app.arguments().mid(1);
    QString archivo = ArchivoBaseDeDatos(carpeta);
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
