#pragma once

#include <QString>

#include <optional>

namespace ubrenova {

class Database;

// Backups are ZIP archives (".ubrenova") holding one entry, the database file "ubrenova.db", at
// their root.
inline const QString kExtensionCopia = QStringLiteral(".ubrenova");
inline const QString kEntradaCopia = QStringLiteral("ubrenova.db");
inline const QString kCopiaAutomatica = QStringLiteral("Copia_automatica.ubrenova");
inline const QString kCopiaNoRestaurable = QStringLiteral("La copia de seguridad no puede ser restaurada.");
inline const QString kCopiaAmbigua = QStringLiteral(
    "La copia de seguridad tiene más de un archivo ubrenova.db y no se sabe cuál recuperar: no puede ser "
    "restaurada.");
inline const QString kCopiaEstructuraAjena = QStringLiteral(
    "La copia de seguridad tiene una estructura que no es la del programa (tablas, restricciones o índices "
    "agregados): no puede ser restaurada.");

// A consistent copy of the open database (SQLite's online backup, never the live file's bytes)
// written into the archive `destino`, which is replaced only once the new one is complete; nothing
// is left behind on failure. Refuses a destination that is the database itself, one of its
// companion files or a folder. Waits for a backup or restore of the same database that is under
// way. A farm on a server is read from one snapshot into a database file of the same kind, so
// an archive restores into a file or a server alike. Throws DbError with the reason the user
// reads.
void CrearCopiaSeguridad(const Database& db, const QString& destino);

// Replaces the live database `archivoBase` with the one inside the archive `archivo`.
//
// The archive's entry "ubrenova.db" (read by that name only, into a fresh temporary folder, within
// a bound on its size) must be a sound database; triggers and objects standing under the names of
// the saved queries are removed from it; it is brought to the current schema and must then hold
// every table and column of it. Only then is the live database touched: once the free space for
// both is checked, the live content (with what its write-ahead log holds) is kept as
// "<archivoBase>.bak", and the new content is written into the live database through the engine,
// so every connection open on it (this program's or another's) goes on with the restored farm.
// A live file that is not a database at all is kept as the ".bak" and the checked copy takes its
// place.
//
// Restores and backups of one database take turns; a restore is refused while the desktop program
// of another process has the database open. `db` may come open or closed; on return it is open on
// the live file whenever that can be opened.
//
// When `archivoBase` is a server address the archive's database is checked the same way, then the
// server's farm is first kept as an archive (kCopiaAntesDeRecuperar in `carpetaResguardo`, the
// per-machine settings folder; not when that is empty or the server holds no farm yet; a failure
// to write it refuses the restore), then the archive's farm replaces the server's in a single
// transaction (CopiarTamboA), and the other PCs connected are told (kAvisoRecuperado) and go on
// with the restored farm. Returns nothing on success; otherwise the live database is as it was and
// the message says why (kCopiaNoRestaurable for an archive that cannot be restored).
inline const QString kCopiaAntesDeRecuperar = QStringLiteral("Antes_de_recuperar.ubrenova");
std::optional<QString> RestaurarCopiaSeguridad(Database& db, const QString& archivoBase,
                                               const QString& archivo,
                                               const QString& carpetaResguardo = QString());

// The automatic backup's settings, "config.dat" in the per-machine folder: the destination
// folder and "1" when switched on, one per line (CR LF).
struct ConfigCopia
{
    QString carpeta;
    bool activa = false;
};
inline const QString kArchivoConfigCopia = QStringLiteral("config.dat");
// Nothing when the file does not exist; a file of fewer than two lines counts as switched off.
std::optional<ConfigCopia> LeerConfigCopia(const QString& carpetaConfig);
bool GuardarConfigCopia(const QString& carpetaConfig, const ConfigCopia& c);

// Whether the automatic backup can be written into `carpeta`: given, a full path, an existing
// folder, and one where a file can really be created (tried, not guessed from permissions).
// Returns the reason for the user, or nothing when the folder serves.
std::optional<QString> ProblemaCarpetaCopia(const QString& carpeta);

} // namespace ubrenova
