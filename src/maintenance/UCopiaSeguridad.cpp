/*
 * Menu actions and a settings dialog for backup files. `GuardarCopiaSeguridad` asks for a path,
 * forces the `.ubrenova` extension, confirms an overwrite and calls `CrearCopiaSeguridad`, showing
 * any `DbError` it throws. `RecuperarCopiaSeguridad` asks twice, closes windows and flushes their
 * deferred deletion, calls `RestaurarCopiaSeguridad`, then shows the text it returns or a success
 * message. `OfrecerCopiaAutomatica` reads the saved configuration from `m.pathALL()`, rejects a
 * folder that `ProblemaCarpetaCopia` objects to, and writes `kCopiaAutomatica` into that folder.
 * `TFCopiaSeguridad` edits that same configuration.
 */
#include "maintenance/UCopiaSeguridad.h"

#include "app/UMain.h"
#include "maintenance/CopiaSeguridad.h"
#include "platform/BotonesDialogo.h"
#include "platform/CursorEspera.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ubrenova::ui {

namespace {

// Used by the save dialog and the automatic-copy paths. The restore dialog passes its own filter
// text.
const QString kFiltro = QStringLiteral("Copia de seguridad UbreNova (*.ubrenova)");

} // namespace

void GuardarCopiaSeguridad(TFMain& m)
{
    QString ruta = Dialogs::ArchivoGuardar(&m, QStringLiteral("Guardar copia de seguridad"), kFiltro,
                                           QStringLiteral("Copia de seguridad UbreNova"));
    if (ruta.isEmpty()) return;
    // "enero" becomes "enero.ubrenova", while "X.UBRENOVA" is kept as it is, since the check
    // ignores case.
    if (!ruta.endsWith(QStringLiteral(".ubrenova"), Qt::CaseInsensitive)) ruta += QStringLiteral(".ubrenova");
    // The existence check runs after the extension is added, so the question names the file that
    // will really be written.
    if (QFileInfo::exists(ruta) &&
        !ConfirmarSiNo(&m, QStringLiteral("El archivo ") + QFileInfo(ruta).fileName() +
                               QStringLiteral(" ya existe, desea reemplazarlo?")))
        return;
    try {
        // The wait cursor lives inside the `try`, so it is gone before the error dialog appears.
        CursorEspera espera;
        CrearCopiaSeguridad(m.base(), ruta);
    } catch (const DbError& e) {
        Dialogs::Error(&m, e.mensaje());
        return;
    }
    Dialogs::Informacion(&m, QStringLiteral("Copia de seguridad finalizada."), QStringLiteral("Atención"));
}

void RecuperarCopiaSeguridad(TFMain& m)
{
    // The first warning comes before a file is chosen. The second confirmation, below, comes once
    // a file has been picked.
    if (!Dialogs::Pregunta(
            &m,
            QStringLiteral("IMPORTANTE: la recuperación de la copia de seguridad reemplazará todos los "
                           "datos actuales, ¿desea continuar?"),
            QStringLiteral("Atención"), Dialogs::Icono::Advertencia))
        return;
    const QString ruta = Dialogs::ArchivoAbrir(&m, QStringLiteral("Recuperar copia de seguridad"),
                                               QStringLiteral("Copia de seguridad Ubrenova (*.ubrenova)"));
    if (ruta.isEmpty()) return;
    if (!ConfirmarSiNo(
            &m, QStringLiteral("¿Confirma la recuperación del archivo seleccionado? Todos los datos actuales "
                               "serán reemplazados")))
        return;
    // Windows are closed before the restore runs, and any cancel above leaves them open.
    CerrarTodo();
    // The closed windows go now, with the reads they kept open on the database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The restore reports failure as returned text rather than by throwing.
    std::optional<QString> error;
    {
        // The inner block ends the wait cursor before the status bar is refreshed and the message
        // is shown.
        CursorEspera espera;
        error = RestaurarCopiaSeguridad(m.base(), m.archivoBase(), ruta);
    }
    // The status bar is refreshed whether or not the restore succeeded.
    m.actualizarBarraEstado();
    if (error)
        Dialogs::Informacion(&m, *error, QStringLiteral("Atención"));
    else
        Dialogs::Informacion(&m, QStringLiteral("Copia de seguridad recuperada."),
                             QStringLiteral("Atención"));
}

