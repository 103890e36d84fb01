#pragma once

#include "data/Database.h"
#include "platform/ui/Dialogs.h"

#include <functional>

namespace ubrenova::ui {

// Runs a database operation; when the engine refuses it, the user sees the engine's own message
// and the operation's remaining steps do not run. Returns whether it succeeded.
inline bool Intentar(QWidget* padre, const std::function<void()>& operacion)
{
    try {
        operacion();
        return true;
    } catch (const DbError& e) {
        Dialogs::Error(padre, e.mensaje());
        return false;
    }
}

} // namespace ubrenova::ui
