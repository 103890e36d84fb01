/*
 * Lists protocols in a grid built on VentanaLista. leerFilas reloads filas_, the full protocol
 * rows, from the session database and gives each grid row an "Indice" column holding its position
 * in filas_. filaActual and the colour callback use that column to get from a grid row back to its
 * FilaProtocolo. The four buttons add, modify, delete, and show or hide a protocol. Each one runs
 * its database work through Intentar and then refreshes, keeping the current row by ProtocoloID
 * where the protocol still exists. Change notices for protocols or products refresh the list in
 * the same way.
 */
#include "catalogues/ui/UListadoProtocolos.h"

#include "catalogues/ui/UCargaProtocolo.h"
#include "data/AvisoCambios.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QPalette>

namespace ubrenova::ui {

// The column order here must match the order of the values leerFilas appends for each row: both
// have fourteen entries, from ProtocoloID to ProtocoloCodigo.
TFListadoProtocolos::TFListadoProtocolos(QWidget* padre)
    : VentanaLista(QStringLiteral("Protocolos"),
                   {{QStringLiteral("ProtocoloID"), QMetaType::LongLong},
                    {QStringLiteral("Indice"), QMetaType::Int},
                    {QStringLiteral("Cantidad1"), QMetaType::Double},
                    {QStringLiteral("tipo"), QMetaType::QString},
                    {QStringLiteral("CNombre"), QMetaType::QString},
                    {QStringLiteral("CMas"), QMetaType::QString},
                    {QStringLiteral("Cantidad2"), QMetaType::Double},
                    {QStringLiteral("Tipo2"), QMetaType::QString},
                    {QStringLiteral("Producto2"), QMetaType::QString},
                    {QStringLiteral("CMastitis"), QMetaType::Bool},
                    {QStringLiteral("CNoMastitis"), QMetaType::Bool},
                    {QStringLiteral("ProtocoloVisible"), QMetaType::Bool},
                    {QStringLiteral("ProtocoloNombre"), QMetaType::QString},
                    {QStringLiteral("ProtocoloCodigo"), QMetaType::QString}},
                   padre)
{
    setObjectName(QStringLiteral("FProtocolos2"));
    butAgregar = agregarBoton(QStringLiteral("Agregar"), QStringLiteral("butAgregar"));
    butEliminar = agregarBoton(QStringLiteral("Eliminar"), QStringLiteral("butEliminar"));
    butModificar = agregarBoton(QStringLiteral("Modificar"), QStringLiteral("butModificar"));
    // bMostrar starts as "Ocultar"; actualizarBotonMostrar switches its caption to match the
    // current row.
    bMostrar = agregarBoton(QStringLiteral("Ocultar"), QStringLiteral("bMostrar"));

    // Builds a centred column; the casilla and calculada flags are passed through unchanged and
    // default to false.
    const auto centrada = [](const QString& campo, const QString& titulo, int ancho, bool casilla = false,
                             bool calculada = false) {
        ColumnaGrilla c(campo, titulo, ancho);
        c.alineacion = Qt::AlignCenter;
        c.casilla = casilla;
        c.calculada = calculada;
        return c;
    };
    // The product and protocol names share what the short columns leave, so every column shows
    // on a 1024-pixel screen.
    ColumnaGrilla producto = ColumnaLarga(QStringLiteral("CNombre"), QStringLiteral("Producto"), 200);
    producto.calculada = true;
    grilla()->setColumnas(
        {centrada(QStringLiteral("Cantidad1"), QStringLiteral("Cantidad"), 60),
         ColumnaGrilla(QStringLiteral("tipo"), QStringLiteral("Tipo"), 70), producto,
         centrada(QStringLiteral("CMas"), QStringLiteral("  "), 20, false, true),
         centrada(QStringLiteral("Cantidad2"), QStringLiteral("Cantidad"), 60),
         ColumnaGrilla(QStringLiteral("Tipo2"), QStringLiteral("Tipo"), 70),
         ColumnaLarga(QStringLiteral("Producto2"), QStringLiteral("Producto"), 200),
         centrada(QStringLiteral("CMastitis"), QStringLiteral("Mastitis"), 60, true, true),
         centrada(QStringLiteral("CNoMastitis"), QStringLiteral("No mastitis"), 60, true, true),
         centrada(QStringLiteral("ProtocoloVisible"), QStringLiteral("Aparece en Carga de Vacas"), 96, true),
         ColumnaLarga(QStringLiteral("ProtocoloNombre"), QStringLiteral("Nombre"), 200),
         ColumnaGrilla(QStringLiteral("ProtocoloCodigo"), QStringLiteral("Nombre abreviado"), 60)});
    // Rows alternate between a pale blue and the palette's base colour.
    grilla()->setFilasAlternas(QColor(240, 250, 255), palette().color(QPalette::Base));
    // System protocols on yellow; hidden ones in grey.
    grilla()->setColores([this](int fila) {
        ColoresFila c;
        // The hidden Indice column maps the grid row to filas_. An index outside filas_ gets the
        // default colours rather than reading out of bounds.
        const int i = tabla()->valor(fila, QStringLiteral("Indice")).toInt();
        if (i < 0 || i >= filas_.size()) return c;
        if (filas_.at(i).sistema) c.fondo = QColor(Qt::yellow);
        if (!filas_.at(i).visible) c.texto = QColor(Qt::gray);
        return c;
    });
    connect(butAgregar, &QPushButton::clicked, this, &TFListadoProtocolos::agregar);
    connect(butEliminar, &QPushButton::clicked, this, &TFListadoProtocolos::eliminar);
    connect(butModificar, &QPushButton::clicked, this, &TFListadoProtocolos::modificar);
    connect(bMostrar, &QPushButton::clicked, this, &TFListadoProtocolos::mostrarUOcultar);
    // Each move to another row updates the show/hide caption.
    connect(grilla(), &DataGrid::filaCambiada, this, [this] { actualizarBotonMostrar(); });
    // Ties a double click in the grid to butModificar.
    modificarConDobleClic(butModificar);
    // The list shows protocols and the names of their products: a change of either, made in any
    // window, shows here at once.
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        if (c != Catalogo::Protocolos && c != Catalogo::Productos) return;
        // Refreshing with the current ProtocoloID keeps the same protocol selected after the
        // reload.
        refrescar(QStringLiteral("ProtocoloID"), actual(QStringLiteral("ProtocoloID")));
        actualizarBotonMostrar();
    });
    // The first load comes first, so the caption below is set from a real current row.
    refrescar();
    actualizarBotonMostrar();
}

