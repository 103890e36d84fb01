#pragma once

#include <QLocale>

namespace ubrenova::ui {

// Installs Qt's own translation for the region (qtbase_<idioma>.qm from Qt's translations folder),
// so that the standard file, print and page dialogs, the buttons of message boxes and the context
// menus of text boxes speak the program's language. A later call replaces the earlier translation.
// Returns false when Qt has no translation for that language installed.
bool CargarTraduccionesQt(const QLocale& region = QLocale());

} // namespace ubrenova::ui
