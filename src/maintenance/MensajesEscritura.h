#pragma once

#include <QString>

struct sqlite3;

namespace ubrenova {

// What the user reads when a backup or a restore cannot write a file; every one of these is thrown
// as a DbError.

// "No hay espacio suficiente en el disco para escribir <archivo>."
QString MensajeSinEspacio(const QString& archivo);
// "No se pudo escribir <archivo>: <razón>"
QString MensajeNoSeEscribio(const QString& archivo, const QString& razon);
// The engine's failure while writing `archivo`: a full disk, or the engine's and the system's
// reason.
QString MensajeEscrituraSqlite(sqlite3* conexion, int codigo, const QString& archivo);

// Throws the space message unless the folder has `necesarios` bytes free; `para` says what for
// ("recuperar la copia de seguridad"). A folder whose free space the system does not tell passes.
void ExigirEspacio(const QString& carpeta, qint64 necesarios, const QString& para);

} // namespace ubrenova
