/*
 * Builds the product dialog: a name, a type chosen from one radio button per entry of
 * kTiposProducto, and the official registration number and meat withdrawal days. fijar loads the
 * values, and nombre, tipo and oficiales read them back. aceptar closes the dialog only when the
 * name passes validation. AgregarProductoNuevo runs the dialog for a new product and, on
 * acceptance, inserts it into the session database, returning its key or 0.
 */
#include "catalogues/ui/UCargaProductos.h"

#include "catalogues/Productos.h"
#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFCargaProductos::TFCargaProductos(QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Carga de productos"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    edtNombre = new QLineEdit(this);
    edtNombre->setMaxLength(255);
    edtNombre->setMinimumWidth(320);
    form->addRow(QStringLiteral("Nombre"), edtNombre);
    capa->addLayout(form);
    auto* grupo = new QGroupBox(QStringLiteral("Tipo"), this);
    auto* lg = new QHBoxLayout(grupo);
    for (const QString& t : kTiposProducto) {
        auto* r = new QRadioButton(t, grupo);
        dbrgTipo << r;
        lg->addWidget(r);
    }
    // The first type starts checked, so tipo() returns a type even when fijar is never called;
    // this needs kTiposProducto to be non-empty.
    dbrgTipo.first()->setChecked(true);
    capa->addWidget(grupo);
    // Only what the exchange with other systems carries; the list's rules do not use them.
    auto* oficiales = new QFormLayout();
    edtRegistro = new QLineEdit(this);
    edtRegistro->setMaxLength(40);
    oficiales->addRow(QStringLiteral("N.º de registro oficial"), edtRegistro);
    speRetiroCarne = new QSpinBox(this);
    speRetiroCarne->setRange(0, kMaxRetiroCarne);
    speRetiroCarne->setSuffix(QStringLiteral(" días"));
    // At the minimum, 0, the box shows "sin retiro" instead of "0 días", while value() still
    // returns 0.
    speRetiroCarne->setSpecialValueText(QStringLiteral("sin retiro"));
    oficiales->addRow(QStringLiteral("Retiro de carne"), speRetiroCarne);
    capa->addLayout(oficiales);
    auto* botones = FilaAceptarCancelar(this, butAceptar, butCancelar);
    capa->addLayout(botones);
    connect(butAceptar, &QPushButton::clicked, this, &TFCargaProductos::aceptar);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFCargaProductos::fijar(const QString& nombre, const QString& tipo,
                             const DatosOficialesProducto& oficiales)
{
    edtNombre->setText(nombre);
    edtRegistro->setText(oficiales.registro);
    speRetiroCarne->setValue(oficiales.retiroCarne);
    // The radio button whose text equals tipo exactly is the one that gets checked.
    for (QRadioButton* r : dbrgTipo)
        r->setChecked(r->text() == tipo);
}

QString TFCargaProductos::nombre() const
{
    return edtNombre->text();
}

DatosOficialesProducto TFCargaProductos::oficiales() const
{
    // The registration number is trimmed of surrounding spaces; the name in nombre() is returned
    // as typed.
    return {edtRegistro->text().trimmed(), speRetiroCarne->value()};
}

QString TFCargaProductos::tipo() const
{
    for (QRadioButton* r : dbrgTipo)
        if (r->isChecked()) return r->text();
    // With no button checked the type is an empty string.
    return {};
}

void TFCargaProductos::aceptar()
{
    // When validation returns a message, the dialog warns, puts focus back on the name and stays
    // open.
    if (const std::optional<QString> error = ValidarNombreProducto(edtNombre->text())) {
        Dialogs::Advertencia(this, *error);
        edtNombre->setFocus();
        return;
    }
    accept();
}

qint64 AgregarProductoNuevo(QWidget* padre)
{
    TFCargaProductos d(padre);
    // A new product starts with an empty name, the kTipoPomo type and default official data.
    d.fijar(QString(), kTipoPomo);
    if (Dialogs::Ejecutar(d) != QDialog::Accepted) return 0;
    qint64 id = 0;
    // id is assigned only when AgregarProducto returns, so an insert that does not complete gives
    // the caller 0, the same as a cancel.
    Intentar(padre, [&] { id = AgregarProducto(Sesion::db(), d.nombre(), d.tipo(), d.oficiales()); });
    return id;
}

} // namespace ubrenova::ui
