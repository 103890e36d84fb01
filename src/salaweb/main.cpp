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

// Prints the code, the time it expires and the pairing URL, then that URL as a terminal QR code;
// the flush shows it at once, before the event loop runs.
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

    // The help and the refusals in the program's language, handled before anything opens.
    QCommandLineParser p;
    const QCommandLineOption ayuda(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
    const QCommandLineOption db(QStringLiteral("db"), QString(), QStringLiteral("BASE"));
    const QCommandLineOption direccion(QStringLiteral("direccion"), QString(), QStringLiteral("IP"));
    const QCommandLineOption puerto(QStringLiteral("puerto"), QString(), QStringLiteral("N"),
                                    QStringLiteral("8080"));
    const QCommandLineOption certificado(QStringLiteral("certificado"), QString(), QStringLiteral("ARCHIVO"));
    const QCommandLineOption clave(QStringLiteral("clave"), QString(), QStringLiteral("ARCHIVO"));
    const QCommandLineOption emparejar(QStringLiteral("emparejar"));
    p.addOptions({ayuda, version, db, direccion, puerto, certificado, clave, emparejar});
    // Parsing fails on an unknown option or a missing value, and a positional argument is refused
    // too; all of these exit with 2.
    if (!p.parse(QCoreApplication::arguments()) || !p.positionalArguments().isEmpty()) {
        // The unknown option as typed: the parser keeps its name without dashes.
        const QString nombre = p.unknownOptionNames().value(0);
        // A positional argument is named first; otherwise the unknown name gets one dash for a
        // single letter and two for longer ones, e.g. "x" becomes "-x" and "foo" becomes "--foo".
        const QString mal = !p.positionalArguments().isEmpty() ? p.positionalArguments().first()
                            : nombre.isEmpty()
                                ? QString()
                                : (nombre.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nombre;
        // With nothing to name, the option is taken from between the first pair of single quotes
        // in the parser's error text.
        err << (mal.isEmpty()
                    // The only other refusal of the parser: an option given without its value
                    // ("Missing value after '--puerto'.").
                    ? QStringLiteral("Falta el valor de %1. Las opciones se ven con ubrenova-sala --help.\n")
                          .arg(p.errorText().section(QLatin1Char('\''), 1, 1))
                    : QStringLiteral("Opción desconocida: %1. Las opciones se ven con ubrenova-sala "
                                     "--help.\n")
                          .arg(mal));
        return 2;
    }
    // Help and version are checked only after parsing succeeds, and each exits with 0 before any
    // value is validated or the farm is opened.
    if (p.isSet(ayuda)) {
        out << QStringLiteral(
            "Uso: ubrenova-sala [opciones]\n"
            "Lista de tratamientos del turno en los teléfonos emparejados de la sala de ordeño.\n\n"
            "Opciones:\n"
            "  --db BASE              la base del tambo: un archivo o una dirección postgresql://…\n"
            "                         (la habitual si se omite)\n"
            "  --direccion IP         la dirección en la que escucha (todas si se omite)\n"
            "  --puerto N             el puerto (8080 si se omite)\n"
            "  --certificado ARCHIVO  certificado PEM para servir por HTTPS\n"
            "  --clave ARCHIVO        clave privada PEM del certificado\n"
            "  --emparejar            muestra un código nuevo para emparejar un teléfono y termina\n"
            "                         (con --direccion y --puerto del servidor en marcha)\n"
            "  -h, --help             muestra esta ayuda\n"
            "  -V, --version          muestra la versión\n");
        return 0;
    }
    if (p.isSet(version)) {
        out << QStringLiteral("ubrenova-sala %1\n").arg(QStringLiteral(UBRENOVA_VERSION));
        return 0;
    }

    OpcionesSala o;
    bool ok = false;
    // The port defaults to 8080; anything that is not an integer from 1 to 65535 exits with 1.
    const int n = p.value(puerto).toInt(&ok);
    if (!ok || n < 1 || n > 65535) {
        err << QStringLiteral("Puerto inválido: %1\n").arg(p.value(puerto));
        return 1;
    }
    o.puerto = static_cast<quint16>(n);
    // Without --direccion the OpcionesSala default, listening on all addresses, stays.
    if (p.isSet(direccion) && !o.direccion.setAddress(p.value(direccion))) {
        err << QStringLiteral("Dirección inválida: %1\n").arg(p.value(direccion));
        return 1;
    }
    o.certificado = p.value(certificado);
    o.clave = p.value(clave);
    // Exactly one of certificate and key is refused; both or neither pass.
    if (o.certificado.isEmpty() != o.clave.isEmpty()) {
        err << QStringLiteral("HTTPS pide el certificado y la clave.\n");
        return 1;
    }

    Database base;
    QString detalle;
    // Without --db the farm comes from ArchivoBaseDeDatos on the program's own directory.
    const QString archivo =
        p.isSet(db) ? p.value(db) : ArchivoBaseDeDatos(QCoreApplication::applicationDirPath());
    if (!ConectaBase(base, archivo, SiFalta::Fallar, &detalle)) {
        err << kMensajeErrorConexion << QStringLiteral(": ") << detalle << '\n';
        return 1;
    }

    // Pairing mode prints a code and exits without starting a server; the URL is rebuilt from the
    // given address and port and whether a certificate was named, so these must match the running
    // server's.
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
    // escuchar reports a bind or certificate problem as text, and the program exits with 1.
    ServidorSala servidor(base);
    if (const auto problema = servidor.escuchar(o)) {
        err << *problema << '\n';
        return 1;
    }
    out << QStringLiteral("Lista en la sala de ordeño: %1\n").arg(servidor.direccionBase());
    if (!servidor.seguro())
        out << QStringLiteral("Sin cifrado (HTTP): cualquiera en la red del tambo puede ver lo que viaja.\n");
    // A first code is printed at start so a phone can pair without a separate --emparejar run;
    // failing to create it ends the program with 1 even though the server is already listening.
    try {
        const CodigoEmparejar c = NuevoCodigo(base, QDateTime::currentDateTime());
        mostrarEmparejamiento(out, servidor.direccionEmparejar(c.codigo), c);
    } catch (const DbError& e) {
        err << e.mensaje() << '\n';
        return 1;
    }
    // The event loop then serves requests, stream pushes and heartbeats until the process is
    // stopped.
    return app.exec();
}
