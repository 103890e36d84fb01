// Restoring a backup archive over the live database.
#include "maintenance/CopiaSeguridad.h"

#include "data/AvisosServidor.h"
#include "data/CandadoBase.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/EsquemaVigente.h"
#include "data/SavedQueries.h"
#include "data/SinEscritura.h"
#include "maintenance/ArchivoZip.h"
#include "maintenance/CarpetaTrabajo.h"
#include "maintenance/MensajesEscritura.h"
#include "maintenance/Migracion.h"
#include "maintenance/SqliteDirecto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <filesystem>

namespace ubrenova {

namespace {

using Modo = SqliteDirecto::Modo;

constexpr qint64 kMargen = qint64(1) << 20;
const QString kParaRecuperar = QStringLiteral("recuperar la copia de seguridad");
const QString kMensajeBaseOcupada = QStringLiteral(
    "Otro programa está escribiendo en la base de datos; vuelva a intentarlo en unos momentos.");

QString carpetaDe(const QString& archivo)
{
    return QFileInfo(archivo).absolutePath();
}

// A file with the files the engine may keep beside it.
void borrarConCompaneros(const QString& archivo)
{
    for (const QString& sufijo :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(archivo + sufijo);
}

// A new, empty database file with the live file's mode, before anything is written into it: a
// copy of the farm is no more open than the farm, and the restored farm keeps the live file's mode.
void crearConModoDe(const QString& nuevo, const QString& base)
{
    QFile f(nuevo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::permissions(base)))
        throw DbError(MensajeNoSeEscribio(nuevo, f.errorString()));
}

void renombrar(const QString& origen, const QString& destino)
{
    std::error_code e;
    std::filesystem::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData(), e);
    if (e)
        throw DbError(QStringLiteral("No se pudo reemplazar %1: %2")
                          .arg(QDir::toNativeSeparators(destino), QString::fromLocal8Bit(e.message())));
}

// On the temporary copy, a failure to write is the disk's (or the system's); any other failure
// says the archive's content is no farm database.
[[noreturn]] void fallaEnCopia(const SqliteDirecto& c, int codigo, const QString& archivo)
{
    const int clase = codigo & 0xff;
    if (clase == SQLITE_FULL || clase == SQLITE_CANTOPEN ||
        (clase == SQLITE_IOERR && codigo != SQLITE_IOERR_SHORT_READ))
        throw DbError(MensajeEscrituraSqlite(c.h(), codigo, archivo));
    throw DbError(kCopiaNoRestaurable);
}

// Sound pages, then no object the program does not own: triggers (they would run on the program's
// own writes, and travel on in the next backup) and tables or indexes under the names of the saved
// queries (they would stand in for them in every report). Views are the upgrade's to replace.
void limpiarCopia(const QString& copia)
{
    SqliteDirecto c;
    int rc = c.abrir(copia, Modo::Ajeno);
    if (rc != SQLITE_OK) fallaEnCopia(c, rc, copia);
    if (c.texto("PRAGMA integrity_check(1)", &rc) != QStringLiteral("ok")) {
        if (rc != SQLITE_OK) fallaEnCopia(c, rc, copia);
        throw DbError(kCopiaNoRestaurable);
    }
    QStringList consultas;
    for (const VistaGuardada& v :
         {vistas::vProtocolos(QStringLiteral(".")), vistas::vMastitis(), vistas::vDescartes(),
          vistas::vHistorial(), vistas::vHistorial14(), vistas::vConsumos()})
        consultas << v.nombre.toLower();
    QList<QByteArray> borrar;
    const QList<QStringList> objetos =
        c.filas("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'table', 'index')", &rc);
    if (rc != SQLITE_OK) fallaEnCopia(c, rc, copia);
    for (const QStringList& o : objetos) {
        if (o.at(0) != QStringLiteral("trigger") && !consultas.contains(o.at(1).toLower())) continue;
        // A name read from the file is quoted as an identifier, never spliced in as SQL.
        QString nombre = o.at(1);
        nombre.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        borrar << (QStringLiteral("DROP %1 IF EXISTS \"%2\"").arg(o.at(0).toUpper(), nombre)).toUtf8();
    }
    if (!borrar.isEmpty()) {
        rc = c.ejecutar("BEGIN IMMEDIATE");
        for (const QByteArray& sql : borrar)
            if (rc == SQLITE_OK) rc = c.ejecutar(sql.constData());
        if (rc == SQLITE_OK) rc = c.ejecutar("COMMIT");
        if (rc != SQLITE_OK) {
            c.ejecutar("ROLLBACK");
            fallaEnCopia(c, rc, copia);
        }
    }
    rc = c.cerrar();
    if (rc != SQLITE_OK) fallaEnCopia(c, rc, copia);
}

// Brought to the current schema as any opening does (an older backup is a legitimate one), then it
// must hold all of it.
void actualizarCopia(const QString& copia)
{
    Database db;
    QString detalle;
    if (!ConectaBase(db, copia, SiFalta::Fallar, &detalle)) {
        if (detalle.contains(QStringLiteral("database or disk is full")))
            throw DbError(MensajeSinEspacio(copia));
        if (detalle.contains(QStringLiteral("disk I/O error")))
            throw DbError(MensajeNoSeEscribio(copia, detalle));
        throw DbError(kCopiaNoRestaurable);
    }
    try {
        if (!FaltasDeEsquema(db).isEmpty()) throw DbError(kCopiaNoRestaurable);
        if (ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"))
                .toInt())
            throw DbError(kCopiaNoRestaurable);
    } catch (const DbError&) {
        throw DbError(kCopiaNoRestaurable);
    }
}

// A database in write-ahead-log mode cannot change its page layout, and the engine's backup
// needs the same layout on both sides: the copy takes the live one's page size.
void igualarPaginas(const QString& copia, qint64 pagina, int reservados)
{
    if (pagina < 512 || pagina > 65536 || (pagina & (pagina - 1)) != 0)
        throw DbError(QStringLiteral("Tamaño de página inesperado en la base de datos: %1").arg(pagina));
    SqliteDirecto c;
    int rc = c.abrir(copia, Modo::Existente);
    if (rc == SQLITE_OK) rc = c.ejecutar("PRAGMA journal_mode = DELETE");
    if (rc != SQLITE_OK) fallaEnCopia(c, rc, copia);
    if (c.bytesReservados() != reservados) throw DbError(kCopiaNoRestaurable);
    if (c.entero("PRAGMA page_size") == pagina) return;
    rc = c.ejecutar(QByteArray("PRAGMA page_size = " + QByteArray::number(pagina)).constData());
    if (rc == SQLITE_OK) rc = c.ejecutar("VACUUM");
    if (rc == SQLITE_OK && c.entero("PRAGMA page_size") != pagina) rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) fallaEnCopia(c, rc, copia);
}

