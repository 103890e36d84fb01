/*
 * Decides at start whether this copy may run by trying the single-instance guard. When the guard
 * cannot be taken, it tells the user why, choosing the message by the lock's error.
 */
#include "app/ui/CopiaUnica.h"

#include "app/GuardiaInstancia.h"
#include "platform/ui/Dialogs.h"

#include <QDir>

namespace ubrenova::ui {

bool ComprobarCopiaUnica(GuardiaInstancia& guardia, const QString& copia)
{
    if (guardia.adquirir()) return true;
    // LockFailedError means another process holds the lock. Any other error means the lock file
    // could not be made, and the message names that file's path.
    if (guardia.error() == QLockFile::LockFailedError && !copia.isEmpty())
        Dialogs::Informacion(
            nullptr, QStringLiteral("UbreNova ya está en marcha, por favor seleccione la aplicación abierta. "
                                    "Para recuperar la copia de seguridad %1, use Sistema > Copia de "
                                    "seguridad > Recuperar en esa ventana.")
                         .arg(QDir::toNativeSeparators(copia)));
    else if (guardia.error() == QLockFile::LockFailedError)
        Dialogs::Informacion(
            nullptr,
            QStringLiteral("UbreNova ya está en marcha, por favor seleccione la aplicación abierta."));
    else
        Dialogs::Error(
            nullptr, QStringLiteral("No se pudo crear el archivo %1, que impide abrir el programa dos veces.")
                         .arg(QDir::toNativeSeparators(GuardiaInstancia::ArchivoCandado())));
    // On false, main returns 0 without building the main window.
    return false;
}

} // namespace ubrenova::ui
