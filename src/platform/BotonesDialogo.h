#pragma once

#include <QHBoxLayout>
#include <QPushButton>

namespace ubrenova::ui {

// The closing row of the edit dialogs: "Aceptar" (the default button, taken by Enter) and
// "Cancelar", on the right. The caller adds the row to its layout and connects the buttons.
inline QHBoxLayout* FilaAceptarCancelar(QWidget* padre, QPushButton*& aceptar, QPushButton*& cancelar)
{
    auto* fila = new QHBoxLayout();
    aceptar = new QPushButton(QStringLiteral("Aceptar"), padre);
    cancelar = new QPushButton(QStringLiteral("Cancelar"), padre);
    aceptar->setDefault(true);
    fila->addStretch();
    fila->addWidget(aceptar);
    fila->addWidget(cancelar);
    return fila;
}

} // namespace ubrenova::ui
