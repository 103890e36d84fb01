#pragma once

namespace ubrenova::ui {

class TFMain;

// Binds every menu item to the window it opens (items of windows not in this build stay disabled),
// and the case-entry window to the moment the main window is ready.
void RegistrarVentanas(TFMain& principal);

} // namespace ubrenova::ui
