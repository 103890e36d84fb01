#pragma once

namespace ubrenova::ui {

class GuardiaInstancia;

// Takes the guard; when another copy holds it (or the system refuses the lock), tells the user and
// returns false.
bool ComprobarCopiaUnica(GuardiaInstancia& guardia);

} // namespace ubrenova::ui
