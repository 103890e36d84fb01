/*
 * Keeps the desktop program's choice of database and its wait for a server save in an INI file in
 * the per-machine settings folder, and works out from it what the program opens. Each function
 * opens its own QSettings on that file, so no state is shared in memory between calls. Addresses
 * are passed through LeerDireccion and then EscribirDireccion both when read and when saved, and
 * DestinoNormalizado uses the same pair to compare two destinations. ProbarConexion and
 * PedidoContrasena serve the connection dialog and the password question.
 */
#include "app/ConexionGuardada.h"

#include "data/Conexion.h"
#include "data/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace ubrenova::ui {

namespace {
const QString kClaveDireccion = QStringLiteral("BaseDeDatos/Servidor");
const QString kClaveEspera = QStringLiteral("BaseDeDatos/EsperaGuardar");
constexpr int kPuertoHabitual = 5432;

QString archivoAjustes(const QString& carpetaConfig)
{
    return QDir(carpetaConfig).filePath(kArchivoConexion);
}
} // namespace

QString LeerConexionGuardada(const QString& carpetaConfig)
{
    const QSettings s(archivoAjustes(carpetaConfig), QSettings::IniFormat);
    const QString direccion = s.value(kClaveDireccion).toString().trimmed();
    // A value that is not a server address counts as the file without any warning. Only an address
    // that fails to parse logs one.
    if (direccion.isEmpty() || !EsDireccionServidor(direccion)) return {};
    const std::optional<DatosServidor> d = LeerDireccion(direccion);
    if (!d) {
        qWarning("conexion.ini: dirección no válida, se usa el archivo");
        return {};
    }
    return EscribirDireccion(*d);
}

bool GuardarConexion(const QString& carpetaConfig, const QString& direccion)
{
    QString guardar;
    if (!direccion.trimmed().isEmpty()) {
        // An address that fails either check writes nothing and returns false, so the file keeps
        // the choice saved before.
        if (!EsDireccionServidor(direccion)) return false;
        const std::optional<DatosServidor> d = LeerDireccion(direccion);
        if (!d) return false;
        guardar = EscribirDireccion(*d); // never with a password
    }
    QDir().mkpath(carpetaConfig);
    QSettings s(archivoAjustes(carpetaConfig), QSettings::IniFormat);
    // Choosing the file removes the key instead of storing an empty value. LeerConexionGuardada
    // then finds nothing, and DestinoGuardado falls back to the file.
    if (guardar.isEmpty())
        s.remove(kClaveDireccion);
    else
        s.setValue(kClaveDireccion, guardar);
    // sync writes the file now, so status() can report a write failure before the function
    // returns.
    s.sync();
    return s.status() == QSettings::NoError;
}

int EsperaGuardada(const QString& carpetaConfig)
{
    const QSettings s(archivoAjustes(carpetaConfig), QSettings::IniFormat);
    bool ok = false;
    const int segundos = s.value(kClaveEspera).toInt(&ok);
    // Only 1 to 3600 seconds is accepted: "45" gives 45, while "0", "-5", "7200" or text give
    // kEsperaGuardarHabitual.
    return ok && segundos > 0 && segundos <= 3600 ? segundos : kEsperaGuardarHabitual;
}

bool GuardarEspera(const QString& carpetaConfig, int segundos)
{
    QDir().mkpath(carpetaConfig);
    QSettings s(archivoAjustes(carpetaConfig), QSettings::IniFormat);
    // The default is stored as no key at all, so a machine left at the default follows
    // kEsperaGuardarHabitual.
    if (segundos == kEsperaGuardarHabitual)
        s.remove(kClaveEspera);
    else
        s.setValue(kClaveEspera, segundos);
    s.sync();
    return s.status() == QSettings::NoError;
}

QString DestinoGuardado(const QString& carpetaConfig, const QString& archivo)
{
    const QString direccion = LeerConexionGuardada(carpetaConfig);
    return direccion.isEmpty() ? archivo : direccion;
}

QString DestinoNormalizado(const QString& destino)
{
    // A file path becomes absolute. An empty destination stays empty, because QFileInfo would turn
    // it into the current folder.
    if (!EsDireccionServidor(destino))
        return destino.isEmpty() ? destino : QFileInfo(destino).absoluteFilePath();
    std::optional<DatosServidor> d = LeerDireccion(destino);
    if (!d) return destino;
    // Port 5432 is cleared to 0 before writing, so an address that names port 5432 and the same
    // address with no port come out equal.
    if (d->puerto == kPuertoHabitual) d->puerto = 0;
    return EscribirDireccion(*d);
}

std::optional<QString> ProbarConexion(const QString& destino)
{
    try {
        Database db;
        db.abrir(destino, true);
        db.cerrar();
        return std::nullopt;
    } catch (const DbError& e) {
        // Only DbError is turned into the returned message. Any other exception passes on to the
        // caller.
        return e.mensaje();
    }
}

QString PedidoContrasena(const QString& direccion)
{
    const std::optional<DatosServidor> d = LeerDireccion(direccion);
    QString usuario = d ? d->usuario : QString();
    // The user comes from the address first, then PGUSER, then USER, then USERNAME.
    if (usuario.isEmpty()) usuario = qEnvironmentVariable("PGUSER");
    if (usuario.isEmpty()) usuario = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    QString servidor = d ? d->host : QString();
    // A socket folder is this PC's own server.
    if (servidor.isEmpty() || servidor.startsWith(QLatin1Char('/'))) servidor = QStringLiteral("este equipo");
    // The port is shown only when it is not the default. User "juan" on host "db1", port 5433,
    // gives "Contraseña para juan en db1:5433:".
    if (d && d->puerto != 0 && d->puerto != kPuertoHabitual)
        servidor += QLatin1Char(':') + QString::number(d->puerto);
    return QStringLiteral("Contraseña para %1 en %2:").arg(usuario, servidor);
}

} // namespace ubrenova::ui
