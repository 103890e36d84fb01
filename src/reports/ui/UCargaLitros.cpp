#include "reports/ui/UCargaLitros.h"

#include "data/NumeroTecleado.h"
#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/CampoNumero.h"
#include "platform/ui/Dialogs.h"
#include "reports/Historial.h"
#include "reports/ui/ControlesInforme.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFCargaLitros::TFCargaLitros(const QString& rp, const QVariant& litros, QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Producción promedio l/día"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("RP"), EtiquetaNegrita(rp, this));
    // Taken as typed and refused on "Aceptar" when it is not a whole number.
    edtLitros = CampoNumero(this, litros.isNull() ? QString() : litros.toString());
    form->addRow(QStringLiteral("Litros/día"), edtLitros);
    capa->addLayout(form);
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QVariant TFCargaLitros::litros() const
{
    const QString t = edtLitros->text().trimmed();
    if (t.isEmpty()) return QVariant(QMetaType(QMetaType::Int));
    // Not a whole number: the text itself, which the rule refuses with its message.
    const std::optional<double> n = LeerNumeroTecleado(t, ClaseNumero::Entero);
    if (!n || *n > 999999999) return QVariant(t);
    return QVariant(static_cast<int>(*n));
}

void TFCargaLitros::accept()
{
    // A value out of bounds is refused here, with the box still open to correct it.
    if (const std::optional<QString> error = ErrorLitros(litros())) {
        Dialogs::Mensaje(this, *error, QStringLiteral("Atención"), Dialogs::Icono::Advertencia,
                         {Dialogs::Boton::Aceptar});
        edtLitros->setFocus();
        edtLitros->selectAll();
        return;
    }
    QDialog::accept();
}

} // namespace ubrenova::ui
