#pragma once

#include "cli/CliContext.h"

#include <QString>

namespace ubrenova {
class Database;
}

namespace ubrenova::cli {

int ComandoInit(Contexto& c, const QStringList& args);
int ComandoUpgrade(Contexto& c, const QStringList& args);
int ComandoSql(Contexto& c, const QStringList& args);
int ComandoDemo(Contexto& c, const QStringList& args);
int ComandoContadores(Contexto& c, const QStringList& args);
int ComandoBackup(Contexto& c, const QStringList& args);
int ComandoRestore(Contexto& c, const QStringList& args);
int ComandoMigrar(Contexto& c, const QStringList& args);

// What messages call the database: the file, or the server address without its password.
QString NombreBase(const Contexto& c);
// The database file a program output must not overwrite; empty on a server.
QString BaseParaSalidas(const Contexto& c);
// Throws ErrorCli saying why `archivo` cannot take a program's output (the database, a folder, ...).
void ExigirSalidaPermitida(const Contexto& c, const QString& archivo);

// Opens the database the way the program does at every start (schema upgrade included).
// Throws ErrorCli with the engine's text when it cannot; a file that does not exist yet (a new
// user's farm) is told as such, with how to create it (kMensajeSinTambo, %1 the file).
inline const QString kMensajeSinTambo = QStringLiteral(
    "Todavía no hay un tambo en %1. Créelo con ubrenova-cli init o abriendo UbreNova una vez.");
void Conectar(Database& db, const Contexto& c);

} // namespace ubrenova::cli
