/*
 * A dialog that edits one product's unit price. It shows the product name and the current price in
 * regional notation. On "Aceptar" the text is checked against a decimal rule before the dialog
 * closes. An empty box closes it at once, so the caller can treat blank as clearing the price.
 */
#include "reports/ui/UCargaPrecio.h"

#include "data/NumeroTecleado.h"
#include "data/SqlValues.h"
#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/CampoNumero.h"
#include "platform/ui/Dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFCargaPrecio::TFCargaPrecio(const QString& producto, const QVariant& precio, QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Costo del producto"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("Producto"), new QLabel(producto, this));
    // A null price leaves the box empty; any other price is shown in the regional number form the
    // user types back.
    edtPrecio = CampoNumero(this, precio.isNull() ? QString() : NumeroRegional(precio.toDouble()), 160);
    form->addRow(QStringLiteral("Precio unitario"), edtPrecio);
    capa->addLayout(form);
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));
    // An empty box clears the price; anything else must be a price as typed.
    connect(butAceptar, &QPushButton::clicked, this, [this] {
        // Static, so it is built once and shared by every instance of this dialog.
        static const ReglaNumero regla{ClaseNumero::Decimal, 0, true,
                                       QStringLiteral("El precio debe ser un número, con coma decimal.")};
        if (!edtPrecio->text().trimmed().isEmpty()) {
            if (const std::optional<QString> error = ErrorNumero(edtPrecio->text(), regla)) {
                Dialogs::Advertencia(this, *error);
                edtPrecio->setFocus();
                // Returning here skips accept(), so the dialog stays open with the price focused
                // for correction.
                return;
            }
        }
        accept();
    });
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace ubrenova::ui
