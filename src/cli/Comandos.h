#pragma once

#include "cli/CliContext.h"

#include <QList>
#include <QString>

#include <functional>

namespace ubrenova::cli {

// One command of the command line, with the help that `ubrenova-cli COMANDO --help` shows.
struct Comando
{
    QString nombre;
    std::function<int(Contexto&, const QStringList&)> ejecutar;
    QString resumen;  // one line in the list of commands
    QString uso;      // the command and its options, after "ubrenova-cli [--db BASE] "
    QString opciones; // one option a line, already indented; empty when it takes none
    QString ejemplo;
};

// Every command, in the order the general help lists them.
const QList<Comando>& Comandos();
const Comando* BuscarComando(const QString& nombre);
QStringList NombresDeComandos();

// `ubrenova-cli --help`: the commands one a line, the general options, and where the database
// is (the rule and `archivoBase`, the file in use).
QString AyudaGeneral(const QString& archivoBase);
QString AyudaComando(const Comando& c);
QString TextoVersion(); // "ubrenova-cli 2.1.9"

} // namespace ubrenova::cli
