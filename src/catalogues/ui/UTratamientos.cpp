/*
 * Lists the loose treatment catalogue in a VentanaLista grid. leerFilas maps each treatment to
 * eight columns, passing the notes through NotasVisibles. The buttons send tags 1 Agregar, 2
 * Eliminar and 3 Modificar to BotonesDB, which opens TFCargaTratamientos for adding and editing.
 * Protocol or product change notices refresh the list and keep the current TratamientoID.
 */
#include "catalogues/ui/UTratamientos.h"

#include "catalogues/Tratamientos.h"
#include "catalogues/ui/UCargaTratamientos.h"
#include "data/AvisoCambios.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QPushButton>

namespace ubrenova::ui {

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
    // The tags here must match the branches in BotonesDB.
    connect(butAgregar, &QPushButton::clicked, this, [this] { BotonesDB(1); });
    connect(butEliminar, &QPushButton::clicked, this, [this] { BotonesDB(2); });
    connect(butModificar, &QPushButton::clicked, this, [this] { BotonesDB(3); });
    modificarConDobleClic(butModificar);
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        // The list shows product names, so product changes refresh it as well as protocol changes.
        if (c == Catalogo::Protocolos || c == Catalogo::Productos)
            refrescar(QStringLiteral("TratamientoID"), actual(QStringLiteral("TratamientoID")));
    });
    refrescar();
}

QList<QVariantList> TFTratamientos::leerFilas()
{
    QList<QVariantList> r;
    for (const FilaTratamiento& t : ListarTratamientos(Sesion::db()))
        r.append({t.id, t.nombreProducto, t.tipo, t.cantidad, t.frecuencia, t.descarte, t.dosis,
                  NotasVisibles(t.notas)});
    return r;
}

void TFTratamientos::BotonesDB(int boton)
{
    Database& db = Sesion::db();
    const QVariant id = actual(QStringLiteral("TratamientoID"));
    if (boton == 1) {
        // A new treatment starts from a default-constructed row.
        TFCargaTratamientos d(FilaTratamiento{}, this);
        qint64 nuevo = 0;
        // Refreshes only after an accepted dialog and a successful insert, then selects the new
        // id.
        if (Dialogs::Ejecutar(d) == QDialog::Accepted &&
            Intentar(this, [&] { nuevo = AgregarTratamientoSuelto(db, d.tratamiento()); }))
            refrescar(QStringLiteral("TratamientoID"), nuevo);
    } else if (boton == 2 && id.isValid()) {
        std::optional<QString> motivo;
        // If the check itself fails, the method stops. A reason is shown as an error and deletion
        // stops.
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
        // A failed read, or a treatment no longer found, ends the method quietly without restoring
        // focus.
        if (!Intentar(this, [&] { t = LeerTratamiento(db, id.toLongLong()); }) || !t) return;
        TFCargaTratamientos d(*t, this);
        if (Dialogs::Ejecutar(d) == QDialog::Accepted) {
            FilaTratamiento cambiado = d.tratamiento();
            // NotasEditadas combines the notes returned by the dialog with the stored notes, so
            // the dialog's text is not written as is.
            cambiado.notas = NotasEditadas(cambiado.notas, t->notas);
            if (Intentar(this, [&] { ModificarTratamiento(db, cambiado); }))
                refrescar(QStringLiteral("TratamientoID"), id);
        }
    }
    // Every path that reaches here returns focus to the grid.
    grilla()->vista()->setFocus();
}

} // namespace ubrenova::ui
