// Moving a whole farm between databases: a file and a server, in either direction.
#include "maintenance/Migracion.h"

#include "data/CandadoBase.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/EsquemaVigente.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace ubrenova {

namespace {

// The farm's own tables, in the order a new file creates them.
QStringList tablasDelTambo()
{
    static const QStringList tablas = TablasVigentes();
    return tablas;
}

qsizetype indiceSinMayusculas(const QStringList& nombres, const QString& nombre)
{
    for (qsizetype i = 0; i < nombres.size(); ++i)
        if (nombres.at(i).compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool tieneTablaDelTambo(const Database& db)
{
    for (const ObjetoDeBase& o : ObjetosDeBase(db))
        if (o.tipo == QStringLiteral("table") && tablasDelTambo().contains(o.nombre, Qt::CaseInsensitive))
            return true;
    return false;
}

QString tablaReal(const Database& db, const QString& tabla)
{
    for (const ObjetoDeBase& o : ObjetosDeBase(db))
        if (o.tipo == QStringLiteral("table") && o.nombre.compare(tabla, Qt::CaseInsensitive) == 0)
            return o.nombre;
    return {};
}

// A name read from a catalogue, quoted as an identifier: never spliced in as SQL.
QString ident(const QString& nombre)
{
    return Identificador(nombre);
}

// The statement as the engine of `db` must get it: written for both, run as written.
QString paraMotor(const Database& db, const QString& sql)
{
    return db.dialecto().propia(sql);
}

QString textoError(const QSqlError& e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

// One consistent view of the source for the whole copy: what other programs write meanwhile is
// either all in it or not at all.
class Instantanea
{
public:
    explicit Instantanea(const Database& db) : db_(db)
    {
        EjecutarConsulta(db_, db_.dialecto().inicioInstantanea());
    }
    ~Instantanea()
    {
        try {
            EjecutarConsulta(db_, paraMotor(db_, QStringLiteral("ROLLBACK")));
        } catch (const DbError&) {
        }
    }
    Instantanea(const Instantanea&) = delete;
    Instantanea& operator=(const Instantanea&) = delete;

private:
    const Database& db_;
};

// The destination numbers new rows past `dada` and past every key it holds now.
void seguirNumeracion(const Database& db, const QString& tabla, const QString& clave, qint64 dada)
{
    const qint64 mayor = std::max(
        dada, ValorUnico(
                  db, paraMotor(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(ident(clave), ident(tabla))))
                  .toLongLong());
    db.dialecto().seguirNumeracion(db, tabla, clave, mayor);
}

// Inserts rows in batches of several rows a statement, every value bound.
class Carga
{
public:
    Carga(const Database& db, const QString& tabla, const QStringList& columnas)
        : db_(db), columnas_(columnas)
    {
        QStringList nombres;
        for (const QString& c : columnas)
            nombres << ident(c);
        inicio_ =
            QStringLiteral("INSERT INTO %1 (%2) ").arg(ident(tabla), nombres.join(QStringLiteral(", ")));
        // A key copied as it is, whatever way the engine numbers that column.
        inicio_ += db.dialecto().insertarConClaves() + QStringLiteral("VALUES ");
        fila_ = QLatin1Char('(') + QStringList(columnas.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                QLatin1Char(')');
        // Far below both engines' limit on the values of one statement.
        const qsizetype limite = db.dialecto().valoresPorSentencia();
        porLote_ = std::clamp<qsizetype>(limite / std::max<qsizetype>(1, columnas.size()), 1, 1000);
    }

    void agregar(const QSqlQuery& origen)
    {
        for (qsizetype i = 0; i < columnas_.size(); ++i)
            valores_ << origen.value(static_cast<int>(i));
        if (++filas_ == porLote_) vaciar();
    }

    void vaciar()
    {
        if (filas_ == 0) return;
        // A full batch's statement is prepared once and run again for each full batch.
        std::optional<QSqlQuery> resto;
        std::optional<QSqlQuery>& q = filas_ == porLote_ ? lleno_ : resto;
        if (!q) {
            q.emplace(db_.conexion());
            const QString sql = inicio_ + QStringList(filas_, fila_).join(QStringLiteral(", "));
            if (!q->prepare(paraMotor(db_, sql))) throw DbError(textoError(q->lastError()));
        }
        for (qsizetype i = 0; i < valores_.size(); ++i)
            q->bindValue(static_cast<int>(i), valores_.at(i));
        if (!q->exec()) {
            const QString error = textoError(q->lastError());
            // The server refuses every statement of a failed transaction, also the one that frees
            // these prepared inserts: back to the copy's start first, the caller undoes the rest.
            db_.dialecto().volverAlInicioCopia(db_);
            throw DbError(error);
        }
        valores_.clear();
        filas_ = 0;
    }

private:
    const Database& db_;
    QStringList columnas_;
    QString inicio_, fila_;
    qsizetype porLote_ = 1;
    QVariantList valores_;
    qsizetype filas_ = 0;
    std::optional<QSqlQuery> lleno_;
};

struct Numeracion
{
    QString tabla, clave;
    qint64 dada = 0;
};

// The rows of one table of the source into the same table of the destination, emptied first.
// Only the columns both sides have travel. Returns where the table's numbering must go on.
Numeracion copiarTabla(const Database& origen, const QString& enOrigen, const Database& destino,
                       const QString& enDestino)
{
    EjecutarConsulta(destino, paraMotor(destino, QStringLiteral("DELETE FROM ") + ident(enDestino)));
    Numeracion n{enDestino, destino.dialecto().columnaClave(destino, enDestino)};
    if (enOrigen.isEmpty()) return n;
    const QStringList deOrigen = ColumnasDe(origen, enOrigen);
    QStringList leer, escribir;
    for (const QString& c : ColumnasDe(destino, enDestino)) {
        const qsizetype i = indiceSinMayusculas(deOrigen, c);
        if (i < 0) continue;
        leer << ident(deOrigen.at(i));
        escribir << c;
    }
    const QString claveOrigen =
        n.clave.isEmpty() ? QString() : origen.dialecto().columnaClave(origen, enOrigen);
    if (!claveOrigen.isEmpty()) n.dada = origen.dialecto().numeracionDada(origen, enOrigen, claveOrigen);
    if (leer.isEmpty()) return n;
    Carga carga(destino, enDestino, escribir);
    // Nothing else is asked of the source while its rows stream in.
    QSqlQuery q = AbrirConsultaCorrida(
        origen,
        paraMotor(
            origen,
            QStringLiteral("SELECT %1 FROM %2").arg(leer.join(QStringLiteral(", ")), ident(enOrigen)) +
                (claveOrigen.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ident(claveOrigen))));
    while (q.next())
        carga.agregar(q);
    if (q.lastError().isValid()) throw DbError(textoError(q.lastError()));
    q.finish();
    carga.vaciar();
    return n;
}

// Every row of every farm table of `origen` in place of what `destino` holds, keys included.
// `destino` is inside a transaction of the caller's.
void copiarFilas(const Database& origen, const Database& destino)
{
    destino.dialecto().marcarInicioCopia(destino);
    QList<Numeracion> numeraciones;
    for (const QString& tabla : tablasDelTambo()) {
        const QString enDestino = tablaReal(destino, tabla);
        if (enDestino.isEmpty()) continue;
        try {
            const Numeracion n = copiarTabla(origen, tablaReal(origen, tabla), destino, enDestino);
            if (!n.clave.isEmpty()) numeraciones << n;
        } catch (const DbError& e) {
            // A file may hold what the server's typed columns refuse (a text in a number column).
            throw DbError(QStringLiteral("No se pudo copiar la tabla %1: %2").arg(enDestino, e.mensaje()));
        }
    }
    // Last: on the server this locks each table against the other PCs' reads until the commit.
    for (const Numeracion& n : numeraciones)
        seguirNumeracion(destino, n.tabla, n.clave, n.dada);
}

void conectarDestino(Database& db, const QString& destino)
{
    QString detalle;
    if (!ConectaBase(db, destino, SiFalta::Fallar, &detalle)) throw DbError(detalle);
}

// Whether the server database holds no table at all; a connection failure is the copy's to report.
bool servidorVacio(const QString& destino)
{
    try {
        Database db;
        db.abrir(destino, true);
        return SinTablas(db) || TamboIncompleto(db);
    } catch (const DbError&) {
        return false;
    }
}

// Takes a server database that was empty back to empty after a copy into it failed: the farm's
// own tables and saved queries go, so whoever retries finds it as it was.
void quitarTamboCreado(const QString& destino)
{
    try {
        Database db;
        db.abrir(destino);
        QuitarTamboDelServidor(db);
    } catch (const DbError&) {
        // The copy's own failure is what the user gets to read.
    }
}

// A server database holds no file to build aside: the farm's tables are created in it, then its
// rows replaced in one transaction. When the copy fails, a database that was empty is emptied again
// (only once this copy created the farm there: one another PC created meanwhile stays).
void copiarAServidor(const Database& origen, const QString& destino, bool tieneTambo)
{
    const bool vacio = !tieneTambo && servidorVacio(destino);
    try {
        if (!tieneTambo) {
            // Marked unfinished until the rows are in: a copy killed halfway is no farm to open,
            // and the next connection or copy takes the database back to empty.
            CrearBaseNueva(destino, [&origen](Database& db) {
                Transaccion tx(db);
                copiarFilas(origen, db);
                tx.confirmar();
            });
            return;
        }
        Database db;
        conectarDestino(db, destino);
        Transaccion tx(db);
        copiarFilas(origen, db);
        tx.confirmar();
        ActualizarEstadisticas(db);
    } catch (const DbError&) {
        if (vacio) quitarTamboCreado(destino);
        throw;
    }
}

void copiarAArchivo(const Database& origen, const QString& destino, bool tieneTambo)
{
    if (!tieneTambo) {
        // Built whole aside: the file appears only complete.
        CrearBaseNueva(destino, [&origen](Database& db) {
            Transaccion tx(db);
            copiarFilas(origen, db);
            tx.confirmar();
        });
        return;
    }
    // The desktop program of another process would go on showing a farm that is no longer there.
    CandadoEnUso enUso(destino);
    if (!enUso.tomar())
        throw DbError(QStringLiteral("El programa UbreNova tiene abierta la base de datos %1; ciérrelo antes "
                                     "de reemplazar su tambo.")
                          .arg(destino));
    Database db;
    conectarDestino(db, destino);
    Transaccion tx(db);
    copiarFilas(origen, db);
    tx.confirmar();
}

} // namespace

bool DestinoTieneTambo(const QString& destino)
{
    if (!EsDireccionServidor(destino)) {
        const QFileInfo f(destino);
        if (!f.exists() || f.isDir() || BaseVacia(destino)) return false;
    }
    try {
        Database db;
        db.abrir(destino, true);
        // A farm left unfinished by a copy that died is no farm: a plain copy may take its place.
        return tieneTablaDelTambo(db) && !TamboIncompleto(db);
    } catch (const DbError&) {
        return false; // not a database, or no server there: the copy itself says why
    }
}

void CopiarTamboA(const Database& origen, const QString& destino, bool reemplazar)
{
    if (!origen.abierta()) throw DbError(QStringLiteral("La base de datos no está abierta"));
    if (destino.trimmed().isEmpty())
        throw DbError(QStringLiteral("No se indicó a qué base de datos copiar el tambo: un archivo o una "
                                     "dirección de servidor."));
    if (origen.dialecto().mismaBase(origen, destino))
        throw DbError(QStringLiteral("La base de datos %1 es la misma de la que se copia el tambo.")
                          .arg(DescribirDestino(destino)));
    const bool tieneTambo = DestinoTieneTambo(destino);
    if (tieneTambo && !reemplazar)
        throw DbError(
            QStringLiteral("La base de datos %1 ya contiene un tambo; indique que desea reemplazarlo.")
                .arg(DescribirDestino(destino)));
    const Instantanea instantanea(origen);
    if (EsDireccionServidor(destino))
        copiarAServidor(origen, destino, tieneTambo);
    else
        copiarAArchivo(origen, destino, tieneTambo);
}

} // namespace ubrenova
