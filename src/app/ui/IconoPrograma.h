#pragma once

#include <QIcon>

namespace ubrenova::ui {

// The program's own icon, drawn from the same SVG as the menu entry's at the sizes a desktop asks
// for (16 to 256 pixels): the main window, every child window and dialog, and the task bar show it.
QIcon IconoPrograma();

} // namespace ubrenova::ui
