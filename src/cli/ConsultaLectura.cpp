#include "cli/ConsultaLectura.h"

#include "cli/CabeceraComoArchivo.h"
#include "cli/CliContext.h"
#include "cli/TablePrinter.h"
#include "data/Conexion.h"
#include "data/Database.h"
#include "data/Dialecto.h"
#include "data/SinEscritura.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace ubrenova::cli {

namespace {

const QString kSoloLectura = QStringLiteral("Sólo se permiten consultas de lectura (SELECT).");
const QString kUnaSola = QStringLiteral("Escriba una sola consulta.");

sqlite3* manejador(const Database& db)
{
    const QVariant h = db.conexion().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw ErrorCli(QStringLiteral("Conexión sin acceso al motor"));
    return *static_cast<sqlite3* const*>(h.constData());
}

// Whether a statement writes is the engine's verdict (sqlite3_stmt_readonly). It counts as reads a
// few statements that are no query: PRAGMA (some change the connection's settings), ATTACH and
// DETACH (ATTACH may create a file), and transaction control. The engine asks this authorizer
// before compiling each part of a statement and these are refused. Once the user's statement is
// compiled, it may still compile a PRAGMA of its own: a pragma table-valued function
// (pragma_table_info(...) in a SELECT) does so, and SQLite offers those only for pragmas that
// return results without side effects.
struct Permiso
{
    bool compilando = true;
};

int autorizarLectura(void* datos, int accion, const char*, const char*, const char*, const char*)
{
    switch (accion) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        return static_cast<const Permiso*>(datos)->compilando ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

struct Sentencia
{
    sqlite3_stmt* s = nullptr;
    ~Sentencia() { sqlite3_finalize(s); }
};

bool rechazada(sqlite3* h, int rc)
{
    return rc == SQLITE_AUTH || sqlite3_errcode(h) == SQLITE_AUTH;
}

QString textoError(const QSqlError& e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

// The text of the one statement in `sql`, once the engine has compiled it under the read-only
// authorizer and judged that it does not write.
QString unicaLectura(sqlite3* h, const QString& sql)
{
    const QByteArray texto = sql.toUtf8();
    Sentencia primera;
    const char* resto = nullptr;
    const int rc =
        sqlite3_prepare_v2(h, texto.constData(), static_cast<int>(texto.size()), &primera.s, &resto);
    if (rechazada(h, rc)) throw ErrorCli(kSoloLectura);
    if (rc != SQLITE_OK) throw ErrorCli(QString::fromUtf8(sqlite3_errmsg(h)));
    if (!primera.s) throw ErrorCli(QStringLiteral("Falta la consulta: escriba una consulta SELECT."));
    const QString unica = QString::fromUtf8(texto.constData(), resto - texto.constData());
    // What follows may be blanks, comments and semicolons, nothing else.
    const char* fin = texto.constData() + texto.size();
    while (resto < fin) {
        Sentencia otra;
        const char* siguiente = nullptr;
        if (sqlite3_prepare_v2(h, resto, static_cast<int>(fin - resto), &otra.s, &siguiente) != SQLITE_OK ||
            otra.s || siguiente <= resto)
            throw ErrorCli(kUnaSola);
        resto = siguiente;
    }
    if (!sqlite3_stmt_readonly(primera.s)) throw ErrorCli(kSoloLectura);
    return unica;
}

// A read-only connection to a database in WAL mode creates the -wal and -shm files when they are
// missing, and cannot remove them. SQLite removes them when the last connection that may write
// closes; one is opened here only to read the catalogue and close, so the engine itself decides:
// while another program has the database open the files stay, as that program needs them.
class CompanerosPropios
{
public:
    explicit CompanerosPropios(const QString& archivoBase) : archivoBase_(archivoBase), habia_(existentes())
    {
    }
    ~CompanerosPropios()
    {
        if ((existentes() & ~habia_) == 0) return;
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(archivoBase_).constData(), &h, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK)
            sqlite3_exec(h, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    CompanerosPropios(const CompanerosPropios&) = delete;
    CompanerosPropios& operator=(const CompanerosPropios&) = delete;

private:
    int existentes() const
    {
        return (QFileInfo::exists(archivoBase_ + QStringLiteral("-wal")) ? 1 : 0) |
               (QFileInfo::exists(archivoBase_ + QStringLiteral("-shm")) ? 2 : 0);
    }

    QString archivoBase_;
    int habia_;
};

// How many statements the text holds, counted as the server splits them: at the semicolons outside
// strings, quoted names, dollar quotes and comments. It only picks the message of a refusal; the
// server itself decides whether the text is one statement.
int sentenciasEnTexto(const QString& sql)
{
    int n = 0;
    bool contenido = false;
    int comentario = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar sig = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (comentario > 0) {
            if (c == QLatin1Char('*') && sig == QLatin1Char('/'))
                --comentario, ++i;
            else if (c == QLatin1Char('/') && sig == QLatin1Char('*'))
                ++comentario, ++i;
            continue;
        }
        if (c == QLatin1Char('/') && sig == QLatin1Char('*')) {
            comentario = 1;
            ++i;
        } else if (c == QLatin1Char('-') && sig == QLatin1Char('-')) {
            const qsizetype fin = sql.indexOf(QLatin1Char('\n'), i);
            i = fin < 0 ? sql.size() : fin;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            contenido = true;
            const qsizetype fin = sql.indexOf(c, i + 1);
            i = fin < 0 ? sql.size() : fin; // a doubled quote reads as two strings: same count
        } else if (c == QLatin1Char('$') &&
                   (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_')))) {
            contenido = true;
            const qsizetype cierre = sql.indexOf(QLatin1Char('$'), i + 1);
            const QString etiqueta = cierre < 0 ? QString() : sql.mid(i, cierre - i + 1);
            static const QRegularExpression kEtiqueta(QStringLiteral("^\\$([A-Za-z_][A-Za-z_0-9]*)?\\$$"));
            if (kEtiqueta.match(etiqueta).hasMatch()) {
                const qsizetype fin = sql.indexOf(etiqueta, cierre + 1);
                i = fin < 0 ? sql.size() : fin + etiqueta.size() - 1;
            }
        } else if (c == QLatin1Char(';')) {
            if (contenido) ++n;
            contenido = false;
        } else if (!c.isSpace()) {
            contenido = true;
        }
    }
    return contenido ? n + 1 : n;
}

// On a server the statement runs inside a read-only transaction that is always rolled back. The
// text travels as a bound value and the server opens it as a cursor, which it allows only for a
// single statement that returns rows: two statements, transaction control and any other command
// are refused by the server itself, before anything runs; a write inside a query is refused by the
// read-only transaction. The user's SQL is the server's own: it is not translated.
const QString kNombreCursor = QStringLiteral("ubrenova_consulta");

QString mensajeLimite(int segundos)
{
    return QStringLiteral("La consulta se canceló porque tardó más de %1 segundos.").arg(segundos);
}

QString rechazoDelServidor(const QSqlError& e, const QString& sql, int segundos)
{
    const QString codigo = e.nativeErrorCode();
    if (codigo == QStringLiteral("25006")) return kSoloLectura;            // read_only_sql_transaction
    if (codigo == QStringLiteral("57014")) return mensajeLimite(segundos); // query_canceled
    if (codigo == QStringLiteral("42P11")) {                               // invalid_cursor_definition
        const int n = sentenciasEnTexto(sql);
        if (n == 0) return QStringLiteral("Falta la consulta: escriba una consulta SELECT.");
        return n > 1 ? kUnaSola : kSoloLectura;
    }
    // The server's message without what only concerns the cursor around the statement.
    QStringList lineas;
    for (const QString& l : textoError(e).split(QLatin1Char('\n'))) {
        static const QRegularExpression kEnvoltura(QStringLiteral("^(QUERY|CONSULTA|CONTEXT|CONTEXTO):"));
        if (kEnvoltura.match(l).hasMatch()) break;
        lineas << l;
    }
    if (!lineas.isEmpty() && lineas.constLast() == QLatin1Char('(') + codigo + QLatin1Char(')'))
        lineas.removeLast();
    QString t = lineas.join(QLatin1Char('\n')).trimmed();
    t.remove(QRegularExpression(QStringLiteral("^[A-ZÁÉÍÓÚ]+:\\s+")));
    return t;
}

void consultaEnServidor(const QString& direccion, const QString& sql, QTextStream& salida, int segundos)
{
    // Counted on the text as written, before its translation can turn a second statement into a
    // syntax error of the first.
    if (sentenciasEnTexto(sql) > 1) throw ErrorCli(kUnaSola);
    Database db;
    // Every transaction of this connection is read-only, not only the one below.
    db.abrir(direccion, true);
    EjecutarConsulta(db, kSqlNativo + QStringLiteral("BEGIN READ ONLY"));
    struct Deshacer
    {
        const Database& db;
        ~Deshacer()
        {
            try {
                EjecutarConsulta(db, kSqlNativo + QStringLiteral("ROLLBACK"));
            } catch (const DbError&) {
            }
        }
    } deshacer{db};
    // Written as for the file (table and column names as the program spells them); the server's
    // checks above and the read-only transaction decide what may run.
    // What the server has no equal of is refused here, naming it, before anything runs.
    QString traducida;
    try {
        traducida = db.dialecto().sentencia(sql);
    } catch (const DbError& e) {
        throw ErrorCli(e.mensaje());
    }
    // Statements that are no query never run here: the server refuses to open them as a cursor,
    // or the read-only transaction stops them before their first row. Any other text may run, and
    // calls only what is harmless.
    static const QStringList kNoSonConsultas = {
        QStringLiteral("insert"), QStringLiteral("update"),   QStringLiteral("delete"),
        QStringLiteral("merge"),  QStringLiteral("create"),   QStringLiteral("alter"),
        QStringLiteral("drop"),   QStringLiteral("copy"),     QStringLiteral("set"),
        QStringLiteral("reset"),  QStringLiteral("begin"),    QStringLiteral("start"),
        QStringLiteral("commit"), QStringLiteral("rollback"), QStringLiteral("abort"),
        QStringLiteral("end"),    QStringLiteral("truncate"), QStringLiteral("grant"),
        QStringLiteral("revoke")};
    const QStringList ajenas =
        kNoSonConsultas.contains(PrimeraPalabra(traducida)) ? QStringList() : LlamadasNoPermitidas(traducida);
    if (!ajenas.isEmpty())
        throw ErrorCli(QStringLiteral("La consulta llama a funciones que no se permiten en una consulta de "
                                      "lectura: %1.")
                           .arg(ajenas.join(QStringLiteral(", "))));
    // Bounded in time, also while it waits for a lock, for this transaction only. Strings are read
    // as the check above read them.
    const QString limite = QString::number(qint64(segundos) * 1000);
    ValorUnico(db,
               kSqlNativo + QStringLiteral("SELECT set_config('statement_timeout', ?, true), "
                                           "set_config('lock_timeout', ?, true), "
                                           "set_config('standard_conforming_strings', 'on', true)"),
               {limite, limite});
    ValorUnico(db, kSqlNativo + QStringLiteral("SELECT set_config('ubrenova.consulta', ?, true)"),
               {traducida});
    QSqlQuery abrir(db.conexion());
    if (!abrir.exec(QStringLiteral("DO $$ DECLARE c refcursor := '%1'; BEGIN OPEN c FOR EXECUTE "
                                   "current_setting('ubrenova.consulta'); END $$")
                        .arg(kNombreCursor)))
        throw ErrorCli(rechazoDelServidor(abrir.lastError(), sql, segundos));
    QSqlQuery q(db.conexion());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("FETCH ALL FROM ") + kNombreCursor))
        throw ErrorCli(rechazoDelServidor(q.lastError(), sql, segundos));
    // The server names an unnamed expression itself ("count"); the file's names are printed instead,
    // so that one query shows the same header on both.
    ImprimirConsulta(salida, q, CabeceraComoArchivo(sql));
}

} // namespace

void EjecutarConsultaLectura(const QString& archivoBase, const QString& sql, QTextStream& salida,
                             int segundos)
{
    if (EsDireccionServidor(archivoBase)) return consultaEnServidor(archivoBase, sql, salida, segundos);
    // Outlive the connection below: what a full disk left behind goes last.
    const CompanerosNuevos restos(archivoBase, true);
    const CompanerosPropios companeros(archivoBase);
    Permiso permiso;
    Database db;
    // A read-only connection as well: the engine refuses any write that got past the checks.
    try {
        db.abrir(archivoBase, true);
    } catch (const DbError&) {
        // On a read-only medium or a full disk the engine cannot make the files it reads through:
        // the file is read as it stands.
        const QString motivo = MotivoSinEscritura(QFileInfo(archivoBase).absolutePath());
        if (motivo.isEmpty()) throw;
        restos.quitarVacios();
        db.abrirSinEscritura(archivoBase, motivo);
    }
    sqlite3* h = manejador(db);
    sqlite3_set_authorizer(h, autorizarLectura, &permiso);
    QSqlQuery q(db.conexion());
    q.setForwardOnly(true);
    if (!q.prepare(unicaLectura(h, sql))) throw ErrorCli(textoError(q.lastError()));
    permiso.compilando = false;
    // The engine asks every few thousand steps whether to go on: not past the time limit.
    const QDeadlineTimer plazo{std::chrono::seconds(segundos)};
    sqlite3_progress_handler(
        h, 10000, [](void* p) { return static_cast<const QDeadlineTimer*>(p)->hasExpired() ? 1 : 0; },
        const_cast<QDeadlineTimer*>(&plazo));
    const auto interrumpida = [&] { return (sqlite3_errcode(h) & 0xff) == SQLITE_INTERRUPT; };
    if (!q.exec()) {
        if (interrumpida()) throw ErrorCli(mensajeLimite(segundos));
        throw ErrorCli(rechazada(h, SQLITE_OK) ? kSoloLectura : textoError(q.lastError()));
    }
    // Printed only once every row is read: a query stopped halfway prints nothing.
    QString filas;
    QTextStream enMemoria(&filas);
    ImprimirConsulta(enMemoria, q);
    enMemoria.flush();
    if (interrumpida()) throw ErrorCli(mensajeLimite(segundos));
    if (q.lastError().isValid()) throw ErrorCli(textoError(q.lastError()));
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    salida << filas;
}

} // namespace ubrenova::cli
