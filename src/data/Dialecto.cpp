#include "data/Dialecto.h"

#include "data/Conexion.h"
#include "data/Database.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>

namespace ubrenova {

namespace {

// SHA-256 of the UTF-8 text as 64 lowercase hex characters; vistaConTexto and marcarVista both
// call it on the same translated text, so a stored digest and a fresh one match character for
// character.
QString huella(const QString& texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Where a copy into a server starts, inside the caller's transaction.
const QString kPuntoCopia = QStringLiteral("ubrenova_copia");

// SQLite file engine: the program already writes its statements in this dialect, so they pass
// through unchanged.
class DialectoArchivo final : public Dialecto
{
public:
    Motor motor() const override { return Motor::Archivo; }
    QString sentencia(const QString& sql, const QVariantList&) const override { return sql; }
    QString propia(const QString& sql) const override { return sql; }

    // In SQLite's ordering numbers come before text and text before blobs, so even an empty blob
    // sorts after every number and every text a number column may hold.
    QString masAllaDeNumeros() const override { return QStringLiteral("X''"); }
    // Only text or blobs satisfy this: 5 >= '' is false because numbers sort before text, while
    // 'abc' >= '' and any blob are true.
    QString noNumerico(const QString& x) const override { return QStringLiteral(" OR %1 >= ''").arg(x); }
    // A unary plus leaves the value unchanged but stops SQLite from using the column's index for
    // the condition.
    QString sinIndice(const QString& x) const override { return QLatin1Char('+') + x; }
    QString enLista(const QString& x, const QString& subconsulta) const override
    {
        return QStringLiteral("%1 IN (%2)").arg(x, subconsulta);
    }
    QString igualExacto(const QString& a, const QString& b) const override
    {
        // The explicit BINARY collation overrides a case-insensitive collation declared on either
        // column.
        return QStringLiteral("(%1 = %2 COLLATE BINARY)").arg(a, b);
    }
    QString tipoLibre() const override { return {}; }

    QString consultaIndices() const override
    {
        return QStringLiteral("SELECT name FROM pragma_index_list(?)");
    }
    QString consultaColumnas() const override
    {
        return QStringLiteral("SELECT name FROM pragma_table_info(?)");
    }
    QString consultaObjetos() const override
    {
        // Virtual tables are reported as 'virtual' so they can be told apart from plain ones; the
        // underscore is escaped because it is a LIKE wildcard, and names starting with sqlite_
        // belong to the engine.
        return QStringLiteral(
            "SELECT CASE WHEN type = 'table' AND sql LIKE 'CREATE VIRTUAL%' THEN 'virtual' "
            "ELSE type END, name FROM sqlite_master WHERE type IN ('table', 'view', 'index', "
            "'trigger') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    }

    QString archivoPropio(const Database& db) const override { return db.archivo(); }
    bool mismaBase(const Database& db, const QString& destino) const override
    {
        // An address never names a file.
        if (EsDireccionServidor(destino)) return false;
        const QFileInfo a(db.archivo()), b(destino);
        // canonicalFilePath resolves links and relative parts but gives an empty string for a
        // missing file; the exists() check keeps two missing paths from comparing equal.
        return b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
    }

    QString inicioInstantanea() const override { return QStringLiteral("BEGIN"); }
    QString columnaClave(const Database& db, const QString& tabla) const override
    {
        // Names a column only when the table's key is that single column and it is declared
        // INTEGER; a two-column key makes the inner count 2, so no name matches.
        return ValorUnico(db,
                          QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk = 1 AND "
                                         "upper(type) = 'INTEGER' AND (SELECT COUNT(*) FROM "
                                         "pragma_table_info(?) WHERE pk > 0) = 1"),
                          {tabla, tabla})
            .toString();
    }
    qint64 numeracionDada(const Database& db, const QString& tabla, const QString&) const override
    {
        // sqlite_sequence exists only once some table uses AUTOINCREMENT, and reading a missing
        // table would fail, so its presence is checked first.
        if (!ValorUnico(db,
                        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"))
                 .toInt())
            return 0;
        return ValorUnico(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {tabla})
            .toLongLong();
    }
    void seguirNumeracion(const Database& db, const QString& tabla, const QString&,
                          qint64 mayor) const override
    {
        // Updated in place when there: the engine keeps one row per table.
        const int cambiadas = [&] {
            // Runs the UPDATE and keeps the statement's count of changed rows.
            QSqlQuery q = AbrirConsulta(
                db, QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), {mayor, tabla});
            return q.numRowsAffected();
        }();
        // No row to update: one is inserted, except for 0, which needs none. With mayor = 120 the
        // table gets (tabla, 120), so its next AUTOINCREMENT key is at least 121.
        if (cambiadas == 0 && mayor > 0)
            EjecutarConsulta(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                             {tabla, mayor});
    }
    // SQLite writes an explicit key as given without any clause.
    QString insertarConClaves() const override { return {}; }
    qsizetype valoresPorSentencia() const override { return 999; }
    // Nothing to mark: the extra step exists only for the server, which refuses statements in a
    // failed transaction.
    void marcarInicioCopia(const Database&) const override {}
    void volverAlInicioCopia(const Database&) const override {}

    bool conexionRemota() const override { return false; }
    QString pedirTurnoDeEscritura() const override { return {}; }
    QString turnoDeClave() const override { return {}; }
    QString anuncioDeCambio() const override { return {}; }
    bool avisaCambios() const override { return false; }
    QString claveInsertada() const override { return {}; }
    // On a file the separator is written straight into each view's text.
    QString separadorEnVistas(const QString& separadorDecimal) const override { return separadorDecimal; }
    QString fijarSeparador() const override { return {}; }
    // SQLite keeps each view's text as it was created.
    bool vistaConTexto(const Database& db, const QString& nombre, const QString& texto) const override
    {
        // Compares the CREATE VIEW text SQLite stored with `texto`, character for character.
        return ValorUnico(db,
                          QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"),
                          {nombre})
                   .toString() == texto;
    }
    void marcarVista(const Database&, const QString&, const QString&) const override {}
    QString consultaCatalogo() const override
    {
        return QStringLiteral(
            "SELECT CASE WHEN type = 'table' AND sql LIKE 'CREATE VIRTUAL%' THEN 'virtual' ELSE type END, "
            "name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "UNION ALL SELECT 'marca', '', user_version FROM pragma_user_version");
    }
    // The file's header keeps one whole number for the program: the digest's first bits.
    QString marcaDeEsquema(const QByteArray& huella) const override
    {
        return QString::number(numeroDeMarca(huella));
    }
    void marcarEsquema(const Database& db, const QByteArray& huella) const override
    {
        EjecutarConsulta(db, QStringLiteral("PRAGMA user_version = %1").arg(numeroDeMarca(huella)));
    }
    void quitarMarcaDeEsquema(const Database& db) const override
    {
        // Zero is what numeroDeMarca never produces, so it reads as unmarked.
        EjecutarConsulta(db, QStringLiteral("PRAGMA user_version = 0"));
    }

private:
    // Reads up to the first four bytes big-endian and clears the top bit so the number stays a
    // positive signed 32-bit value. For example, bytes 9a 01 02 03 give 0x9a010203, masked to
    // 0x1a010203 = 436273667.
    static qint32 numeroDeMarca(const QByteArray& huella)
    {
        quint32 n = 0;
        for (int i = 0; i < 4 && i < huella.size(); ++i)
            n = (n << 8) | quint8(huella.at(i));
        n &= 0x7fffffffu;
        return n == 0 ? 1 : qint32(n); // 0 is a file no upgrade has marked
    }

public:
    // Empty, so nothing is run; the file never leaves the copy's mark; its tables are never
    // read-only here.
    QString analizar(const QStringList&) const override { return {}; }
    bool quedoMarca(const Database&, const QString&) const override { return false; }
    bool tablasSoloLectura(const Database&) const override { return false; }
};

// PostgreSQL server engine: the program's statements are translated, and its own statements are
// run as written.
class DialectoServidor final : public Dialecto
{
public:
    Motor motor() const override { return Motor::Servidor; }
    QString sentencia(const QString& sql, const QVariantList& valores) const override
    {
        // The values are passed along because the translation depends on their types.
        return TraduccionGuardada(sql, valores);
    }
    QString propia(const QString& sql) const override { return kSqlNativo + sql; }

    // The largest signed 64-bit integer, above any value a typed number column can hold.
    QString masAllaDeNumeros() const override { return QStringLiteral("9223372036854775807"); }
    QString noNumerico(const QString&) const override { return {}; }
    QString sinIndice(const QString& x) const override { return x; }
    QString enLista(const QString& x, const QString& subconsulta) const override
    {
        // Turns the subquery into an array first, then matches x against it.
        return QStringLiteral("%1 = ANY (ARRAY(%2))").arg(x, subconsulta);
    }
    QString igualExacto(const QString& a, const QString& b) const override
    {
        // Casting both sides to plain text drops a column's case-insensitive comparison, so texts
        // compare letter for letter.
        return QStringLiteral("(CAST(%1 AS TEXT) = CAST(%2 AS TEXT))").arg(a, b);
    }
    QString tipoLibre() const override { return QStringLiteral(" DOUBLE PRECISION"); }

    QString consultaIndices() const override
    {
        // Both sides are lowered because unquoted identifiers are stored in lower case.
        return kSqlNativo +
               QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                              "AND lower(tablename) = lower(?)");
    }
    QString consultaColumnas() const override
    {
        // ordinal_position keeps the columns in creation order.
        return kSqlNativo + QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                           "table_schema = current_schema() AND lower(table_name) = lower(?) "
                                           "ORDER BY ordinal_position");
    }
    QString consultaObjetos() const override
    {
        // The server's indexes that back a key are its own doing, as SQLite's automatic ones are.
        return kSqlNativo +
               QStringLiteral("SELECT CASE WHEN table_type = 'VIEW' THEN 'view' ELSE 'table' END, table_name "
                              "FROM information_schema.tables WHERE table_schema = current_schema() "
                              "UNION ALL SELECT 'index', indexname FROM pg_indexes i WHERE schemaname = "
                              "current_schema() AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE "
                              "k.conname = i.indexname AND k.connamespace = current_schema()::regnamespace)");
    }

    QString archivoPropio(const Database&) const override { return {}; }
    bool mismaBase(const Database& db, const QString& destino) const override
    {
        // Both conditions are needed: destino must be an address, and db.archivo() must equal
        // DescribirDestino(destino).
        return EsDireccionServidor(destino) && db.archivo() == DescribirDestino(destino);
    }

    QString inicioInstantanea() const override
    {
        // REPEATABLE READ keeps one snapshot for every statement until the transaction ends.
        return kSqlNativo + QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    QString columnaClave(const Database& db, const QString& tabla) const override
    {
        // Only identity columns are found (attidentity is non-empty just for them); a column
        // numbered by a default has none. to_regclass takes the quoted name.
        return ValorUnico(db,
                          kSqlNativo +
                              QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = "
                                             "to_regclass(?) AND attidentity <> '' AND NOT attisdropped"),
                          {Identificador(tabla)})
            .toString();
    }
    qint64 numeracionDada(const Database& db, const QString& tabla, const QString& clave) const override
    {
        // Gives the quoted name of the column's sequence, or nothing when the column owns none.
        const QString secuencia =
            ValorUnico(db, kSqlNativo + QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"),
                       {Identificador(tabla), clave})
                .toString();
        if (secuencia.isEmpty()) return 0;
        // The name comes from the server's catalogue, already quoted by it.
        QSqlQuery q =
            AbrirConsulta(db, kSqlNativo + QStringLiteral("SELECT last_value, is_called FROM ") + secuencia);
        if (!q.next()) return 0;
        // When is_called is false, last_value has not been handed out yet. After RESTART WITH 121,
        // is_called is false and last_value is 121, so this gives 120.
        return q.value(1).toBool() ? q.value(0).toLongLong() : q.value(0).toLongLong() - 1;
    }
    void seguirNumeracion(const Database& db, const QString& tabla, const QString& clave,
                          qint64 mayor) const override
    {
        // Unlike setval, this takes part in the transaction: undone with everything else.
        EjecutarConsulta(db, kSqlNativo + QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3")
                                              .arg(Identificador(tabla), Identificador(clave))
                                              .arg(mayor + 1));
    }
    // A key copied as it is, whatever way the server numbers that column.
    QString insertarConClaves() const override { return QStringLiteral("OVERRIDING SYSTEM VALUE "); }
    // Stays well below the protocol's 65535 bound parameters per statement.
    qsizetype valoresPorSentencia() const override { return 30000; }
    void marcarInicioCopia(const Database& db) const override
    {
        // The savepoint lives inside the caller's transaction, so it ends when that transaction
        // ends.
        EjecutarConsulta(db, kSqlNativo + QStringLiteral("SAVEPOINT ") + kPuntoCopia);
    }
    void volverAlInicioCopia(const Database& db) const override
    {
        // A failure of the rollback itself is swallowed here, so only the caller's own error goes
        // on.
        try {
            EjecutarConsulta(db, kSqlNativo + QStringLiteral("ROLLBACK TO SAVEPOINT ") + kPuntoCopia);
        } catch (const DbError&) {
        }
    }

    bool conexionRemota() const override { return true; }
    QString pedirTurnoDeEscritura() const override
    {
        // Returns false at once when another session holds the lock; the same fixed text hashes to
        // the same key on every PC, and the lock is released when the transaction ends.
        return propia(QStringLiteral("SELECT pg_try_advisory_xact_lock(hashtext('ubrenova-escritura'))"));
    }
    QString turnoDeClave() const override
    {
        // pg_advisory_xact_lock returns void, so it is wrapped in a subquery to give one row with
        // the value 1.
        return propia(QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_xact_lock(CAST(? AS integer), "
                                     "CAST(? AS integer))) AS turno"));
    }
    // The server delivers NOTIFY only when the transaction commits and drops it on rollback.
    QString anuncioDeCambio() const override { return propia(QStringLiteral("NOTIFY ") + kCanalCambios); }
    bool avisaCambios() const override { return true; }
    // The server's driver knows no inserted key; the session's last generated key is the row's.
    QString claveInsertada() const override { return propia(QStringLiteral("SELECT lastval()")); }
    QString separadorEnVistas(const QString&) const override { return {}; }
    QString fijarSeparador() const override
    {
        // false makes the setting last for the whole session, not only the current transaction.
        return propia(QStringLiteral("SELECT set_config('ubrenova.separador_decimal', ?, false)"));
    }
    // The server keeps a view's text rewritten; the digest of the text as the server got it is kept
    // in the view's comment, so a view is made again when its translation changes.
    bool vistaConTexto(const Database& db, const QString& nombre, const QString& texto) const override
    {
        // No row comes back when the view does not exist or has no comment.
        return ValorUnico(
                   db,
                   propia(QStringLiteral("SELECT obj_description(c.oid, 'pg_class') FROM pg_class c "
                                         "WHERE c.relkind = 'v' AND c.relname = ? AND c.relnamespace = "
                                         "current_schema()::regnamespace")),
                   {nombre})
                   .toString() == huella(sentencia(texto, {}));
    }
    void marcarVista(const Database& db, const QString& nombre, const QString& texto) const override
    {
        // Both are the program's own: a view name of its own and a hexadecimal digest.
        EjecutarConsulta(
            db,
            propia(
                QStringLiteral("COMMENT ON VIEW \"%1\" IS '%2'").arg(nombre, huella(sentencia(texto, {})))));
    }
    // Tables by their columns and types, indexes by their table and columns, saved queries by the
    // digest in their comment, all read from the catalogue as it is kept (nothing rebuilt as text,
    // which a new session would pay for dearly); the mark is kept as the text of a function of its own.
    QString consultaCatalogo() const override
    {
        // Each index row holds its table's oid, key columns, uniqueness, primary flag and
        // predicate. Each table row lists every column's name, type oid, type modifier and
        // not-null flag. The mark is the function's body, or '' when the function is absent.
        return propia(QStringLiteral(
            "SELECT CASE c.relkind WHEN 'v' THEN 'view' WHEN 'i' THEN 'index' ELSE 'table' END, c.relname, "
            "CASE c.relkind WHEN 'v' THEN obj_description(c.oid, 'pg_class') WHEN 'i' THEN (SELECT "
            "x.indrelid || ' ' || x.indkey::text || ' ' || x.indisunique || ' ' || x.indisprimary || ' ' || "
            "COALESCE(x.indpred::text, '') FROM pg_index x WHERE x.indexrelid = c.oid) ELSE (SELECT "
            "string_agg(a.attname || ' ' || a.atttypid || ' ' || a.atttypmod || ' ' || a.attnotnull, ', ' "
            "ORDER BY a.attnum) FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT "
            "a.attisdropped) END "
            "FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN "
            "('r', 'p', 'v', 'i', 'm', 'f') "
            "UNION ALL SELECT 'marca', '', COALESCE((SELECT prosrc FROM pg_proc WHERE proname = "
            "'ubr_huella_esquema' AND pronamespace = current_schema()::regnamespace LIMIT 1), '')"));
    }
    QString marcaDeEsquema(const QByteArray& h) const override
    {
        // This SELECT is the body marcarEsquema writes, so it is also exactly what the catalogue's
        // mark row reads back.
        return QStringLiteral("SELECT '%1'::text").arg(QString::fromLatin1(h.toHex()));
    }
    void marcarEsquema(const Database& db, const QByteArray& h) const override
    {
        // The digest is hexadecimal, the program's own.
        EjecutarConsulta(db, propia(QStringLiteral("CREATE OR REPLACE FUNCTION ubr_huella_esquema() RETURNS "
                                                   "text LANGUAGE sql IMMUTABLE AS $$%1$$")
                                        .arg(marcaDeEsquema(h))));
    }
    void quitarMarcaDeEsquema(const Database& db) const override
    {
        // IF EXISTS keeps an unmarked database from failing.
        EjecutarConsulta(db, propia(QStringLiteral("DROP FUNCTION IF EXISTS ubr_huella_esquema()")));
    }
    QString analizar(const QStringList& tablas) const override
    {
        // Vacuumed as well: the rows a bulk load wrote are marked visible once, here, instead of by
        // the first reads or by an automatic vacuum that competes with the farm's first work.
        return propia(QStringLiteral("VACUUM (ANALYZE) ") + tablas.join(QStringLiteral(", ")));
    }
    bool quedoMarca(const Database& db, const QString& marca) const override
    {
        // to_regclass gives NULL rather than an error for a missing name, so a missing sequence
        // reads as false.
        return ValorUnico(db, propia(QStringLiteral("SELECT to_regclass(?) IS NOT NULL")), {marca}).toBool();
    }
    bool tablasSoloLectura(const Database& db) const override
    {
        return ValorUnico(db, propia(QStringLiteral("SELECT ") + CondicionSoloLecturaServidor())).toBool();
    }
};

} // namespace

// True only when the current schema has at least one ordinary table and the account holds none of
// INSERT, UPDATE or DELETE on any of them. A schema with no tables gives false.
QString CondicionSoloLecturaServidor()
{
    return QStringLiteral("EXISTS (SELECT 1 FROM pg_class c WHERE c.relnamespace = "
                          "current_schema()::regnamespace AND c.relkind = 'r') AND NOT "
                          "EXISTS (SELECT 1 FROM pg_class c WHERE c.relnamespace = "
                          "current_schema()::regnamespace AND c.relkind = 'r' AND "
                          "has_table_privilege(c.oid, 'INSERT, UPDATE, DELETE'))");
}

// Function-local statics are built once, on first call; any value other than Servidor gets the
// file dialect.
const Dialecto& DialectoDe(Motor m)
{
    static const DialectoArchivo archivo;
    static const DialectoServidor servidor;
    if (m == Motor::Servidor) return servidor;
    return archivo;
}

// Embedded quotes are doubled and the whole name wrapped: a"b becomes "a""b". The name is taken by
// value, so replace changes only this copy.
QString Identificador(QString nombre)
{
    return QLatin1Char('"') + nombre.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace ubrenova
