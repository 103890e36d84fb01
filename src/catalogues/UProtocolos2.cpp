/*
 * Lists protocols in a VentanaLista grid with their products, mastitis kind and visibility, and
 * lets the user add, change, delete, show or hide them. leerFilas keeps the protocols in filas_
 * and gives each grid row an Indice column holding its position there. The row colouring and
 * filaActual use that column to map a grid row back to its FilaProtocolo. Adding and changing fill
 * two product lists and open TFCargaProtocolos2 through abrirEditor, which can run a hook set by
 * AlAbrirEditor once the dialog is running. The Mostrar/Ocultar label follows the current row.
 */
#include "catalogues/UProtocolos2.h"

#include "catalogues/Productos.h"
#include "catalogues/UCargaProtocolos2.h"
#include "data/AvisoCambios.h"
#include "platform/Dialogs.h"
#include "platform/Intentar.h"
#include "platform/Sesion.h"

#include <QPalette>

namespace ubrenova::ui {

namespace {
// A function-local static, so one hook is shared by every TFProtocolos2 and stays set until it is
// replaced; an empty function means no hook.
std::function<void(TFCargaProtocolos2&)>& alAbrir()
{
    static std::function<void(TFCargaProtocolos2&)> f;
    return f;
}
} // namespace

TFProtocolos2::TFProtocolos2(QWidget* padre)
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
    bMostrar = agregarBoton(QStringLiteral("Ocultar"), QStringLiteral("bMostrar"));

    // Builds a centred column; casilla and calculada default to off.
    const auto centrada = [](const QString& campo, const QString& titulo, int ancho, bool casilla = false,
                             bool calculada = false) {
        ColumnaGrilla c(campo, titulo, ancho);
        c.alineacion = Qt::AlignCenter;
        c.casilla = casilla;
        c.calculada = calculada;
        return c;
    };
    ColumnaGrilla producto(QStringLiteral("CNombre"), QStringLiteral("Producto"), 200);
    producto.calculada = true;
    grilla()->setColumnas(
        {centrada(QStringLiteral("Cantidad1"), QStringLiteral("Cantidad"), -1),
         ColumnaGrilla(QStringLiteral("tipo"), QStringLiteral("Tipo"), 70), producto,
         centrada(QStringLiteral("CMas"), QStringLiteral("  "), 20, false, true),
         centrada(QStringLiteral("Cantidad2"), QStringLiteral("Cantidad"), -1),
         ColumnaGrilla(QStringLiteral("Tipo2"), QStringLiteral("Tipo"), 70),
         ColumnaGrilla(QStringLiteral("Producto2"), QStringLiteral("Producto"), 200),
         centrada(QStringLiteral("CMastitis"), QStringLiteral("Mastitis"), 60, true, true),
         centrada(QStringLiteral("CNoMastitis"), QStringLiteral("No mastitis"), 60, true, true),
         centrada(QStringLiteral("ProtocoloVisible"), QStringLiteral("Aparece en Carga de Vacas"), 96, true),
         ColumnaGrilla(QStringLiteral("ProtocoloNombre"), QStringLiteral("Nombre"), 150),
         ColumnaGrilla(QStringLiteral("ProtocoloCodigo"), QStringLiteral("Nombre abreviado"))});
    // Alternate rows get a light blue against the palette's base colour.
    grilla()->setFilasAlternas(QColor(240, 250, 255), palette().color(QPalette::Base));
    // System protocols on yellow; hidden ones in grey.
    grilla()->setColores([this](int fila) {
        ColoresFila c;
        const int i = tabla()->valor(fila, QStringLiteral("Indice")).toInt();
        if (i < 0 || i >= filas_.size()) return c;
        if (filas_.at(i).sistema) c.fondo = QColor(Qt::yellow);
        if (!filas_.at(i).visible) c.texto = QColor(Qt::gray);
        return c;
    });
    connect(butAgregar, &QPushButton::clicked, this, &TFProtocolos2::agregar);
    connect(butEliminar, &QPushButton::clicked, this, &TFProtocolos2::eliminar);
    connect(butModificar, &QPushButton::clicked, this, &TFProtocolos2::modificar);
    connect(bMostrar, &QPushButton::clicked, this, &TFProtocolos2::mostrarUOcultar);
    // Keeps the Mostrar/Ocultar label in step with the row under the cursor.
    connect(grilla(), &DataGrid::filaCambiada, this, [this] { actualizarBotonMostrar(); });
    modificarConDobleClic(butModificar);
    // The list shows protocols and the names of their products: a change of either, made in any
    // window, shows here at once.
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        if (c != Catalogo::Protocolos && c != Catalogo::Productos) return;
        // Reselects the current protocol by its id after the reload.
        refrescar(QStringLiteral("ProtocoloID"), actual(QStringLiteral("ProtocoloID")));
        actualizarBotonMostrar();
    });
    refrescar();
    actualizarBotonMostrar();
}

// filas_ is replaced before the rows are built, so each Indice points into the list just read.
// Values follow the column order given to VentanaLista, and CNoMastitis is the negation of
// mastitis.
QList<QVariantList> TFProtocolos2::leerFilas()
{
    filas_ = ListarProtocolos(Sesion::db());
    QList<QVariantList> r;
    for (int i = 0; i < filas_.size(); ++i) {
        const FilaProtocolo& f = filas_.at(i);
        r.append({f.id, i, f.cantidad1, f.tipo, f.cNombre(), f.cMas(), f.cantidad2, f.tipo2, f.producto2,
                  f.mastitis, !f.mastitis, f.visible, f.nombre, f.codigo});
    }
    return r;
}

