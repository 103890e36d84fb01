#pragma once

#include <QString>

namespace ubrenova {

// The largest database a backup may hold: far above any farm's record, and a bound on what a
// restore writes before it has checked anything.
inline constexpr qint64 kTamanoMaximoBase = qint64(2) << 30;

// Writes the archive `destino` holding the file `archivoDb` as its one entry, "ubrenova.db". The
// archive is written beside `destino` under a temporary name and takes its place only when
// complete; on failure nothing is left behind and an earlier `destino` stays as it was. Throws
// DbError with the reason (a full disk, the system's reason).
void EscribirArchivoCopia(const QString& archivoDb, const QString& destino);

// Reads the entry "ubrenova.db" of the archive (that exact name, at the root; stored folder names
// are never followed) into the new file `destino`. Before writing, refuses an entry that declares
// more than kTamanoMaximoBase or than the free space of `destino`'s folder; while writing, stops
// as soon as more bytes come out than the entry declared. Throws DbError: kCopiaNoRestaurable for
// an archive that cannot be read or lacks the entry, the space message or the system's reason
// when the folder cannot take the file.
void ExtraerBaseDeCopia(const QString& archivo, const QString& destino);

} // namespace ubrenova
