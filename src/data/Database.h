#pragma once

#include "data/Dialecto.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace ubrenova {

class SentenciasServidor;

// An error raised by the database engine; what() and mensaje() carry what the user gets to see
// (a server's failures in Spanish by their class, its own text as detail).
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& mensaje, const QString& codigo = QString());
    QString mensaje() const { return QString::fromUtf8(what()); }
    // The server's error class (SQLSTATE), empty when the engine gave none.
    QString codigo() const { return codigo_; }

private:
    QString codigo_;
};

// The oldest PostgreSQL release the program works with.
inline constexpr int kVersionMinimaServidor = 12;

// One connection to the farm's database: the SQLite file, or a PostgreSQL database on a server
// (see Conexion.h). Every read and write of the system goes through one of these; the connection
// is closed when the object dies.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file, or connects to a server address (throws DbError when it is missing,
    // is not a database or the server refuses). With soloLectura the connection refuses every write.
    void abrir(const QString& destino, bool soloLectura = false);
    // Opens an existing file that cannot be written (a read-only folder or medium, a full disk) for
    // reading only, without creating any file beside it. Every write then fails with `motivo`
    // (why nothing can be written there, and where).
    void abrirSinEscritura(const QString& archivo, const QString& motivo);
    // Why this connection cannot write, when opened by abrirSinEscritura; empty otherwise.
    QString motivoSinEscritura() const { return motivoSinEscritura_; }
    // Creates a new, empty file and opens it (throws DbError when it already exists).
    void crear(const QString& archivo);
    void cerrar();

    bool abierta() const;
    // The file, or the server address without its password.
    QString archivo() const { return archivo_; }
    // Everything that differs between the engines, for this connection's.
    const Dialecto& dialecto() const { return DialectoDe(motor_); }
    QSqlDatabase conexion() const;

    // A server connection can be cut (the server stopped or restarted, the backend ended). The
    // next statement finds it out: a read is run again once on a new connection, a write is
    // reported and never run again by itself. Until a new connection is made, sinConexion() holds.
    bool sinConexion() const { return sinConexionDesde_.isValid(); }
    QDateTime sinConexionDesde() const { return sinConexionDesde_; }
    // Tries once to connect again to the same server with the same settings; true when connected.
    bool reconectar() const;
    // Told (with true or false) whenever the connection is found lost or is made again.
    void alCambiarConexion(std::function<void(bool)> f) { alCambiar_ = std::move(f); }
    // Marks the connection as lost (the statement that found it out calls this).
    void perdioConexion() const;

    // How long a save waits for another PC's save to end before giving up, writing nothing
    // (seconds; applies from the next connection).
    void fijarEsperaBloqueo(int segundos) { esperaBloqueo_ = segundos > 0 ? segundos : 30; }
    int esperaBloqueo() const { return esperaBloqueo_; }

    // Whether a transaction is open on this connection (a Transaccion, or a BEGIN of a reader's own).
    bool enTransaccion() const { return enTransaccion_; }
    // Kept by the statements that start and end transactions.
    void anotarTransaccion(bool abierta) const { enTransaccion_ = abierta; }

    // The statements this server connection keeps prepared.
    SentenciasServidor& sentencias() const;

private:
    void conectar(const QString& archivo, bool soloLectura);
    void conectarServidor(const QString& direccion, bool soloLectura);
    void prepararSesion() const;

    QString nombreConexion_;
    QString archivo_;
    QString motivoSinEscritura_;
    Motor motor_ = Motor::Archivo;
    QString direccion_; // the server address, for connecting again
    bool soloLectura_ = false;
    int esperaBloqueo_ = 30;
    mutable bool enTransaccion_ = false;
    mutable QDateTime sinConexionDesde_;
    std::function<void(bool)> alCambiar_;
    mutable std::unique_ptr<SentenciasServidor> sentencias_;
};

// On a server, the decimal separator the saved queries of this connection write numbers with.
void FijarSeparadorDeSesion(const Database& db, const QString& separadorDecimal);

// What a save does while it waits for another PC's save to end: called with the milliseconds
// waited so far (0 at the start of the wait), then with -1 when the wait is over, either way. The
// desktop shows the wait; nothing is called when the turn comes at once.
void AlEsperarTurno(std::function<void(int)> f);

// Whether the file starts as every SQLite database does (an empty file counts: it is an empty
// database). A file that does not is never handed to the engine, which would fold the log
// beside it into the file or delete it.
bool TieneCabeceraDeBase(const QString& archivo);

// Runs a read; the statement text is fixed and every value travels as a bound parameter.
QSqlQuery AbrirConsulta(const Database& db, const QString& sql, const QVariantList& parametros = {});
// The same for a read whose rows the caller reads to the end before it runs anything else on the
// connection: a server sends them as they come instead of all at once.
QSqlQuery AbrirConsultaCorrida(const Database& db, const QString& sql, const QVariantList& parametros = {});
// Runs a change (or DDL) without result rows.
void EjecutarConsulta(const Database& db, const QString& sql, const QVariantList& parametros = {});
// First column of the first row, or an invalid QVariant when there is no row.
QVariant ValorUnico(const Database& db, const QString& sql, const QVariantList& parametros = {});
// Runs an insert and returns the key the database gave the new row.
qint64 Insertar(const Database& db, const QString& sql, const QVariantList& parametros = {});

// One write run many times with different values (bulk loading): compiled once, at its first run.
class SentenciaRepetida
{
public:
    SentenciaRepetida(const Database& db, const QString& sql) : db_(db), sql_(sql) {}
    void ejecutar(const QVariantList& valores);
    // The key the database gave the row the last run inserted.
    qint64 ultimaClave() const;

private:
    const Database& db_;
    QString sql_;
    QSqlQuery q_;
    bool preparada_ = false;
};

// Whether the table has an index of that name (letter case ignored).
bool IsIndexField(const Database& db, const QString& tabla, const QString& nombreIndice);
// Whether a table or view of that name exists.
bool ExisteObjeto(const Database& db, const QString& nombre);
// The column names a query over the table gives, empty when the table cannot be read.
QStringList ColumnasDe(const Database& db, const QString& tabla);
// Whether an index of that name exists (letter case ignored).
bool ExisteIndice(const Database& db, const QString& nombre);

// The database's own objects, without the engine's bookkeeping: tipo is "table", "view",
// "index", "trigger" or "virtual" (a SQLite virtual table).
struct ObjetoDeBase
{
    QString tipo;
    QString nombre;
};
QList<ObjetoDeBase> ObjetosDeBase(const Database& db);
// After a bulk load (a copied or demonstration farm): the server plans by statistics it would
// otherwise gather only a while later. The file's plans stay as they are. A failure here changes
// nothing of the data already written and is not reported.
void ActualizarEstadisticas(const Database& db);

// Whether the database has no table at all (a new, empty one).
bool SinTablas(const Database& db);

// Whether the saved query `nombre` was created from exactly `texto` (MarcarVista records it on
// the server, whose catalogue keeps a view's text only in its own normalised form).
bool VistaConTexto(const Database& db, const QString& nombre, const QString& texto);
void MarcarVista(const Database& db, const QString& nombre, const QString& texto);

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
    void terminar(const QString& sql);

    const Database& db_;
    bool abierta_ = false;
};

} // namespace ubrenova
