/*
 * Presents the product list as a VentanaLista with four columns, two of them shown, and three
 * buttons that call BotonesDB with 1 (add), 2 (delete) or 3 (modify). Rows come from
 * ListarProductos through leerFilas on each refresh. A change notice for Catalogo::Productos
 * rereads the list keeping the current product, and each button path refreshes to the row it
 * touched.
 */
#include "catalogues/UProductos.h"

#include "catalogues/Productos.h"
#include "catalogues/UCargaProductos.h"
#include "data/AvisoCambios.h"
#include "platform/Dialogs.h"
#include "platform/GridHelpers.h"
#include "platform/Intentar.h"
#include "platform/Sesion.h"

#include <QPalette>

namespace ubrenova::ui {

// The four columns declared here are what leerFilas fills, in the same order; only name and type
// are shown, while ProductoID and ProductoSistema serve actual() in BotonesDB.
TFProductos::TFProductos(QWidget* padre)
    : VentanaLista(QStringLiteral("Administración de productos"),
                   {{QStringLiteral("ProductoID"), QMetaType::LongLong},
                    {QStringLiteral("ProductoNombre"), QMetaType::QString},
                    {QStringLiteral("ProductoTipo"), QMetaType::QString},
                    {QStringLiteral("ProductoSistema"), QMetaType::Bool}},
                   padre)
{
    setObjectName(QStringLiteral("FProductos"));
    butAgregar = agregarBoton(QStringLiteral("Agregar"), QStringLiteral("butAgregar"));
    butModificar = agregarBoton(QStringLiteral("Modificar"), QStringLiteral("butModificar"));
    butEliminar = agregarBoton(QStringLiteral("Eliminar"), QStringLiteral("butEliminar"));
    grilla()->setColumnas({ColumnaGrilla(QStringLiteral("ProductoNombre"), QStringLiteral("Nombre"), 400),
                           ColumnaGrilla(QStringLiteral("ProductoTipo"), QStringLiteral("Tipo"), 119)});
    grilla()->setFilasAlternas(QColor(240, 250, 255), palette().color(QPalette::Base));
    connect(butAgregar, &QPushButton::clicked, this, [this] { BotonesDB(1); });
    connect(butEliminar, &QPushButton::clicked, this, [this] { BotonesDB(2); });
    connect(butModificar, &QPushButton::clicked, this, [this] { BotonesDB(3); });
    modificarConDobleClic(butModificar);
    // A product written anywhere shows here at once, the current row kept.
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        if (c == Catalogo::Productos)
            refrescar(QStringLiteral("ProductoID"), actual(QStringLiteral("ProductoID")));
    });
    refrescar();
}

// One row per product in the order ListarProductos returns them, matching the declared column
// order.
QList<QVariantList> TFProductos::leerFilas()
{
    QList<QVariantList> r;
    for (const Producto& p : ListarProductos(Sesion::db()))
        r.append({p.id, p.nombre, p.tipo, p.sistema});
    return r;
}

void TFProductos::BotonesDB(int boton)
{
    // An invalid id means there is no current row.
    const QVariant id = actual(QStringLiteral("ProductoID"));
    const bool hayFila = id.isValid();
    // The permanent withdrawal is the system's own: while it is the current row, no button acts.
    if (actual(QStringLiteral("ProductoNombre")).toString() == kDescartePermanente) {
        Dialogs::Advertencia(
            this,
            QStringLiteral(
                "El producto \"Descarte permanente\" está definido por el sistema, no se puede modificar"));
        return;
    }
    Database& db = Sesion::db();
    if (boton == 1) {
        TFCargaProductos d(this);
        // A new product opens with an empty name and the type "Pomo" preset.
        d.fijar(QString(), QStringLiteral("Pomo"));
        if (d.exec() == QDialog::Accepted) {
            qint64 nuevo = 0;
            // The key is only set when the insert succeeds, and the refresh then selects the new
            // row.
            if (Intentar(this, [&] { nuevo = AgregarProducto(db, d.nombre(), d.tipo()); }))
                refrescar(QStringLiteral("ProductoID"), nuevo);
        }
    } else if (boton == 2) {
        if (!hayFila) return;
        std::optional<QString> motivo;
        // If looking up the reason fails, the delete stops without asking the user.
        if (!Intentar(this, [&] { motivo = MotivoParaNoBorrarProducto(db, id.toLongLong()); })) return;
        if (motivo) {
            Dialogs::Error(this, *motivo);
            return;
        }
        // The refresh takes no key, since the current row may no longer exist.
        if (BorrarRegistroMy(this, hayFila,
                             [&] { Intentar(this, [&] { BorrarProducto(db, id.toLongLong()); }); }))
            refrescar();
    } else if (boton == 3) {
        if (!hayFila) return;
        // Products the system defines cannot be edited.
        if (actual(QStringLiteral("ProductoSistema")).toBool()) {
            Dialogs::Error(this, QStringLiteral("Producto predeterminado. No es posible editarlo."));
            return;
        }
        TFCargaProductos d(this);
        d.fijar(actual(QStringLiteral("ProductoNombre")).toString(),
                actual(QStringLiteral("ProductoTipo")).toString());
        if (d.exec() == QDialog::Accepted &&
            Intentar(this, [&] { ModificarProducto(db, id.toLongLong(), d.nombre(), d.tipo()); }))
            refrescar(QStringLiteral("ProductoID"), id);
    }
    // Every path that does not return early gives focus back to the grid.
    grilla()->vista()->setFocus();
}

} // namespace ubrenova::ui
