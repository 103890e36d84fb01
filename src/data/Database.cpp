#include "data/Database.h"

#include "data/Conexion.h"
#include "data/EsquemaVigente.h"
#include "data/MensajesServidor.h"
#include "data/SentenciasServidor.h"
#include "data/SinEscritura.h"
#include "data/TextoEspanol.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

namespace ubrenova {

namespace {

// The connection's own settings, made again on every new connection. None of them writes: a
// connection opens even when the server's disk is full. They are one expression, so that they go in
// one statement with whatever else a connection asks first: each statement is a round trip.
QString ajustesDeSesion(const QSqlDatabase& conexion, int esperaBloqueo, bool soloLectura)
{
    QSqlField separador(QStringLiteral("separador"), QMetaType(QMetaType::QString));
    separador.setValue(QString(QLocale().decimalPoint()));
    QStringList ajustes = {
        QStringLiteral("set_config('client_min_messages', 'warning', false)"),
        // Compiling a plan costs seconds on the history's wide views and never pays back on a farm's
        // queries.
        QStringLiteral("set_config('jit', 'off', false)"),
        // The farm's statements join their tables in the order to read them (the period's cases
        // first, then what each case points to): the server follows that order instead of weighing
        // every other, which cost more planning than it saved and at times read every case's link.
        QStringLiteral("set_config('join_collapse_limit', '1', false)"),
        // A farm's tables are small enough to stay in the server's memory: looking a row up by an
        // index costs about what reading the next row does, so the server looks each period's links
        // up instead of reading every link of the record.
        QStringLiteral("set_config('random_page_cost', '1.1', false)"),
        // A row held by another PC's save is waited for this long at most; then the save fails whole.
        QStringLiteral("set_config('lock_timeout', '%1', false)").arg(esperaBloqueo * 1000),
        // The regional separator the saved queries write numbers with, quoted by the driver as any
        // value it sends.
        QStringLiteral("set_config('ubrenova.separador_decimal', %1, false)")
            .arg(conexion.driver()->formatValue(separador)),
    };
    if (soloLectura) ajustes << QStringLiteral("set_config('default_transaction_read_only', 'on', false)");
    return ajustes.join(QStringLiteral(" || "));
}

QString textoError(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    if (t.isEmpty()) t = QStringLiteral("Error desconocido de la base de datos");
    return t;
}

// The engine's own words in a message built by MensajeDelMotor.
QString textoDetalle(const DbError& e)
{
    const QString m = e.mensaje();
    const int i = m.indexOf(QStringLiteral("Detalle: "));
    return i < 0 ? m : m.mid(i + 9);
}

// Yes/no columns hold 1 or 0: a bool travels as such a number on every engine.
QVariant comoValor(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::Bool && !v.isNull()) return v.toBool() ? 1 : 0;
    // Half of a character (a text cut as it was typed) is no valid UTF-8: the engines would store
    // it as a replacement mark, or as bytes other tools refuse to read.
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString();
        if (std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isSurrogate(); }))
            return CortarTexto(t, t.size());
    }
    return v;
}

// The error as the user reads it, with the server's class kept.
DbError errorDe(const QSqlError& e)
{
    const QString codigo = e.nativeErrorCode().trimmed();
    return DbError(MensajeDelMotor(codigo, textoError(e)), codigo);
}

// The same, or why the connection cannot write when a write was refused for that.
DbError errorDe(const Database& db, const QSqlError& e)
{
    if (!db.motivoSinEscritura().isEmpty() && (e.nativeErrorCode().toInt() & 0xff) == 8 /* read-only */)
        return DbError(db.motivoSinEscritura() + QStringLiteral(": la base de datos ") + db.archivo() +
                       QStringLiteral(" sólo se puede consultar y no se guardó ningún cambio."));
    return errorDe(e);
}

