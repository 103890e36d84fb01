/*
 * Lists products in a VentanaLista grid. leerFilas maps each product to four columns; only name
 * and type are shown. The three buttons route to BotonesDB with tags 1 Agregar, 2 Eliminar and 3
 * Modificar. A Productos change notice refreshes the list and keeps the current ProductoID.
 */
#include "catalogues/ui/UProductos.h"

#include "catalogues/Productos.h"
#include "catalogues/ui/UCargaProductos.h"
#include "data/AvisoCambios.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QPalette>

namespace ubrenova::ui {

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
    // The tags here must match the branches in BotonesDB.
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

QList<QVariantList> TFProductos::leerFilas()
{
    QList<QVariantList> r;
    for (const Producto& p : ListarProductos(Sesion::db()))
        r.append({p.id, p.nombre, p.tipo, p.sistema});
    return r;
}

void TFProductos::BotonesDB(int boton)
{
    const QVariant id = actual(QStringLiteral("ProductoID"));
    const bool hayFila = id.isValid();
    // The lock check on the current row's name runs for every tag, Agregar included, before
    // anything else.
    if (const std::optional<QString> motivo =
            MotivoParaBloquearProductos(actual(QStringLiteral("ProductoNombre")).toString())) {
        Dialogs::Advertencia(this, *motivo);
        return;
    }
    Database& db = Sesion::db();
    if (boton == 1) {
        // A zero id from AgregarProductoNuevo means nothing was added, so there is no refresh.
        if (const qint64 nuevo = AgregarProductoNuevo(this)) refrescar(QStringLiteral("ProductoID"), nuevo);
    } else if (boton == 2) {
        if (!hayFila) return;
        std::optional<QString> motivo;
        // If the check itself fails, nothing else happens. A reason is shown as an error and
        // deletion stops.
        if (!Intentar(this, [&] { motivo = MotivoParaNoBorrarProducto(db, id.toLongLong()); })) return;
        if (motivo) {
            Dialogs::Error(this, *motivo);
            return;
        }
        // The grid refreshes, with no key, only when BorrarRegistroMy returns true.
        if (BorrarRegistroMy(this, hayFila,
                             [&] { Intentar(this, [&] { BorrarProducto(db, id.toLongLong()); }); }))
            refrescar();
    } else if (boton == 3) {
        if (!hayFila) return;
        if (const std::optional<QString> motivo =
                MotivoParaNoModificarProducto(actual(QStringLiteral("ProductoSistema")).toBool())) {
            Dialogs::Error(this, *motivo);
            return;
        }
        std::optional<Producto> p;
        // A failed read, or a product no longer found, ends the method quietly without restoring
        // focus.
        if (!Intentar(this, [&] { p = LeerProducto(db, id.toLongLong()); }) || !p) return;
        TFCargaProductos d(this);
        d.fijar(p->nombre, p->tipo, {p->registro, p->retiroCarne});
        // Saves only after the dialog is accepted, and refreshes only if the save succeeded,
        // keeping the same product current.
        if (Dialogs::Ejecutar(d) == QDialog::Accepted && Intentar(this, [&] {
                ModificarProducto(db, id.toLongLong(), d.nombre(), d.tipo(), d.oficiales());
            }))
            refrescar(QStringLiteral("ProductoID"), id);
    }
    // Every path that gets this far returns focus to the grid.
    grilla()->vista()->setFocus();
}

} // namespace ubrenova::ui
