/*
 * Builds, once per run, the schema this version expects, and lists what an open database lacks of
 * it. The reference comes from an in-memory file that is created as a fresh install creates it and
 * then upgraded. It is kept in a function-local static, so the first caller pays for building it
 * and later callers share it. FaltasDeEsquema compares a file's tables, columns and views by
 * lower-case name. DefinicionesDe flattens stored definitions into a sorted list, so two files
 * compare as plain lists.
 */
#include "data/EsquemaVigente.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Upgrade.h"

#include <QMap>
#include <QSqlQuery>

namespace ubrenova {

namespace {

struct Esquema
{
    // A QMap iterates by key, so FaltasDeEsquema reports gaps in alphabetical table order; orden
    // keeps the order ObjetosDeBase gives.
    QMap<QString, QStringList> tablas; // table -> columns
    QStringList orden;                 // the tables in the order they are created
    QStringList vistas;
    QStringList definiciones;
};

// Built once per run: a new file in memory, made as a fresh install makes it and upgraded.
Esquema construirVigente()
{
    Database db;
    db.crear(QStringLiteral(":memory:"));
    CrearArchivoInicial(db);
    // The upgrade runs after the initial file is created, so the reference includes every upgrade
    // step.
    ActualizarEsquema(db, QStringLiteral("."));
    Esquema e;
    for (const ObjetoDeBase& o : ObjetosDeBase(db)) {
        if (o.tipo == QStringLiteral("view"))
            e.vistas << o.nombre;
        else if (o.tipo == QStringLiteral("table")) {
            e.tablas.insert(o.nombre, ColumnasDe(db, o.nombre));
            e.orden << o.nombre;
        }
    }
    // Only the views are sorted; orden must keep its creation order.
    e.vistas.sort();
    e.definiciones = DefinicionesDe(db);
    return e;
}

const Esquema& vigente()
{
    // Initialised on first use, once, and thread-safe under C++11 static initialisation.
    static const Esquema e = construirVigente();
    return e;
}

} // namespace

QStringList FaltasDeEsquema(const Database& db)
{
    QMap<QString, QString> tipos; // lower-case name -> "table", "view" or "virtual"
    for (const ObjetoDeBase& o : ObjetosDeBase(db))
        if (o.tipo != QStringLiteral("index") && o.tipo != QStringLiteral("trigger"))
            tipos.insert(o.nombre.toLower(), o.tipo);
    const Esquema& e = vigente();
    QStringList faltas;
    for (auto t = e.tablas.cbegin(); t != e.tablas.cend(); ++t) {
        // An absent name gives an empty QString from value(), so it counts as missing. A view
        // holding a table's name also counts as a missing table, and its columns are then not
        // checked.
        if (tipos.value(t.key().toLower()) != QStringLiteral("table")) {
            faltas << QStringLiteral("tabla ") + t.key();
            continue;
        }
        const QStringList hay = ColumnasDe(db, t.key());
        for (const QString& c : t.value())
            if (!hay.contains(c, Qt::CaseInsensitive))
                faltas << QStringLiteral("columna %1.%2").arg(t.key(), c);
    }
    for (const QString& v : e.vistas)
        if (tipos.value(v.toLower()) != QStringLiteral("view")) faltas << QStringLiteral("vista ") + v;
    return faltas;
}

QStringList DefinicionesDe(const Database& db)
{
    QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN "
                                                   "('table', 'index', 'trigger') AND sql IS NOT NULL AND "
                                                   "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    QStringList r;
    while (q.next())
        r << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ') +
                 q.value(2).toString().simplified();
    r.sort();
    return r;
}

QStringList DefinicionesVigentes()
{
    return vigente().definiciones;
}

QStringList TablasVigentes()
{
    return vigente().orden;
}

QStringList VistasVigentes()
{
    return vigente().vistas;
}

} // namespace ubrenova
