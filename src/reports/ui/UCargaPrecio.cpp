#include "reports/ui/UCargaPrecio.h"

#include "platform/ui/BotonesDialogo.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFCargaPrecio::TFCargaPrecio(const QString& producto, const QVariant& precio, QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Costo del producto"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("Producto"), new QLabel(producto, this));
    edtPrecio =
        new QLineEdit(precio.isNull() ? QString() : QLocale().toString(precio.toDouble(), 'g', 15), this);
    auto* v = new QDoubleValidator(0, 1e12, 4, edtPrecio);
    v->setNotation(QDoubleValidator::StandardNotation);
    edtPrecio->setValidator(v);
    form->addRow(QStringLiteral("Precio unitario"), edtPrecio);
    capa->addLayout(form);
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace ubrenova::ui
