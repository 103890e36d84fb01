#pragma once

#include "cli/CliContext.h"

namespace ubrenova::cli {

// The cases of a period as an animal-data-exchange document of treatment programs.
int ComandoIcar(Contexto& c, const QStringList& args);

} // namespace ubrenova::cli
