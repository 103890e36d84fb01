/*
 * Keeps the Database given to Iniciar in a file-level pointer; db() asserts it is set, while
 * abierta() accepts none.
 */
#include "platform/ui/Sesion.h"

#include "data/Database.h"

namespace ubrenova::ui {

namespace {
Database* gDb = nullptr;
} // namespace

void Sesion::Iniciar(Database* db)
{
    gDb = db;
}

Database& Sesion::db()
{
    Q_ASSERT(gDb);
    return *gDb;
}

bool Sesion::abierta()
{
    return gDb && gDb->abierta();
}

Estado Sesion::estado()
{
    return LeerEstado(db());
}

} // namespace ubrenova::ui
