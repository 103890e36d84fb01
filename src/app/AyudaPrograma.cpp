/*
 * Reads the desktop program's command line before any window exists, and answers help and version
 * on the terminal itself. LeerLineaDeOrdenes looks at every argument once and notes the flags, the
 * first unknown option and the file names. It then decides in a fixed order. An unknown option is
 * refused with status 2. Help or version prints and gives 0. More than one file is refused with 2.
 * Otherwise the file named, if any, is returned as an absolute path. textoAyuda builds the help
 * text around the destination in use, and rechazar prints each refusal on standard error.
 */
#include "app/AyudaPrograma.h"

#include "app/CarpetaMaquina.h"
#include "app/ConexionGuardada.h"
#include "data/Conexion.h"
#include "data/DataModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace ubrenova::ui {

namespace {

// The database part of the text names the folder rule from ReglaCarpetaBase and then the
// destination in use: an address that EsDireccionServidor accepts is shown as it stands, and a
// file path is shown with the platform's separators.
QString textoAyuda(const QString& archivoBase)
{
    return QStringLiteral(
               "Uso: ubrenova [--help] [--version] [ARCHIVO.ubrenova]\n"
               "Registro de casos de mastitis y otras enfermedades del rodeo en ordeño: la lista de\n"
               "tratamientos de cada turno, los indicadores sanitarios del tambo, informes, exportación\n"
               "y copias de seguridad. Sin opciones abre la ventana del programa (una sola copia en\n"
               "marcha por usuario); si la base de datos no existe, la crea. Con una copia de seguridad\n"
               "(ARCHIVO.ubrenova) abre el programa y ofrece recuperarla, con las mismas comprobaciones\n"
               "que Sistema > Copia de seguridad > Recuperar.\n"
               "\n"
               "Opciones:\n"
               "  -h, --help       muestra esta ayuda\n"
               "  -V, --version    muestra la versión\n"
               "\n"
               "Base de datos:\n") +
           ReglaCarpetaBase() +
           QStringLiteral("  En lugar del archivo, una base de datos en un servidor PostgreSQL elegida en\n"
                          "  Sistema > Conexión a la base de datos.\n") +
           QStringLiteral("  En uso: %1\n")
               .arg(EsDireccionServidor(archivoBase) ? archivoBase : QDir::toNativeSeparators(archivoBase)) +
           QStringLiteral(
               "\n"
               "Variables de entorno:\n"
               "  UBRENOVA_DB_DIR        carpeta de la base de datos\n"
               "  UBRENOVA_CONFIG_DIR    carpeta de la configuración (config.dat y la conexión elegida);\n"
               "                         si no, la del usuario (~/.config/UbreNova)\n"
               "  UBRENOVA_LOCK_DIR      carpeta del candado de una sola copia en marcha; si no, la de\n"
               "                         la configuración\n"
               "\n"
               "Sin ventanas, la misma base se consulta con ubrenova-cli.\n");
}

// Gives 2 so that each refusal is a single expression whose value goes straight into
// pedido.salida.
int rechazar(const QString& mensaje)
{
    QTextStream(stderr) << mensaje << '\n';
    return 2;
}

} // namespace

PedidoPrograma LeerLineaDeOrdenes(int argc, char** argv)
{
    // soloArchivos is set by "--". After it, every argument is taken as a file name, even "-h" or
    // "-x".
    bool ayuda = false, version = false, soloArchivos = false;
    QStringList archivos;
    QString desconocida;
    for (int i = 1; i < argc; ++i) {
        // decodeName turns the bytes of argv into text with the local file-name encoding, so a
        // path with accents matches the file on disk.
        const QString a = QFile::decodeName(argv[i]);
        if (!soloArchivos && a == QStringLiteral("--")) {
            soloArchivos = true;
        } else if (!soloArchivos && (a == QStringLiteral("-h") || a == QStringLiteral("--help"))) {
            ayuda = true;
        } else if (!soloArchivos && (a == QStringLiteral("-V") || a == QStringLiteral("--version"))) {
            version = true;
        } else if (!soloArchivos && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            // Only the first unknown option is kept for the message. For "--x --y" the message
            // names "--x".
            if (desconocida.isEmpty()) desconocida = a;
        } else {
            archivos << a;
        }
    }
    PedidoPrograma pedido;
    // An unknown option comes before everything else, so "ubrenova --help --x" prints no help and
    // exits with 2.
    if (!desconocida.isEmpty()) {
        pedido.salida =
            rechazar(QStringLiteral("Opción desconocida: %1. Las opciones se ven con ubrenova --help.")
                         .arg(desconocida));
        return pedido;
    }
    // When both flags are given, help is printed and version is not, because the ayuda branch is
    // tested first.
    if (ayuda || version) {
        // A core application only: it needs no display.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(kNombrePrograma);
        QTextStream salida(stdout);
        if (ayuda)
            salida << textoAyuda(DescribirDestino(DestinoGuardado(
                CarpetaPorMaquina(), ArchivoBaseDeDatos(QCoreApplication::applicationDirPath()))));
        else
            salida << "ubrenova " << UBRENOVA_VERSION << '\n';
        pedido.salida = 0;
        return pedido;
    }
    // With "a.ubrenova b.ubrenova" the refusal lists "a.ubrenova, b.ubrenova" and exits with 2.
    if (archivos.size() > 1) {
        pedido.salida =
            rechazar(QStringLiteral("Se indicó más de una copia de seguridad: %1. Se recupera una por vez.")
                         .arg(archivos.join(QStringLiteral(", "))));
        return pedido;
    }
    // The path is resolved against the current folder now, so a relative name typed in a terminal
    // still points at the same file later.
    if (!archivos.isEmpty()) pedido.copia = QFileInfo(archivos.first()).absoluteFilePath();
    return pedido;
}

} // namespace ubrenova::ui
