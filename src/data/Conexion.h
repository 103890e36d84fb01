#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace ubrenova {

// Where a farm lives: its database file, or a PostgreSQL database on a server named by a
// connection address such as postgresql://host:5432/tambo?user=juan&sslmode=require
// (a Unix socket folder goes in host=/ruta). A password is never written into a saved address:
// the user types it at start, or the server's standard password file (~/.pgpass, PGPASSFILE)
// holds it.
struct DatosServidor
{
    QString host;                    // empty: the server's default (local socket)
    int puerto = 0;                  // 0: the server's default (5432)
    QString base;                    // database name
    QString usuario;                 // empty: the operating system user
    QMap<QString, QString> opciones; // sslmode, connect_timeout, ... (only those in kOpcionesServidor)
    QString contrasena;              // only when the address itself carried one; never saved
};

// The connection settings an address may carry besides host, port, user and password.
inline const QStringList kOpcionesServidor = {
    QStringLiteral("sslmode"), QStringLiteral("sslrootcert"),     QStringLiteral("sslcert"),
    QStringLiteral("sslkey"),  QStringLiteral("connect_timeout"), QStringLiteral("application_name")};

// Whether `destino` names a server database (postgresql:// or postgres://) rather than a file.
bool EsDireccionServidor(const QString& destino);

// Reads a server address; nullopt with a Spanish message in `error` when it is not valid.
std::optional<DatosServidor> LeerDireccion(const QString& direccion, QString* error = nullptr);

// The address of `d`, without its password: what the settings keep and what messages show.
QString EscribirDireccion(const DatosServidor& d);

// Whether the address carries a password (in its user part or as password=): anyone on the PC
// can read a program's command line in the list of processes.
bool DireccionConContrasena(const QString& direccion);
inline const QString kAvisoContrasenaEnDireccion = QStringLiteral(
    "Aviso: la dirección del servidor lleva la contraseña, que otros usuarios de esta PC pueden ver en "
    "la lista de procesos; guárdela en el archivo de contraseñas del servidor (~/.pgpass) y quítela de "
    "la dirección.");

// What a message names: the file as it is, a server address without its password.
QString DescribirDestino(const QString& destino);

// Keeps the password the user typed for `direccion` for the rest of this run (in memory only), so
// the later connections of the program (backups, a second window) need not ask again.
void RecordarContrasena(const QString& direccion, const QString& contrasena);
QString ContrasenaRecordada(const QString& direccion);

// Whether the engine's message says that the server wants a password it did not get or that the
// one given was wrong: the desktop then asks the user for it.
bool FaltaContrasena(const QString& mensajeMotor);

// The server's notification channel: every committed write on a server database announces itself
// there, so the windows of the other PCs reload what they show.
inline const QString kCanalCambios = QStringLiteral("ubrenova_cambios");

} // namespace ubrenova
