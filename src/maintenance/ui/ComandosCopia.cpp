/*
 * Runs the three backup commands against the frame described by a MarcoCopia. Manual and automatic
 * backups write the open database to an archive through CrearCopiaSeguridad, and any DbError it
 * throws is shown as an error. The restore closes the frame's windows, flushes their pending
 * deletions, hands the archive to RestaurarCopiaSeguridad, then lets the frame read the farm
 * again. The automatic backup acts only when its saved settings are switched on and its folder
 * passes ProblemaCarpetaCopia.
 */
#include "maintenance/ui/ComandosCopia.h"

#include "data/Database.h"
#include "maintenance/CopiaSeguridad.h"
#include "platform/ui/ArchivoGuardar.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace ubrenova::ui {

void GuardarCopiaSeguridad(const MarcoCopia& marco)
{
    const QString ruta =
        ElegirArchivoGuardar(marco.ventana, QStringLiteral("Guardar copia de seguridad"), kFiltroCopia,
                             QStringLiteral("Copia de seguridad UbreNova"), kExtensionCopia);
    // An empty path is a cancelled dialog; that, or a false ConfirmarReemplazo, ends the command
    // with nothing written.
    if (ruta.isEmpty() || !ConfirmarReemplazo(marco.ventana, ruta)) return;
    try {
        // Inside the try, the wait cursor is gone before any error message opens, since the
        // block's locals are destroyed before the handler runs.
        CursorEspera espera;
        CrearCopiaSeguridad(*marco.db, ruta);
    } catch (const DbError& e) {
        Dialogs::Error(marco.ventana, e.mensaje());
        return;
    }
    Dialogs::Informacion(marco.ventana, QStringLiteral("Copia de seguridad finalizada."),
                         QStringLiteral("Atención"));
}

void RecuperarCopiaSeguridad(const MarcoCopia& marco, const QString& archivo)
{
    QString ruta = archivo;
    // From the menu the user confirms twice, once before choosing a file and once after, and can
    // back out at any step with nothing closed.
    if (ruta.isEmpty()) {
        if (!Dialogs::Pregunta(
                marco.ventana,
                QStringLiteral("IMPORTANTE: la recuperación de la copia de seguridad reemplazará todos los "
                               "datos actuales, ¿desea continuar?"),
                QStringLiteral("Atención"), Dialogs::Icono::Advertencia))
            return;
        ruta = Dialogs::ArchivoAbrir(marco.ventana, QStringLiteral("Recuperar copia de seguridad"),
                                     kFiltroCopia);
        if (ruta.isEmpty()) return;
        if (!ConfirmarSiNo(marco.ventana,
                           QStringLiteral("¿Confirma la recuperación del archivo seleccionado? Todos los "
                                          "datos actuales serán reemplazados")))
            return;
    } else {
        // A file opened from outside the program: the user is asked before anything is touched, with
        // "No" as the answer of a stray click.
        if (!QFileInfo(ruta).isFile()) {
            Dialogs::Error(marco.ventana, QStringLiteral("No se encontró la copia de seguridad %1.")
                                              .arg(QDir::toNativeSeparators(ruta)));
            return;
        }
        if (!Dialogs::Pregunta(marco.ventana,
                               QStringLiteral("¿Desea recuperar la copia de seguridad %1?\n\nIMPORTANTE: la "
                                              "recuperación reemplazará todos los datos actuales.")
                                   .arg(QDir::toNativeSeparators(ruta)),
                               QStringLiteral("Recuperar"), Dialogs::Icono::Advertencia, true))
            return;
    }
    // Every step that can back out comes before this one; from here on the frame's windows are
    // closed whatever the restore's outcome.
    marco.cerrarVentanas();
    // The closed windows go now, with the reads they kept open on the database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::optional<QString> error;
    {
        // The inner scope ends the wait cursor before the frame rereads the farm and the message
        // shows.
        CursorEspera espera;
        error = RestaurarCopiaSeguridad(*marco.db, marco.archivoBase, ruta, marco.carpetaConfig);
    }
    // Runs whether or not RestaurarCopiaSeguridad returned a message, since the windows are
    // already closed in both cases.
    marco.baseCambiada();
    if (error)
        Dialogs::Informacion(marco.ventana, *error, QStringLiteral("Atención"));
    else
        Dialogs::Informacion(marco.ventana, QStringLiteral("Copia de seguridad recuperada."),
                             QStringLiteral("Atención"));
}

void OfrecerCopiaAutomatica(const MarcoCopia& marco)
{
    const std::optional<ConfigCopia> c = LeerConfigCopia(marco.carpetaConfig);
    // No saved settings, or settings switched off, end the call silently.
    if (!c || !c->activa) return;
    // No copy is offered that cannot be made; the user, who switched the copy on and counts on it,
    // is told once why none was made, rather than left to find out when a copy is needed.
    if (const std::optional<QString> problema = ProblemaCarpetaCopia(c->carpeta)) {
        Dialogs::Advertencia(marco.ventana,
                             QStringLiteral("No se hizo la copia de seguridad automática. ") + *problema +
                                 QStringLiteral(" Revise la configuración en Sistema > Copia de seguridad > "
                                                "Configuración copia de seguridad automática."),
                             QStringLiteral("Aviso"));
        return;
    }
    if (!Dialogs::Pregunta(marco.ventana, QStringLiteral("¿Desea realizar la copia de seguridad automática?"),
                           QStringLiteral("Consulta")))
        return;
    // The question box has just closed; repaint draws the frame at once, before the copy blocks
    // the event loop.
    marco.ventana->repaint();
    marco.cerrarVentanas();
    try {
        CursorEspera espera;
        // The copy always gets the one name kCopiaAutomatica inside the chosen folder, and no
        // replace question is asked here.
        CrearCopiaSeguridad(*marco.db, QDir(c->carpeta).filePath(kCopiaAutomatica));
    } catch (const DbError& e) {
        Dialogs::Error(marco.ventana, e.mensaje());
        return;
    }
    Dialogs::Informacion(marco.ventana, QStringLiteral("Copia de seguridad automática terminada."),
                         QStringLiteral("Aviso"));
}

} // namespace ubrenova::ui