QList<QVariantList> TFListadoProtocolos::leerFilas()
{
    // filas_ is replaced on every read, so an Indice value is only meaningful against the latest
    // read.
    filas_ = ListarProtocolos(Sesion::db());
    QList<QVariantList> r;
    for (int i = 0; i < filas_.size(); ++i) {
        const FilaProtocolo& f = filas_.at(i);
        // CNoMastitis is always the negation of CMastitis, so each row has exactly one of the two
        // set.
        r.append({f.id, i, f.cantidad1, f.tipo, f.cNombre(), f.cMas(), f.cantidad2, f.tipo2, f.producto2,
                  f.mastitis, !f.mastitis, f.visible, f.nombre, f.codigo});
    }
    return r;
}

std::optional<FilaProtocolo> TFListadoProtocolos::filaActual() const
{
    const QVariant i = actual(QStringLiteral("Indice"));
    // Returns nullopt when there is no current row or its index falls outside filas_; otherwise it
    // returns a copy of the row.
    if (!i.isValid() || i.toInt() < 0 || i.toInt() >= filas_.size()) return std::nullopt;
    return filas_.at(i.toInt());
}

void TFListadoProtocolos::actualizarBotonMostrar()
{
    const std::optional<FilaProtocolo> f = filaActual();
    // The caption is "Mostrar" only when a current row exists and is hidden. With no row, or a
    // visible one, it reads "Ocultar".
    bMostrar->setText(f && !f->visible ? QStringLiteral("Mostrar") : QStringLiteral("Ocultar"));
}

