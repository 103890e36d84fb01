#pragma once

#include "cli/CliContext.h"

namespace ubrenova::cli {

int ComandoHistorial(Contexto& c, const QStringList& args);
int ComandoPrevalencia(Contexto& c, const QStringList& args);

} // namespace ubrenova::cli
