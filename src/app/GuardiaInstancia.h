#pragma once

#include <QLockFile>

#include <memory>

namespace ubrenova::ui {

// One copy of the program per machine: a lock named after the program's mutex name, held for the
// whole run. A second copy cannot take it.
class GuardiaInstancia
{
public:
    GuardiaInstancia();
    bool adquirir();

    static QString ArchivoCandado();

private:
    std::unique_ptr<QLockFile> candado_;
};

// Takes the guard; when another copy holds it, tells the user and returns false.
bool ComprobarCopiaUnica(GuardiaInstancia& guardia);

} // namespace ubrenova::ui
