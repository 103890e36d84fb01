/*
 * Builds a modal dialog with a multi-line box where RPs are typed one per line, plus buttons that
 * accept or reject it. The typed text stays in the public memRP for the caller to read.
 */
#include "reports/ui/UBuscaRP.h"

#include "platform/ui/BotonesDialogo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFBuscaRP::TFBuscaRP(QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Buscar múltiples RP"));
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(new QLabel(QStringLiteral("Ingrese la lista de RP, uno por línea"), this));
    memRP = new QPlainTextEdit(this);
    capa->addWidget(memRP);
    // FilaAceptarCancelar must fill butAceptar and butCancelar, because the connects below use
    // them.
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace ubrenova::ui
