#include "maintenance/CopiaSeguridad.h"

#include "data/DataModule.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zip.h>

#include <filesystem>

namespace ubrenova {

namespace {

sqlite3* manejador(const Database& db)
{
    const QVariant h = db.conexion().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) throw DbError(QStringLiteral("Conexión sin acceso al motor"));
    return *static_cast<sqlite3* const*>(h.constData());
}

// The open database, page by page, into a new single file (no journal beside it).
void copiaConsistente(const Database& db, const QString& destino)
{
    sqlite3* copia = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(destino).constData(), &copia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(copia);
        throw DbError(QStringLiteral("No se pudo crear la copia de la base de datos"));
    }
    sqlite3_backup* b = sqlite3_backup_init(copia, "main", manejador(db), "main");
    int rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(copia);
    if (b) sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) rc = sqlite3_exec(copia, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    const QString error = QString::fromUtf8(sqlite3_errmsg(copia));
    sqlite3_close(copia);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) throw DbError(error);
}

void zipear(const QString& archivoDb, const QString& archivoZip)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archivoZip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) throw DbError(QStringLiteral("No se pudo crear el archivo de la copia de seguridad"));
    zip_source_t* fuente = zip_source_file(z, QFile::encodeName(archivoDb).constData(), 0, -1);
    if (!fuente || zip_file_add(z, kEntradaCopia.toUtf8().constData(), fuente, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        if (fuente) zip_source_free(fuente);
        zip_discard(z);
        throw DbError(QStringLiteral("No se pudo agregar la base de datos a la copia de seguridad"));
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        throw DbError(QStringLiteral("No se pudo escribir el archivo de la copia de seguridad"));
    }
}

// Reads the one expected entry by name; stored folder names are never followed.
bool extraer(const QString& archivoZip, const QString& destino)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archivoZip).constData(), ZIP_RDONLY, &error);
    if (!z) return false;
    bool ok = false;
    const zip_int64_t i = zip_name_locate(z, kEntradaCopia.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (i >= 0) {
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        QFile salida(destino);
        if (f && salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            char bloque[65536];
            zip_int64_t n = 0;
            ok = true;
            while ((n = zip_fread(f, bloque, sizeof bloque)) > 0)
                if (salida.write(bloque, n) != n) ok = false;
            if (n < 0) ok = false;
        }
        if (f) zip_fclose(f);
    }
    zip_discard(z);
    return ok;
}

// A readable database of this program: sound pages, and the tables every screen relies on.
bool esBaseDelTambo(const QString& archivo)
{
    Database db;
    try {
        db.abrir(archivo, true);
        if (ValorUnico(db, QStringLiteral("PRAGMA integrity_check")).toString() != QStringLiteral("ok")) return false;
        for (const char* t : {"Mastitis", "RPs", "Productos", "Tratamientos", "Protocolos", "TratamientosXProtocolo",
                              "ProtocolosXMastitis", "Estado"})
            if (!ExisteObjeto(db, QString::fromLatin1(t))) return false;
        return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Estado")).toInt() >= 1;
    } catch (const DbError&) {
        return false;
    }
}

void reemplazar(const QString& origen, const QString& destino)
{
    std::error_code e;
    std::filesystem::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData(), e);
    if (e) throw DbError(QStringLiteral("No se pudo reemplazar %1").arg(destino));
}

} // namespace

void CrearCopiaSeguridad(const Database& db, const QString& destino)
{
    QTemporaryDir tmp;
    if (!tmp.isValid()) throw DbError(QStringLiteral("No se pudo crear una carpeta temporal"));
    const QString copia = tmp.filePath(kEntradaCopia);
    copiaConsistente(db, copia);
    const QString zip = tmp.filePath(QStringLiteral("tmp.zip"));
    zipear(copia, zip);
    // Written beside the destination, then put in its place: an old archive stays whole until then.
    const QString parcial = destino + QStringLiteral(".parcial");
    QFile::remove(parcial);
    if (!QFile::copy(zip, parcial)) throw DbError(QStringLiteral("No se pudo escribir %1").arg(destino));
    reemplazar(parcial, destino);
}

std::optional<QString> RestaurarCopiaSeguridad(Database& db, const QString& archivoBase, const QString& archivo)
{
    QTemporaryDir tmp;
    if (!tmp.isValid()) return kCopiaNoRestaurable;
    const QString extraida = tmp.filePath(kEntradaCopia);
    if (!extraer(archivo, extraida) || !esBaseDelTambo(extraida)) return kCopiaNoRestaurable;

    // The live file is closed, kept as the safety copy, and replaced in one step.
    db.cerrar();
    const QString bak = archivoBase + QStringLiteral(".bak");
    QFile::remove(bak);
    QFile::copy(archivoBase, bak);
    const QString nuevo = archivoBase + QStringLiteral(".nuevo");
    QFile::remove(nuevo);
    std::optional<QString> error;
    if (!QFile::copy(extraida, nuevo)) {
        error = kCopiaNoRestaurable;
    } else {
        try {
            for (const QString& s : {QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(archivoBase + s);
            reemplazar(nuevo, archivoBase);
        } catch (const DbError& e) {
            error = e.mensaje();
        }
    }
    QString detalle;
    if (!ConectaBase(db, archivoBase, SiFalta::Fallar, &detalle) && !error) error = kMensajeErrorConexion;
    return error;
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
    f.write((c.carpeta + QStringLiteral("\r\n") + (c.activa ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}

} // namespace ubrenova