// The live content, consistent and with what its write-ahead log holds, into "<base>.bak": written
// under another name and renamed into place, so an earlier safety copy stays whole until then.
// False when the live content cannot be read (a damaged file); nothing was changed then.
bool guardarSeguridad(const SqliteDirecto& vivo, const QString& base)
{
    const QString bak = base + QStringLiteral(".bak");
    const QString nuevo = bak + QStringLiteral(".nuevo");
    borrarConCompaneros(nuevo);
    crearConModoDe(nuevo, base);
    SqliteDirecto copia;
    int rc = copia.abrir(nuevo, Modo::Nuevo);
    if (rc == SQLITE_OK) rc = CopiarBase(vivo, copia);
    // A single file, readable without the log files of write-ahead mode.
    if (rc == SQLITE_OK) rc = copia.ejecutar("PRAGMA journal_mode = DELETE");
    if (rc != SQLITE_OK) {
        const QString mensaje = MensajeEscrituraSqlite(copia.h(), rc, bak);
        copia.cerrar();
        borrarConCompaneros(nuevo);
        if (ContenidoDanado(rc)) return false;
        throw DbError(mensaje);
    }
    rc = copia.cerrar();
    if (rc != SQLITE_OK) {
        borrarConCompaneros(nuevo);
        throw DbError(MensajeNoSeEscribio(bak, QString::fromUtf8(sqlite3_errstr(rc))));
    }
    // Logs left beside an earlier safety copy would be read into the new one.
    for (const QString& sufijo : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(bak + sufijo);
    try {
        renombrar(nuevo, bak);
    } catch (const DbError&) {
        borrarConCompaneros(nuevo);
        throw;
    }
    return true;
}

// The checked copy's content written into the live database through the engine: one transaction,
// seen by every connection open on the file. False when the live content turns out to be damaged
// (nothing was changed then).
bool reemplazarContenido(SqliteDirecto& vivo, const QString& copia, const QString& base)
{
    int rc = SQLITE_OK;
    const qint64 pagina = vivo.entero("PRAGMA page_size", &rc);
    const qint64 paginas = rc == SQLITE_OK ? vivo.entero("PRAGMA page_count", &rc) : 0;
    if (rc != SQLITE_OK) {
        if (ContenidoDanado(rc)) return false;
        throw DbError(MensajeEscrituraSqlite(vivo.h(), rc, base));
    }
    igualarPaginas(copia, pagina, vivo.bytesReservados());
    SqliteDirecto origen;
    rc = origen.abrir(copia, Modo::Existente);
    if (rc != SQLITE_OK) fallaEnCopia(origen, rc, copia);
    // The live database already holds exactly this (the same archive restored again): nothing is
    // changed, and the safety copy keeps what was there before the first restore.
    const QByteArray actual = vivo.huella();
    if (!actual.isEmpty() && actual == origen.huella()) return true;

    // The safety copy, the new content passing through the write-ahead log, and the file's growth.
    const qint64 tamCopia = QFileInfo(copia).size();
    const qint64 necesarios = pagina * paginas + tamCopia + tamCopia / 64 +
                              qMax<qint64>(0, tamCopia - QFileInfo(base).size()) + kMargen;
    ExigirEspacio(carpetaDe(base), necesarios, kParaRecuperar);

    if (!guardarSeguridad(vivo, base)) return false;
    rc = CopiarBase(origen, vivo);
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw DbError(kMensajeBaseOcupada);
        throw DbError(MensajeEscrituraSqlite(vivo.h(), rc, base));
    }
    vivo.ejecutar("PRAGMA wal_checkpoint(PASSIVE)");
    return true;
}

