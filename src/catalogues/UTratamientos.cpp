/*
 * Keeps the catalogue of loose treatments. TFTratamientos lists them in a VentanaLista grid, and
 * its BotonesDB adds, deletes or changes one through the TFCargaTratamientos dialog. The dialog
 * offers each product in a combo that also holds the product's type, and HabilitaCampos enables
 * only the figures that type uses. On Aceptar the typed texts and which boxes are enabled go to
 * ValidarTratamientoSuelto; tratamiento() then builds a FilaTratamiento from the boxes over the
 * row the dialog opened with. A change notice for protocols or products reloads the list and keeps
 * the current treatment.
 */
#include "catalogues/UTratamientos.h"

#include "catalogues/Productos.h"
#include "catalogues/Protocolos.h"
#include "catalogues/UCargaProductos.h"
#include "data/AvisoCambios.h"
#include "data/SqlValues.h"
#include "platform/ComboNombres.h"
#include "platform/Dialogs.h"
#include "platform/Intentar.h"
#include "platform/Sesion.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {
// A null figure gives an empty box; any other value is converted to double and formatted by
// NumeroRegional.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : NumeroRegional(v.toDouble());
}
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
    // The figures start from t but disabled; they become editable only once HabilitaCampos runs
    // for a chosen product.
    edtCantidad = new QLineEdit(texto(t.cantidad), this);
    edtFrecuencia = new QLineEdit(texto(t.frecuencia), this);
    edtDescarte = new QLineEdit(texto(t.descarte), this);
    edtDosis = new QLineEdit(texto(t.dosis), this);
    for (QLineEdit* e : {edtCantidad, edtFrecuencia, edtDescarte, edtDosis})
        e->setEnabled(false);
    // Only the first 100 characters are shown; BotonesDB puts the rest back when these come back
    // unchanged.
    memNotas = new QPlainTextEdit(t.notas.left(100), this);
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
    // If t has no product, or its product is not listed, nothing is chosen and HabilitaCampos is
    // skipped, so the boxes keep t's figures but stay disabled.
    dbcmbProducto->setCurrentIndex(t.producto.isNull() ? -1 : dbcmbProducto->findData(t.producto));
    if (dbcmbProducto->currentIndex() >= 0) HabilitaCampos();
    connect(dbcmbProducto, &QComboBox::activated, this, [this] { HabilitaCampos(); });
    // The combo is reloaded so a product just added appears, and the selection moves to the
    // returned id. An id of 0 leaves no product, which clears and disables the figures.
    connect(butProductoNuevo, &QPushButton::clicked, this, [this] {
        const qint64 nuevo = AgregarProductoNuevo(this);
        cargarProductos();
        elegirProducto(nuevo);
    });
    connect(butAceptar, &QPushButton::clicked, this, &TFCargaTratamientos::butAceptarClick);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Each item keeps its product's type in role UserRole + 1, which HabilitaCampos reads back.
void TFCargaTratamientos::cargarProductos()
{
    dbcmbProducto->clear();
    Intentar(this, [&] {
        for (const Producto& p : ListarProductos(Sesion::db())) {
            dbcmbProducto->addItem(p.nombre, p.id);
            dbcmbProducto->setItemData(dbcmbProducto->count() - 1, p.tipo, Qt::UserRole + 1);
        }
    });
    // An empty QComboBox selects the first item added to it, so the selection is reset here and
    // the caller chooses the product.
    dbcmbProducto->setCurrentIndex(-1);
}

void TFCargaTratamientos::elegirProducto(qint64 id)
{
    dbcmbProducto->setCurrentIndex(id ? dbcmbProducto->findData(id) : -1);
    HabilitaCampos();
}

// Example: Pomo enables cantidad and frecuencia and clears and disables dosis. Inyectable enables
// all three. Any other non-empty type clears and disables the three and leaves only descarte. With
// no product the type is empty, so descarte is disabled too but keeps its text.
void TFCargaTratamientos::HabilitaCampos()
{
    const QString tipo = dbcmbProducto->currentData(Qt::UserRole + 1).toString();
    edtTipo->setText(tipo);
    const bool pomo = tipo == QStringLiteral("Pomo"), inyectable = tipo == QStringLiteral("Inyectable");
    const auto fijar = [](QLineEdit* e, bool habilitado) {
        if (!habilitado) e->clear();
        e->setEnabled(habilitado);
    };
    fijar(edtCantidad, pomo || inyectable);
    fijar(edtFrecuencia, pomo || inyectable);
    fijar(edtDosis, inyectable);
    edtDescarte->setEnabled(!tipo.isEmpty());
}

// Fields the dialog doesn't edit come from original_; NumeroTecleado parses each figure from its
// box text, empty cleared boxes included.
FilaTratamiento TFCargaTratamientos::tratamiento() const
{
    FilaTratamiento t = original_;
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
    // The enabled flags tell the validator which figures the chosen type uses; with no selection
    // the product is left unset.
    TratamientoTecleado t;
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
        // Focus goes to cantidad for every error; a product error also opens the product list.
        edtCantidad->setFocus();
        return;
    }
    accept();
}

