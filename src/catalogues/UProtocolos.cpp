/*
 * Edits treatment protocols in a split window: the protocols are on top, and the catalogue
 * treatments linked to the current protocol are below. Each half has Agregar, Modificar and
 * Eliminar buttons that call BotonesDB or BotonesDBD with an action code. TFCargaProtocolos edits
 * a protocol's name, notes and visibility. TFCargaProtocoloDetalle picks one catalogue treatment
 * and shows its figures read-only. Both grids read from in-memory tables that refrescar and
 * refrescarDetalle replace whole; a row change in the protocol grid reloads the detail. A change
 * notice for protocols or products reloads both and keeps the current protocol.
 */
#include "catalogues/UProtocolos.h"

#include "data/AvisoCambios.h"
#include "data/SqlValues.h"
#include "platform/ComboNombres.h"
#include "platform/Dialogs.h"
#include "platform/Intentar.h"
#include "platform/Sesion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {

// Builds the right-aligned Aceptar/Cancelar row that both dialogs use, and hands back Aceptar
// through the reference. Only Cancelar is wired here, to reject, so each dialog can connect
// Aceptar to its own check and call accept only when that check passes.
QHBoxLayout* botonesAceptarCancelar(QDialog* d, QPushButton*& aceptar)
{
    auto* l = new QHBoxLayout();
    aceptar = new QPushButton(QStringLiteral("Aceptar"), d);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), d);
    // As the default button, Enter in a line edit presses Aceptar, so it runs the same check as a
    // click.
    aceptar->setDefault(true);
    l->addStretch();
    l->addWidget(aceptar);
    l->addWidget(cancelar);
    QObject::connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
    return l;
}

// A null figure shows as an empty box rather than as 0; any other value is converted to double and
// formatted by NumeroRegional.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : NumeroRegional(v.toDouble());
}

} // namespace