// A live file that is no database at all: no connection can be using it, so it is moved aside as
// the safety copy (with the logs that belong to it: left beside the new file, a log would be
// replayed into it) and a complete copy of the checked database takes its place.
void reemplazarArchivoDanado(Database& db, const QString& copia, const QString& base)
{
    db.cerrar();
    const QString bak = base + QStringLiteral(".bak");
    const QString recuperada = base + QStringLiteral(".recuperada");
    borrarConCompaneros(recuperada);
    ExigirEspacio(carpetaDe(base), QFileInfo(copia).size() + kMargen, kParaRecuperar);
    {
        SqliteDirecto origen, destino;
        int rc = origen.abrir(copia, Modo::Existente);
        if (rc != SQLITE_OK) fallaEnCopia(origen, rc, copia);
        crearConModoDe(recuperada, base);
        rc = destino.abrir(recuperada, Modo::Nuevo);
        if (rc == SQLITE_OK) rc = CopiarBase(origen, destino);
        if (rc == SQLITE_OK) rc = destino.cerrar();
        if (rc != SQLITE_OK) {
            const QString mensaje = MensajeEscrituraSqlite(destino.h(), rc, base);
            destino.cerrar();
            borrarConCompaneros(recuperada);
            throw DbError(mensaje);
        }
    }
    const QStringList companeros = {QStringLiteral("-wal"), QStringLiteral("-journal"),
                                    QStringLiteral("-shm")};
    for (const QString& sufijo : companeros)
        QFile::remove(bak + sufijo);
    QStringList movidos;
    try {
        renombrar(base, bak);
        movidos << QString();
        for (const QString& sufijo : companeros) {
            if (!QFileInfo::exists(base + sufijo)) continue;
            renombrar(base + sufijo, bak + sufijo);
            movidos << sufijo;
        }
        renombrar(recuperada, base);
    } catch (const DbError&) {
        for (const QString& sufijo : movidos) {
            std::error_code e;
            std::filesystem::rename(QFile::encodeName(bak + sufijo).constData(),
                                    QFile::encodeName(base + sufijo).constData(), e);
        }
        borrarConCompaneros(recuperada);
        throw;
    }
}

// The checked copy's rows, and only them, in a farm file built as this version builds a new one:
// constraints, indexes or tables added to the archive's schema (a unique index or a check that
// would refuse the farm's next case or cow) stay behind. Rows the program's own schema cannot
// take make the archive one that cannot be restored.
void reconstruir(const QString& copia, const QString& reconstruida)
{
    try {
        Database origen;
        origen.abrir(copia);
        CopiarTamboA(origen, reconstruida, false);
        CarpetaTrabajo::SoloDelUsuario(reconstruida);
    } catch (const DbError& e) {
        const QString m = e.mensaje();
        if (m.contains(QStringLiteral("database or disk is full")) ||
            !MotivoSinEscritura(QFileInfo(reconstruida).absolutePath()).isEmpty())
            throw DbError(MensajeSinEspacio(reconstruida));
        if (m.contains(QStringLiteral("disk I/O error")) || m.contains(QStringLiteral("unable to open")))
            throw DbError(MensajeNoSeEscribio(reconstruida, m));
        throw DbError(kCopiaEstructuraAjena);
    }
}

// Whether the checked copy's tables and indexes are defined exactly as this version defines them.
bool esquemaPropio(const QString& copia)
{
    Database db;
    db.abrir(copia, true);
    return DefinicionesDe(db) == DefinicionesVigentes();
}

// The archive's database, checked, cleaned, brought to the current schema and rebuilt on the
// program's own: returns the file that holds it, in the work folder `tmp`.
QString prepararCopia(const QString& archivo, const CarpetaTrabajo& tmp)
{
    const QString copia = tmp.filePath(QStringLiteral("archivo.db"));
    ExtraerBaseDeCopia(archivo, copia);
    limpiarCopia(copia);
    actualizarCopia(copia);
    if (esquemaPropio(copia)) return copia;
    const QString reconstruida = tmp.filePath(kEntradaCopia);
    reconstruir(copia, reconstruida);
    borrarConCompaneros(copia);
    return reconstruida;
}