QSqlQuery ejecutarUnaVez(const Database& db, const QString& sql0, const QVariantList& parametros,
                         bool corrida)
{
    if (!db.conexion().isOpen()) throw DbError(QStringLiteral("La base de datos no está abierta"));
    QSqlQuery q(db.conexion());
    // The server's driver reads a forward-only result row by row from the connection, and any other
    // statement run meanwhile (a look-up inside a loop over rows) silently drops the rows not yet
    // read; the whole result is fetched at once instead, unless the caller reads every row first.
    q.setForwardOnly(!db.dialecto().conexionRemota() || corrida);
    const QString sql = db.dialecto().sentencia(sql0, parametros);
    if (db.dialecto().conexionRemota()) {
        // Queries and row changes run as statements the connection keeps prepared; anything else
        // runs as it is.
        if (db.sentencias().sePrepara(sql)) {
            if (!db.sentencias().ejecutar(db.conexion(), q, sql, parametros, db.enTransaccion()))
                throw errorDe(q.lastError());
            return q;
        }
        if (parametros.isEmpty()) {
            if (!q.exec(sql)) throw errorDe(q.lastError());
            return q;
        }
    }
    if (!q.prepare(sql)) throw errorDe(db, q.lastError());
    for (const QVariant& v : parametros)
        q.addBindValue(v);
    if (!q.exec()) throw errorDe(db, q.lastError());
    return q;
}

// Whether running the statement again cannot change anything: a read, or the start of a
// transaction (nothing written yet).
bool sinEfecto(QString sql)
{
    if (sql.startsWith(kSqlNativo)) sql = sql.mid(kSqlNativo.size());
    sql = sql.trimmed();
    const QString primera = sql.section(QLatin1Char(' '), 0, 0).toUpper();
    if (primera == QLatin1String("SELECT") || primera == QLatin1String("SHOW") ||
        primera.startsWith(QLatin1String("BEGIN")) || primera == QLatin1String("PRAGMA"))
        return true;
    if (primera == QLatin1String("WITH")) {
        const QString todo = sql.toUpper();
        for (const char* w : {"INSERT ", "UPDATE ", "DELETE "})
            if (todo.contains(QLatin1String(w))) return false;
        return true;
    }
    return false;
}

// Whether the failure was the server connection being cut. A failure without a class is checked
// by asking the connection itself.
bool seCortoLaConexion(const Database& db, const DbError& e)
{
    if (!db.dialecto().conexionRemota()) return false;
    if (!db.conexion().isOpen()) return true;
    const FallaServidor f = ClasificarFalla(e.codigo(), e.mensaje());
    if (f == FallaServidor::ConexionPerdida || f == FallaServidor::SinServidor) return true;
    if (!e.codigo().isEmpty()) return false;
    QSqlQuery prueba(db.conexion());
    if (prueba.exec(QStringLiteral("SELECT 1"))) return false;
    const FallaServidor g =
        ClasificarFalla(prueba.lastError().nativeErrorCode(), textoError(prueba.lastError()));
    return prueba.lastError().nativeErrorCode().isEmpty() || g == FallaServidor::ConexionPerdida;
}

// What a statement does to the connection's transaction.
enum class Control { Ninguno, Inicio, Fin };

Control controlDe(QString sql)
{
    if (sql.startsWith(kSqlNativo)) sql = sql.mid(kSqlNativo.size());
    const QStringList palabras = sql.trimmed().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString p = palabras.value(0);
    if (p == QLatin1String("BEGIN") || p == QLatin1String("START")) return Control::Inicio;
    if ((p == QLatin1String("ROLLBACK") && palabras.value(1) != QLatin1String("TO")) ||
        p == QLatin1String("COMMIT") || p == QLatin1String("END"))
        return Control::Fin;
    return Control::Ninguno;
}

bool esConfirmacion(const QString& sql)
{
    const QString t = sql.trimmed().toUpper();
    return t.startsWith(QLatin1String("COMMIT")) || t.startsWith(QLatin1String("END"));
}

// The connection went while a transaction or a write was under way. `enDuda`: the commit itself
// was sent and no answer came, so it may or may not have been made.
DbError operacionCortada(const QString& sql, bool enDuda, const QString& detalle)
{
    QString m;
    if (enDuda)
        m = QStringLiteral(
            "Se perdió la conexión con el servidor en el momento de guardar: no se sabe si los "
            "datos llegaron a guardarse. Cuando vuelva la conexión, verifíquelo antes de guardar "
            "de nuevo.");
    else if (sinEfecto(sql) || esConfirmacion(sql))
        m = QStringLiteral(
            "Se perdió la conexión con el servidor en medio de la operación: no se completó y no "
            "se guardó nada de ella. Cuando vuelva la conexión, intente de nuevo.");
    else
        m = QStringLiteral("Se perdió la conexión con el servidor mientras se guardaba: no se guardó nada. "
                           "Cuando vuelva la conexión, guarde de nuevo.");
    return DbError(detalle.isEmpty() ? m : m + QStringLiteral("\n\nDetalle: ") + detalle,
                   CodigoDe(FallaServidor::ConexionPerdida));
}

