/*
 * A window split vertically into two grids. The top grid lists simple protocols; the bottom one
 * lists the treatments linked to the current protocol. The parte lambda builds each pane with
 * Agregar, Modificar and Eliminar buttons that send tags to BotonesDB or BotonesDBD. Moving in the
 * top grid reloads the bottom one through refrescarDetalle. refrescar reloads both grids and
 * reselects a protocol by id. Protocol or product change notices refresh both grids and keep the
 * current protocol.
 */
#include "catalogues/ui/UProtocolosOcultos.h"

#include "catalogues/Protocolos.h"
#include "catalogues/ProtocolosOcultos.h"
#include "catalogues/ui/UCargaProtocoloDetalle.h"
#include "catalogues/ui/UCargaProtocoloOculto.h"
#include "data/AvisoCambios.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFProtocolosOcultos::TFProtocolosOcultos(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Administración de protocolos"));
    setObjectName(QStringLiteral("FProtocolos"));
    auto* capa = new QVBoxLayout(this);
    divisor_ = new QSplitter(Qt::Vertical, this);
    capa->addWidget(divisor_);

    // Builds a pane's layout with the button row on top. It returns the layout so the caller can
    // add its grid below the buttons.
    const auto parte = [&](QWidget* contenedor, const QString& prefijo, std::function<void(int)> accion) {
        auto* l = new QVBoxLayout(contenedor);
        auto* b = new QHBoxLayout();
        int tag = 1;
        for (const QString& t :
             {QStringLiteral("Agregar"), QStringLiteral("Modificar"), QStringLiteral("Eliminar")}) {
            auto* boton = new QPushButton(t, contenedor);
            // Object names are the prefix plus the caption, for example "butProtAgregar".
            boton->setObjectName(prefijo + t);
            // Maps button order to handler tags: first (Agregar) is 1, second (Modificar) is 3,
            // third (Eliminar) is 2. This matches the 1 Agregar, 2 Eliminar, 3 Modificar scheme of
            // both handlers.
            const int n = tag == 1 ? 1 : tag == 2 ? 3 : 2;
            // accion is captured by value because parte's parameter ends when parte returns, while
            // the connection lives on.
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
    // Both in-memory tables are parented to the window, which owns them.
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
        // A negative row means the double click was not on a row, so it is ignored.
        if (fila >= 0) BotonesDB(3);
    });
    connect(dbgDetalle, &DataGrid::dobleClic, this, [this](int fila) {
        if (fila >= 0) BotonesDBD(3);
    });
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        // Passing the current protocol id keeps the same protocol selected after the reload.
        if (c == Catalogo::Protocolos || c == Catalogo::Productos) refrescar(protocoloActual());
    });
    refrescar();
}

void TFProtocolosOcultos::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The protocols take two thirds of the window.
    const int alto = static_cast<int>(height() / 1.5);
    divisor_->setSizes({alto, std::max(0, divisor_->height() - alto)});
}

qint64 TFProtocolosOcultos::protocoloActual() const
{
    const int f = dbgProtocolos->filaActual();
    // Zero stands for "no current protocol"; BotonesDB, BotonesDBD and refrescarDetalle all test
    // for it.
    return f < 0 ? 0 : protocolos_->valor(f, QStringLiteral("ProtocoloID")).toLongLong();
}

void TFProtocolosOcultos::refrescar(qint64 protocolo)
{
    QList<QVariantList> filas;
    // If the read fails, both grids are left as they were.
    if (!Intentar(this, [&] {
            for (const FilaProtocoloSimple& p : ListarProtocolosSimples(Sesion::db()))
                filas.append({p.id, p.nombre, p.mastitis, p.visible, NotasVisibles(p.notas)});
        }))
        return;
    protocolos_->reemplazar(filas);
    const int f = protocolos_->localizar(QStringLiteral("ProtocoloID"), protocolo);
    // Selects the requested protocol if found; otherwise the first row; otherwise -1 for an empty
    // table. A default call with 0, or a deleted id, therefore lands on the first row.
    dbgProtocolos->irAFila(f >= 0 ? f : (protocolos_->filas() ? 0 : -1));
    refrescarDetalle();
}

