#pragma once

#include <QString>

namespace ubrenova {

// Why nothing can be written in `carpeta`, found by writing there (a small file, removed at once),
// not guessed from permissions: "La carpeta … es de sólo lectura", "El disco de la carpeta … está
// lleno", or the system's reason. Empty when a write there succeeds.
QString MotivoSinEscritura(const QString& carpeta);

} // namespace ubrenova
