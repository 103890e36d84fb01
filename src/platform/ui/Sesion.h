#pragma once

#include "data/Estado.h"

namespace ubrenova {
class Database;
}

namespace ubrenova::ui {

// The program's shared data module: the one open database. Windows read the farm's settings live
// from it.
class Sesion
{
public:
    static void Iniciar(Database* db);
    static Database& db();
    static bool abierta();
    static Estado estado();
};

} // namespace ubrenova::ui
