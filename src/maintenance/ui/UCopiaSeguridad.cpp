/*
 * Edits the automatic backup's settings kept in carpetaConfig_. The constructor fills the form
 * from LeerConfigCopia, and the folder button fills the field from a folder dialog. accept checks
 * the folder, saves with GuardarConfigCopia, and closes the dialog only when both succeed.
 */
#include "maintenance/ui/UCopiaSeguridad.h"

#include "maintenance/CopiaSeguridad.h"
#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ubrenova::ui {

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
    // Row 0 holds the label, row 1 the field with its folder button, row 2 the switch and row 3
    // the button row; the label, switch and buttons span both columns.
    grilla->addWidget(etiqueta, 0, 0, 1, 2);
    grilla->addWidget(edtCopia, 1, 0);
    grilla->addWidget(carpeta, 1, 1);
    grilla->addWidget(chkCopia, 2, 0, 1, 2);
    grilla->addLayout(FilaAceptar(this, butAceptar), 3, 0, 1, 2);
    grilla->setSizeConstraint(QLayout::SetFixedSize);
    MarcoTamanoFijo(this);
    connect(carpeta, &QPushButton::clicked, this, &TFCopiaSeguridad::elegirCarpeta);
    connect(butAceptar, &QPushButton::clicked, this, &TFCopiaSeguridad::accept);

    // Without saved settings the field stays empty and the switch off.
    if (const std::optional<ConfigCopia> c = LeerConfigCopia(carpetaConfig_)) {
        edtCopia->setText(c->carpeta);
        chkCopia->setChecked(c->activa);
    }
}

void TFCopiaSeguridad::elegirCarpeta()
{
    const QString elegida = Dialogs::Carpeta(
        this, QStringLiteral("Seleccione la carpeta para almacenar la copia de seguridad"), edtCopia->text());
    // A cancelled folder dialog returns an empty name and leaves the field as it was; a chosen
    // folder is stored with the platform's separators.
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
            // Returning here keeps the dialog open with the values as typed, so the user can
            // correct them.
            return;
        }
    }
    if (!GuardarConfigCopia(carpetaConfig_, {edtCopia->text(), chkCopia->isChecked()})) {
        Dialogs::Error(
            this, QStringLiteral("No se pudo guardar la configuración de la copia de seguridad automática."));
        // A failed save also keeps the dialog open, and the user is not told the settings were
        // saved.
        return;
    }
    QDialog::accept();
}

} // namespace ubrenova::ui
