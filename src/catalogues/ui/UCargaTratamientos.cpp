/*
 * Implements the treatment editor: a product combo filled from ListarProductos, with each item's
 * key as data and its type under kRolTipo, plus a read-only type box, four number fields and
 * notes. The number fields start disabled, and HabilitaCampos enables or clears them from
 * CamposPorTipo for the chosen product's type. "Agregar nuevo producto" runs AgregarProductoNuevo,
 * reloads the list and selects the result. tratamiento() lays the widgets over the original row,
 * and butAceptarClick checks the typed text and enabled states before accepting.
 */
#include "catalogues/ui/UCargaTratamientos.h"

#include "catalogues/Productos.h"
#include "catalogues/ui/UCargaProductos.h"
#include "platform/ui/CampoNumero.h"
#include "platform/ui/ComboNombres.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {
constexpr int kRolTipo = Qt::UserRole + 1; // the product's type, beside its key
} // namespace

TFCargaTratamientos::TFCargaTratamientos(const FilaTratamiento& t, QWidget* padre)
    : QDialog(padre), original_(t)
{
    setWindowTitle(QStringLiteral("Carga de tratamientos"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    dbcmbProducto = new QComboBox(this);
    dbcmbProducto->setMaxVisibleItems(15);
    ComboNombres(dbcmbProducto, 40);
    edtTipo = new QLineEdit(this);
    edtTipo->setReadOnly(true);
    edtCantidad = CampoNumero(this, NumeroParaEditar(t.cantidad));
    edtFrecuencia = CampoNumero(this, NumeroParaEditar(t.frecuencia));
    edtDescarte = CampoNumero(this, NumeroParaEditar(t.descarte));
    edtDosis = CampoNumero(this, NumeroParaEditar(t.dosis));
    // The fields stay disabled until a product is chosen, even though they already show the row's
    // values.
    for (QLineEdit* e : {edtCantidad, edtFrecuencia, edtDescarte, edtDosis})
        e->setEnabled(false);
    memNotas = new QPlainTextEdit(NotasVisibles(t.notas), this);
    form->addRow(QStringLiteral("Seleccione producto"), dbcmbProducto);
    form->addRow(QStringLiteral("Tipo"), edtTipo);
    form->addRow(QStringLiteral("Cantidad"), edtCantidad);
    form->addRow(QStringLiteral("Frecuencia (turnos)"), edtFrecuencia);
    form->addRow(QStringLiteral("Descarte (dias últ. aplicación)"), edtDescarte);
    form->addRow(QStringLiteral("Dosis (CC)"), edtDosis);
    form->addRow(QStringLiteral("Notas"), memNotas);
    capa->addLayout(form);
    auto* botones = new QHBoxLayout();
    butProductoNuevo = new QPushButton(QStringLiteral("Agregar nuevo producto"), this);
    butAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    butCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botones->addWidget(butProductoNuevo);
    botones->addStretch();
    botones->addWidget(butAceptar);
    botones->addWidget(butCancelar);
    capa->addLayout(botones);
    cargarProductos();
    dbcmbProducto->setCurrentIndex(t.producto.isNull() ? -1 : dbcmbProducto->findData(t.producto));
    // HabilitaCampos runs only when the row's product is found in the list; a row with no listed
    // product keeps its fields filled but disabled.
    if (dbcmbProducto->currentIndex() >= 0) HabilitaCampos();
    connect(dbcmbProducto, &QComboBox::activated, this, [this] { HabilitaCampos(); });
    connect(butProductoNuevo, &QPushButton::clicked, this, [this] {
        const qint64 nuevo = AgregarProductoNuevo(this);
        // The list is reloaded even after a cancel. The key is then 0, so elegirProducto clears
        // the selection and the fields follow an empty type.
        cargarProductos();
        elegirProducto(nuevo);
    });
    connect(butAceptar, &QPushButton::clicked, this, &TFCargaTratamientos::butAceptarClick);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFCargaTratamientos::cargarProductos()
{
    // The combo is emptied before it is refilled, and nothing is selected at the end, so each
    // caller sets the selection itself.
    dbcmbProducto->clear();
    Intentar(this, [&] {
        for (const Producto& p : ListarProductos(Sesion::db())) {
            dbcmbProducto->addItem(p.nombre, p.id);
            dbcmbProducto->setItemData(dbcmbProducto->count() - 1, p.tipo, kRolTipo);
        }
    });
    dbcmbProducto->setCurrentIndex(-1);
}

void TFCargaTratamientos::elegirProducto(qint64 id)
{
    // A key of 0 means no product and clears the selection; a key that is not listed also ends at
    // -1.
    dbcmbProducto->setCurrentIndex(id ? dbcmbProducto->findData(id) : -1);
    HabilitaCampos();
}

void TFCargaTratamientos::HabilitaCampos()
{
    const QString tipo = dbcmbProducto->currentData(kRolTipo).toString();
    edtTipo->setText(tipo);
    const CamposTratamiento c = CamposPorTipo(tipo);
    const auto fijar = [](QLineEdit* e, bool habilitado, bool vaciar) {
        if (vaciar) e->clear();
        e->setEnabled(habilitado);
    };
    fijar(edtCantidad, c.cantidad, c.vaciarCantidad);
    fijar(edtFrecuencia, c.frecuencia, c.vaciarFrecuencia);
    fijar(edtDosis, c.dosis, c.vaciarDosis);
    // The withdrawal field is enabled or disabled but, unlike the other three, never cleared.
    edtDescarte->setEnabled(c.descarte);
}

FilaTratamiento TFCargaTratamientos::tratamiento() const
{
    FilaTratamiento t = original_;
    // With nothing selected, the product is an invalid QVariant and its name is empty.
    t.producto = dbcmbProducto->currentData();
    t.nombreProducto = dbcmbProducto->currentText();
    t.tipo = edtTipo->text();
    t.cantidad = NumeroTecleado(edtCantidad->text());
    t.frecuencia = NumeroTecleado(edtFrecuencia->text());
    t.descarte = NumeroTecleado(edtDescarte->text());
    t.dosis = NumeroTecleado(edtDosis->text());
    t.notas = memNotas->toPlainText();
    return t;
}

void TFCargaTratamientos::butAceptarClick()
{
    TratamientoTecleado t;
    // The product stays unset unless an item is selected, so validation can report a missing
    // product.
    if (dbcmbProducto->currentIndex() >= 0) t.producto = dbcmbProducto->currentData();
    t.cantidad = edtCantidad->text();
    t.frecuencia = edtFrecuencia->text();
    t.dosis = edtDosis->text();
    t.descarte = edtDescarte->text();
    t.cantidadHabilitada = edtCantidad->isEnabled();
    t.frecuenciaHabilitada = edtFrecuencia->isEnabled();
    t.dosisHabilitada = edtDosis->isEnabled();
    t.descarteHabilitado = edtDescarte->isEnabled();
    if (const std::optional<ErrorTratamiento> error = ValidarTratamientoSuelto(t)) {
        Dialogs::Advertencia(this, error->mensaje);
        if (error->campo == ErrorTratamiento::Campo::Producto) dbcmbProducto->showPopup();
        // Focus always goes to the quantity, whichever field failed; a product error also opens
        // the list.
        edtCantidad->setFocus();
        return;
    }
    accept();
}

} // namespace ubrenova::ui