TFTratamientos::TFTratamientos(QWidget* padre)
    : VentanaLista(QStringLiteral("Tratamientos"),
                   {{QStringLiteral("TratamientoID"), QMetaType::LongLong},
                    {QStringLiteral("LProducto"), QMetaType::QString},
                    {QStringLiteral("ProductoTipo"), QMetaType::QString},
                    {QStringLiteral("TratamientoCantidad"), QMetaType::Double},
                    {QStringLiteral("TratamientoFrecuencia"), QMetaType::Double},
                    {QStringLiteral("TratamientoDescarte"), QMetaType::Double},
                    {QStringLiteral("TratamientoDosis"), QMetaType::Double},
                    {QStringLiteral("TratamientoNotas"), QMetaType::QString}},
                   padre)
{
    setObjectName(QStringLiteral("FTratamientos"));
    butAgregar = agregarBoton(QStringLiteral("Agregar"), QStringLiteral("butAgregar"));
    butModificar = agregarBoton(QStringLiteral("Modificar"), QStringLiteral("butModificar"));
    butEliminar = agregarBoton(QStringLiteral("Eliminar"), QStringLiteral("butEliminar"));
    ColumnaGrilla producto(QStringLiteral("LProducto"), QStringLiteral("Producto"), 220);
    producto.calculada = true;
    grilla()->setColumnas(
        {producto, ColumnaGrilla(QStringLiteral("ProductoTipo"), QStringLiteral("Tipo"), 90),
         ColumnaGrilla(QStringLiteral("TratamientoCantidad"), QStringLiteral("Cantidad")),
         ColumnaGrilla(QStringLiteral("TratamientoFrecuencia"), QStringLiteral("Frecuencia (turnos)")),
         ColumnaGrilla(QStringLiteral("TratamientoDescarte"), QStringLiteral("Descarte (dias)")),
         ColumnaGrilla(QStringLiteral("TratamientoDosis"), QStringLiteral("Dosis (cc)")),
         ColumnaGrilla(QStringLiteral("TratamientoNotas"), QStringLiteral("Notas"), 300)});
    connect(butAgregar, &QPushButton::clicked, this, [this] { BotonesDB(1); });
    connect(butEliminar, &QPushButton::clicked, this, [this] { BotonesDB(2); });
    connect(butModificar, &QPushButton::clicked, this, [this] { BotonesDB(3); });
    modificarConDobleClic(butModificar);
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        if (c == Catalogo::Protocolos || c == Catalogo::Productos)
            refrescar(QStringLiteral("TratamientoID"), actual(QStringLiteral("TratamientoID")));
    });
    refrescar();
}

QList<QVariantList> TFTratamientos::leerFilas()
{
    // Values follow the column order given to VentanaLista.
    QList<QVariantList> r;
    // Notes show their first 100 characters.
    for (const FilaTratamiento& t : ListarTratamientos(Sesion::db()))
        r.append({t.id, t.nombreProducto, t.tipo, t.cantidad, t.frecuencia, t.descarte, t.dosis,
                  t.notas.left(100)});
    return r;
}

// Code 1 adds, 2 deletes and 3 changes, as wired to the buttons; 2 and 3 need a current row.
void TFTratamientos::BotonesDB(int boton)
{
    Database& db = Sesion::db();
    const QVariant id = actual(QStringLiteral("TratamientoID"));
    if (boton == 1) {
        TFCargaTratamientos d(FilaTratamiento{}, this);
        qint64 nuevo = 0;
        // The id returned by the insert selects the new treatment after the reload.
        if (d.exec() == QDialog::Accepted &&
            Intentar(this, [&] { nuevo = AgregarTratamientoSuelto(db, d.tratamiento()); }))
            refrescar(QStringLiteral("TratamientoID"), nuevo);
    } else if (boton == 2 && id.isValid()) {
        std::optional<QString> motivo;
        // A reason not to delete is shown as an error and ends the action before the confirmation.
        if (!Intentar(this, [&] { motivo = MotivoParaNoBorrarTratamiento(db, id.toLongLong()); })) return;
        if (motivo) {
            Dialogs::Error(this, *motivo);
            return;
        }
        if (Dialogs::Pregunta(this, QStringLiteral("¿Confirma la eliminación del registro seleccionado?"),
                              QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true) &&
            Intentar(this, [&] { BorrarTratamiento(db, id.toLongLong()); }))
            refrescar();
    } else if (boton == 3 && id.isValid()) {
        std::optional<FilaTratamiento> t;
        // Reads the stored row again instead of the grid's, so the full notes are at hand; a
        // failed read or a treatment no longer found ends the action.
        if (!Intentar(this, [&] { t = LeerTratamiento(db, id.toLongLong()); }) || !t) return;
        TFCargaTratamientos d(*t, this);
        if (d.exec() == QDialog::Accepted) {
            // Example: stored notes of 150 characters open as their first 100. If those 100 come
            // back untouched the full 150 are saved; any edit saves only what was typed.
            FilaTratamiento cambiado = d.tratamiento();
            // Notes longer than what the box shows keep their hidden end.
            if (cambiado.notas == t->notas.left(100)) cambiado.notas = t->notas;
            if (Intentar(this, [&] { ModificarTratamiento(db, cambiado); }))
                refrescar(QStringLiteral("TratamientoID"), id);
        }
    }
    // Whatever the code, focus goes back to the grid at the end.
    grilla()->vista()->setFocus();
}

} // namespace ubrenova::ui
