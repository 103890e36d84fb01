/*
 * Sorts a server failure into a FallaServidor class and turns it into a message in Spanish.
 * ClasificarFalla looks first at the SQLSTATE, trimmed and upper-cased. Only when that code is
 * empty does it search the engine's text for known phrases. MensajeDelMotor picks its sentence
 * from that class. CodigoDe maps each class but Otra to one code that ClasificarFalla sorts back
 * into the same class; for example, "08006" passes the 08 prefix test and returns ConexionPerdida.
 */
#include "data/MensajesServidor.h"

#include <QStringList>

namespace ubrenova {

namespace {

// The search is case-insensitive and stops at the first phrase found.
bool contieneAlguno(const QString& texto, std::initializer_list<const char*> partes)
{
    for (const char* p : partes)
        if (texto.contains(QLatin1String(p), Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

FallaServidor ClasificarFalla(const QString& sqlstate, const QString& textoMotor)
{
    const QString c = sqlstate.trimmed().toUpper();
    if (c == QLatin1String("28000") || c == QLatin1String("28P01")) return FallaServidor::Autenticacion;
    if (c == QLatin1String("3D000")) return FallaServidor::BaseInexistente;
    // These exact codes are tested before the general "08" prefix below. So "08001" gives
    // SinServidor, while "08006" gives ConexionPerdida.
    if (c == QLatin1String("08001") || c == QLatin1String("08004") || c == QLatin1String("57P03"))
        return FallaServidor::SinServidor;
    if (c.startsWith(QLatin1String("08")) || c == QLatin1String("57P01") || c == QLatin1String("57P02"))
        return FallaServidor::ConexionPerdida;
    if (c == QLatin1String("53100")) return FallaServidor::DiscoLleno;
    if (c == QLatin1String("55P03")) return FallaServidor::EsperaBloqueo;
    if (c == QLatin1String("40P01") || c == QLatin1String("40001")) return FallaServidor::Interbloqueo;
    if (c == QLatin1String("53300")) return FallaServidor::DemasiadasConexiones;
    // Any other nonempty code, such as "23505", is Otra without looking at the text.
    if (!c.isEmpty()) return FallaServidor::Otra;
    // The client library's own failures carry no class: only its words tell them apart.
    if (contieneAlguno(textoMotor, {"password authentication failed", "no password supplied", "fe_sendauth",
                                    "authentication failed"}))
        return FallaServidor::Autenticacion;
    // Both pieces must appear, as in `database "x" does not exist`.
    if (textoMotor.contains(QLatin1String("database \""), Qt::CaseInsensitive) &&
        textoMotor.contains(QLatin1String("does not exist"), Qt::CaseInsensitive))
        return FallaServidor::BaseInexistente;
    // The text tests run in order: authentication, missing database, lost connection, no server. A
    // text that contains both "terminating connection" and "could not connect" is therefore
    // ConexionPerdida.
    if (contieneAlguno(textoMotor, {"server closed the connection", "terminating connection",
                                    "no connection to the server", "connection to server was lost",
                                    "could not receive data", "could not send data",
                                    "SSL connection has been closed", "server conn crashed"}))
        return FallaServidor::ConexionPerdida;
    if (contieneAlguno(textoMotor,
                       {"could not connect", "connection refused", "could not translate host name",
                        "timeout expired", "No route to host", "Network is unreachable",
                        "the database system is starting up", "the database system is shutting down",
                        "connection to server on socket", "connection to server at"}))
        return FallaServidor::SinServidor;
    return FallaServidor::Otra;
}

QString CodigoDe(FallaServidor f)
{
    switch (f) {
    case FallaServidor::Autenticacion:
        return QStringLiteral("28P01");
    case FallaServidor::BaseInexistente:
        return QStringLiteral("3D000");
    case FallaServidor::SinServidor:
        return QStringLiteral("08001");
    case FallaServidor::ConexionPerdida:
        return QStringLiteral("08006");
    case FallaServidor::DiscoLleno:
        return QStringLiteral("53100");
    case FallaServidor::EsperaBloqueo:
        return QStringLiteral("55P03");
    case FallaServidor::Interbloqueo:
        return QStringLiteral("40P01");
    case FallaServidor::DemasiadasConexiones:
        return QStringLiteral("53300");
    case FallaServidor::Otra:
        break;
    }
    // Otra has no code of its own and gives an empty string.
    return {};
}

QString MensajeDelMotor(const QString& sqlstate, const QString& textoMotor)
{
    QString m;
    switch (ClasificarFalla(sqlstate, textoMotor)) {
    case FallaServidor::Otra:
        // An unclassified failure shows the engine's text unchanged, with no sentence and no
        // detail heading.
        return textoMotor;
    case FallaServidor::Autenticacion:
        m = QStringLiteral("El servidor no aceptó el usuario o la contraseña.");
        break;
    case FallaServidor::BaseInexistente:
        m = QStringLiteral(
            "La base de datos indicada no existe en el servidor: revise su nombre en «Conexión a la "
            "base de datos…» o pida al administrador que la cree.");
        break;
    case FallaServidor::SinServidor:
        m = QStringLiteral(
            "No se pudo conectar con el servidor: no responde o no está en marcha. Verifique que "
            "esté encendido, conectado a la red, y que la dirección sea la correcta.");
        break;
    case FallaServidor::ConexionPerdida:
        m = QStringLiteral("Se perdió la conexión con el servidor.");
        break;
    case FallaServidor::DiscoLleno:
        m = QStringLiteral("El disco del servidor está lleno: no se guardó nada. Avise al administrador del "
                           "servidor; mientras tanto se puede consultar y hacer copias de seguridad.");
        break;
    case FallaServidor::EsperaBloqueo:
        m = QStringLiteral(
            "Otra PC estaba guardando y no terminó a tiempo: no se guardó nada. Intente de nuevo "
            "en un momento.");
        break;
    case FallaServidor::Interbloqueo:
        m = QStringLiteral("Otra PC guardaba los mismos datos al mismo tiempo: no se guardó nada. Intente de "
                           "nuevo.");
        break;
    case FallaServidor::DemasiadasConexiones:
        m = QStringLiteral(
            "El servidor no admite más conexiones en este momento. Cierre el programa en alguna "
            "PC que no lo use, o avise al administrador del servidor.");
        break;
    }
    const QString detalle = textoMotor.trimmed();
    // When the text is empty or only whitespace, the sentence stands alone.
    if (detalle.isEmpty()) return m;
    return m + QStringLiteral("\n\nDetalle: ") + detalle;
}

} // namespace ubrenova
