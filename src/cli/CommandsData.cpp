#include "cli/CommandsData.h"

#include "cli/TablePrinter.h"
#include "data/Contadores.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/DemoFarm.h"
#include "maintenance/CopiaSeguridad.h"

#include <QFile>
#include <QFileInfo>

namespace ubrenova::cli {

namespace {

void exigirNuevo(const Contexto& c)
{
    if (QFileInfo::exists(c.archivoBase)) throw ErrorCli(QStringLiteral("El archivo ya existe: %1").arg(c.archivoBase));
}

void crear(Database& db, const Contexto& c)
{
    QString detalle;
    if (!ConectaBase(db, c.archivoBase, SiFalta::Crear, &detalle))
        throw ErrorCli(kMensajeErrorConexion + QStringLiteral(": ") + detalle);
}

} // namespace

void Conectar(Database& db, const Contexto& c)
{
    QString detalle;
    if (!ConectaBase(db, c.archivoBase, SiFalta::Fallar, &detalle))
        throw ErrorCli(kMensajeErrorConexion + QStringLiteral(": ") + detalle);
}

int ComandoInit(Contexto& c, const QStringList& args)
{
    Opciones(args, {}, {});
    exigirNuevo(c);
    Database db;
    crear(db, c);
    c.salida << "Base de datos creada: " << c.archivoBase << '\n';
    return 0;
}

int ComandoUpgrade(Contexto& c, const QStringList& args)
{
    Opciones(args, {}, {});
    Database db;
    Conectar(db, c);
    c.salida << "Base de datos actualizada: " << c.archivoBase << '\n';
    return 0;
}

int ComandoSql(Contexto& c, const QStringList& args)
{
    if (args.size() != 1) throw ErrorCli(QStringLiteral("Uso: sql \"SELECT …\""));
    Database db;
    // A read-only connection: a statement that would write is refused by the engine itself.
    db.abrir(c.archivoBase, true);
    QSqlQuery q = AbrirConsulta(db, args.first());
    ImprimirConsulta(c.salida, q);
    return 0;
}

int ComandoDemo(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("vacas"), QStringLiteral("anios"), QStringLiteral("semilla"),
                            QStringLiteral("hasta")},
                     {});
    OpcionesDemo op;
    op.vacas = o.entero(QStringLiteral("vacas"), 300, 1, 100000);
    op.anios = o.entero(QStringLiteral("anios"), 2, 1, 50);
    op.semilla = static_cast<quint64>(o.entero(QStringLiteral("semilla"), 1, 0, 2147483647));
    op.hasta = o.fecha(QStringLiteral("hasta"), QDate::currentDate());
    exigirNuevo(c);
    {
        Database db;
        crear(db, c);
        try {
            LlenarTamboDemo(db, op);
        } catch (...) {
            db.cerrar();
            for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(c.archivoBase + s);
            throw;
        }
    }
    c.salida << "Tambo de demostración creado: " << c.archivoBase << '\n';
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
    const int enTratamiento = VacasEnTratamiento(db, fecha);
    const int nuevos = NuevosCasos(db, fecha.addDays(1), fecha.addDays(15), b14).size();
    const int descontar = DescontarSanas(db, fecha.addDays(1), b14);
    ImprimirFila(c.salida, {QStringLiteral("VacasEnTratamiento"), QStringLiteral("NuevosCasos"),
                            QStringLiteral("DescontarSanas")});
    ImprimirFila(c.salida, {QString::number(enTratamiento), QString::number(nuevos), QString::number(descontar)});
    return 0;
}

int ComandoBackup(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("salida")}, {});
    const QString salida = o.texto(QStringLiteral("salida"));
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
    Database db;
    Conectar(db, c);
    if (const std::optional<QString> error = RestaurarCopiaSeguridad(db, c.archivoBase, archivo)) throw ErrorCli(*error);
    c.salida << "Copia de seguridad recuperada.\n";
    return 0;
}

} // namespace ubrenova::cli
