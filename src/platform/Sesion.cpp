/*
 * Keeps the database and the application title in file-level globals set by Iniciar. db() asserts
 * that Iniciar supplied a database, while abierta() simply returns false without one.
 */
#include "platform/Sesion.h"

#include "data/Database.h"

namespace ubrenova::ui {

namespace {
Database* gDb = nullptr;
QString gTitulo = QStringLiteral("UbreNova");
} // namespace

void Sesion::Iniciar(Database* db, const QString& tituloAplicacion)
{
    gDb = db;
    gTitulo = tituloAplicacion;
}

Database& Sesion::db()
{
    Q_ASSERT(gDb);
    return *gDb;
}

bool Sesion::abierta() { return gDb && gDb->abierta(); }

Estado Sesion::estado() { return LeerEstado(db()); }

QString Sesion::titulo() { return gTitulo; }

} // namespace ubrenova::ui
