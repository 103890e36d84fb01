/*
 * Declares the report commands of the command line; each takes the shared Contexto and its
 * argument list and returns an int status, as the schedule commands do.
 */
#pragma once

#include "cli/CliContext.h"

namespace ubrenova::cli {

int ComandoHistorial(Contexto& c, const QStringList& args);
int ComandoPrevalencia(Contexto& c, const QStringList& args);
int ComandoConsumos(Contexto& c, const QStringList& args);
int ComandoConsumoMensual(Contexto& c, const QStringList& args);
int ComandoEficacia(Contexto& c, const QStringList& args);
int ComandoCultivos(Contexto& c, const QStringList& args);
int ComandoEnfermedades(Contexto& c, const QStringList& args);
int ComandoExportar(Contexto& c, const QStringList& args);

} // namespace ubrenova::cli