// The boxes start from the given row, and original_ keeps the whole row so protocolo() can return
// it with its other fields, such as the id, untouched.
TFCargaProtocolos::TFCargaProtocolos(const FilaProtocoloSimple& p, QWidget* padre)
    : QDialog(padre), original_(p)
{
    setWindowTitle(QStringLiteral("Administración de protocolos"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    edtNombre = new QLineEdit(p.nombre, this);
    edtNombre->setMaxLength(255);
    memNotas = new QPlainTextEdit(p.notas, this);
    chkMastitis = new QCheckBox(QStringLiteral("Mastitis"), this);
    chkMastitis->setChecked(p.mastitis);
    // The mastitis box is never shown, so the value set on the row before the dialog opened goes
    // through protocolo() unchanged.
    chkMastitis->hide();
    chkVisible = new QCheckBox(QStringLiteral("Mostrar en carga de vacas"), this);
    chkVisible->setChecked(p.visible);
    form->addRow(QStringLiteral("Nombre"), edtNombre);
    form->addRow(QStringLiteral("Notas"), memNotas);
    form->addRow(QString(), chkVisible);
    capa->addLayout(form);
    capa->addLayout(botonesAceptarCancelar(this, butAceptar));
    connect(butAceptar, &QPushButton::clicked, this, [this] {
        // A name made only of blanks is refused and the dialog stays open on the name box;
        // protocolo() still returns the text as typed, untrimmed.
        if (edtNombre->text().trimmed().isEmpty()) {
            Dialogs::Advertencia(this, QStringLiteral("Debe ingresar el nombre del protocolo."));
            edtNombre->setFocus();
            return;
        }
        accept();
    });
}

// Reads the widgets, so it is called after exec() while the dialog object still exists; fields the
// dialog doesn't edit come from original_.
FilaProtocoloSimple TFCargaProtocolos::protocolo() const
{
    FilaProtocoloSimple p = original_;
    p.nombre = edtNombre->text();
    p.notas = memNotas->toPlainText();
    p.mastitis = chkMastitis->isChecked();
    p.visible = chkVisible->isChecked();
    return p;
}

// tratamiento is the id to preselect; a null QVariant opens the dialog with nothing chosen.
TFCargaProtocoloDetalle::TFCargaProtocoloDetalle(const QVariant& tratamiento, QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Seleccione los tratamientos del protocolo"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    dbcmbTratamiento = new QComboBox(this);
    dbcmbTratamiento->setMaxVisibleItems(15);
    ComboNombres(dbcmbTratamiento, 40);
    // If the listing fails the combo stays empty, its index stays -1, and Aceptar refuses.
    Intentar(this, [&] {
        for (const FilaTratamiento& t : ListarTratamientos(Sesion::db()))
            dbcmbTratamiento->addItem(t.etiqueta(), t.id);
    });
    form->addRow(QStringLiteral("Seleccione el tratamiento"), dbcmbTratamiento);
    // The array of pointers to the member pointers lets one loop create each read-only box and
    // store it in its field; titulos must follow the same order.
    QLineEdit** cajas[] = {&edtCantidad, &edtDosis, &edtFrecuencia, &edtDescarte, &edtNotas};
    const QStringList titulos = {QStringLiteral("Cantidad"), QStringLiteral("Dosis (cc)"),
                                 QStringLiteral("Frecuencia (turnos)"),
                                 QStringLiteral("Descarte (turnos últ. aplic.)"), QStringLiteral("Notas")};
    // The count 5 matches both arrays, so a new box means a new entry in each.
    for (int i = 0; i < 5; ++i) {
        *cajas[i] = new QLineEdit(this);
        (*cajas[i])->setReadOnly(true);
        form->addRow(titulos.at(i), *cajas[i]);
    }
    capa->addLayout(form);
    capa->addLayout(botonesAceptarCancelar(this, butAceptar));
    // findData gives -1 for an id that is not in the list, so a treatment missing from the
    // catalogue also opens with no selection and empty figures.
    dbcmbTratamiento->setCurrentIndex(tratamiento.isNull() ? -1 : dbcmbTratamiento->findData(tratamiento));
    // Fills the figures for the preselected treatment before the dialog is shown.
    BuscaDatos();
    // activated fires only on a user's choice, so code that changes the index (the constructor,
    // elegir) calls BuscaDatos itself.
    connect(dbcmbTratamiento, &QComboBox::activated, this, [this] { BuscaDatos(); });
    connect(butAceptar, &QPushButton::clicked, this, [this] {
        if (dbcmbTratamiento->currentIndex() < 0) {
            Dialogs::Advertencia(this, QStringLiteral("Debe seleccionar un tratamiento."));
            dbcmbTratamiento->showPopup();
            return;
        }
        accept();
    });
}

// Selects a treatment from code; an id not in the combo clears the selection and all the figures.
void TFCargaProtocoloDetalle::elegir(qint64 tratamiento)
{
    dbcmbTratamiento->setCurrentIndex(dbcmbTratamiento->findData(tratamiento));
    BuscaDatos();
}

QVariant TFCargaProtocoloDetalle::tratamiento() const
{
    return dbcmbTratamiento->currentData();
}

// Reads the chosen treatment from the database on every call. With no selection, a failed read or
// no row, t stays empty and every box is cleared; notes are cut to 100 characters.
void TFCargaProtocoloDetalle::BuscaDatos()
{
    std::optional<FilaTratamiento> t;
    if (dbcmbTratamiento->currentIndex() >= 0)
        Intentar(this,
                 [&] { t = LeerTratamiento(Sesion::db(), dbcmbTratamiento->currentData().toLongLong()); });
    edtCantidad->setText(t ? texto(t->cantidad) : QString());
    edtDosis->setText(t ? texto(t->dosis) : QString());
    edtFrecuencia->setText(t ? texto(t->frecuencia) : QString());
    edtDescarte->setText(t ? texto(t->descarte) : QString());
    edtNotas->setText(t ? t->notas.left(100) : QString());
}

TFProtocolos::TFProtocolos(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Administración de protocolos"));
    setObjectName(QStringLiteral("FProtocolos"));
    auto* capa = new QVBoxLayout(this);
    divisor_ = new QSplitter(Qt::Vertical, this);
    capa->addWidget(divisor_);

    // Builds a container's vertical layout with a row of three buttons, and returns the layout so
    // the caller can add its grid below. accion gets the action code, not the button's position.
    const auto parte = [&](QWidget* contenedor, const QString& prefijo, std::function<void(int)> accion) {
        auto* l = new QVBoxLayout(contenedor);
        auto* b = new QHBoxLayout();
        int tag = 1;
        for (const QString& t :
             {QStringLiteral("Agregar"), QStringLiteral("Modificar"), QStringLiteral("Eliminar")}) {
            auto* boton = new QPushButton(t, contenedor);
            boton->setObjectName(prefijo + t);
            // Maps position to code: Agregar (tag 1) gives 1, Modificar (tag 2) gives 3, Eliminar
            // (tag 3) gives 2, which are the codes BotonesDB and BotonesDBD test.
            const int n = tag == 1 ? 1 : tag == 2 ? 3 : 2;
            // accion and n are captured by value because the slot outlives this call of parte.
            connect(boton, &QPushButton::clicked, this, [accion, n] { accion(n); });
            b->addWidget(boton);
            ++tag;
        }
        b->addStretch();
        l->addLayout(b);
        return l;
    };

    auto* arriba = new QWidget(divisor_);
    QVBoxLayout* la = parte(arriba, QStringLiteral("butProt"), [this](int n) { BotonesDB(n); });
    // valor and localizar look columns up by these names, and each row built in refrescar must
    // list its values in this order.
    protocolos_ = new MemTable({{QStringLiteral("ProtocoloID"), QMetaType::LongLong},
                                {QStringLiteral("ProtocoloNombre"), QMetaType::QString},
                                {QStringLiteral("ProtocoloMastitis"), QMetaType::Bool},
                                {QStringLiteral("ProtocoloVisible"), QMetaType::Bool},
                                {QStringLiteral("ProtocoloNotas"), QMetaType::QString}},
                               this);
    dbgProtocolos = new DataGrid(arriba);
    dbgProtocolos->setTabla(protocolos_);
    ColumnaGrilla mastitis(QStringLiteral("ProtocoloMastitis"), QStringLiteral("Mastitis"), 60);
    mastitis.casilla = true;
    ColumnaGrilla visible(QStringLiteral("ProtocoloVisible"), QStringLiteral("Mostrar en pantalla de carga"),
                          150);
    visible.casilla = true;
    dbgProtocolos->setColumnas(
        {ColumnaGrilla(QStringLiteral("ProtocoloNombre"), QStringLiteral("Nombre"), 250), mastitis, visible,
         ColumnaGrilla(QStringLiteral("ProtocoloNotas"), QStringLiteral("Notas"), 300)});
    la->addWidget(dbgProtocolos);

    auto* abajo = new QGroupBox(QStringLiteral(" Tratamientos"), divisor_);
    QVBoxLayout* lb = parte(abajo, QStringLiteral("butDet"), [this](int n) { BotonesDBD(n); });
    // refrescarDetalle builds its rows in this order. "ID" is the link row's id, which is used to
    // delete or change the link; TratamientoID preselects the treatment in the dialog.
    detalle_ = new MemTable({{QStringLiteral("ID"), QMetaType::LongLong},
                             {QStringLiteral("TratamientoID"), QMetaType::LongLong},
                             {QStringLiteral("ProductoNombre"), QMetaType::QString},
                             {QStringLiteral("ProductoTipo"), QMetaType::QString},
                             {QStringLiteral("Cantidad"), QMetaType::Double},
                             {QStringLiteral("Frecuencia"), QMetaType::Double},
                             {QStringLiteral("Dosis"), QMetaType::Double},
                             {QStringLiteral("Descarte"), QMetaType::Double},
                             {QStringLiteral("Notas"), QMetaType::QString}},
                            this);
    dbgDetalle = new DataGrid(abajo);
    dbgDetalle->setTabla(detalle_);
    dbgDetalle->setColumnas(
        {ColumnaGrilla(QStringLiteral("ProductoNombre"), QStringLiteral("Nombre"), 220),
         ColumnaGrilla(QStringLiteral("ProductoTipo"), QStringLiteral("Tipo"), 90),
         ColumnaGrilla(QStringLiteral("Cantidad"), QStringLiteral("Cantidad")),
         ColumnaGrilla(QStringLiteral("Frecuencia"), QStringLiteral("Frecuencia (turnos)")),
         ColumnaGrilla(QStringLiteral("Dosis"), QStringLiteral("Dosis (cc)")),
         ColumnaGrilla(QStringLiteral("Descarte"), QStringLiteral("Descarte (dias)")),
         ColumnaGrilla(QStringLiteral("Notas"), QStringLiteral("Notas"), 300)});
    lb->addWidget(dbgDetalle);
    connect(dbgProtocolos, &DataGrid::filaCambiada, this, [this] { refrescarDetalle(); });
    // A double click on a row does what that grid's "Modificar" does.
    connect(dbgProtocolos, &DataGrid::dobleClic, this, [this](int fila) {
        if (fila >= 0) BotonesDB(3);
    });
    connect(dbgDetalle, &DataGrid::dobleClic, this, [this](int fila) {
        if (fila >= 0) BotonesDBD(3);
    });
    // Products are included because the detail grid shows product names and types.
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        if (c == Catalogo::Protocolos || c == Catalogo::Productos) refrescar(protocoloActual());
    });
    // The first load selects the first protocol, if there is one, and loads its detail.
    refrescar();
}