void TFListadoProtocolos::agregar()
{
    // Any answer other than "Sí" counts as a non-mastitis protocol; button index 0 ("Sí") is the
    // default.
    const bool mastitis =
        MessageDlg(
            this, QStringLiteral("¿El protocolo a ingresar está destinado a tratar casos de mastitis?"),
            QStringLiteral("Atención"), Dialogs::Icono::Informacion, {Dialogs::Boton::Si, Dialogs::Boton::No},
            0, {QStringLiteral("Sí"), QStringLiteral("No")}) == Dialogs::Boton::Si;
    ProductosDeProtocolo productos;
    // The product choices depend on the mastitis answer. If reading them fails, the method returns
    // before the editor opens and before focus is restored.
    if (!Intentar(this, [&] { productos = ProductosParaProtocolo(Sesion::db(), mastitis, true); })) return;
    EntradaProtocolo e;
    e.mastitis = mastitis;
    // A new entry has only its mastitis flag set; the two product lists fill the editor's choices.
    TFCargaProtocolo editor(e, productos.primero, productos.segundo, this);
    if (Dialogs::Ejecutar(editor) == QDialog::Accepted)
        refrescar(QStringLiteral("ProtocoloID"), editor.protocoloGuardado());
    grilla()->vista()->setFocus();
}

void TFListadoProtocolos::modificar()
{
    const std::optional<FilaProtocolo> f = filaActual();
    if (!f) return;
    // A reason from MotivoParaNoModificarProtocolo blocks editing; it is shown as a warning and
    // nothing is read.
    if (const std::optional<QString> motivo = MotivoParaNoModificarProtocolo(*f)) {
        Dialogs::Advertencia(this, *motivo);
        return;
    }
    Database& db = Sesion::db();
    ProductosDeProtocolo productos;
    EntradaProtocolo e;
    // Both reads run in one Intentar, so if either fails no editor opens.
    if (!Intentar(this, [&] {
            productos = ProductosParaProtocolo(db, f->mastitis, false);
            e = LeerProtocoloParaEditar(db, *f);
        }))
        return;
    TFCargaProtocolo editor(e, productos.primero, productos.segundo, this);
    // The edited protocol keeps its id, so it stays the current row after the refresh.
    if (Dialogs::Ejecutar(editor) == QDialog::Accepted) refrescar(QStringLiteral("ProtocoloID"), f->id);
    grilla()->vista()->setFocus();
}

void TFListadoProtocolos::eliminar()
{
    const std::optional<FilaProtocolo> f = filaActual();
    if (!f) return;
    std::optional<QString> motivo;
    // The block check runs before the confirmation question. If the check itself fails, the method
    // stops.
    if (!Intentar(this, [&] { motivo = MotivoParaNoBorrarProtocolo(Sesion::db(), *f); })) return;
    if (motivo) {
        Dialogs::Advertencia(this, *motivo);
        return;
    }
    // The && order means the deletion runs only after a yes, and the refresh only after a
    // successful delete. The refresh takes no key because the row is gone.
    if (Dialogs::Pregunta(
            this,
            QStringLiteral(
                "¿Confirma la eliminación del protocolo seleccionado? Esta acción no se puede deshacer")) &&
        Intentar(this, [&] { BorrarProtocolo(Sesion::db(), f->id); }))
        refrescar();
    grilla()->vista()->setFocus();
}

void TFListadoProtocolos::mostrarUOcultar()
{
    const std::optional<FilaProtocolo> f = filaActual();
    if (!f) return;
    // Writes the opposite of the row's visible flag. The refresh reselects the same protocol so
    // its new state is read back.
    if (Intentar(this, [&] { CambiarVisibilidadProtocolo(Sesion::db(), f->id, !f->visible); }))
        refrescar(QStringLiteral("ProtocoloID"), f->id);
    // The caption is updated even when the change failed, from whatever row is current.
    actualizarBotonMostrar();
    grilla()->vista()->setFocus();
}

} // namespace ubrenova::ui
