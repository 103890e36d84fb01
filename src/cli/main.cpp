// ubrenova-cli: the farm's database without windows, for scripts, tests and quick checks.
#include "cli/CliContext.h"
#include "cli/CommandsData.h"
#include "cli/CommandsReports.h"
#include "cli/CommandsSchedule.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Region.h"

#include <QCoreApplication>
#include <QMap>

#include <functional>

using namespace ubrenova;
using namespace ubrenova::cli;

namespace {

const char* kUso =
    "Uso: ubrenova-cli [--db ARCHIVO] COMANDO [opciones]\n"
    "Comandos:\n"
    "  init                                  crea una base de datos nueva\n"
    "  upgrade                               actualiza una base existente\n"
    "  sql \"SELECT ...\"                      ejecuta una consulta de sólo lectura\n"
    "  demo --vacas N --anios A [--semilla S] [--hasta aaaa-mm-dd]\n"
    "                                        crea un tambo de demostración\n"
    "  contadores --fecha aaaa-mm-dd [--ventana 14|21]\n"
    "                                        vacas en tratamiento, nuevos casos y vacas a descontar\n"
    "  tratamientos --fecha aaaa-mm-dd --turno M|I|T [--aplicar] [--verificar-alta] [--ocultar-cet]\n"
    "                                        lista de tratamientos del turno\n"
    "  alta --id ProtocoloXMastitisID --fecha aaaa-mm-dd --turno M|I|T [--reemplazar]\n"
    "                                        registra el alta manual de un descarte hasta el alta\n"
    "  historial --desde D --hasta H [--tipo todos|mastitis|no-mastitis] [--ocultar-bajas] [--contar]\n"
    "            [--mas-de N] [--rp RP]...   historial de casos\n"
    "  prevalencia --inicio D --vo N [--ventana 14|21] [--guardar]\n"
    "                                        prevalencia e incidencia de 15 días\n"
    "  consumos --desde D --hasta H [--tipo todos|mastitis|no-mastitis]\n"
    "  consumo-mensual [--tipo ...] [--hoy aaaa-mm-dd]\n"
    "  eficacia --desde D --hasta H [--dias 21|14]\n"
    "  cultivos --desde D --hasta H\n"
    "  enfermedades --desde D --hasta H\n"
    "  exportar --desde D --hasta H [--salida ARCHIVO]\n"
    "  backup --salida ARCHIVO.ubrenova       copia de seguridad\n"
    "  restore --archivo ARCHIVO.ubrenova     recupera una copia (guarda la base actual como .bak)\n";

using Comando = std::function<int(Contexto&, const QStringList&)>;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AplicarRegion();
    QTextStream salida(stdout);
    QTextStream errores(stderr);

    const QMap<QString, Comando> comandos = {
        {QStringLiteral("init"), ComandoInit},
        {QStringLiteral("upgrade"), ComandoUpgrade},
        {QStringLiteral("sql"), ComandoSql},
        {QStringLiteral("demo"), ComandoDemo},
        {QStringLiteral("contadores"), ComandoContadores},
        {QStringLiteral("tratamientos"), ComandoTratamientos},
        {QStringLiteral("alta"), ComandoAlta},
        {QStringLiteral("historial"), ComandoHistorial},
        {QStringLiteral("prevalencia"), ComandoPrevalencia},
        {QStringLiteral("consumos"), ComandoConsumos},
        {QStringLiteral("consumo-mensual"), ComandoConsumoMensual},
        {QStringLiteral("eficacia"), ComandoEficacia},
        {QStringLiteral("cultivos"), ComandoCultivos},
        {QStringLiteral("enfermedades"), ComandoEnfermedades},
        {QStringLiteral("exportar"), ComandoExportar},
        {QStringLiteral("backup"), ComandoBackup},
        {QStringLiteral("restore"), ComandoRestore},
    };

    QStringList args = app.arguments().mid(1);
    QString archivo = ArchivoBaseDeDatos(QCoreApplication::applicationDirPath());
    if (args.size() >= 2 && args.first() == QStringLiteral("--db")) {
        archivo = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty() || !comandos.contains(args.first())) {
        errores << kUso;
        errores.flush();
        return 1;
    }
    Contexto contexto{archivo, salida};
    try {
        const int r = comandos.value(args.first())(contexto, args.mid(1));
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
