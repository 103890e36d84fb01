/*
 * Wraps one raw SQLite connection. `abrir` opens a file, creating it only in `Nuevo` mode and
 * hardening the engine in `Ajeno` mode, then reads the catalogue to prove the file is a database;
 * it closes again on any failure. `filas` steps a statement and returns every row as text, and
 * `texto` and `entero` take its first cell. `huella` hashes the catalogue and every value of every
 * table with SHA-256. `CopiarBase` copies between two open connections through the online backup
 * API, and `ContenidoDanado` sorts engine codes by their primary part.
 */
#include "maintenance/SqliteDirecto.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

namespace ubrenova {

int SqliteDirecto::abrir(const QString& archivo, Modo modo)
{
    // Closing first means a second `abrir` on the same object never leaks the handle it already
    // held.
    cerrar();
    int banderas = SQLITE_OPEN_READWRITE;
    if (modo == Modo::Nuevo) banderas |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &h_, banderas, nullptr);
    if (rc == SQLITE_OK) {
        archivo_ = archivo;
        // Extended codes reach callers, so `ContenidoDanado` masks them back to their primary
        // code.
        sqlite3_extended_result_codes(h_, 1);
        // A locked file is retried for up to 10000 ms before the engine gives up with SQLITE_BUSY.
        sqlite3_busy_timeout(h_, 10000);
        if (modo == Modo::Ajeno) {
            // A file from outside may have been made to harm whoever opens it: no writes to the
            // schema's own rows, no functions with side effects from views or triggers, every
            // page's layout checked as it is read.
            sqlite3_db_config(h_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            sqlite3_db_config(h_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
            rc = ejecutar("PRAGMA cell_size_check = ON");
        }
        // Reading the catalogue fails at once on a file that is not a database.
        if (rc == SQLITE_OK) entero("SELECT COUNT(*) FROM sqlite_master", &rc);
    }
    // `sqlite3_open_v2` can set `h_` even when it fails, so every failing path goes through
    // `cerrar`.
    if (rc != SQLITE_OK) cerrar();
    return rc;
}

SqliteDirecto::~SqliteDirecto()
{
    cerrar();
}

int SqliteDirecto::cerrar()
{
    // With nothing open this returns SQLITE_OK, so closing twice, or destroying an object that was
    // never opened, is harmless.
    if (!h_) return SQLITE_OK;
    const int rc = sqlite3_close(h_);
    h_ = nullptr;
    archivo_.clear();
    return rc;
}

int SqliteDirecto::ejecutar(const char* sql)
{
    return sqlite3_exec(h_, sql, nullptr, nullptr, nullptr);
}

QList<QStringList> SqliteDirecto::filas(const char* sql, int* codigo)
{
    QList<QStringList> r;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(h_, sql, -1, &s, nullptr);
    // `rc` is set back to SQLITE_OK after each row so the loop keeps stepping. It ends on
    // SQLITE_DONE or on the first error.
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        QStringList fila;
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
        r << fila;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    // Two rows, for example, give ROW, ROW, DONE, and DONE is reported as SQLITE_OK. A failed
    // prepare reports its own code with no rows.
    if (codigo) *codigo = rc == SQLITE_DONE ? SQLITE_OK : rc;
    return r;
}

QString SqliteDirecto::texto(const char* sql, int* codigo)
{
    const QList<QStringList> r = filas(sql, codigo);
    // No rows, or a row with no columns, gives an empty string.
    return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
}

qint64 SqliteDirecto::entero(const char* sql, int* codigo)
{
    // An empty or non-numeric result converts to 0, so only `codigo` tells a real 0 from a
    // failure.
    return texto(sql, codigo).toLongLong();
}

int SqliteDirecto::bytesReservados()
{
    int n = -1; // asks without changing it
    sqlite3_file_control(h_, "main", SQLITE_FCNTL_RESERVE_BYTES, &n);
    return n;
}

QByteArray SqliteDirecto::huella()
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Each field is followed by 0x1F, so the fields "ab","c" and "a","bc" hash differently.
    const auto texto = [&h](const QString& t) {
        h.addData(t.toUtf8());
        h.addData(QByteArrayView("\x1f", 1));
    };
    int rc = SQLITE_OK;
    const QList<QStringList> objetos =
        filas("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", &rc);
    if (rc != SQLITE_OK) return {};
    for (const QStringList& o : objetos)
        for (const QString& t : o)
            texto(t);
    for (const QStringList& o : objetos) {
        // Only tables have their rows read. Indexes, views and triggers count only through their
        // catalogue rows, hashed above.
        if (o.at(0) != QStringLiteral("table")) continue;
        QString nombre = o.at(1);
        // Doubling the quotes keeps a table name that contains `"` a single quoted identifier.
        nombre.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QByteArray sql = (QStringLiteral("SELECT * FROM \"") + nombre + QLatin1Char('"')).toUtf8();
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(h_, sql.constData(), -1, &s, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                // The type is read before the blob, because reading the blob can convert the
                // value. The type character keeps integer 1 apart from text '1'.
                const char tipoValor = char('0' + sqlite3_column_type(s, i));
                h.addData(QByteArrayView(&tipoValor, 1));
                const auto* datos = static_cast<const char*>(sqlite3_column_blob(s, i));
                // A NULL or zero-length value gives a null pointer, which is hashed as zero bytes.
                h.addData(QByteArrayView(datos, datos ? sqlite3_column_bytes(s, i) : 0));
                h.addData(QByteArrayView("\x1f", 1));
            }
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        // A table that cannot be read in full makes the whole digest empty.
        if (rc != SQLITE_DONE) return {};
    }
    return h.result();
}

int CopiarBase(const SqliteDirecto& origen, const SqliteDirecto& destino)
{
    sqlite3_backup* b = sqlite3_backup_init(destino.h(), "main", origen.h(), "main");
    // When setup fails, the error is recorded on the destination connection.
    if (!b) return sqlite3_extended_errcode(destino.h());
    // All pages in one step: the destination changes in a single transaction or not at all.
    const int paso = sqlite3_backup_step(b, -1);
    // `finish` runs whatever `step` returned, so the backup object is always released.
    const int fin = sqlite3_backup_finish(b);
    // SQLITE_OK after a step of -1 would mean pages were left uncopied, so it is reported as
    // SQLITE_ERROR. Other failures, such as SQLITE_BUSY, are passed through.
    if (paso != SQLITE_DONE) return paso == SQLITE_OK ? SQLITE_ERROR : paso;
    return fin;
}

bool ContenidoDanado(int codigo)
{
    // The low byte is the primary code. For example, 779 (SQLITE_CORRUPT_INDEX) & 0xff gives 11,
    // which is SQLITE_CORRUPT.
    const int clase = codigo & 0xff;
    return clase == SQLITE_CORRUPT || clase == SQLITE_NOTADB;
}

} // namespace ubrenova
