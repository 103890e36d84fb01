/*
 * Builds the protocol editor: a coloured banner that tells a mastitis protocol from the others,
 * then name, short code and visibility, then two identical product groups. The constructor fills
 * both combos from the given lists, loads the entry's values and calls HabilitaCampos.
 * HabilitaCampos enables, disables or clears each field using the rules that
 * ubrenova::HabilitaCampos derives from the first product's type. entrada() lays the widgets over
 * the original entry. butAceptarClick validates that entry, checks the short code against the
 * database, asks for confirmation and saves, keeping the saved key in guardado_.
 */
#include "catalogues/ui/UCargaProtocolo.h"

#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/CampoNumero.h"
#include "platform/ui/ComboNombres.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {

// addItem stores the product key under Qt::UserRole, so the type goes one role above and the two
// do not clash.
constexpr int kRolTipo = Qt::UserRole + 1;

// Appends without clearing, so it is called once on an empty combo. With conVacio, a first item
// with null data stands for "no product", and elegir falls back to it.
void llenar(QComboBox* c, const QList<Producto>& productos, bool conVacio)
{
    if (conVacio) c->addItem(QString());
    for (const Producto& p : productos) {
        c->addItem(p.nombre, p.id);
        c->setItemData(c->count() - 1, p.tipo, kRolTipo);
    }
    c->setMaxVisibleItems(15);
}

void elegir(QComboBox* c, const QVariant& id)
{
    const int i = id.isValid() && !id.isNull() ? c->findData(id) : -1;
    // Selects the item whose data equals id. If id is null or invalid, or is not found, the empty
    // first item is chosen when there is one, and otherwise nothing is (-1). For example, a second
    // combo filled without an empty item and given a null id ends at -1, so its currentData is
    // invalid.
    c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 && c->itemData(0).isNull() ? 0 : -1));
}

// The field is cleared before its enabled state changes, so a disabled field can also be emptied
// in the same step.
void fijarHabilitado(QLineEdit* e, bool habilitado, bool vaciar)
{
    if (vaciar) e->clear();
    e->setEnabled(habilitado);
}

} // namespace