void TFProtocolos::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The protocols take two thirds of the window.
    const int alto = static_cast<int>(height() / 1.5);
    // Example: a 600-pixel window gives 400 to the protocols, and the other pane gets what is left
    // of the splitter's own height, never below 0.
    divisor_->setSizes({alto, std::max(0, divisor_->height() - alto)});
}

// 0 stands for no protocol; refrescarDetalle, BotonesDB and BotonesDBD treat it as nothing to act
// on.
qint64 TFProtocolos::protocoloActual() const
{
    const int f = dbgProtocolos->filaActual();
    return f < 0 ? 0 : protocolos_->valor(f, QStringLiteral("ProtocoloID")).toLongLong();
}

// Reselects protocolo after the reload. If it is not found, including the default 0, the first row
// is chosen, or no row on an empty list. A failed read returns before the table is touched, so the
// old rows stay.
void TFProtocolos::refrescar(qint64 protocolo)
{
    QList<QVariantList> filas;
    if (!Intentar(this, [&] {
            for (const FilaProtocoloSimple& p : ListarProtocolosSimples(Sesion::db()))
                filas.append({p.id, p.nombre, p.mastitis, p.visible, p.notas.left(100)});
        }))
        return;
    protocolos_->reemplazar(filas);
    const int f = protocolos_->localizar(QStringLiteral("ProtocoloID"), protocolo);
    dbgProtocolos->irAFila(f >= 0 ? f : (protocolos_->filas() ? 0 : -1));
    // Called here so the detail matches the selected protocol whether or not irAFila reported a
    // row change.
    refrescarDetalle();
}

