#pragma once

#include <QLockFile>

#include <memory>

namespace ubrenova::ui {

// One copy of the program per user: a lock named after the program's mutex name, held for the
// whole run. A second copy cannot take it. The lock lives in the user's settings folder (or
// the folder named by UBRENOVA_LOCK_DIR), never in the temporary folder, whose place each
// process may see differently.
class GuardiaInstancia
{
public:
    GuardiaInstancia();
    // True when the guard is this copy's. False when another copy holds it, or when the lock file
    // cannot be written (error() tells which).
    bool adquirir();
    QLockFile::LockError error() const { return candado_->error(); }

    static QString ArchivoCandado();

private:
    std::unique_ptr<QLockFile> candado_;
};

} // namespace ubrenova::ui
