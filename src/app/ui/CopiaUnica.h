#pragma once

#include <QString>

namespace ubrenova::ui {

class GuardiaInstancia;

// Takes the guard; when another copy holds it (or the system refuses the lock), tells the user and
// returns false. `copia`, a backup archive the program was asked to restore, is named in the message
// so the user knows where to restore it instead.
bool ComprobarCopiaUnica(GuardiaInstancia& guardia, const QString& copia = QString());

} // namespace ubrenova::ui