TFCargaProtocolo::TFCargaProtocolo(const EntradaProtocolo& entrada, const QList<Producto>& lista1,
                                   const QList<Producto>& lista2, QWidget* padre)
    : QDialog(padre), original_(entrada)
{
    setWindowTitle(QStringLiteral("Carga de protocolos de tratamientos"));
    auto* capa = new QVBoxLayout(this);
    lblTipo = new QLabel(this);
    lblTipo->setAlignment(Qt::AlignCenter);
    lblTipo->setAutoFillBackground(true);
    QFont f = lblTipo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    lblTipo->setFont(f);
    lblTipo->setMinimumHeight(32);
    QPalette pal = lblTipo->palette();
    // Maroon for mastitis protocols, green for the others: the colour is what gets saved.
    pal.setColor(QPalette::Window, entrada.mastitis ? QColor(128, 0, 0) : QColor(0, 128, 0));
    pal.setColor(QPalette::WindowText, Qt::white);
    lblTipo->setPalette(pal);
    lblTipo->setText(
        entrada.mastitis
            ? QStringLiteral("Protocolo destinado a tratar casos de mastitis")
            : QStringLiteral(
                  "Protocolo destinado a tratamiento no mastitis, cultivo en tambo y descarte de leche"));
    capa->addWidget(lblTipo);

    auto* datos = new QGridLayout();
    edtNombre = new QLineEdit(this);
    edtNombre->setMaxLength(255);
    edtCodigo = new QLineEdit(this);
    edtCodigo->setMaxLength(5);
    edtCodigo->setMaximumWidth(90);
    // textEdited fires only on user typing, so the setText below does not trigger this again. The
    // cursor is restored because setText moves it to the end.
    connect(edtCodigo, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int cursor = edtCodigo->cursorPosition();
        edtCodigo->setText(t.toUpper());
        edtCodigo->setCursorPosition(cursor);
    });
    lblCodigo = new QLabel(QStringLiteral("Nombre abreviado"), this);
    chkAparece = new QCheckBox(QStringLiteral("Aparece en carga de vacas"), this);
    datos->addWidget(new QLabel(QStringLiteral("Nombre"), this), 0, 0);
    datos->addWidget(edtNombre, 0, 1, 1, 3);
    datos->addWidget(lblCodigo, 1, 0);
    datos->addWidget(edtCodigo, 1, 1);
    datos->addWidget(chkAparece, 1, 2, 1, 2);
    capa->addLayout(datos);

    // Builds one product group and assigns the new widgets through the reference parameters to the
    // member pointers. The type box is read-only because it only mirrors the combo's type.
    const auto grupo = [&](const QString& titulo, QComboBox*& cmb, QLineEdit*& tipo, QLineEdit*& cant,
                           QLineEdit*& frec, QLineEdit*& dosis, QLineEdit*& desc) {
        auto* g = new QGroupBox(titulo, this);
        auto* l = new QGridLayout(g);
        cmb = new QComboBox(g);
        ComboNombres(cmb, 40);
        tipo = new QLineEdit(g);
        tipo->setReadOnly(true);
        tipo->setMaximumWidth(110);
        cant = CampoNumero(g);
        frec = CampoNumero(g);
        dosis = CampoNumero(g);
        desc = CampoNumero(g);
        l->addWidget(new QLabel(QStringLiteral("Producto"), g), 0, 0);
        l->addWidget(cmb, 0, 1, 1, 3);
        l->addWidget(new QLabel(QStringLiteral("Tipo"), g), 0, 4);
        l->addWidget(tipo, 0, 5);
        l->addWidget(new QLabel(QStringLiteral("Cantidad"), g), 1, 0);
        l->addWidget(cant, 1, 1);
        l->addWidget(new QLabel(QStringLiteral("Intervalo (turnos)"), g), 1, 2);
        l->addWidget(frec, 1, 3);
        l->addWidget(new QLabel(QStringLiteral("Dosis (cc/unidad)"), g), 2, 0);
        l->addWidget(dosis, 2, 1);
        l->addWidget(new QLabel(QStringLiteral("Descarte (turnos)"), g), 2, 2);
        l->addWidget(desc, 2, 3);
        capa->addWidget(g);
    };
    grupo(QStringLiteral("Primer producto"), cmbProducto1, edtTipo, edtCantidad1, edtFrecuencia1, edtDosis1,
          edtDescarte1);
    grupo(QStringLiteral("Segundo producto (inyectable)"), cmbProducto2, edtTipo2, edtCantidad2,
          edtFrecuencia2, edtDosis2, edtDescarte2);

    auto* botones = FilaAceptarCancelar(this, butAceptar, butCancelar);
    capa->addLayout(botones);

    llenar(cmbProducto1, lista1, true);
    // The second list gets an empty "no product" item only when the entry's mode allows the second
    // product to be removed.
    llenar(cmbProducto2, lista2, SegundoProductoQuitable(entrada.modo));

    edtNombre->setText(entrada.nombre);
    edtCodigo->setText(entrada.codigo);
    // The short code is shown only for mastitis protocols, but entrada() still reads it when it is
    // hidden.
    lblCodigo->setVisible(entrada.mastitis);
    edtCodigo->setVisible(entrada.mastitis);
    chkAparece->setChecked(entrada.visible);
    elegir(cmbProducto1, entrada.primero.producto);
    elegir(cmbProducto2, entrada.segundo.producto);
    edtTipo->setText(cmbProducto1->currentData(kRolTipo).toString());
    edtTipo2->setText(cmbProducto2->currentData(kRolTipo).toString());
    edtCantidad1->setText(entrada.primero.cantidad);
    edtFrecuencia1->setText(entrada.primero.frecuencia);
    edtDosis1->setText(entrada.primero.dosis);
    edtDescarte1->setText(entrada.primero.descarte);
    edtCantidad2->setText(entrada.segundo.cantidad);
    edtFrecuencia2->setText(entrada.segundo.frecuencia);
    edtDosis2->setText(entrada.segundo.dosis);
    edtDescarte2->setText(entrada.segundo.descarte);

    // activated fires only on a user choice, not on setCurrentIndex, which is why elegirProducto1
    // and elegirProducto2 call HabilitaCampos themselves.
    connect(cmbProducto1, &QComboBox::activated, this, [this] { HabilitaCampos(); });
    connect(cmbProducto2, &QComboBox::activated, this, [this] { HabilitaCampos(); });
    // textChanged, unlike textEdited, also fires when HabilitaCampos clears or sets the quantity,
    // so the interval rule follows those changes too.
    connect(edtCantidad1, &QLineEdit::textChanged, this, [this] { edtCantidad1Change(); });
    connect(butAceptar, &QPushButton::clicked, this, &TFCargaProtocolo::butAceptarClick);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after the values are loaded, so fields the type disables come up disabled, and any
    // field the rules mark for emptying loses its loaded value.
    HabilitaCampos();
}

void TFCargaProtocolo::elegirProducto1(qint64 id)
{
    // findData returns -1 for a key that is not listed, which leaves no item selected even when
    // the combo has an empty item.
    cmbProducto1->setCurrentIndex(cmbProducto1->findData(id));
    HabilitaCampos();
}

void TFCargaProtocolo::elegirProducto2(qint64 id)
{
    cmbProducto2->setCurrentIndex(cmbProducto2->findData(id));
    HabilitaCampos();
}