// On a server the checked copy's farm replaces the one there in a single transaction: every PC
// connected goes on with the restored farm, and a failure leaves the server's farm as it was.
void restaurarEnServidor(const QString& direccion, const QString& archivo)
{
    CarpetaTrabajo tmp;
    if (!tmp.isValid()) throw DbError(MensajeNoSeEscribio(QDir::tempPath(), tmp.errorString()));
    const QString copia = prepararCopia(archivo, tmp);
    Database origen;
    try {
        origen.abrir(copia);
    } catch (const DbError&) {
        throw DbError(kCopiaNoRestaurable);
    }
    CopiarTamboA(origen, direccion, true);
}

// The server's farm as it is, kept before a restore replaces it (as a file's restore keeps ".bak").
void resguardarServidor(const Database& db, const QString& direccion, const QString& carpeta)
{
    Database propia;
    if (!db.abierta()) {
        try {
            propia.abrir(direccion);
        } catch (const DbError&) {
            return; // nothing readable to keep: the restore is what mends it
        }
    }
    const Database& vivo = db.abierta() ? db : propia;
    if (SinTablas(vivo)) return;
    const QString destino = QDir(carpeta).filePath(kCopiaAntesDeRecuperar);
    try {
        CrearCopiaSeguridad(vivo, destino);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("No se pudo guardar la copia del tambo actual en %1 (%2). El tambo no "
                                     "se recuperó.")
                          .arg(QDir::toNativeSeparators(destino), e.mensaje()));
    }
}

void restaurar(Database& db, const QString& base, const QString& archivo)
{
    TurnoCopias turno(base);
    if (!turno.esperar(kEsperaTurnoCopias)) throw DbError(kMensajeCopiaEnCurso);
    CandadoEnUso enUso(base);
    if (!enUso.tomar()) throw DbError(kMensajeBaseAbierta);
    if (!QFileInfo(base).isFile()) throw DbError(kCopiaNoRestaurable);

    CarpetaTrabajo tmp;
    if (!tmp.isValid()) throw DbError(MensajeNoSeEscribio(QDir::tempPath(), tmp.errorString()));
    const QString copia = prepararCopia(archivo, tmp);

    if (!TieneCabeceraDeBase(base)) return reemplazarArchivoDanado(db, copia, base);
    SqliteDirecto vivo;
    const int rc = vivo.abrir(base, Modo::Existente);
    if (rc == SQLITE_OK && reemplazarContenido(vivo, copia, base)) return;
    if (rc != SQLITE_OK && !ContenidoDanado(rc))
        throw DbError(QStringLiteral("No se pudo abrir la base de datos %1: %2")
                          .arg(QDir::toNativeSeparators(base), QString::fromUtf8(sqlite3_errstr(rc))));
    vivo.cerrar();
    reemplazarArchivoDanado(db, copia, base);
}

} // namespace

std::optional<QString> RestaurarCopiaSeguridad(Database& db, const QString& archivoBase,
                                               const QString& archivo, const QString& carpetaResguardo)
{
    if (EsDireccionServidor(archivoBase)) {
        std::optional<QString> error;
        try {
            if (!carpetaResguardo.isEmpty()) resguardarServidor(db, archivoBase, carpetaResguardo);
            restaurarEnServidor(archivoBase, archivo);
        } catch (const DbError& e) {
            error = e.mensaje();
        }
        QString detalle;
        if (!db.abierta() && !ConectaBase(db, archivoBase, SiFalta::Fallar, &detalle) && !error)
            error = kMensajeErrorConexion;
        // Told from this connection, whose own notices this PC ignores: only the others hear it.
        if (!error && db.abierta()) {
            try {
                EjecutarConsulta(db, kSqlNativo + QStringLiteral("NOTIFY ") + kCanalCambios +
                                         QStringLiteral(", '") + kAvisoRecuperado + QLatin1Char('\''));
            } catch (const DbError& e) {
                qWarning("%s", qPrintable(e.mensaje()));
            }
        }
        return error;
    }
    // Through a link, the file itself: its lock, its safety copy and its logs are beside it.
    const QString base = ArchivoReal(archivoBase);
    std::optional<QString> error;
    try {
        restaurar(db, base, archivo);
    } catch (const DbError& e) {
        error = e.mensaje();
    }
    if (!db.abierta() && TieneCabeceraDeBase(base)) {
        QString detalle;
        if (!ConectaBase(db, base, SiFalta::Fallar, &detalle) && !error) error = kMensajeErrorConexion;
    }
    return error;
}

} // namespace ubrenova
