#pragma once

#include "data/TraduccionServidor.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ubrenova {

class Database;

// The two engines a farm database can live on.
enum class Motor { Archivo, Servidor };

// Everything that differs between the two engines, in one object per engine (Database::dialecto()
// gives the one of a connection): the statement as the engine runs it, the SQL fragments whose
// meaning differs, the catalogue look-ups, and the bulk paths of copies. Code outside the data
// layer asks its connection's dialect and never which engine it talks to.
class Dialecto
{
public:
    virtual ~Dialecto() = default;
    virtual Motor motor() const = 0;

    // The program's statement (SQLite's dialect) as this engine runs it, for values of the types of
    // `valores`. Throws DbError naming what the server has no equal of.
    virtual QString sentencia(const QString& sql, const QVariantList& valores = {}) const = 0;
    // A statement written in this engine's own words, run as written.
    virtual QString propia(const QString& sql) const = 0;

    // A SQLite file may hold text or blobs in a number column (written by an older program or
    // another tool); they sort after every number. The server's columns are typed and hold none.
    // masAllaDeNumeros: a bound above every value of a number column; noNumerico: an " OR ..."
    // condition true for a text or blob in column `x` (empty on the server).
    virtual QString masAllaDeNumeros() const = 0;
    virtual QString noNumerico(const QString& x) const = 0;
    // "x IN (subconsulta)" for a short list of keys taken from a large table: the server, which
    // cannot foresee how short it is, is told to take the list first and look each key up.
    virtual QString enLista(const QString& x, const QString& subconsulta) const = 0;
    // Column `x` in a condition over most of a table, which is read whole anyway: the file's engine
    // would otherwise walk x's index and look every row up from it; the server weighs the range
    // itself, and a disguised column would only blind its estimate.
    virtual QString sinIndice(const QString& x) const = 0;
    // Whether the texts a and b are equal letter for letter, case included (text columns otherwise
    // compare without regard to case).
    virtual QString igualExacto(const QString& a, const QString& b) const = 0;
    // The type of a scratch table's column that takes whatever a query gives it: none in SQLite
    // (values kept as they are), a double on the server.
    virtual QString tipoLibre() const = 0;

    // The engine's catalogue: the index names of table ? , the column names of table ? in order,
    // and (type, name) of every object of the farm's own, without the engine's bookkeeping.
    virtual QString consultaIndices() const = 0;
    virtual QString consultaColumnas() const = 0;
    virtual QString consultaObjetos() const = 0;

    // The file the database is, for what needs one (a backup's turns, its online copy); empty on a
    // server, which has none.
    virtual QString archivoPropio(const Database& db) const = 0;
    // Whether `destino` (a file or an address) names the database `db` is connected to.
    virtual bool mismaBase(const Database& db, const QString& destino) const = 0;

    // Copying a whole farm between databases.
    // The start of a read-only transaction that sees one consistent state for the whole copy.
    virtual QString inicioInstantanea() const = 0;
    // The column that numbers the rows of `tabla` (its key), empty when it has none.
    virtual QString columnaClave(const Database& db, const QString& tabla) const = 0;
    // The highest key the table's numbering has given out, also for rows deleted since.
    virtual qint64 numeracionDada(const Database& db, const QString& tabla, const QString& clave) const = 0;
    // Makes the table number new rows past `mayor`, inside the caller's transaction.
    virtual void seguirNumeracion(const Database& db, const QString& tabla, const QString& clave,
                                  qint64 mayor) const = 0;
    // What goes between an INSERT's column list and VALUES so that keys are written as given.
    virtual QString insertarConClaves() const = 0;
    // How many values one statement may carry, well below the engine's limit.
    virtual qsizetype valoresPorSentencia() const = 0;
    // A point inside the caller's transaction that a failed copy goes back to, so the engine
    // accepts the statements that clean up after it (the server refuses any in a failed one).
    virtual void marcarInicioCopia(const Database& db) const = 0;
    virtual void volverAlInicioCopia(const Database& db) const = 0;

    // The connection. A remote one can be cut and made again; it keeps the statements it runs
    // often prepared (its engine then reuses their plans); and a result read from it row by row is
    // lost when another statement runs meanwhile.
    virtual bool conexionRemota() const = 0;

    // Writing from several PCs. Each of these is a statement in the engine's own words, empty where
    // the engine needs none.
    // Asks, without waiting, for the farm's one write turn: true when granted, held until the
    // transaction ends (a file's BEGIN IMMEDIATE already holds the whole file).
    virtual QString pedirTurnoDeEscritura() const = 0;
    // Waits for the turn (space ?, key ?) until the caller's transaction ends.
    virtual QString turnoDeClave() const = 0;
    // Tells the other PCs, when the caller's transaction commits, that something changed.
    virtual QString anuncioDeCambio() const = 0;
    // Whether the engine tells the program of the other PCs' changes (else the file is watched).
    virtual bool avisaCambios() const = 0;
    // The key the engine gave the row just inserted; empty when the driver knows it itself.
    virtual QString claveInsertada() const = 0;

    // Numbers written as text in the saved queries: the separator goes into a view's text on a file;
    // on a server the views read it from the session, set with `fijarSeparador` (its value bound).
    virtual QString separadorEnVistas(const QString& separadorDecimal) const = 0;
    virtual QString fijarSeparador() const = 0;

    // The whole catalogue in one statement: (type, name, definition) of every object of the farm's
    // own (a table's columns, an index's or trigger's text, a saved query's text or, on a server,
    // the digest vistaConTexto compares), and one row ("marca", "", mark) with the mark the last
    // complete upgrade left, empty when none.
    virtual QString consultaCatalogo() const = 0;
    // The mark of the schema digest `huella` as consultaCatalogo shows it, and how it is written.
    virtual QString marcaDeEsquema(const QByteArray& huella) const = 0;
    virtual void marcarEsquema(const Database& db, const QByteArray& huella) const = 0;
    virtual void quitarMarcaDeEsquema(const Database& db) const = 0;

    // Whether the saved query `nombre` was made from exactly `texto`, and how to record that.
    virtual bool vistaConTexto(const Database& db, const QString& nombre, const QString& texto) const = 0;
    virtual void marcarVista(const Database& db, const QString& nombre, const QString& texto) const = 0;
    // The statement that refreshes the planner's figures of the named tables (quoted identifiers)
    // after a bulk load; empty where the engine keeps them itself.
    virtual QString analizar(const QStringList& tablas) const = 0;
    // Whether a copy into this database stopped half-way left its mark (sequence `marca`).
    virtual bool quedoMarca(const Database& db, const QString& marca) const = 0;
    // Whether the account may read the farm's tables but write none of them.
    virtual bool tablasSoloLectura(const Database& db) const = 0;
};

// The server's condition (its own words) that the account may read the farm's tables but write none.
QString CondicionSoloLecturaServidor();

// The dialect of each engine (one object each, for the program's whole run).
const Dialecto& DialectoDe(Motor m);

// A name as the engines read an identifier, whatever it holds (from a catalogue: never spliced in
// as SQL).
QString Identificador(QString nombre);

} // namespace ubrenova
