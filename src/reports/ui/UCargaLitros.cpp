#include "reports/ui/UCargaLitros.h"

#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/Dialogs.h"
#include "reports/Historial.h"
#include "reports/ui/ControlesInforme.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFCargaLitros::TFCargaLitros(const QString& rp, const QVariant& litros, QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Producción promedio l/día"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("RP"), EtiquetaNegrita(rp, this));
    edtLitros = new QLineEdit(litros.isNull() ? QString() : litros.toString(), this);
    // No validator: one would drop a comma or a point as it is typed and join the digits around it
    // ("12,5" becoming 125). The text is taken as typed and refused on "Aceptar" when it is not a
    // whole number.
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
    // Digits only: a locale's reading would take a comma or a point as a thousands separator.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    if (!digitos.match(t).hasMatch()) return QVariant(t);
    return QVariant(t.toInt());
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
