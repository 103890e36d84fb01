/*
 * Builds the password dialog: the server's last refusal in red above the request, then a masked
 * password box and accept and cancel buttons, stacked top to bottom; contrasena() reads the typed
 * text once the dialog closes.
 */
#include "app/ui/UContrasena.h"

#include "platform/ui/BotonesDialogo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFContrasena::TFContrasena(const QString& pedido, const QString& respuestaServidor, QWidget* padre)
    : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Contraseña"));
    setObjectName(QStringLiteral("FContrasena"));
    auto* capa = new QVBoxLayout(this);
    lblRespuesta = new QLabel(respuestaServidor, this);
    lblRespuesta->setWordWrap(true);
    lblRespuesta->setStyleSheet(QStringLiteral("color: #b00000;"));
    // The refusal label is hidden on the first ask, when the server's answer is empty.
    lblRespuesta->setVisible(!respuestaServidor.isEmpty());
    // The server's message wraps within the width of the password box.
    lblRespuesta->setFixedWidth(lblRespuesta->fontMetrics().averageCharWidth() * 48);
    capa->addWidget(lblRespuesta);
    lblPedido = new QLabel(pedido, this);
    capa->addWidget(lblPedido);
    edtContrasena = new QLineEdit(this);
    edtContrasena->setEchoMode(QLineEdit::Password);
    edtContrasena->setMinimumWidth(edtContrasena->fontMetrics().averageCharWidth() * 48);
    // Links the request label to the box, so the label's shortcut puts focus in it.
    lblPedido->setBuddy(edtContrasena);
    capa->addWidget(edtContrasena);
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
    edtContrasena->setFocus();
    // The dialog takes exactly the layout's size, with no room kept for a hidden refusal label.
    capa->setSizeConstraint(QLayout::SetFixedSize);
    MarcoTamanoFijo(this);
}

QString TFContrasena::contrasena() const
{
    // The text exactly as typed, empty if nothing was entered.
    return edtContrasena->text();
}

} // namespace ubrenova::ui
