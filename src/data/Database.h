#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

namespace ubrenova {

// An error raised by the database engine; what() and mensaje() carry the engine's own text,
// which is what the user gets to see.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& mensaje);
    QString mensaje() const { return QString::fromUtf8(what()); }
};

// One SQLite connection to the farm's database file. Every read and write of the system goes
// through one of these; the connection is closed when the object dies.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file (throws DbError when it is missing or is not a database).
    // With soloLectura the connection refuses every write.
    void abrir(const QString& archivo, bool soloLectura = false);
    // Creates a new, empty file and opens it (throws DbError when it already exists).
    void crear(const QString& archivo);
    void cerrar();

    bool abierta() const;
    QString archivo() const { return archivo_; }
    QSqlDatabase conexion() const;

private:
    void conectar(const QString& archivo, bool soloLectura);

    QString nombreConexion_;
    QString archivo_;
};

// Whether the file starts as every SQLite database does (an empty file counts: it is an empty
// database). A file that does not is never handed to the engine, which would fold the log
// beside it into the file or delete it.
bool TieneCabeceraDeBase(const QString& archivo);

// Runs a read; the statement text is fixed and every value travels as a bound parameter.
QSqlQuery AbrirConsulta(const Database& db, const QString& sql, const QVariantList& parametros = {});
// Runs a change (or DDL) without result rows.
void EjecutarConsulta(const Database& db, const QString& sql, const QVariantList& parametros = {});
// First column of the first row, or an invalid QVariant when there is no row.
QVariant ValorUnico(const Database& db, const QString& sql, const QVariantList& parametros = {});
// Runs an insert and returns the key the database gave the new row.
qint64 Insertar(const Database& db, const QString& sql, const QVariantList& parametros = {});

// Whether the table has an index of that name (letter case ignored).
bool IsIndexField(const Database& db, const QString& tabla, const QString& nombreIndice);
// Whether a table or view of that name exists.
bool ExisteObjeto(const Database& db, const QString& nombre);
// The column names a query over the table gives, empty when the table cannot be read.
QStringList ColumnasDe(const Database& db, const QString& tabla);

// All or nothing: the work between construction and confirmar() is undone when the guard dies
// without it (an exception, an early return).
class Transaccion
{
public:
    explicit Transaccion(const Database& db);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    void confirmar();

private:
    const Database& db_;
    bool abierta_ = false;
};

} // namespace ubrenova
