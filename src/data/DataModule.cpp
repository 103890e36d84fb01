#include "data/DataModule.h"

#include "data/CarpetaPrivada.h"
#include "data/Conexion.h"
#include "data/Database.h"
#include "data/Dialecto.h"
#include "data/EsquemaVigente.h"
#include "data/Estado.h"
#include "data/Schema.h"
#include "data/SinEscritura.h"
#include "data/Upgrade.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>

namespace ubrenova {

namespace {

const QStringList kCompaneros = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                 QStringLiteral("-journal")};

void borrarConCompaneros(const QString& archivo)
{
    for (const QString& sufijo : kCompaneros)
        QFile::remove(archivo + sufijo);
}

// What a creation killed before its rename left beside the file: old enough that no creation
// can still be working on it.
void borrarCreacionesAbandonadas(const QString& archivo)
{
    const QFileInfo f(archivo);
    const QDir carpeta = f.absoluteDir();
    for (const QFileInfo& resto :
         carpeta.entryInfoList({f.fileName() + QStringLiteral(".nuevo-*")}, QDir::Files | QDir::Hidden))
        if (resto.lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
            QFile::remove(resto.absoluteFilePath());
}

// The tables every farm file has had since its first version; a file without them is not a farm
// and is left exactly as it was (no upgrade step writes into it).
void exigirTablasDelTambo(const Database& db)
{
    const QList<ObjetoDeBase> objetos = ObjetosDeBase(db);
    for (const char* t : {"Mastitis", "RPs", "Productos", "Tratamientos", "Protocolos",
                          "TratamientosXProtocolo", "ProtocolosXMastitis", "Estado"})
        if (std::none_of(objetos.cbegin(), objetos.cend(), [&](const ObjetoDeBase& o) {
                return o.tipo == QStringLiteral("table") &&
                       o.nombre.compare(QString::fromLatin1(t), Qt::CaseInsensitive) == 0;
            }))
            throw DbError(
                QStringLiteral("El archivo %1 no es una base de datos de UbreNova (falta la tabla %2)")
                    .arg(db.archivo(), QString::fromLatin1(t)));
}

// Several PCs may open a server database at once: one at a time creates or upgrades its schema
// (the others wait, then find it current).
class TurnoEsquema
{
public:
    explicit TurnoEsquema(const Database& db) : db_(db)
    {
        EjecutarConsulta(db_, kSqlNativo +
                                  QStringLiteral("SELECT pg_advisory_lock(hashtext('ubrenova-esquema'))"));
    }
    ~TurnoEsquema()
    {
        try {
            EjecutarConsulta(
                db_, kSqlNativo + QStringLiteral("SELECT pg_advisory_unlock(hashtext('ubrenova-esquema'))"));
        } catch (const DbError&) {
        }
    }
    TurnoEsquema(const TurnoEsquema&) = delete;
    TurnoEsquema& operator=(const TurnoEsquema&) = delete;

private:
    const Database& db_;
};

// The digest the functions were last made from, as the server keeps it.
const QString kHuellaFuncionesHecha =
    QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = 'ubr_huella_funciones' AND pronamespace = "
                   "current_schema()::regnamespace");

// The digest of the texts of the functions the translated statements call.
QString huellaFunciones()
{
    static const QString h =
        QString::fromLatin1(QCryptographicHash::hash(FuncionesServidor().join(QLatin1Char('\n')).toUtf8(),
                                                     QCryptographicHash::Sha256)
                                .toHex());
    return h;
}

// The functions the translated statements call are made once per version of their texts (a digest
// kept in a function of its own): a connection that finds them current writes nothing, so it
// opens even when the server's disk is full.
void prepararServidor(const Database& db)
{
    const QStringList funciones = FuncionesServidor();
    const QString huella = huellaFunciones();
    const QString hecha = ValorUnico(db, kSqlNativo + kHuellaFuncionesHecha).toString();
    if (hecha.contains(huella)) return;
    Transaccion tx(db);
    for (const QString& sql : funciones)
        EjecutarConsulta(db, kSqlNativo + sql);
    // The digest is hexadecimal, the program's own.
    EjecutarConsulta(db,
                     kSqlNativo + QStringLiteral("CREATE OR REPLACE FUNCTION ubr_huella_funciones() RETURNS "
                                                 "text LANGUAGE sql IMMUTABLE AS $$SELECT '%1'::text$$")
                                      .arg(huella));
    tx.confirmar();
}

// A server database: the farm's tables are created in it on the first connection (the farm's
// administrator only creates the role and the empty database).
void conectarServidor(Database& db, const QString& direccion, SiFalta siFalta,
                      const std::function<void(Database&)>& llenar = {}, bool exigirVacia = false)
{
    db.abrir(direccion);
    if (!exigirVacia) {
        // A read-only account writes nothing, not even the schema's helpers: a writer set them up.
        // A farm that a writer left complete and current is taken as it is, without the schema's
        // turn: seen in two looks at the catalogue.
        QSqlQuery q = AbrirConsulta(
            db, db.dialecto().propia(
                    QStringLiteral("SELECT (%1), (%2 LIMIT 1), to_regclass('%3') IS NULL")
                        .arg(CondicionSoloLecturaServidor(), kHuellaFuncionesHecha, kMarcaIncompleto)));
        q.next();
        const bool soloLectura = q.value(0).toBool();
        const bool funcionesAlDia = q.value(1).toString().contains(huellaFunciones());
        const bool completo = q.value(2).toBool();
        q.finish();
        if (soloLectura) {
            exigirTablasDelTambo(db);
            return;
        }
        if (funcionesAlDia && completo && EsquemaAlDia(db, QLocale().decimalPoint())) return;
    }
    TurnoEsquema turno(db);
    prepararServidor(db);
    // Whoever was making the farm here died before it was complete (the turn is ours, so nobody
    // is making it now): back to the empty database it was.
    if (TamboIncompleto(db)) QuitarTamboDelServidor(db);
    const bool vacia = SinTablas(db);
    if (exigirVacia && !vacia)
        throw DbError(QStringLiteral("La base de datos %1 ya contiene un tambo").arg(db.archivo()));
    if (vacia) {
        if (siFalta == SiFalta::Fallar)
            throw DbError(QStringLiteral("La base de datos %1 del servidor no contiene ningún tambo")
                              .arg(db.archivo()));
        // The server's schema changes commit one by one: the farm is marked unfinished until its
        // tables and rows are all there, so one killed meanwhile is never taken for a farm.
        EjecutarConsulta(db,
                         kSqlNativo + QStringLiteral("CREATE SEQUENCE IF NOT EXISTS ") + kMarcaIncompleto);
        CrearArchivoInicial(db);
    }
    exigirTablasDelTambo(db);
    ActualizarEsquema(db, QLocale().decimalPoint());
    if (vacia && llenar) llenar(db);
    if (vacia)
        EjecutarConsulta(db, kSqlNativo + QStringLiteral("DROP SEQUENCE IF EXISTS ") + kMarcaIncompleto);
    if (vacia && llenar) ActualizarEstadisticas(db);
}

} // namespace

