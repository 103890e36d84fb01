#pragma once

#include <QString>

namespace ubrenova::ui {

class TFMain;

// Binds every menu item to the window it opens (items of windows not in this build stay disabled),
// and the case-entry window to the moment the main window is ready.
void RegistrarVentanas(TFMain& principal);

// Once the farm is open (and the case-entry window with it), offers to restore the backup archive
// `copia` (a ".ubrenova" file opened from the file manager), as "Recuperar" does once the file is
// chosen: asked first, then every check of a restore.
void OfrecerRecuperarAlAbrir(TFMain& principal, const QString& copia);

} // namespace ubrenova::ui