void TFCargaProtocolo::HabilitaCampos()
{
    const QString tipo = cmbProducto1->currentData(kRolTipo).toString();
    edtTipo->setText(tipo);
    edtTipo2->setText(cmbProducto2->currentData(kRolTipo).toString());
    // All rules come from the first product's type alone; the second product's type is only
    // displayed.
    const Habilitacion h = ubrenova::HabilitaCampos(tipo);
    fijarHabilitado(edtCantidad1, h.cantidad, h.vaciarCantidad);
    fijarHabilitado(edtFrecuencia1, h.frecuencia, h.vaciarFrecuencia);
    fijarHabilitado(edtDosis1, h.dosis, h.vaciarDosis);
    // A fixed dose from the rules overwrites whatever is in the dose field after its enabled state
    // is set.
    if (h.dosisFija) edtDosis1->setText(*h.dosisFija);
    // The withdrawal field is enabled or disabled but never cleared.
    fijarHabilitado(edtDescarte1, h.descarte, false);
    cmbProducto2->setEnabled(h.segundo);
    for (QLineEdit* e : {edtCantidad2, edtFrecuencia2, edtDosis2, edtDescarte2})
        fijarHabilitado(e, h.segundo, !h.segundo);
    if (!h.segundo) {
        // An invalid key selects the empty item when there is one, and nothing otherwise.
        elegir(cmbProducto2, QVariant());
        edtTipo2->clear();
    }
    // Called last so that the fixed-interval rule overrides the interval state set a few steps
    // above.
    edtCantidad1Change();
}

void TFCargaProtocolo::edtCantidad1Change()
{
    const QString tipo = cmbProducto1->currentData(kRolTipo).toString();
    // When the quantity fixes the interval, it is forced to "1" and locked. Otherwise only the
    // enabled state comes from the type, and any "1" written earlier stays.
    if (IntervaloFijoPorCantidad(tipo, edtCantidad1->text())) {
        edtFrecuencia1->setText(QStringLiteral("1"));
        edtFrecuencia1->setEnabled(false);
    } else {
        edtFrecuencia1->setEnabled(ubrenova::HabilitaCampos(tipo).frecuencia);
    }
}

EntradaProtocolo TFCargaProtocolo::entrada() const
{
    // Starts from the original entry so its mode, mastitis flag and key carry through unchanged.
    EntradaProtocolo e = original_;
    e.nombre = edtNombre->text();
    e.codigo = edtCodigo->text();
    e.visible = chkAparece->isChecked();
    const auto leer = [](TratamientoEditado& t, QComboBox* cmb, QLineEdit* cant, QLineEdit* frec,
                         QLineEdit* dosis, QLineEdit* desc) {
        t.producto = cmb->currentData();
        // With no selection, currentData is invalid; it is replaced by a null LongLong so the
        // product is always a typed null rather than an invalid value.
        if (!t.producto.isValid()) t.producto = QVariant(QMetaType(QMetaType::LongLong));
        t.tipo = cmb->currentData(kRolTipo).toString();
        t.cantidad = cant->text();
        t.frecuencia = frec->text();
        t.dosis = dosis->text();
        t.descarte = desc->text();
        // The enabled states travel with the values so that validation knows which fields apply.
        t.cantidadHabilitada = cant->isEnabled();
        t.frecuenciaHabilitada = frec->isEnabled();
        t.dosisHabilitada = dosis->isEnabled();
        t.descarteHabilitado = desc->isEnabled();
    };
    leer(e.primero, cmbProducto1, edtCantidad1, edtFrecuencia1, edtDosis1, edtDescarte1);
    leer(e.segundo, cmbProducto2, edtCantidad2, edtFrecuencia2, edtDosis2, edtDescarte2);
    return e;
}

// Maps a validation error to the widget that gets focus; any value the switch does not list yields
// nullptr, and focus does not move.
QWidget* TFCargaProtocolo::campo(ErrorProtocolo::Campo c) const
{
    using C = ErrorProtocolo::Campo;
    switch (c) {
    case C::Nombre:
        return edtNombre;
    case C::Producto1:
        return cmbProducto1;
    case C::Cantidad1:
        return edtCantidad1;
    case C::Frecuencia1:
        return edtFrecuencia1;
    case C::Dosis1:
        return edtDosis1;
    case C::Descarte1:
        return edtDescarte1;
    case C::Cantidad2:
        return edtCantidad2;
    case C::Frecuencia2:
        return edtFrecuencia2;
    case C::Dosis2:
        return edtDosis2;
    case C::Descarte2:
        return edtDescarte2;
    }
    return nullptr;
}

void TFCargaProtocolo::butAceptarClick()
{
    const EntradaProtocolo e = entrada();
    if (const std::optional<ErrorProtocolo> error = ValidarProtocolo(e)) {
        Dialogs::Advertencia(this, error->mensaje);
        if (QWidget* w = campo(error->campo)) w->setFocus();
        // An error on the first product also opens its list.
        if (error->campo == ErrorProtocolo::Campo::Producto1) cmbProducto1->showPopup();
        return;
    }
    std::optional<QString> repetido;
    // If the database check itself does not complete, the dialog stays open without a message of
    // its own.
    if (!Intentar(this, [&] { repetido = MotivoCodigoRepetido(Sesion::db(), e); })) return;
    if (repetido) {
        Dialogs::Advertencia(this, *repetido);
        edtCodigo->setFocus();
        edtCodigo->selectAll();
        return;
    }
    if (!Dialogs::Pregunta(this, QStringLiteral("¿Confirma los datos ingresados?"))) return;
    // guardado_ is set and the dialog accepted only when GuardarProtocolo completes; otherwise the
    // dialog stays open.
    if (Intentar(this, [&] { guardado_ = GuardarProtocolo(Sesion::db(), e, original_); })) accept();
}

} // namespace ubrenova::ui