// With no current protocol, or after a failed read, the detail table is emptied.
void TFProtocolos::refrescarDetalle()
{
    QList<QVariantList> filas;
    const qint64 p = protocoloActual();
    if (p)
        Intentar(this, [&] {
            for (const FilaDetalle& d : DetalleDeProtocolo(Sesion::db(), p))
                filas.append({d.id, d.tratamiento.id, d.tratamiento.nombreProducto, d.tratamiento.tipo,
                              d.tratamiento.cantidad, d.tratamiento.frecuencia, d.tratamiento.dosis,
                              d.tratamiento.descarte, d.tratamiento.notas.left(100)});
        });
    detalle_->reemplazar(filas);
    if (detalle_->filas()) dbgDetalle->irAFila(0);
}

// Codes 2 and 3 do nothing without a current protocol; whatever the code, focus goes back to the
// protocol grid at the end.
void TFProtocolos::BotonesDB(int boton)
{
    Database& db = Sesion::db();
    const qint64 id = protocoloActual();
    if (boton == 1) {
        FilaProtocoloSimple p;
        // The mastitis kind is asked only here, because the edit dialog keeps its box hidden.
        p.mastitis =
            MessageDlg(this, QStringLiteral("¿El protocolo está destinado a tratar casos de mastitis?"),
                       QStringLiteral("Atención"), Dialogs::Icono::Informacion,
                       {Dialogs::Boton::Si, Dialogs::Boton::No}, 0,
                       {QStringLiteral("Sí"), QStringLiteral("No")}) == Dialogs::Boton::Si;
        p.visible = true;
        TFCargaProtocolos d(p, this);
        qint64 nuevo = 0;
        // The id returned by the insert selects the new protocol after the reload.
        if (d.exec() == QDialog::Accepted &&
            Intentar(this, [&] { nuevo = AgregarProtocoloSimple(db, d.protocolo()); }))
            refrescar(nuevo);
    } else if (boton == 2 && id) {
        std::optional<QString> motivo;
        // The check that may forbid deletion runs before the confirmation question; a failed check
        // or a reason ends the action.
        if (!Intentar(this, [&] { motivo = MotivoParaNoBorrarProtocoloSimple(db, id); })) return;
        if (motivo) {
            Dialogs::Advertencia(this, *motivo);
            return;
        }
        if (Dialogs::Pregunta(
                this,
                QStringLiteral("¿Confirma la eliminación del registro seleccionado y su detalle?\n"
                               "Esta operación no puede ser revertida."),
                QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true) &&
            Intentar(this, [&] { BorrarProtocoloConDetalle(db, id); }))
            refrescar();
    } else if (boton == 3 && id) {
        // Finds the current protocol in a fresh list; if it is not found the dialog opens on a
        // default-constructed row.
        FilaProtocoloSimple actual;
        for (const FilaProtocoloSimple& p : ListarProtocolosSimples(db))
            if (p.id == id) actual = p;
        TFCargaProtocolos d(actual, this);
        if (d.exec() == QDialog::Accepted &&
            Intentar(this, [&] { ModificarProtocoloSimple(db, d.protocolo()); }))
            refrescar(id);
    }
    dbgProtocolos->vista()->setFocus();
}