DbError sinConexionAhora()
{
    return DbError(QStringLiteral("No hay conexión con el servidor: se está reintentando. Lo escrito en las "
                                  "ventanas se conserva; vuelva a intentarlo en un momento."),
                   CodigoDe(FallaServidor::ConexionPerdida));
}

QSqlQuery preparar(const Database& db, const QString& sql, const QVariantList& parametros0,
                   bool corrida = false)
{
    QVariantList parametros;
    for (const QVariant& v : parametros0)
        parametros << comoValor(v);
    if (!db.dialecto().conexionRemota()) return ejecutarUnaVez(db, sql, parametros, corrida);
    const Control control = controlDe(sql);
    // A connection known to be lost is made again before anything runs on it, unless a
    // transaction was open on it: what it did is gone, and its owner hears so until it ends it.
    if (db.sinConexion()) {
        if (db.enTransaccion()) {
            if (control != Control::Fin) throw operacionCortada(sql, false, {});
            db.anotarTransaccion(false);
            // Nothing is left to undo: the server undid it when the connection went.
            if (!esConfirmacion(sql)) return QSqlQuery(db.conexion());
            throw operacionCortada(sql, false, {});
        }
        if (!db.reconectar()) throw sinConexionAhora();
    }
    try {
        QSqlQuery q = ejecutarUnaVez(db, sql, parametros, corrida);
        if (control != Control::Ninguno) db.anotarTransaccion(control == Control::Inicio);
        return q;
    } catch (const DbError& e) {
        if (!seCortoLaConexion(db, e)) throw;
        db.perdioConexion();
        if (db.enTransaccion() || !sinEfecto(sql)) {
            // A commit (or a write that is its own commit) whose answer never came may have been made,
            // unless the server said that it ended the connection itself: then it undid the work.
            const QString c = e.codigo();
            const bool terminada = c == QLatin1String("57P01") || c == QLatin1String("57P02");
            const bool enDuda =
                !terminada && (esConfirmacion(sql) || (!db.enTransaccion() && !sinEfecto(sql)));
            if (control == Control::Fin) db.anotarTransaccion(false);
            throw operacionCortada(sql, enDuda, textoDetalle(e));
        }
    }
    // A read is run again, once, on a new connection.
    if (!db.reconectar()) throw sinConexionAhora();
    QSqlQuery q = ejecutarUnaVez(db, sql, parametros, corrida);
    if (control != Control::Ninguno) db.anotarTransaccion(control == Control::Inicio);
    return q;
}

} // namespace

DbError::DbError(const QString& mensaje, const QString& codigo)
    : std::runtime_error(mensaje.toStdString()), codigo_(codigo)
{
}

namespace {

// What a full disk leaves beside a file when a connection opens it, per connection: removed once
// that connection is closed.
QMutex& companerosMutex()
{
    static QMutex m;
    return m;
}

std::map<QString, std::unique_ptr<CompanerosNuevos>>& companerosPorConexion()
{
    static std::map<QString, std::unique_ptr<CompanerosNuevos>> m;
    return m;
}

// Opens the SQLite connection `nombre` on `destino` (a file or a file: address); on failure the
// connection is removed again and the engine's text thrown.
void abrirSqlite(const QString& nombre, const QString& destino, const QString& opciones)
{
    // Every cache the engine makes (the file's, and one for each temporary result a statement
    // builds) would start with a block of twenty pages written through at once; without it a
    // short command touches only the pages it uses. Only possible before the engine's first use.
    static const int sinBloqueInicial = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    Q_UNUSED(sinBloqueInicial);
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
    c.setDatabaseName(destino);
    c.setConnectOptions(opciones);
    if (c.open()) return;
    const QString t = textoError(c.lastError());
    c = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);
    throw DbError(t);
}

