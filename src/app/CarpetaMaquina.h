#pragma once

#include <QString>

namespace ubrenova::ui {

// The per-machine settings folder (pathALL), with its trailing separator, created when missing:
// UBRENOVA_CONFIG_DIR when set; otherwise %ALLUSERSPROFILE%\UbreNova on Windows and the user's
// configuration folder elsewhere (~/.config/UbreNova, kept private to the user: mode 0700), for an
// installed program as for a copy run from its own folder.
QString CarpetaPorMaquina();

} // namespace ubrenova::ui
