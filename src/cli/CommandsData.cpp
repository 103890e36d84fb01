#include "cli/CommandsData.h"

#include "cli/ConsultaLectura.h"
#include "cli/TablePrinter.h"
#include "data/ArchivoSalida.h"
#include "data/Conexion.h"
#include "data/Contadores.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/DemoFarm.h"
#include "data/SinEscritura.h"
#include "data/Upgrade.h"
#include "maintenance/CopiaSeguridad.h"
#include "maintenance/Migracion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ubrenova::cli {

namespace {

// A file left empty by a creation that was killed counts as missing; a server database must hold
// no farm.
void exigirNuevo(const Contexto& c)
{
    if (EsDireccionServidor(c.archivoBase)) {
        if (DestinoTieneTambo(c.archivoBase))
            throw ErrorCli(QStringLiteral("La base de datos %1 ya contiene un tambo").arg(NombreBase(c)));
        return;
    }
    if (QFileInfo::exists(c.archivoBase) && !BaseVacia(c.archivoBase))
        throw ErrorCli(QStringLiteral("El archivo ya existe: %1").arg(c.archivoBase));
}

// The whole new farm (and what `llenar` adds) is built aside and appears at its name complete.
void crear(const Contexto& c, const std::function<void(Database&)>& llenar = {})
{
    try {
        CrearBaseNueva(c.archivoBase, llenar);
    } catch (const DbError& e) {
        // A folder that takes no file (read-only, a full disk) is what happened, said as it is.
        if (!EsDireccionServidor(c.archivoBase) &&
            !MotivoSinEscritura(QFileInfo(c.archivoBase).absolutePath()).isEmpty())
            throw ErrorCli(e.mensaje());
        throw ErrorCli(kMensajeErrorConexion + QStringLiteral(": ") + e.mensaje());
    }
}

} // namespace

QString NombreBase(const Contexto& c)
{
    return DescribirDestino(c.archivoBase);
}

QString BaseParaSalidas(const Contexto& c)
{
    return EsDireccionServidor(c.archivoBase) ? QString() : c.archivoBase;
}

void Conectar(Database& db, const Contexto& c)
{
    // A new user has no farm yet: nothing is wrong with the installation. A file that holds none
    // is told apart only when the opening fails, so a farm is opened through one connection.
    const bool archivo = !EsDireccionServidor(c.archivoBase);
    if (archivo && !QFileInfo::exists(c.archivoBase))
        throw ErrorCli(kMensajeSinTambo.arg(QDir::toNativeSeparators(c.archivoBase)));
    QString detalle;
    if (!ConectaBase(db, c.archivoBase, SiFalta::Fallar, &detalle)) {
        if (archivo && BaseVacia(c.archivoBase))
            throw ErrorCli(kMensajeSinTambo.arg(QDir::toNativeSeparators(c.archivoBase)));
        throw ErrorCli(kMensajeErrorConexion + QStringLiteral(": ") + detalle);
    }
}

int ComandoInit(Contexto& c, const QStringList& args)
{
    Opciones(args, {}, {});
    exigirNuevo(c);
    crear(c);
    c.salida << "Base de datos creada: " << NombreBase(c) << '\n';
    return 0;
}

int ComandoUpgrade(Contexto& c, const QStringList& args)
{
    Opciones(args, {}, {});
    Database db;
    Conectar(db, c);
    // Asked for by name, the upgrade checks every step again, also on a farm marked current (one
    // that another tool may have changed since). An account that may only read changes nothing.
    bool revisar = true;
    try {
        OlvidarEsquemaAlDia(db);
    } catch (const DbError&) {
        revisar = false;
    }
    if (revisar) {
        db.cerrar();
        Conectar(db, c);
    }
    c.salida << "Base de datos actualizada: " << NombreBase(c) << '\n';
    return 0;
}

int ComandoSql(Contexto& c, const QStringList& args)
{
    const QString uso = QStringLiteral("Uso: sql [--limite SEGUNDOS] \"SELECT …\"");
    int segundos = kLimiteConsultaLectura;
    if (args.size() == 3 && args.first() == QStringLiteral("--limite")) {
        segundos = Opciones(args.mid(0, 2), {QStringLiteral("limite")}, {})
                       .entero(QStringLiteral("limite"), kLimiteConsultaLectura, 1, 3600);
    } else if (args.size() != 1) {
        throw ErrorCli(uso);
    }
    EjecutarConsultaLectura(c.archivoBase, args.constLast(), c.salida, segundos);
    return 0;
}