void olvidarCompaneros(const QString& conexion)
{
    std::unique_ptr<CompanerosNuevos> c; // removes what is left once the lock is given back
    QMutexLocker l(&companerosMutex());
    auto it = companerosPorConexion().find(conexion);
    if (it == companerosPorConexion().end()) return;
    c = std::move(it->second);
    companerosPorConexion().erase(it);
}

} // namespace

SentenciasServidor& Database::sentencias() const
{
    if (!sentencias_) sentencias_ = std::make_unique<SentenciasServidor>();
    return *sentencias_;
}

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
    if (archivo != QStringLiteral(":memory:")) {
        QMutexLocker l(&companerosMutex());
        companerosPorConexion()[nombreConexion_] = std::make_unique<CompanerosNuevos>(archivo, true);
    }
    QString opciones = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (soloLectura) opciones += QStringLiteral(";QSQLITE_OPEN_READONLY");
    abrirSqlite(nombreConexion_, archivo, opciones);
    archivo_ = archivo;
    try {
        // Reading the catalogue fails at once on a file that is not a database.
        ValorUnico(*this, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        // The whole history reads most pages of a big farm's file, several times over through
        // its joins: with the engine's small default cache each visit is a system call again.
        // The cache grows only as pages are read, so a small farm pays nothing for the bound.
        EjecutarConsulta(*this, QStringLiteral("PRAGMA cache_size=-65536"));
        // The first 32 MB are read through a memory map instead of being copied page by page into
        // the cache: a short command (one figure from a script) reads the farm cold, and those
        // copies cost it more than the figure. The bound keeps a big farm's peak memory near what
        // the cache alone allowed.
        EjecutarConsulta(*this, QStringLiteral("PRAGMA mmap_size=33554432"));
        if (!soloLectura) {
            AbrirConsulta(*this, QStringLiteral("PRAGMA journal_mode=WAL"));
            EjecutarConsulta(*this, QStringLiteral("PRAGMA synchronous=FULL"));
        }
    } catch (...) {
        cerrar();
        throw;
    }
}

void Database::conectarServidor(const QString& direccion, bool soloLectura)
{
    cerrar();
    QString error;
    const std::optional<DatosServidor> d = LeerDireccion(direccion, &error);
    if (!d) throw DbError(error);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombreConexion_);
        if (!c.isValid()) {
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase(nombreConexion_);
            throw DbError(
                QStringLiteral("Falta el controlador de PostgreSQL de Qt (paquete libqt6sql6-psql)"));
        }
        c.setHostName(d->host);
        if (d->puerto > 0) c.setPort(d->puerto);
        c.setDatabaseName(d->base);
        c.setUserName(d->usuario);
        const QString contrasena = d->contrasena.isEmpty() ? ContrasenaRecordada(direccion) : d->contrasena;
        if (!contrasena.isEmpty()) c.setPassword(contrasena);
        QStringList opciones;
        for (auto it = d->opciones.cbegin(); it != d->opciones.cend(); ++it)
            opciones << it.key() + QLatin1Char('=') + it.value();
        if (!d->opciones.contains(QStringLiteral("connect_timeout")))
            opciones << QStringLiteral("connect_timeout=10");
        if (!d->opciones.contains(QStringLiteral("application_name")))
            opciones << QStringLiteral("application_name=UbreNova");
        c.setConnectOptions(opciones.join(QLatin1Char(';')));
        // An exact numeric the server may still give (a division of exact numbers) reads as a
        // double, as SQLite's REAL does.
        c.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!c.open()) {
            const DbError e = errorDe(c.lastError());
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase(nombreConexion_);
            throw e;
        }
    }
    archivo_ = DescribirDestino(direccion);
    motor_ = Motor::Servidor;
    direccion_ = direccion;
    soloLectura_ = soloLectura;
    try {
        // The version and the encoding are read, and the session is set up when they serve, in one
        // round trip.
        QSqlQuery q = AbrirConsulta(
            *this, kSqlNativo + QStringLiteral("SELECT current_setting('server_version_num'), "
                                               "current_setting('server_version'), "
                                               "current_setting('server_encoding'), CASE WHEN "
                                               "current_setting('server_version_num')::int >= %1 AND "
                                               "current_setting('server_encoding') = 'UTF8' THEN (%2) IS "
                                               "NOT NULL END")
                                    .arg(kVersionMinimaServidor * 10000)
                                    .arg(ajustesDeSesion(conexion(), esperaBloqueo_, soloLectura_)));
        q.next();
        const int version = q.value(0).toInt();
        const QString nombreVersion = q.value(1).toString();
        const QString codificacion = q.value(2).toString();
        q.finish();
        if (version < kVersionMinimaServidor * 10000)
            throw DbError(
                QStringLiteral("El servidor PostgreSQL es la versión %1; UbreNova necesita la versión %2 "
                               "o posterior. Pida al administrador del servidor que lo actualice.")
                    .arg(nombreVersion)
                    .arg(kVersionMinimaServidor));
        if (codificacion != QStringLiteral("UTF8"))
            throw DbError(QStringLiteral("La base de datos del servidor debe usar la codificación UTF8"));
    } catch (...) {
        cerrar();
        throw;
    }
}

