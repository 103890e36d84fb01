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
    QMap<QString, QStringList> tablas; // table -> columns
    QStringList vistas;
};

// The engine's own bookkeeping (sqlite_sequence, ...) is not part of what the program builds.
const QString kObjetosPropios =
    QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view') "
                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");

// Built once per run: a new file in memory, made as a fresh install makes it and upgraded.
Esquema construirVigente()
{
    Database db;
    db.crear(QStringLiteral(":memory:"));
    CrearArchivoInicial(db);
    ActualizarEsquema(db, QStringLiteral("."));
    Esquema e;
    QSqlQuery q = AbrirConsulta(db, kObjetosPropios);
    while (q.next()) {
        const QString nombre = q.value(1).toString();
        if (q.value(0).toString() == QStringLiteral("view"))
            e.vistas << nombre;
        else
            e.tablas.insert(nombre, ColumnasDe(db, nombre));
    }
    return e;
}

const Esquema& vigente()
{
    static const Esquema e = construirVigente();
    return e;
}

} // namespace

QStringList FaltasDeEsquema(const Database& db)
{
    QMap<QString, QString> tipos; // lower-case name -> "table", "view" or "virtual"
    {
        QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                                       "WHERE type IN ('table', 'view')"));
        while (q.next()) {
            const bool virtual_ = q.value(2).toString().trimmed().startsWith(QStringLiteral("CREATE VIRTUAL"),
                                                                             Qt::CaseInsensitive);
            tipos.insert(q.value(1).toString().toLower(),
                         virtual_ ? QStringLiteral("virtual") : q.value(0).toString());
        }
    }
    const Esquema& e = vigente();
    QStringList faltas;
    for (auto t = e.tablas.cbegin(); t != e.tablas.cend(); ++t) {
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

} // namespace ubrenova
