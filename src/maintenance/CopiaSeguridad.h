#pragma once

#include <QString>

#include <optional>

namespace ubrenova {

class Database;

// Backups are ZIP archives (".ubrenova") holding one entry, the database file "ubrenova.db", at
// their root.
inline const QString kEntradaCopia = QStringLiteral("ubrenova.db");
inline const QString kCopiaAutomatica = QStringLiteral("Copia_automatica.ubrenova");
inline const QString kCopiaNoRestaurable = QStringLiteral("La copia de seguridad no puede ser restaurada.");

// A consistent copy of the open database (SQLite's online backup, never the live file's bytes)
// written into the archive `destino`, which is replaced only once the new one is complete.
// Throws DbError on failure.
void CrearCopiaSeguridad(const Database& db, const QString& destino);

// Replaces the live database with the one inside the archive: reads only the entry named
// "ubrenova.db" into a fresh temporary folder, checks that it is a readable farm database, keeps
// the live file as "<file>.bak", swaps the new file in and reopens it (upgrading it). When the
// archive cannot be restored, the live database is left as it was and open. Returns the error
// message, or nothing on success.
std::optional<QString> RestaurarCopiaSeguridad(Database& db, const QString& archivoBase, const QString& archivo);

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

} // namespace ubrenova