void OfrecerCopiaAutomatica(TFMain& m)
{
    const std::optional<ConfigCopia> c = LeerConfigCopia(m.pathALL());
    // A missing or switched-off configuration means nothing is asked at all.
    if (!c || !c->activa) return;
    // No copy is offered that cannot be made; the user, who switched the copy on and counts on it,
    // is told once why none was made, rather than left to find out when a copy is needed.
    if (const std::optional<QString> problema = ProblemaCarpetaCopia(c->carpeta)) {
        Dialogs::Advertencia(&m,
                             QStringLiteral("No se hizo la copia de seguridad automática. ") + *problema +
                                 QStringLiteral(" Revise la configuración en Sistema > Copia de seguridad > "
                                                "Configuración copia de seguridad automática."),
                             QStringLiteral("Aviso"));
        return;
    }
    if (!Dialogs::Pregunta(&m, QStringLiteral("¿Desea realizar la copia de seguridad automática?"),
                           QStringLiteral("Consulta")))
        return;
    // The main window is repainted straight away, once the question closes and before the windows
    // are shut and the copy runs.
    m.repaint();
    CerrarTodo();
    try {
        CursorEspera espera;
        // Each automatic copy goes to the same file name inside the configured folder.
        CrearCopiaSeguridad(m.base(), QDir(c->carpeta).filePath(kCopiaAutomatica));
    } catch (const DbError& e) {
        Dialogs::Error(&m, e.mensaje());
        return;
    }
    Dialogs::Informacion(&m, QStringLiteral("Copia de seguridad automática terminada."),
                         QStringLiteral("Aviso"));
}

// The fields start from the saved configuration when `LeerConfigCopia` returns one. Otherwise the
// folder is empty and the box unchecked.
TFCopiaSeguridad::TFCopiaSeguridad(const QString& carpetaConfig, QWidget* padre)
    : QDialog(padre), carpetaConfig_(carpetaConfig)
{
    setObjectName(QStringLiteral("FCopiaSeguridad"));
    setWindowTitle(QStringLiteral("Copia de seguridad automática"));
    auto* grilla = new QGridLayout(this);
    auto* etiqueta = new QLabel(QStringLiteral("Carpeta destino"), this);
    edtCopia = new QLineEdit(this);
    edtCopia->setObjectName(QStringLiteral("edtCopia"));
    edtCopia->setMinimumWidth(320);
    etiqueta->setBuddy(edtCopia);
    auto* carpeta = new QPushButton(QStringLiteral("..."), this);
    carpeta->setObjectName(QStringLiteral("btnCarpeta"));
    carpeta->setToolTip(QStringLiteral("Elegir la carpeta"));
    chkCopia = new QCheckBox(QStringLiteral("Copia de seguridad automática activada"), this);
    chkCopia->setObjectName(QStringLiteral("chkCopia"));
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    grilla->addWidget(etiqueta, 0, 0, 1, 2);
    grilla->addWidget(edtCopia, 1, 0);
    grilla->addWidget(carpeta, 1, 1);
    grilla->addWidget(chkCopia, 2, 0, 1, 2);
    grilla->addWidget(botones, 3, 0, 1, 2);
    // Together with `MarcoTamanoFijo`, this keeps the dialog at its laid-out size.
    grilla->setSizeConstraint(QLayout::SetFixedSize);
    MarcoTamanoFijo(this);
    connect(carpeta, &QPushButton::clicked, this, &TFCopiaSeguridad::elegirCarpeta);
    connect(botones, &QDialogButtonBox::accepted, this, &TFCopiaSeguridad::accept);

    if (const std::optional<ConfigCopia> c = LeerConfigCopia(carpetaConfig_)) {
        edtCopia->setText(c->carpeta);
        chkCopia->setChecked(c->activa);
    }
}

void TFCopiaSeguridad::elegirCarpeta()
{
    const QString elegida = Dialogs::Carpeta(
        this, QStringLiteral("Seleccione la carpeta para almacenar la copia de seguridad"), edtCopia->text());
    // Cancelling the folder choice returns empty and leaves the typed path untouched. A chosen
    // folder is shown with the platform's separators.
    if (!elegida.isEmpty()) edtCopia->setText(QDir::toNativeSeparators(elegida));
}

void TFCopiaSeguridad::accept()
{
    // A copy switched on must have a folder it can write into; switched off, the folder is kept as typed.
    if (chkCopia->isChecked()) {
        if (const std::optional<QString> problema = ProblemaCarpetaCopia(edtCopia->text())) {
            Dialogs::Advertencia(this,
                                 *problema + QStringLiteral(" Elija una carpeta en la que se pueda escribir "
                                                            "o desactive la copia de seguridad automática."));
            edtCopia->setFocus();
            return;
        }
    }
    // The folder is saved as typed. If saving fails the dialog stays open, so nothing is lost.
    if (!GuardarConfigCopia(carpetaConfig_, {edtCopia->text(), chkCopia->isChecked()})) {
        Dialogs::Error(
            this, QStringLiteral("No se pudo guardar la configuración de la copia de seguridad automática."));
        return;
    }
    // The dialog closes only after the configuration has been saved.
    QDialog::accept();
}

} // namespace ubrenova::ui
