/*
 * Builds an empty in-memory farm database with the same tables and saved queries a new file gets,
 * then has SQLite compile the given query against it and reads the column names of the prepared
 * statement without ever stepping it.
 */
#include "cli/CabeceraComoArchivo.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Upgrade.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace ubrenova::cli {

QStringList CabeceraComoArchivo(const QString& sql)
{
    try {
        // The farm's tables and saved queries as a new file holds them; empty, and in memory.
        Database db;
        db.crear(QStringLiteral(":memory:"));
        CrearArchivoInicial(db);
        ActualizarEsquema(db, QStringLiteral("."));
        const QVariant h = db.conexion().driver()->handle();
        // The raw handle is used only when the Qt driver underneath is SQLite's; any other driver,
        // or a missing handle, gives an empty list.
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return {};
        sqlite3* base = *static_cast<sqlite3* const*>(h.constData());
        const QByteArray texto = sql.toUtf8();
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(base, texto.constData(), static_cast<int>(texto.size()), &s, nullptr) !=
                SQLITE_OK ||
            !s) {
            sqlite3_finalize(s);
            return {};
        }
        QStringList nombres;
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            nombres << QString::fromUtf8(sqlite3_column_name(s, i));
        sqlite3_finalize(s);
        return nombres;
    } catch (const DbError&) {
        return {};
    }
}

} // namespace ubrenova::cli
