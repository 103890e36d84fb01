#pragma once

#include "cli/CliContext.h"

namespace ubrenova::cli {

int ComandoTratamientos(Contexto& c, const QStringList& args);
int ComandoAlta(Contexto& c, const QStringList& args);

} // namespace ubrenova::cli