bool TamboIncompleto(const Database& db)
{
    return db.dialecto().quedoMarca(db, kMarcaIncompleto);
}

void QuitarTamboDelServidor(const Database& db)
{
    const auto ident = [](QString n) {
        return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    Transaccion tx(db);
    const QList<ObjetoDeBase> objetos = ObjetosDeBase(db);
    for (const ObjetoDeBase& o : objetos)
        if (o.tipo == QStringLiteral("view") && VistasVigentes().contains(o.nombre, Qt::CaseInsensitive))
            EjecutarConsulta(db, kSqlNativo +
                                     QStringLiteral("DROP VIEW IF EXISTS %1 CASCADE").arg(ident(o.nombre)));
    for (const ObjetoDeBase& o : objetos)
        if (o.tipo == QStringLiteral("table") && TablasVigentes().contains(o.nombre, Qt::CaseInsensitive))
            EjecutarConsulta(db, kSqlNativo +
                                     QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(ident(o.nombre)));
    EjecutarConsulta(db, kSqlNativo + QStringLiteral("DROP SEQUENCE IF EXISTS ") + kMarcaIncompleto);
    tx.confirmar();
}

bool BaseVacia(const QString& archivo)
{
    if (EsDireccionServidor(archivo)) {
        try {
            Database db;
            db.abrir(archivo, true);
            return SinTablas(db);
        } catch (const DbError&) {
            return false;
        }
    }
    const QFileInfo f(archivo);
    if (!f.exists() || f.isDir()) return false;
    if (f.size() == 0) return true;
    try {
        Database db;
        db.abrir(archivo, true);
        return SinTablas(db);
    } catch (const DbError&) {
        return false; // not a database at all: not ours to throw away
    }
}

namespace {
void crearArchivoNuevo(const QString& archivo, const std::function<void(Database&)>& llenar);
} // namespace

void CrearBaseNueva(const QString& archivo, const std::function<void(Database&)>& llenar)
{
    if (EsDireccionServidor(archivo)) {
        Database db;
        conectarServidor(db, archivo, SiFalta::Crear, llenar, true);
        return;
    }
    if (!CrearCarpetaPrivada(QFileInfo(archivo).absolutePath()))
        throw DbError(QStringLiteral("No se pudo crear la carpeta de %1").arg(archivo));
    try {
        crearArchivoNuevo(archivo, llenar);
    } catch (const DbError&) {
        // Said as what happened where, not as the engine's words.
        const QString motivo = MotivoSinEscritura(QFileInfo(archivo).absolutePath());
        if (motivo.isEmpty()) throw;
        throw DbError(motivo + QStringLiteral(": no se pudo crear la base de datos %1.").arg(archivo));
    }
}

namespace {

void crearArchivoNuevo(const QString& archivo, const std::function<void(Database&)>& llenar)
{
    borrarCreacionesAbandonadas(archivo);
    // Built whole under a name of its own; whoever looks at `archivo` sees nothing or a complete farm.
    const QString temporal =
        archivo + QStringLiteral(".nuevo-") + QString::number(QRandomGenerator::global()->generate64(), 16);
    try {
        {
            Database db;
            db.crear(temporal);
            CrearArchivoInicial(db);
            ActualizarEsquema(db, QLocale().decimalPoint());
            if (llenar) llenar(db);
        } // closing the last connection folds the write-ahead log into the file
        if (QFileInfo::exists(archivo) && !BaseVacia(archivo))
            throw DbError(QStringLiteral("El archivo ya existe: %1").arg(archivo));
        borrarConCompaneros(archivo);
        std::error_code e;
        std::filesystem::rename(QFile::encodeName(temporal).constData(),
                                QFile::encodeName(archivo).constData(), e);
        if (e)
            throw DbError(
                QStringLiteral("No se pudo crear %1: %2").arg(archivo, QString::fromLocal8Bit(e.message())));
    } catch (...) {
        borrarConCompaneros(temporal);
        throw;
    }
}

} // namespace

bool SoloLecturaEnServidor(const Database& db)
{
    return db.dialecto().tablasSoloLectura(db);
}

bool ConectaBase(Database& db, const QString& archivo, SiFalta siFalta, QString* detalle)
{
    try {
        if (EsDireccionServidor(archivo)) {
            conectarServidor(db, archivo, siFalta);
            LeerEstado(db);
            return true;
        }
        if (QFileInfo(archivo).isDir())
            throw DbError(
                QStringLiteral("%1 es una carpeta, no el archivo de la base de datos").arg(archivo));
        const QFileInfo info(archivo);
        const QString separador = QLocale().decimalPoint();
        const QString vacia =
            QStringLiteral("El archivo %1 está vacío: no contiene ningún tambo").arg(archivo);
        // Opens the file and brings it to the current schema; false when it holds no table at all (a
        // creation killed before it finished), which counts as a missing file.
        const auto abrirAlDia = [&]() {
            const CompanerosNuevos companeros(archivo);
            try {
                db.abrir(archivo);
                // A farm as this version's upgrade left it is taken as it is, after one look at its
                // catalogue; any other goes through every step.
                if (EsquemaAlDia(db, separador)) return true;
                if (SinTablas(db)) {
                    db.cerrar();
                    return false;
                }
                exigirTablasDelTambo(db);
                ActualizarEsquema(db, separador);
            } catch (const DbError&) {
                // A farm on a read-only medium or a full disk is still read: opened for reading only,
                // and every write says why it cannot be done.
                const QString motivo = MotivoSinEscritura(QFileInfo(archivo).absolutePath());
                if (motivo.isEmpty()) throw;
                db.cerrar();
                // The empty files the engine managed to create beside it before it failed.
                companeros.quitarVacios();
                db.abrirSinEscritura(archivo, motivo);
                if (SinTablas(db)) throw DbError(vacia);
                exigirTablasDelTambo(db);
                if (!EsquemaAlDia(db, separador) && !FaltasDeEsquema(db).isEmpty())
                    throw DbError(motivo + QStringLiteral(": la base de datos %1 es de una versión anterior "
                                                          "del programa y no se puede actualizar allí.")
                                               .arg(archivo));
            }
            return true;
        };
        if (!info.exists() || info.size() == 0 || !abrirAlDia()) {
            if (siFalta == SiFalta::Fallar)
                throw DbError(info.exists() ? vacia
                                            : QStringLiteral("No se encontró el archivo %1").arg(archivo));
            CrearBaseNueva(archivo);
            if (!abrirAlDia()) throw DbError(vacia);
        }
        LeerEstado(db);
        return true;
    } catch (const DbError& e) {
        if (detalle) *detalle = e.mensaje();
        db.cerrar();
        return false;
    }
}

QString CarpetaInstalacion(const QString& carpetaPrograma)
{
    // The same executable runs from the build folder, from an unpacked copy and from a package:
    // its place decides. Only an installed layout has a bin folder beside share/ubrenova.
    const QDir programa(carpetaPrograma);
    if (programa.dirName() != QStringLiteral("bin")) return {};
    const QFileInfo compartida(programa.absoluteFilePath(QStringLiteral("../share/ubrenova")));
    return compartida.isDir() ? QDir::cleanPath(compartida.absoluteFilePath()) : QString();
}

QString UbicacionManual(const QString& carpetaPrograma)
{
    const QString instalacion = CarpetaInstalacion(carpetaPrograma);
    return QDir(instalacion.isEmpty() ? carpetaPrograma : instalacion)
        .absoluteFilePath(QStringLiteral("Manual_UbreNova.pdf"));
}

QString CarpetaBaseDeDatos(const QString& carpetaPrograma)
{
    const QString env = qEnvironmentVariable("UBRENOVA_DB_DIR");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    // An installed program cannot write beside itself, and each user keeps a farm of their own.
    if (!CarpetaInstalacion(carpetaPrograma).isEmpty()) {
        const QString datos = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // The user's farm is the user's alone: a data folder an earlier version left open to
        // everyone is closed (a new one is made private when the farm is created).
        if (QFileInfo(datos).isDir()) CarpetaPropiaDelUsuario(datos);
        return QDir(datos).absoluteFilePath(QStringLiteral("db"));
    }
    return QDir(carpetaPrograma).absoluteFilePath(QStringLiteral("db"));
}

QString ReglaCarpetaBase()
{
    return QStringLiteral(
        "  ubrenova.db en la carpeta que indique la variable UBRENOVA_DB_DIR; si no, el programa\n"
        "  instalado usa la carpeta de datos de cada usuario (~/.local/share/UbreNova/db) y una copia\n"
        "  que corre desde su propia carpeta usa db/ junto al programa.\n");
}

QString ArchivoBaseDeDatos(const QString& carpetaPrograma)
{
    return QDir(CarpetaBaseDeDatos(carpetaPrograma)).absoluteFilePath(kNombreArchivoBase);
}

} // namespace ubrenova
