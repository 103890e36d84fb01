/*
 * Builds the dialog for a simple protocol row with name, notes and visibility. The mastitis
 * checkbox is created and loaded but hidden and left out of the form, so protocolo() returns the
 * row's flag unchanged. protocolo() copies the original row and lays the widget values over it, so
 * fields the dialog does not show keep theirs. Aceptar closes the dialog only when
 * ValidarProtocoloSimple returns no message; otherwise it warns and puts focus on the name.
 */
#include "catalogues/ui/UCargaProtocoloOculto.h"

#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFCargaProtocoloOculto::TFCargaProtocoloOculto(const FilaProtocoloSimple& p, QWidget* padre)
    : QDialog(padre), original_(p)
{
    setWindowTitle(QStringLiteral("Administración de protocolos"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    edtNombre = new QLineEdit(p.nombre, this);
    edtNombre->setMaxLength(255);
    memNotas = new QPlainTextEdit(p.notas, this);
    chkMastitis = new QCheckBox(QStringLiteral("Mastitis"), this);
    chkMastitis->setChecked(p.mastitis);
    chkMastitis->hide();
    chkVisible = new QCheckBox(QStringLiteral("Mostrar en carga de vacas"), this);
    chkVisible->setChecked(p.visible);
    form->addRow(QStringLiteral("Nombre"), edtNombre);
    form->addRow(QStringLiteral("Notas"), memNotas);
    // An empty label puts the checkbox in the field column, under the other inputs.
    form->addRow(QString(), chkVisible);
    capa->addLayout(form);
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(butAceptar, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> error = ValidarProtocoloSimple(protocolo())) {
            Dialogs::Advertencia(this, *error);
            edtNombre->setFocus();
            return;
        }
        accept();
    });
}

FilaProtocoloSimple TFCargaProtocoloOculto::protocolo() const
{
    FilaProtocoloSimple p = original_;
    p.nombre = edtNombre->text();
    p.notas = memNotas->toPlainText();
    p.mastitis = chkMastitis->isChecked();
    p.visible = chkVisible->isChecked();
    return p;
}

} // namespace ubrenova::ui
