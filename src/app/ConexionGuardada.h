#pragma once

#include <QString>

#include <optional>

namespace ubrenova::ui {

// Where this machine's desktop program finds the farm, kept in a small settings file of its own
// (kArchivoConexion) in the per-machine settings folder: nothing saved means the database file
// (ArchivoBaseDeDatos); otherwise the address of a PostgreSQL database on a server. The address is
// kept without any password: the user types it at start, or the server's password file holds it.
inline const QString kArchivoConexion = QStringLiteral("conexion.ini");

// The saved server address, empty for the file. An unreadable or invalid entry counts as the file.
QString LeerConexionGuardada(const QString& carpetaConfig);

// Saves the choice: an empty `direccion` for the file, else a server address, which is written back
// without its password. False when the address is not valid or the file cannot be written.
bool GuardarConexion(const QString& carpetaConfig, const QString& direccion);

// How long a save on a server waits for another PC's save to end before it gives up (seconds;
// 30 when nothing valid is saved), and its keeping.
inline constexpr int kEsperaGuardarHabitual = 30;
int EsperaGuardada(const QString& carpetaConfig);
bool GuardarEspera(const QString& carpetaConfig, int segundos);

// What the program opens: the saved server address, else `archivo`.
QString DestinoGuardado(const QString& carpetaConfig, const QString& archivo);

// The same destination written one way: a server address as EscribirDireccion writes it (without
// password, default port left out), a file as its absolute path. Two destinations are the same
// farm when these are equal.
QString DestinoNormalizado(const QString& destino);

// Opens the database at `destino` (a file or a server address) and closes it again, without
// creating or changing anything. Empty when it answered; otherwise the engine's message.
std::optional<QString> ProbarConexion(const QString& destino);

// "Contraseña para juan en servidor:": the question for the password of the server address
// `direccion` (its user, or the system's user when it names none; its host, or this PC).
QString PedidoContrasena(const QString& direccion);

} // namespace ubrenova::ui
