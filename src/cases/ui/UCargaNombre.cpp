/*
 * A dialog with a title, a prompt and one line edit limited to `largo` characters and at least 320
 * pixels wide. Aceptar accepts and Cancelar rejects, and the caller reads the typed name from
 * edtNombre.
 */
#include "cases/ui/UCargaNombre.h"

#include "platform/ui/BotonesDialogo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFCargaNombre::TFCargaNombre(const QString& titulo, const QString& etiqueta, int largo, QWidget* padre)
    : QDialog(padre)
{
    setWindowTitle(titulo);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(new QLabel(etiqueta, this));
    edtNombre = new QLineEdit(this);
    edtNombre->setMaxLength(largo);
    edtNombre->setMinimumWidth(320);
    capa->addWidget(edtNombre);
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace ubrenova::ui
