#pragma once

#include "cli/CliContext.h"

namespace ubrenova::cli {

// `control informe`: the figures of a test day, one line each (name, tab, value).
int ComandoControlInforme(Contexto& c, const QStringList& args);
// `control vacas`: the chronic cows and new infections of a test day, culling candidates first.
int ComandoControlVacas(Contexto& c, const QStringList& args);

} // namespace ubrenova::cli