void Database::prepararSesion() const
{
    EjecutarConsulta(*this, kSqlNativo + QStringLiteral("SELECT ") +
                                ajustesDeSesion(conexion(), esperaBloqueo_, soloLectura_));
}

void FijarSeparadorDeSesion(const Database& db, const QString& separadorDecimal)
{
    const QString fijar = db.dialecto().fijarSeparador();
    if (!fijar.isEmpty()) ValorUnico(db, fijar, {separadorDecimal});
}

void Database::perdioConexion() const
{
    if (sinConexionDesde_.isValid()) return;
    sinConexionDesde_ = QDateTime::currentDateTime();
    if (alCambiar_) alCambiar_(false);
}

bool Database::reconectar() const
{
    if (direccion_.isEmpty() || !QSqlDatabase::contains(nombreConexion_)) return false;
    if (enTransaccion_) return false; // what that transaction did is gone: its owner must hear it
    QSqlDatabase c = conexion();
    c.close();
    // The statements prepared on the old session went with it.
    if (sentencias_) sentencias_->olvidar();
    // A password typed since (the user was asked again) replaces the one of the lost connection.
    const std::optional<DatosServidor> d = LeerDireccion(direccion_);
    if (d && d->contrasena.isEmpty()) {
        const QString contrasena = ContrasenaRecordada(direccion_);
        if (!contrasena.isEmpty()) c.setPassword(contrasena);
    }
    if (!c.open()) {
        perdioConexion();
        return false;
    }
    const QDateTime antes = sinConexionDesde_;
    sinConexionDesde_ = QDateTime();
    try {
        prepararSesion();
    } catch (const DbError&) {
        c.close();
        sinConexionDesde_ = antes.isValid() ? antes : QDateTime::currentDateTime();
        return false;
    }
    if (alCambiar_) alCambiar_(true);
    return true;
}

