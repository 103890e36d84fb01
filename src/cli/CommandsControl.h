#pragma once

#include "cli/CliContext.h"

#include <QString>
#include <QStringList>

namespace ubrenova::cli {

// `control SUBCOMANDO [opciones]`: the milk-recording test days.
int ComandoControl(Contexto& c, const QStringList& args);
// The usage lines and options of every sub-command, for the command's help.
QString UsoControl();
QString OpcionesControl();

} // namespace ubrenova::cli
