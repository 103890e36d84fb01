#include "app/AyudaPrograma.h"

#include "app/CarpetaMaquina.h"
#include "app/ConexionGuardada.h"
#include "data/Conexion.h"
#include "data/DataModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace ubrenova::ui {

namespace {

QString textoAyuda(const QString& archivoBase)
{
    return QStringLiteral(
               "Uso: ubrenova [--help] [--version]\n"
               "Registro de casos de mastitis y otras enfermedades del rodeo en ordeño: la lista de\n"
               "tratamientos de cada turno, los indicadores sanitarios del tambo, informes, exportación\n"
               "y copias de seguridad. Sin opciones abre la ventana del programa (una sola copia en\n"
               "marcha por usuario); si la base de datos no existe, la crea.\n"
               "\n"
               "Opciones:\n"
               "  --help       muestra esta ayuda\n"
               "  --version    muestra la versión\n"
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
               "  UBRENOVA_CONFIG_DIR    carpeta de la configuración de la máquina (config.dat); si no,\n"
               "                         la del usuario (~/.config/UbreNova)\n"
               "  UBRENOVA_LOCK_DIR      carpeta del candado de una sola copia en marcha\n"
               "\n"
               "Sin ventanas, la misma base se consulta con ubrenova-cli.\n");
}

} // namespace

std::optional<int> AyudaPrograma(int argc, char** argv)
{
    bool ayuda = false, version = false;
    for (int i = 1; i < argc; ++i) {
        ayuda = ayuda || qstrcmp(argv[i], "--help") == 0;
        version = version || qstrcmp(argv[i], "--version") == 0;
    }
    if (!ayuda && !version) return std::nullopt;
    // A core application only: it needs no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kNombrePrograma);
    QTextStream salida(stdout);
    if (ayuda)
        salida << textoAyuda(DescribirDestino(DestinoGuardado(
            CarpetaPorMaquina(), ArchivoBaseDeDatos(QCoreApplication::applicationDirPath()))));
    else
        salida << "ubrenova " << UBRENOVA_VERSION << '\n';
    return 0;
}

} // namespace ubrenova::ui