void Database::abrir(const QString& archivo, bool soloLectura)
{
    if (EsDireccionServidor(archivo)) {
        conectarServidor(archivo, soloLectura);
        return;
    }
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

void Database::abrirSinEscritura(const QString& archivo, const QString& motivo)
{
    // A log beside the file holds changes not yet folded into it, read through the engine's
    // shared memory; without one the file is read as it stands, with no file to create beside it.
    const QFileInfo registro(archivo + QStringLiteral("-wal"));
    if (registro.exists() && registro.size() > 0) {
        abrir(archivo, true);
    } else {
        cerrar();
        if (!TieneCabeceraDeBase(archivo))
            throw DbError(QStringLiteral("El archivo %1 no es una base de datos (file is not a database)")
                              .arg(archivo));
        abrirSqlite(nombreConexion_,
                    QStringLiteral("file:") +
                        QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(archivo).absoluteFilePath(),
                                                                    QByteArrayLiteral("/"))) +
                        QStringLiteral("?immutable=1"),
                    QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        archivo_ = archivo;
        try {
            ValorUnico(*this, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        } catch (...) {
            cerrar();
            throw;
        }
    }
    motivoSinEscritura_ = motivo;
}

void Database::crear(const QString& archivo)
{
    if (QFileInfo::exists(archivo)) throw DbError(QStringLiteral("El archivo ya existe: %1").arg(archivo));
    if (EsDireccionServidor(archivo))
        throw DbError(QStringLiteral("Una base de datos del servidor no se crea como archivo: %1")
                          .arg(DescribirDestino(archivo)));
    conectar(archivo, false);
}

void Database::cerrar()
{
    if (!QSqlDatabase::contains(nombreConexion_)) {
        olvidarCompaneros(nombreConexion_);
        return;
    }
    {
        QSqlDatabase c = QSqlDatabase::database(nombreConexion_, false);
        if (c.isOpen()) c.close();
    }
    QSqlDatabase::removeDatabase(nombreConexion_);
    olvidarCompaneros(nombreConexion_);
    if (sentencias_) sentencias_->olvidar();
    archivo_.clear();
    motivoSinEscritura_.clear();
    motor_ = Motor::Archivo;
    direccion_.clear();
    soloLectura_ = false;
    enTransaccion_ = false;
    sinConexionDesde_ = QDateTime();
}

// A farm on a server whose connection was lost is still the farm open: its next statement connects
// again, or says that the server is away.
bool Database::abierta() const
{
    return QSqlDatabase::contains(nombreConexion_) &&
           (QSqlDatabase::database(nombreConexion_, false).isOpen() || !direccion_.isEmpty());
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

QSqlQuery AbrirConsultaCorrida(const Database& db, const QString& sql, const QVariantList& parametros)
{
    return preparar(db, sql, parametros, true);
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

namespace {

QVariant claveInsertada(const Database& db, const QSqlQuery& q)
{
    const QString pedir = db.dialecto().claveInsertada();
    return pedir.isEmpty() ? q.lastInsertId() : ValorUnico(db, pedir);
}

} // namespace

qint64 Insertar(const Database& db, const QString& sql, const QVariantList& parametros)
{
    QSqlQuery q = preparar(db, sql, parametros);
    const QVariant id = claveInsertada(db, q);
    if (!id.isValid()) throw DbError(QStringLiteral("No se obtuvo la clave del registro agregado"));
    return id.toLongLong();
}

void SentenciaRepetida::ejecutar(const QVariantList& valores)
{
    if (!preparada_) {
        q_ = QSqlQuery(db_.conexion());
        QVariantList tipos;
        for (const QVariant& v : valores)
            tipos << comoValor(v);
        if (!q_.prepare(db_.dialecto().sentencia(sql_, tipos))) throw DbError(textoError(q_.lastError()));
        preparada_ = true;
    }
    for (int i = 0; i < valores.size(); ++i)
        q_.bindValue(i, comoValor(valores.at(i)));
    if (!q_.exec()) throw errorDe(db_, q_.lastError());
}

qint64 SentenciaRepetida::ultimaClave() const
{
    const QVariant id = claveInsertada(db_, q_);
    if (!id.isValid()) throw DbError(QStringLiteral("No se obtuvo la clave del registro agregado"));
    return id.toLongLong();
}

bool IsIndexField(const Database& db, const QString& tabla, const QString& nombreIndice)
{
    QSqlQuery q = AbrirConsulta(db, db.dialecto().consultaIndices(), {tabla});
    while (q.next())
        if (q.value(0).toString().compare(nombreIndice, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool ExisteObjeto(const Database& db, const QString& nombre)
{
    for (const ObjetoDeBase& o : ObjetosDeBase(db))
        if ((o.tipo == QStringLiteral("table") || o.tipo == QStringLiteral("view")) &&
            o.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ExisteIndice(const Database& db, const QString& nombre)
{
    for (const ObjetoDeBase& o : ObjetosDeBase(db))
        if (o.tipo == QStringLiteral("index") && o.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList ColumnasDe(const Database& db, const QString& tabla)
{
    QStringList columnas;
    QSqlQuery q = AbrirConsulta(db, db.dialecto().consultaColumnas(), {tabla});
    while (q.next())
        columnas << q.value(0).toString();
    return columnas;
}

QList<ObjetoDeBase> ObjetosDeBase(const Database& db)
{
    QSqlQuery q = AbrirConsulta(db, db.dialecto().consultaObjetos());
    QList<ObjetoDeBase> r;
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString()});
    return r;
}

void ActualizarEstadisticas(const Database& db)
{
    try {
        // Only the farm's own tables: a plain ANALYZE also visits the server's catalogues, and an
        // owner who is no superuser gets one warning for each of those it may not analyse.
        const QStringList delTambo = TablasVigentes();
        QStringList tablas;
        for (const ObjetoDeBase& o : ObjetosDeBase(db))
            if (o.tipo == QStringLiteral("table") && delTambo.contains(o.nombre, Qt::CaseInsensitive))
                tablas << Identificador(o.nombre); // from the engine's catalogue
        const QString analizar = tablas.isEmpty() ? QString() : db.dialecto().analizar(tablas);
        if (!analizar.isEmpty()) EjecutarConsulta(db, analizar);
    } catch (const DbError&) {
    }
}

bool SinTablas(const Database& db)
{
    const QList<ObjetoDeBase> objetos = ObjetosDeBase(db);
    return std::none_of(objetos.cbegin(), objetos.cend(),
                        [](const ObjetoDeBase& o) { return o.tipo == QStringLiteral("table"); });
}

bool VistaConTexto(const Database& db, const QString& nombre, const QString& texto)
{
    return db.dialecto().vistaConTexto(db, nombre, texto);
}

void MarcarVista(const Database& db, const QString& nombre, const QString& texto)
{
    db.dialecto().marcarVista(db, nombre, texto);
}

namespace {

std::function<void(int)>& avisoEspera()
{
    static std::function<void(int)> f;
    return f;
}

constexpr int kPausaTurnoMs = 100;

// On a server, one save at a time, as the file has it: the turn is a lock held until the
// transaction ends, asked for without blocking so that the wait can be shown; after the lock time
// limit the save gives up, with nothing written.
void esperarTurno(const Database& db, const QString& pedir)
{
    if (ValorUnico(db, pedir).toBool()) return;
    QElapsedTimer reloj;
    reloj.start();
    const std::function<void(int)> avisar = avisoEspera();
    struct Fin
    {
        const std::function<void(int)>& f;
        ~Fin()
        {
            if (f) f(-1);
        }
    } fin{avisar};
    if (avisar) avisar(0);
    for (;;) {
        QThread::msleep(kPausaTurnoMs);
        if (ValorUnico(db, pedir).toBool()) return;
        if (reloj.elapsed() >= qint64(db.esperaBloqueo()) * 1000)
            throw DbError(MensajeDelMotor(CodigoDe(FallaServidor::EsperaBloqueo), {}),
                          CodigoDe(FallaServidor::EsperaBloqueo));
        if (avisar) avisar(int(reloj.elapsed()));
    }
}

} // namespace

void AlEsperarTurno(std::function<void(int)> f)
{
    avisoEspera() = std::move(f);
}

// A write transaction takes the write lock at its start: it waits its turn behind other writers
// (busy timeout) instead of failing when it first reads and later wants to write.
Transaccion::Transaccion(const Database& db) : db_(db)
{
    EjecutarConsulta(db_, QStringLiteral("BEGIN IMMEDIATE"));
    abierta_ = true;
    const QString pedir = db_.dialecto().pedirTurnoDeEscritura();
    if (!pedir.isEmpty()) {
        try {
            esperarTurno(db_, pedir);
        } catch (...) {
            terminar(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
}

// The commit also tells the other PCs that something changed (delivered only if the transaction
// commits), where the engine carries such news.
static void anunciarCambio(const Database& db)
{
    const QString anuncio = db.dialecto().anuncioDeCambio();
    if (!anuncio.isEmpty()) EjecutarConsulta(db, anuncio);
}

// Ends the transaction with `sql`; its failure is no news.
void Transaccion::terminar(const QString& sql)
{
    if (!abierta_) return;
    abierta_ = false;
    try {
        EjecutarConsulta(db_, sql);
    } catch (const DbError&) {
        // The engine already rolled back (e.g. after a full disk); nothing is left to undo.
    }
}

Transaccion::~Transaccion()
{
    terminar(QStringLiteral("ROLLBACK"));
}

void Transaccion::confirmar()
{
    if (!abierta_) return;
    try {
        anunciarCambio(db_);
        EjecutarConsulta(db_, QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // A failed commit leaves the transaction open: undo it so the connection stays usable.
        terminar(QStringLiteral("ROLLBACK"));
        throw;
    }
    abierta_ = false;
}

} // namespace ubrenova