int ComandoDemo(Contexto& c, const QStringList& args)
{
    const Opciones o(args,
                     {QStringLiteral("vacas"), QStringLiteral("anios"), QStringLiteral("semilla"),
                      QStringLiteral("hasta")},
                     {});
    OpcionesDemo op;
    op.vacas = o.entero(QStringLiteral("vacas"), 300, 1, 100000);
    op.anios = o.entero(QStringLiteral("anios"), 2, 1, 50);
    op.semilla = static_cast<quint64>(o.entero(QStringLiteral("semilla"), 1, 0, 2147483647));
    op.hasta = o.fecha(QStringLiteral("hasta"), QDate::currentDate());
    exigirNuevo(c);
    crear(c, [&op](Database& db) { LlenarTamboDemo(db, op); });
    c.salida << "Tambo de demostración creado: " << NombreBase(c) << '\n';
    return 0;
}

int ComandoContadores(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("fecha"), QStringLiteral("ventana")}, {});
    const QDate fecha = o.fecha(QStringLiteral("fecha"));
    const QString ventana = o.texto(QStringLiteral("ventana"), QStringLiteral("14"));
    if (ventana != QStringLiteral("14") && ventana != QStringLiteral("21"))
        throw ErrorCli(QStringLiteral("La ventana debe ser 14 o 21 días"));
    const bool b14 = ventana == QStringLiteral("14");
    Database db;
    Conectar(db, c);
    // The three figures of the day (the new cases of the 15 days after it) from one read of the
    // cases that can still count.
    const ContadoresPrevalencia k = ContarParaPrevalencia(db, fecha, b14);
    ImprimirFila(c.salida, {QStringLiteral("VacasEnTratamiento"), QStringLiteral("NuevosCasos"),
                            QStringLiteral("DescontarSanas")});
    ImprimirFila(c.salida, {QString::number(k.enTratamiento), QString::number(k.nuevos.size()),
                            QString::number(k.descontar)});
    return 0;
}

void ExigirSalidaPermitida(const Contexto& c, const QString& archivo)
{
    if (const std::optional<QString> problema = ProblemaArchivoSalida(archivo, BaseParaSalidas(c)))
        throw ErrorCli(*problema);
}

int ComandoBackup(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("salida")}, {});
    const QString salida = o.texto(QStringLiteral("salida"));
    ExigirSalidaPermitida(c, salida);
    Database db;
    Conectar(db, c);
    CrearCopiaSeguridad(db, salida);
    c.salida << "Copia de seguridad finalizada: " << salida << '\n';
    return 0;
}

int ComandoRestore(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("archivo")}, {});
    const QString archivo = o.texto(QStringLiteral("archivo"));
    // The live database is not opened first: a damaged one must still be replaceable.
    Database db;
    if (const std::optional<QString> error = RestaurarCopiaSeguridad(db, c.archivoBase, archivo))
        throw ErrorCli(*error);
    c.salida << "Copia de seguridad recuperada.\n";
    return 0;
}

int ComandoMigrar(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("a")}, {QStringLiteral("reemplazar")});
    const QString destino = o.texto(QStringLiteral("a"));
    const bool reemplazar = o.tiene(QStringLiteral("reemplazar"));
    if (destino.trimmed().isEmpty())
        throw ErrorCli(QStringLiteral("Falta el destino de --a: un archivo o una dirección de servidor."));
    Database db;
    Conectar(db, c);
    if (!reemplazar && DestinoTieneTambo(destino))
        throw ErrorCli(
            QStringLiteral("La base de datos %1 ya contiene un tambo. Para reemplazarlo use --reemplazar.")
                .arg(DescribirDestino(destino)));
    CopiarTamboA(db, destino, reemplazar);
    c.salida << "Tambo copiado a " << DescribirDestino(destino) << '\n';
    return 0;
}

} // namespace ubrenova::cli
