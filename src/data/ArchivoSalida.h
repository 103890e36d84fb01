#pragma once

#include <QString>

#include <optional>

namespace ubrenova {

// Whether `salida` may be written as a program output (a backup archive, an export) while the
// farm's database is `archivoBase`: not the database itself nor one of its companion files
// (-wal, -shm, -journal), not a folder, and inside a folder that exists. Returns the message for
// the user, or nothing when the path is fine.
std::optional<QString> ProblemaArchivoSalida(const QString& salida, const QString& archivoBase);

} // namespace ubrenova
