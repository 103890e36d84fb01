/*
 * Hands printing to the companion program ubrenova-cli-impreso: PasarAlImpresor looks for it next
 * to this executable and then under ../libexec/ubrenova, and replaces the process with it, passing
 * the same arguments and this program's folder through an environment variable.
 * ImprimirTratamientos here always refuses, since this program never prints itself.
 */
#include "cli/TratamientosImpresos.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace ubrenova::cli {

int PasarAlImpresor(int argc, char** argv)
{
    const QString carpeta = QCoreApplication::applicationDirPath();
    QTextStream errores(stderr);
    for (const QString& candidato : {carpeta + QStringLiteral("/ubrenova-cli-impreso"),
                                     carpeta + QStringLiteral("/../libexec/ubrenova/ubrenova-cli-impreso")}) {
        const QFileInfo info(candidato);
        if (!info.isFile() || !info.isExecutable()) continue;
        // Set before execv, so the companion inherits the folder.
        qputenv(kVariableCarpetaCli, QFile::encodeName(carpeta));
        const QByteArray ruta = QFile::encodeName(info.canonicalFilePath());
        // execv needs the argument array to end with a null pointer.
        std::vector<char*> argumentos(argv, argv + argc);
        argumentos.push_back(nullptr);
        execv(ruta.constData(), argumentos.data());
        // execv returns only on failure, with errno set; a candidate that exists but does not
        // start ends the search with 1 instead of trying the other path.
        errores << QStringLiteral("No se pudo imprimir: no arrancó %1 (%2).")
                       .arg(info.canonicalFilePath(), QString::fromLocal8Bit(std::strerror(errno)))
                << '\n';
        return 1;
    }
    errores << QStringLiteral(
                   "No se pudo imprimir: falta el programa ubrenova-cli-impreso junto a ubrenova-cli "
                   "(en %1 o en %1/../libexec/ubrenova). Reinstale UbreNova.")
                   .arg(carpeta)
            << '\n';
    return 1;
}

// This program hands every command that prints to its companion before running it (see main),
// so the list is never laid out here.
void ImprimirTratamientos(const Contexto&, const Database&, const Estado&, const QDate&, const QString&,
                          const QList<LineaInforme>&, const DestinoImpreso&)
{
    throw ErrorCli(QStringLiteral("Este programa no imprime: use ubrenova-cli, que pasa la orden a "
                                  "ubrenova-cli-impreso."));
}

} // namespace ubrenova::cli
