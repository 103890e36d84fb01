#pragma once

#include <QString>

namespace ubrenova {

// Makes the folder `carpeta` with every missing folder above it, each one made readable by its
// user alone (mode 0700), as per-user data folders are. Folders that already exist keep their
// permissions: a folder the user chose is left as the user set it. False when it cannot be made.
bool CrearCarpetaPrivada(const QString& carpeta);

// The program's own per-user folder (the farm's data folder, the settings folder), made when
// missing and, when it exists and belongs to this user, closed to others (mode 0700) if it was
// left open by an earlier version. False when it cannot be made.
bool CarpetaPropiaDelUsuario(const QString& carpeta);

} // namespace ubrenova
