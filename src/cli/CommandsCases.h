/*
 * Declares one command's handler, taking the shared context and remaining arguments.
 */
#pragma once

#include "cli/CliContext.h"

namespace ubrenova::cli {

int ComandoCaso(Contexto& c, const QStringList& args);

} // namespace ubrenova::cli
