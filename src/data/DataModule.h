#pragma once

#include <QString>

#include <functional>

namespace ubrenova {

class Database;

// The one message the user sees when the database cannot be opened, whatever the cause.
inline const QString kMensajeErrorConexion =
    QStringLiteral("Hay problemas para conectarse a la base de datos, por favor verifique la instalación");

enum class SiFalta { Crear, Fallar };

// Whether the file is there but holds nothing to keep: empty, or a database without a single
// table (a creation killed before it finished). Such a file counts as missing.
bool BaseVacia(const QString& archivo);

// On a server, a farm being made (its tables created, its rows not yet all in) carries this mark,
// taken away only once it is complete. A connection that finds the mark with nobody making the
// farm takes the database back to empty before anything else.
inline const QString kMarcaIncompleto = QStringLiteral("ubrenova_tambo_incompleto");
bool TamboIncompleto(const Database& db);
// The farm's own tables and saved queries, and the mark, dropped from a server database in one
// transaction: what a creation or copy that failed leaves behind.
void QuitarTamboDelServidor(const Database& db);

// Builds a new farm database (fresh install, upgraded, then whatever `llenar` adds) under a
// temporary name beside `archivo` and renames it into place only once complete, so a killed
// creation never leaves a half-made farm. Throws DbError (nothing left behind) on failure, also
// when a farm appeared at `archivo` meanwhile.
void CrearBaseNueva(const QString& archivo, const std::function<void(Database&)>& llenar = {});

// Whether the server account may only read the farm (a visiting vet's account: SELECT on its
// tables and nothing else). Such a connection leaves the schema as it is and only reads; false on
// a file and on a server database without the farm's tables.
bool SoloLecturaEnServidor(const Database& db);
inline const QString kAvisoSoloLectura =
    QStringLiteral("Este usuario del servidor sólo puede consultar el tambo: el programa funciona en modo "
                   "de sólo lectura y no guardará cambios.");

// Opens the farm's database file (creating it as a fresh install when it is missing or empty and
// `siFalta` allows it), brings it to the current schema and checks that the settings row can be read.
// Returns false after any failure, with the connection closed and nothing left half-made; the
// engine's text goes to `detalle` for a log or a command-line message.
bool ConectaBase(Database& db, const QString& archivo, SiFalta siFalta = SiFalta::Crear,
                 QString* detalle = nullptr);

// The program's name for the per-user folders (data: ~/.local/share/UbreNova on Linux); every
// program sets it as its application name before asking where the farm lives.
inline const QString kNombrePrograma = QStringLiteral("UbreNova");

// The shared folder of an installed program: <prefix>/share/ubrenova for a program in <prefix>/bin,
// when that folder exists. Empty for a copy run from its build folder or from a folder of its own.
QString CarpetaInstalacion(const QString& carpetaPrograma);

// The user manual (Manual_UbreNova.pdf): in the shared folder of an installed program, else beside
// the program.
QString UbicacionManual(const QString& carpetaPrograma);

// Where the database file lives: the folder named by UBRENOVA_DB_DIR; else, for an installed
// program, db/ in the user's data folder (QStandardPaths::AppDataLocation); else db/ beside the
// program.
QString CarpetaBaseDeDatos(const QString& carpetaPrograma);
// The rule above in words, for the programs' --help (indented lines, ending in a line break).
QString ReglaCarpetaBase();
QString ArchivoBaseDeDatos(const QString& carpetaPrograma);
inline const QString kNombreArchivoBase = QStringLiteral("ubrenova.db");

} // namespace ubrenova
