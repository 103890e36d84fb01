// ubrenova-sala: the shift's treatment list for the milkers' paired phones, served on the farm's
// own network from the open farm (a file or a server), unattended.

#include "data/DataModule.h"
#include "data/Database.h"
#include "sala/Dispositivos.h"
#include "salaweb/CodigoQR.h"
#include "salaweb/DireccionSala.h"
#include "salaweb/ServidorSala.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <cstdio>

using namespace ubrenova;

namespace {

void mostrarEmparejamiento(QTextStream& out, const QString& direccion, const CodigoEmparejar& c)
{
    out << QStringLiteral("Para emparejar un teléfono (código %1, vale una vez hasta las %2):\n  %3\n")
               .arg(c.codigo, c.vence.toString(QStringLiteral("HH:mm")), direccion)
        << QRParaTerminal(direccion) << Qt::flush;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ubrenova-sala"));
    QTextStream out(stdout), err(stderr);

    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Lista de tratamientos del turno en los teléfonos emparejados de la sala de ordeño."));
    p.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("la base del tambo: archivo o dirección postgresql://…"),
                                QStringLiteral("BASE"));
    const QCommandLineOption direccion(QStringLiteral("direccion"),
                                       QStringLiteral("la dirección en la que escucha (todas si se omite)"),
                                       QStringLiteral("IP"));
    const QCommandLineOption puerto(QStringLiteral("puerto"), QStringLiteral("el puerto (8080 si se omite)"),
                                    QStringLiteral("N"), QStringLiteral("8080"));
    const QCommandLineOption certificado(QStringLiteral("certificado"),
                                         QStringLiteral("certificado PEM para servir por HTTPS"),
                                         QStringLiteral("ARCHIVO"));
    const QCommandLineOption clave(QStringLiteral("clave"),
                                   QStringLiteral("clave privada PEM del certificado"),
                                   QStringLiteral("ARCHIVO"));
    const QCommandLineOption emparejar(
        QStringLiteral("emparejar"),
        QStringLiteral(
            "muestra un código nuevo para emparejar un teléfono y termina (con --direccion y --puerto "
            "del servidor en marcha)"));
    p.addOptions({db, direccion, puerto, certificado, clave, emparejar});
    p.process(app);

    OpcionesSala o;
    bool ok = false;
    const int n = p.value(puerto).toInt(&ok);
    if (!ok || n < 1 || n > 65535) {
        err << QStringLiteral("Puerto inválido: %1\n").arg(p.value(puerto));
        return 1;
    }
    o.puerto = static_cast<quint16>(n);
    if (p.isSet(direccion) && !o.direccion.setAddress(p.value(direccion))) {
        err << QStringLiteral("Dirección inválida: %1\n").arg(p.value(direccion));
        return 1;
    }
    o.certificado = p.value(certificado);
    o.clave = p.value(clave);
    if (o.certificado.isEmpty() != o.clave.isEmpty()) {
        err << QStringLiteral("HTTPS pide el certificado y la clave.\n");
        return 1;
    }

    Database base;
    QString detalle;
    const QString archivo =
        p.isSet(db) ? p.value(db) : ArchivoBaseDeDatos(QCoreApplication::applicationDirPath());
    if (!ConectaBase(base, archivo, SiFalta::Fallar, &detalle)) {
        err << kMensajeErrorConexion << QStringLiteral(": ") << detalle << '\n';
        return 1;
    }

    if (p.isSet(emparejar)) {
        // The running server reads the codes from the farm: this one works there at once.
        try {
            const CodigoEmparejar c = NuevoCodigo(base, QDateTime::currentDateTime());
            mostrarEmparejamiento(out,
                                  DireccionDeSala(o.direccion, o.puerto, !o.certificado.isEmpty()) +
                                      QStringLiteral("emparejar?codigo=") + c.codigo,
                                  c);
        } catch (const DbError& e) {
            err << e.mensaje() << '\n';
            return 1;
        }
        return 0;
    }
    ServidorSala servidor(base);
    if (const auto problema = servidor.escuchar(o)) {
        err << *problema << '\n';
        return 1;
    }
    out << QStringLiteral("Lista en la sala de ordeño: %1\n").arg(servidor.direccionBase());
    if (!servidor.seguro())
        out << QStringLiteral("Sin cifrado (HTTP): cualquiera en la red del tambo puede ver lo que viaja.\n");
    try {
        const CodigoEmparejar c = NuevoCodigo(base, QDateTime::currentDateTime());
        mostrarEmparejamiento(out, servidor.direccionEmparejar(c.codigo), c);
    } catch (const DbError& e) {
        err << e.mensaje() << '\n';
        return 1;
    }
    return app.exec();
}
