#include "data/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <atomic>

namespace ubrenova {

namespace {

QString textoError(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    if (t.isEmpty()) t = QStringLiteral("Error desconocido de la base de datos");
    return t;
}

QSqlQuery preparar(const Database& db, const QString& sql, const QVariantList& parametros)
{
    if (!db.abierta()) throw DbError(QStringLiteral("La base de datos no está abierta"));
    QSqlQuery q(db.conexion());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(textoError(q.lastError()));
    for (const QVariant& v : parametros)
        q.addBindValue(v);
    if (!q.exec()) throw DbError(textoError(q.lastError()));
    return q;
}

} // namespace

DbError::DbError(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}

Database::Database()
{
    static std::atomic<int> contador{0};
    nombreConexion_ = QStringLiteral("ubrenova-%1").arg(++contador);
}

Database::~Database()
{
    cerrar();
}

void Database::conectar(const QString& archivo, bool soloLectura)
{
    cerrar();
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombreConexion_);
        c.setDatabaseName(archivo);
        QString opciones = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
        if (soloLectura) opciones += QStringLiteral(";QSQLITE_OPEN_READONLY");
        c.setConnectOptions(opciones);
        if (!c.open()) {
            const QString t = textoError(c.lastError());
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase(nombreConexion_);
            throw DbError(t);
        }
    }
    archivo_ = archivo;
    try {
        // Reading the catalogue fails at once on a file that is not a database.
        ValorUnico(*this, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        if (!soloLectura) {
            AbrirConsulta(*this, QStringLiteral("PRAGMA journal_mode=WAL"));
            EjecutarConsulta(*this, QStringLiteral("PRAGMA synchronous=FULL"));
        }
    } catch (...) {
        cerrar();
        throw;
    }
}

void Database::abrir(const QString& archivo, bool soloLectura)
{
    const QFileInfo f(archivo);
    if (!f.exists())
        throw DbError(QStringLiteral("No se encontró el archivo de la base de datos: %1").arg(archivo));
    if (f.isDir())
        throw DbError(QStringLiteral("%1 es una carpeta, no el archivo de la base de datos").arg(archivo));
    if (!TieneCabeceraDeBase(archivo))
        throw DbError(
            QStringLiteral("El archivo %1 no es una base de datos (file is not a database)").arg(archivo));
    conectar(archivo, soloLectura);
}

void Database::crear(const QString& archivo)
{
    if (QFileInfo::exists(archivo)) throw DbError(QStringLiteral("El archivo ya existe: %1").arg(archivo));
    conectar(archivo, false);
}

void Database::cerrar()
{
    if (!QSqlDatabase::contains(nombreConexion_)) return;
    {
        QSqlDatabase c = QSqlDatabase::database(nombreConexion_, false);
        if (c.isOpen()) c.close();
    }
    QSqlDatabase::removeDatabase(nombreConexion_);
    archivo_.clear();
}

bool Database::abierta() const
{
    return QSqlDatabase::contains(nombreConexion_) && QSqlDatabase::database(nombreConexion_, false).isOpen();
}

QSqlDatabase Database::conexion() const
{
    return QSqlDatabase::database(nombreConexion_, false);
}

bool TieneCabeceraDeBase(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0) return true; // the engine tells what is wrong
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QSqlQuery AbrirConsulta(const Database& db, const QString& sql, const QVariantList& parametros)
{
    return preparar(db, sql, parametros);
}

void EjecutarConsulta(const Database& db, const QString& sql, const QVariantList& parametros)
{
    QSqlQuery q = preparar(db, sql, parametros);
    q.finish();
}

QVariant ValorUnico(const Database& db, const QString& sql, const QVariantList& parametros)
{
    QSqlQuery q = preparar(db, sql, parametros);
    if (!q.next()) return {};
    return q.value(0);
}

qint64 Insertar(const Database& db, const QString& sql, const QVariantList& parametros)
{
    QSqlQuery q = preparar(db, sql, parametros);
    const QVariant id = q.lastInsertId();
    if (!id.isValid()) throw DbError(QStringLiteral("No se obtuvo la clave del registro agregado"));
    return id.toLongLong();
}

bool IsIndexField(const Database& db, const QString& tabla, const QString& nombreIndice)
{
    QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT name FROM pragma_index_list(?)"), {tabla});
    while (q.next())
        if (q.value(0).toString().compare(nombreIndice, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool ExisteObjeto(const Database& db, const QString& nombre)
{
    return ValorUnico(db,
                      QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table','view') "
                                     "AND name = ? COLLATE NOCASE"),
                      {nombre})
               .toInt() > 0;
}

QStringList ColumnasDe(const Database& db, const QString& tabla)
{
    QStringList columnas;
    QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tabla});
    while (q.next())
        columnas << q.value(0).toString();
    return columnas;
}

// A write transaction takes the write lock at its start: it waits its turn behind other writers
// (busy timeout) instead of failing when it first reads and later wants to write.
Transaccion::Transaccion(const Database& db) : db_(db)
{
    EjecutarConsulta(db_, QStringLiteral("BEGIN IMMEDIATE"));
    abierta_ = true;
}

Transaccion::~Transaccion()
{
    if (!abierta_) return;
    try {
        EjecutarConsulta(db_, QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        // The engine already rolled back (e.g. after a full disk); nothing is left to undo.
    }
}

void Transaccion::confirmar()
{
    if (!abierta_) return;
    try {
        EjecutarConsulta(db_, QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // A failed commit leaves the transaction open: undo it so the connection stays usable.
        abierta_ = false;
        try {
            EjecutarConsulta(db_, QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
        }
        throw;
    }
    abierta_ = false;
}

} // namespace ubrenova