// No current row, or an Indice outside filas_, gives nullopt, and the action methods then return
// without doing anything.
std::optional<FilaProtocolo> TFProtocolos2::filaActual() const
{
    const QVariant i = actual(QStringLiteral("Indice"));
    if (!i.isValid() || i.toInt() < 0 || i.toInt() >= filas_.size()) return std::nullopt;
    return filas_.at(i.toInt());
}

void TFProtocolos2::actualizarBotonMostrar()
{
    const std::optional<FilaProtocolo> f = filaActual();
    // With no current row the label falls back to Ocultar.
    bMostrar->setText(f && !f->visible ? QStringLiteral("Mostrar") : QStringLiteral("Ocultar"));
}

void TFProtocolos2::AlAbrirEditor(std::function<void(TFCargaProtocolos2&)> f)
{
    alAbrir() = std::move(f);
}

// QueuedConnection posts the hook call, so it runs from exec()'s event loop after the dialog has
// started, not before exec is entered. The editor is captured by reference and lives until this
// method returns.
int TFProtocolos2::abrirEditor(TFCargaProtocolos2& editor)
{
    if (alAbrir()) {
        QMetaObject::invokeMethod(
            &editor, [&editor] { alAbrir()(editor); }, Qt::QueuedConnection);
    }
    return editor.exec();
}

void TFProtocolos2::agregar()
{
    // The answer decides which products the first list offers; nothing opens if the product lists
    // cannot be read.
    const bool mastitis =
        MessageDlg(
            this, QStringLiteral("¿El protocolo a ingresar está destinado a tratar casos de mastitis?"),
            QStringLiteral("Atención"), Dialogs::Icono::Informacion, {Dialogs::Boton::Si, Dialogs::Boton::No},
            0, {QStringLiteral("Sí"), QStringLiteral("No")}) == Dialogs::Boton::Si;
    Database& db = Sesion::db();
    QList<Producto> lista1, lista2;
    if (!Intentar(this, [&] {
            // These calls differ from the ones in modificar only in the first flag.
            lista1 = mastitis ? ProductosDeTipo(db, {QStringLiteral("Pomo"), QStringLiteral("Inyectable")})
                              : ProductosDeTipo(db, {QStringLiteral("Pomo")}, false, true);
            lista2 = ProductosDeTipo(db, {QStringLiteral("Inyectable")});
        }))
        return;
    EntradaProtocolo e;
    e.mastitis = mastitis;
    TFCargaProtocolos2 editor(e, lista1, lista2, this);
    if (abrirEditor(editor) == QDialog::Accepted)
        refrescar(QStringLiteral("ProtocoloID"), editor.protocoloGuardado());
    grilla()->vista()->setFocus();
}

void TFProtocolos2::modificar()
{
    const std::optional<FilaProtocolo> f = filaActual();
    if (!f) return;
    // The check needs only the cached row, so it runs before anything is read from the database.
    if (const std::optional<QString> motivo = MotivoParaNoModificarProtocolo(*f)) {
        Dialogs::Advertencia(this, *motivo);
        return;
    }
    Database& db = Sesion::db();
    QList<Producto> lista1, lista2;
    EntradaProtocolo e;
    if (!Intentar(this, [&] {
            // A non-mastitis protocol may be moved to any product but a tube, the system's included.
            lista1 = f->mastitis ? ProductosDeTipo(db, {QStringLiteral("Pomo"), QStringLiteral("Inyectable")})
                                 : ProductosDeTipo(db, {QStringLiteral("Pomo")}, true, true);
            lista2 = ProductosDeTipo(db, {QStringLiteral("Inyectable")});
            // The protocol is read in the same Intentar as the lists, so a failure in any of them
            // stops the change.
            e = LeerProtocoloParaEditar(db, *f);
        }))
        return;
    TFCargaProtocolos2 editor(e, lista1, lista2, this);
    // Reselects by the id of the row that was edited.
    if (abrirEditor(editor) == QDialog::Accepted) refrescar(QStringLiteral("ProtocoloID"), f->id);
    grilla()->vista()->setFocus();
}

void TFProtocolos2::eliminar()
{
    const std::optional<FilaProtocolo> f = filaActual();
    if (!f) return;
    std::optional<QString> motivo;
    // The check that may forbid deletion runs before the confirmation; a failed check or a reason
    // ends the action.
    if (!Intentar(this, [&] { motivo = MotivoParaNoBorrarProtocolo(Sesion::db(), *f); })) return;
    if (motivo) {
        Dialogs::Advertencia(this, *motivo);
        return;
    }
    if (Dialogs::Pregunta(
            this,
            QStringLiteral(
                "¿Confirma la eliminación del protocolo seleccionado? Esta acción no se puede deshacer")) &&
        Intentar(this, [&] { BorrarProtocolo(Sesion::db(), f->id); }))
        refrescar();
    grilla()->vista()->setFocus();
}

void TFProtocolos2::mostrarUOcultar()
{
    const std::optional<FilaProtocolo> f = filaActual();
    if (!f) return;
    // The new value is the opposite of the cached visibility, so it depends on filas_ matching the
    // database; the refresh then reselects the same protocol.
    if (Intentar(this, [&] { CambiarVisibilidadProtocolo(Sesion::db(), f->id, !f->visible); }))
        refrescar(QStringLiteral("ProtocoloID"), f->id);
    // Runs even when the change failed, so the label always matches the row now shown.
    actualizarBotonMostrar();
    grilla()->vista()->setFocus();
}

} // namespace ubrenova::ui
