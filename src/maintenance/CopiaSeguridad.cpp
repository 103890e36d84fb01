#include "maintenance/CopiaSeguridad.h"

#include "data/ArchivoSalida.h"
#include "data/CandadoBase.h"
#include "data/Database.h"
#include "maintenance/ArchivoZip.h"
#include "maintenance/CarpetaTrabajo.h"
#include "maintenance/MensajesEscritura.h"
#include "maintenance/Migracion.h"
#include "maintenance/SqliteDirecto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDriver>
#include <QTemporaryFile>

#include <sqlite3.h>

namespace ubrenova {

namespace {

sqlite3* manejador(const Database& db)
{
    const QVariant h = db.conexion().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("Conexión sin acceso al motor"));
    return *static_cast<sqlite3* const*>(h.constData());
}

// The open database, page by page (what its write-ahead log holds included), into a new single
// file with no journal beside it.
void copiaConsistente(const Database& db, const QString& destino)
{
    // Created empty for its user alone; the engine takes an empty file as a new database.
    QFile nuevo(destino);
    if (!nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw DbError(MensajeNoSeEscribio(destino, nuevo.errorString()));
    nuevo.close();
    sqlite3* copia = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(destino).constData(), &copia,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(copia, "main", manejador(db), "main");
        if (!b) {
            rc = sqlite3_errcode(copia);
        } else {
            rc = sqlite3_backup_step(b, -1);
            const int fin = sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? fin : rc;
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(copia, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    const QString error = rc == SQLITE_OK ? QString() : MensajeEscrituraSqlite(copia, rc, destino);
    const int cierre = sqlite3_close(copia);
    if (rc != SQLITE_OK) throw DbError(error);
    if (cierre != SQLITE_OK)
        throw DbError(MensajeNoSeEscribio(destino, QString::fromUtf8(sqlite3_errstr(cierre))));
}

// A farm on a server, read from one snapshot into a new database file, the same a backup of a
// file holds: a single file with no journal beside it.
void copiaDelServidor(const Database& db, const QString& destino)
{
    CopiarTamboA(db, destino, false);
    CarpetaTrabajo::SoloDelUsuario(destino);
    SqliteDirecto copia;
    int rc = copia.abrir(destino, SqliteDirecto::Modo::Existente);
    if (rc == SQLITE_OK) rc = copia.ejecutar("PRAGMA journal_mode=DELETE");
    const QString error = rc == SQLITE_OK ? QString() : MensajeEscrituraSqlite(copia.h(), rc, destino);
    const int cierre = copia.cerrar();
    if (rc != SQLITE_OK) throw DbError(error);
    if (cierre != SQLITE_OK)
        throw DbError(MensajeNoSeEscribio(destino, QString::fromUtf8(sqlite3_errstr(cierre))));
}

} // namespace

void CrearCopiaSeguridad(const Database& db, const QString& destino)
{
    if (!db.abierta()) throw DbError(QStringLiteral("La base de datos no está abierta"));
    // A server database has no file that an output could overwrite, nor one to keep turns beside.
    const QString archivoBase = db.dialecto().archivoPropio(db);
    if (const std::optional<QString> problema = ProblemaArchivoSalida(destino, archivoBase))
        throw DbError(*problema);
    std::optional<TurnoCopias> turno;
    if (!archivoBase.isEmpty()) {
        turno.emplace(archivoBase);
        if (!turno->esperar(kEsperaTurnoCopias)) throw DbError(kMensajeCopiaEnCurso);
    }
    CarpetaTrabajo tmp;
    if (!tmp.isValid()) throw DbError(MensajeNoSeEscribio(QDir::tempPath(), tmp.errorString()));
    const QString copia = tmp.filePath(kEntradaCopia);
    // The file is copied whole by its engine; a server's farm is copied row by row into a new one.
    if (archivoBase.isEmpty())
        copiaDelServidor(db, copia);
    else
        copiaConsistente(db, copia);
    EscribirArchivoCopia(copia, destino);
}

std::optional<ConfigCopia> LeerConfigCopia(const QString& carpetaConfig)
{
    QFile f(QDir(carpetaConfig).filePath(kArchivoConfigCopia));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\n"));
    ConfigCopia c;
    if (lineas.size() < 2) return c;
    c.carpeta = QString(lineas.at(0)).remove(QLatin1Char('\r'));
    c.activa = QString(lineas.at(1)).remove(QLatin1Char('\r')).trimmed() == QStringLiteral("1");
    return c;
}

bool GuardarConfigCopia(const QString& carpetaConfig, const ConfigCopia& c)
{
    QDir().mkpath(carpetaConfig);
    QSaveFile f(QDir(carpetaConfig).filePath(kArchivoConfigCopia));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write((c.carpeta + QStringLiteral("\r\n") + (c.activa ? QStringLiteral("1") : QStringLiteral("0")) +
             QStringLiteral("\r\n"))
                .toUtf8());
    return f.commit();
}

std::optional<QString> ProblemaCarpetaCopia(const QString& carpeta)
{
    if (carpeta.trimmed().isEmpty()) return QStringLiteral("No se indicó la carpeta destino.");
    const QString nombre = QStringLiteral("\"") + QDir::toNativeSeparators(carpeta) + QStringLiteral("\"");
    const QFileInfo info(carpeta);
    if (info.isRelative())
        return QStringLiteral("La carpeta destino ") + nombre +
               QStringLiteral(" no es una ruta completa: elíjala con el botón \"...\".");
    if (!info.exists()) return QStringLiteral("La carpeta destino ") + nombre + QStringLiteral(" no existe.");
    if (!info.isDir())
        return QStringLiteral("La carpeta destino ") + nombre +
               QStringLiteral(" no es una carpeta sino un archivo.");
    // Permissions alone do not tell (network shares, read-only media): try a file of our own.
    QTemporaryFile prueba(QDir(carpeta).filePath(QStringLiteral("ubrenova-prueba-XXXXXX")));
    if (!prueba.open())
        return QStringLiteral("No se puede escribir en la carpeta destino ") + nombre +
               QStringLiteral(": revise sus permisos o elija otra.");
    return std::nullopt;
}

} // namespace ubrenova
