#include "data/Conexion.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace ubrenova {

namespace {

// The password written in an address that is no valid URL (a bad port, a space, a bad host):
// the text between "user:" and the last "@" of the authority, and every password= setting.
QString quitarContrasenaDeTexto(QString direccion)
{
    const qsizetype inicio = direccion.indexOf(QStringLiteral("://"));
    if (inicio >= 0) {
        const qsizetype desde = inicio + 3;
        qsizetype fin = direccion.indexOf(QLatin1Char('?'), desde);
        if (fin < 0) fin = direccion.size();
        // A password may itself hold "/" or "@": the user part ends at the last "@".
        const qsizetype arroba = direccion.lastIndexOf(QLatin1Char('@'), fin - 1);
        if (arroba >= desde) {
            const qsizetype dosPuntos = direccion.indexOf(QLatin1Char(':'), desde);
            if (dosPuntos >= 0 && dosPuntos < arroba) direccion.remove(dosPuntos, arroba - dosPuntos);
        }
    }
    static const QRegularExpression clave(QStringLiteral("([?&]password=)[^&#]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    direccion.replace(clave, QStringLiteral("\\1"));
    return direccion;
}

QString quitarContrasena(QString direccion)
{
    QUrl u(direccion, QUrl::StrictMode);
    if (!u.isValid()) return quitarContrasenaDeTexto(direccion);
    u.setPassword({});
    QUrlQuery q(u);
    q.removeAllQueryItems(QStringLiteral("password"));
    u.setQuery(q);
    return u.toString();
}

QMutex& cerrojo()
{
    static QMutex m;
    return m;
}

QHash<QString, QString>& contrasenas()
{
    static QHash<QString, QString> c;
    return c;
}

} // namespace

bool EsDireccionServidor(const QString& destino)
{
    return destino.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           destino.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

std::optional<DatosServidor> LeerDireccion(const QString& direccion, QString* error)
{
    const auto falla = [&](const QString& m) -> std::optional<DatosServidor> {
        if (error)
            *error =
                QStringLiteral("Dirección de servidor inválida (%1): %2").arg(m, DescribirDestino(direccion));
        return std::nullopt;
    };
    if (!EsDireccionServidor(direccion)) return falla(QStringLiteral("debe empezar con postgresql://"));
    const QUrl u(direccion, QUrl::StrictMode);
    // The URL's own reason repeats the address, password included: only the part that names the
    // fault is shown, beside the address without its password.
    if (!u.isValid()) return falla(u.errorString().section(QStringLiteral("; source was"), 0, 0));
    DatosServidor d;
    d.host = u.host();
    d.puerto = u.port(0);
    d.usuario = u.userName();
    d.contrasena = u.password();
    d.base = u.path().mid(1);
    if (d.base.isEmpty() || d.base.contains(QLatin1Char('/')))
        return falla(QStringLiteral("falta el nombre de la base de datos"));
    const QUrlQuery q(u);
    for (const auto& [nombre, valor0] : q.queryItems(QUrl::FullyDecoded)) {
        const QString valor = valor0.trimmed();
        // The driver joins the settings into one text separated by semicolons: a value must not be
        // able to add a setting of its own.
        if (valor.contains(QLatin1Char(';')) || valor.contains(QLatin1Char('=')))
            return falla(QStringLiteral("valor no permitido en %1").arg(nombre));
        if (nombre == QStringLiteral("user"))
            d.usuario = valor;
        else if (nombre == QStringLiteral("host"))
            d.host = valor;
        else if (nombre == QStringLiteral("port")) {
            bool ok = false;
            d.puerto = valor.toInt(&ok);
            if (!ok || d.puerto <= 0 || d.puerto > 65535) return falla(QStringLiteral("puerto inválido"));
        } else if (nombre == QStringLiteral("password"))
            d.contrasena = valor;
        else if (kOpcionesServidor.contains(nombre))
            d.opciones.insert(nombre, valor);
        else
            return falla(QStringLiteral("opción desconocida %1").arg(nombre));
    }
    if (d.puerto < 0 || d.puerto > 65535) return falla(QStringLiteral("puerto inválido"));
    return d;
}

QString EscribirDireccion(const DatosServidor& d)
{
    QUrl u;
    u.setScheme(QStringLiteral("postgresql"));
    QUrlQuery q;
    // A socket folder is no host name: it travels as a setting.
    if (d.host.startsWith(QLatin1Char('/')))
        q.addQueryItem(QStringLiteral("host"), d.host);
    else if (!d.host.isEmpty())
        u.setHost(d.host);
    if (d.puerto > 0) {
        if (u.host().isEmpty())
            q.addQueryItem(QStringLiteral("port"), QString::number(d.puerto));
        else
            u.setPort(d.puerto);
    }
    u.setPath(QLatin1Char('/') + d.base);
    if (!d.usuario.isEmpty()) q.addQueryItem(QStringLiteral("user"), d.usuario);
    for (auto it = d.opciones.cbegin(); it != d.opciones.cend(); ++it)
        q.addQueryItem(it.key(), it.value());
    u.setQuery(q);
    QString t = u.toString(QUrl::FullyEncoded);
    // QUrl writes an empty authority as "postgresql:/base"; the address form keeps the two slashes.
    if (u.host().isEmpty()) t.replace(QStringLiteral("postgresql:/"), QStringLiteral("postgresql:///"));
    return t;
}

bool DireccionConContrasena(const QString& direccion)
{
    if (!EsDireccionServidor(direccion)) return false;
    const QUrl u(direccion, QUrl::StrictMode);
    if (!u.isValid()) return quitarContrasenaDeTexto(direccion) != direccion;
    return !u.password().isEmpty() || QUrlQuery(u).hasQueryItem(QStringLiteral("password"));
}

QString DescribirDestino(const QString& destino)
{
    return EsDireccionServidor(destino) ? quitarContrasena(destino) : destino;
}

void RecordarContrasena(const QString& direccion, const QString& contrasena)
{
    QMutexLocker l(&cerrojo());
    contrasenas().insert(quitarContrasena(direccion), contrasena);
}

QString ContrasenaRecordada(const QString& direccion)
{
    QMutexLocker l(&cerrojo());
    return contrasenas().value(quitarContrasena(direccion));
}

bool FaltaContrasena(const QString& mensajeMotor)
{
    return mensajeMotor.contains(QStringLiteral("no password supplied"), Qt::CaseInsensitive) ||
           mensajeMotor.contains(QStringLiteral("password authentication failed"), Qt::CaseInsensitive) ||
           mensajeMotor.contains(QStringLiteral("fe_sendauth"), Qt::CaseInsensitive);
}

} // namespace ubrenova
