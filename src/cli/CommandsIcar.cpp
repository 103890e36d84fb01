/*
 * Implements the ICAR export: it writes a period's document either to the file named by --salida
 * or straight to standard output. The output path is checked before connecting, and the stdout
 * case flushes the context stream before writing raw bytes through a QFile opened on stdout.
 */
#include "cli/CommandsIcar.h"

#include "cli/CommandsData.h"
#include "data/ArchivoSalida.h"
#include "data/Database.h"
#include "icar/ExportacionIcar.h"

#include <QFile>

namespace ubrenova::cli {

int ComandoIcar(Contexto& c, const QStringList& args)
{
    const Opciones o(args, {QStringLiteral("desde"), QStringLiteral("hasta"), QStringLiteral("salida")}, {});
    const auto [desde, hasta] = o.periodo();
    const bool aArchivo = o.tiene(QStringLiteral("salida"));
    const QString destino = o.texto(QStringLiteral("salida"), QString());
    // Rejects a forbidden destination, such as the database file itself, before the database is
    // opened.
    if (aArchivo) ExigirSalidaPermitida(c, destino);
    Database db;
    Conectar(db, c);
    if (aArchivo) {
        ExportarIcar(db, desde, hasta, destino);
        return 0;
    }
    // Flushes first, so any text still buffered in c.salida comes out before the document bytes.
    c.salida.flush();
    QFile salida;
    if (!salida.open(stdout, QIODevice::WriteOnly))
        throw ErrorCli(QStringLiteral("No se pudo escribir la salida"));
    EscribirDocumentoIcar(db, desde, hasta, salida);
    // Writes a trailing newline after the document on stdout only.
    salida.write("\n");
    return 0;
}

} // namespace ubrenova::cli
