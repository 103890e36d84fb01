#pragma once

#include "data/Estado.h"

#include <QString>

namespace ubrenova {
class Database;
}

namespace ubrenova::ui {

// The program's shared data module: the one open database and the application title that reports
// print. Windows read the farm's settings live from it.
class Sesion
{
public:
    static void Iniciar(Database* db, const QString& tituloAplicacion);
    static Database& db();
    static bool abierta();
    static Estado estado();
    static QString titulo();
};

} // namespace ubrenova::ui