void TFProtocolosOcultos::refrescarDetalle()
{
    QList<QVariantList> filas;
    const qint64 p = protocoloActual();
    // With no current protocol, the detail table is emptied.
    if (p)
        Intentar(this, [&] {
            for (const FilaDetalle& d : DetalleDeProtocolo(Sesion::db(), p))
                filas.append({d.id, d.tratamiento.id, d.tratamiento.nombreProducto, d.tratamiento.tipo,
                              d.tratamiento.cantidad, d.tratamiento.frecuencia, d.tratamiento.dosis,
                              d.tratamiento.descarte, NotasVisibles(d.tratamiento.notas)});
        });
    detalle_->reemplazar(filas);
    // Moves to the first row only when there are rows.
    if (detalle_->filas()) dbgDetalle->irAFila(0);
}

void TFProtocolosOcultos::BotonesDB(int boton)
{
    Database& db = Sesion::db();
    const qint64 id = protocoloActual();
    if (boton == 1) {
        FilaProtocoloSimple p;
        // The mastitis question comes before the dialog and sets the flag on a fresh
        // FilaProtocoloSimple.
        p.mastitis =
            MessageDlg(this, QStringLiteral("¿El protocolo está destinado a tratar casos de mastitis?"),
                       QStringLiteral("Atención"), Dialogs::Icono::Informacion,
                       {Dialogs::Boton::Si, Dialogs::Boton::No}, 0,
                       {QStringLiteral("Sí"), QStringLiteral("No")}) == Dialogs::Boton::Si;
        TFCargaProtocoloOculto d(p, this);
        qint64 nuevo = 0;
        if (Dialogs::Ejecutar(d) == QDialog::Accepted &&
            Intentar(this, [&] { nuevo = AgregarProtocoloSimple(db, d.protocolo()); }))
            refrescar(nuevo);
    } else if (boton == 2 && id) {
        std::optional<QString> motivo;
        // The in-use check runs before the confirmation question. A reason blocks the deletion as
        // a warning.
        if (!Intentar(this, [&] { motivo = MotivoProtocoloEnUso(db, id); })) return;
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
        // If the protocol is no longer found, the dialog opens with a default-constructed row.
        const FilaProtocoloSimple actual = LeerProtocoloSimple(db, id).value_or(FilaProtocoloSimple{});
        TFCargaProtocoloOculto d(actual, this);
        if (Dialogs::Ejecutar(d) == QDialog::Accepted &&
            Intentar(this, [&] { ModificarProtocoloSimple(db, d.protocolo()); }))
            refrescar(id);
    }
    // Focus returns to the protocol grid on every path, including a tag that did nothing.
    dbgProtocolos->vista()->setFocus();
}

void TFProtocolosOcultos::BotonesDBD(int boton)
{
    Database& db = Sesion::db();
    const qint64 protocolo = protocoloActual();
    const int f = dbgDetalle->filaActual();
    // vinculo is the ID of the current link row, invalid when the detail grid has no current row.
    // Tags 2 and 3 need it to be valid.
    const QVariant vinculo = f < 0 ? QVariant() : detalle_->valor(f, QStringLiteral("ID"));
    if (boton == 1 && protocolo) {
        // A new link opens the dialog with an invalid QVariant, so no treatment is preselected.
        TFCargaProtocoloDetalle d(QVariant(), this);
        if (Dialogs::Ejecutar(d) == QDialog::Accepted)
            Intentar(this, [&] { AgregarDetalle(db, protocolo, d.tratamiento().toLongLong()); });
    } else if (boton == 2 && vinculo.isValid()) {
        if (Dialogs::Pregunta(this,
                              QStringLiteral("¿Confirma la eliminación del tratamiento seleccionado?\n"
                                             "Esta operación no puede ser revertida."),
                              QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
            Intentar(this, [&] { BorrarDetalle(db, vinculo.toLongLong()); });
    } else if (boton == 3 && vinculo.isValid()) {
        // Editing a link opens the dialog on that row's TratamientoID.
        TFCargaProtocoloDetalle d(detalle_->valor(f, QStringLiteral("TratamientoID")), this);
        if (Dialogs::Ejecutar(d) == QDialog::Accepted)
            Intentar(this, [&] { ModificarDetalle(db, vinculo.toLongLong(), d.tratamiento().toLongLong()); });
    }
    // The detail grid reloads after every tag, even a cancelled or failed one, so it always shows
    // the stored links.
    refrescarDetalle();
    dbgDetalle->vista()->setFocus();
}

} // namespace ubrenova::ui