// Acts on the link row's ID. Adding needs a current protocol; deleting and changing need a current
// detail row.
void TFProtocolos::BotonesDBD(int boton)
{
    Database& db = Sesion::db();
    const qint64 protocolo = protocoloActual();
    const int f = dbgDetalle->filaActual();
    // An invalid QVariant when there is no detail row, which blocks codes 2 and 3.
    const QVariant vinculo = f < 0 ? QVariant() : detalle_->valor(f, QStringLiteral("ID"));
    if (boton == 1 && protocolo) {
        TFCargaProtocoloDetalle d(QVariant(), this);
        if (d.exec() == QDialog::Accepted)
            Intentar(this, [&] { AgregarDetalle(db, protocolo, d.tratamiento().toLongLong()); });
    } else if (boton == 2 && vinculo.isValid()) {
        if (Dialogs::Pregunta(this,
                              QStringLiteral("¿Confirma la eliminación del tratamiento seleccionado?\n"
                                             "Esta operación no puede ser revertida."),
                              QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
            Intentar(this, [&] { BorrarDetalle(db, vinculo.toLongLong()); });
    } else if (boton == 3 && vinculo.isValid()) {
        // Opens with the link's current treatment selected.
        TFCargaProtocoloDetalle d(detalle_->valor(f, QStringLiteral("TratamientoID")), this);
        if (d.exec() == QDialog::Accepted)
            Intentar(this, [&] { ModificarDetalle(db, vinculo.toLongLong(), d.tratamiento().toLongLong()); });
    }
    // The detail is reloaded after every action, cancelled ones included.
    refrescarDetalle();
    dbgDetalle->vista()->setFocus();
}

} // namespace ubrenova::ui
