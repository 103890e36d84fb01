#pragma once

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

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

// The closing row of a dialog with nothing to cancel: "Aceptar" alone (the default button, taken by
// Enter), on the right, or centred (Qt::AlignHCenter) in a box that only informs.
inline QHBoxLayout* FilaAceptar(QWidget* padre, QPushButton*& aceptar, Qt::Alignment lado = Qt::AlignRight)
{
    auto* fila = new QHBoxLayout();
    aceptar = new QPushButton(QStringLiteral("Aceptar"), padre);
    aceptar->setDefault(true);
    fila->addStretch();
    fila->addWidget(aceptar);
    if (lado & Qt::AlignHCenter) fila->addStretch();
    return fila;
}

// The frame of a dialog whose size is fixed: title and close box, no maximise or minimise button
// (it could not grow, and a minimised modal dialog hides the window it blocks). Call it before the
// dialog is shown.
inline void MarcoTamanoFijo(QWidget* dialogo)
{
    Qt::WindowFlags f = dialogo->windowFlags();
    f &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint);
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    dialogo->setWindowFlags(f);
}

} // namespace ubrenova::ui
