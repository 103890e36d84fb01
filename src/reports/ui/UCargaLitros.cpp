#include "reports/ui/UCargaLitros.h"

#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/Dialogs.h"
#include "reports/Historial.h"
#include "reports/ui/ControlesInforme.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFCargaLitros::TFCargaLitros(const QString& rp, const QVariant& litros, QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Producción promedio l/día"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("RP"), EtiquetaNegrita(rp, this));
    edtLitros = new QLineEdit(litros.isNull() ? QString() : litros.toString(), this);
    edtLitros->setValidator(new QIntValidator(0, kLitrosMaximos, edtLitros));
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
    bool ok = false;
    const int n = QLocale().toInt(t, &ok);
    return ok ? QVariant(n) : QVariant(t);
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
