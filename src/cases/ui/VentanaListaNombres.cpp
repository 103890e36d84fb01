/*
 * A window over one name list. Its table has ID and Nombre columns, of which the grid shows only
 * Nombre. The three buttons call BotonesDB with a code, and leerFilas fills the table through
 * LeerLista. After each write the window refreshes and keeps the row selected by its ID. lista_ is
 * held by reference, so the ListaNombres passed in must outlive the window.
 */
#include "cases/ui/VentanaListaNombres.h"

#include "cases/ui/UCargaNombre.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace ubrenova::ui {

TFListaNombres::TFListaNombres(const ListaNombres& lista, const QString& titulo, const QString& tituloDialogo,
                               const QString& etiquetaDialogo, QWidget* padre)
    : VentanaLista(
          titulo,
          {{QStringLiteral("ID"), QMetaType::LongLong}, {QStringLiteral("Nombre"), QMetaType::QString}},
          padre),
      lista_(lista), tituloDialogo_(tituloDialogo), etiquetaDialogo_(etiquetaDialogo)
{
    butAgregar = agregarBoton(QStringLiteral("Agregar"), QStringLiteral("butAgregar"));
    butEliminar = agregarBoton(QStringLiteral("Eliminar"), QStringLiteral("butEliminar"));
    butModificar = agregarBoton(QStringLiteral("Modificar"), QStringLiteral("butModificar"));
    grilla()->setColumnas({ColumnaGrilla(QStringLiteral("Nombre"), QStringLiteral("Nombre"), 400)});
    grilla()->setFilasAlternas(QColor(240, 240, 255), palette().color(QPalette::Base));
    connect(butAgregar, &QPushButton::clicked, this, [this] { BotonesDB(1); });
    connect(butEliminar, &QPushButton::clicked, this, [this] { BotonesDB(2); });
    connect(butModificar, &QPushButton::clicked, this, [this] { BotonesDB(3); });
    // A double click acts as the Modificar button.
    modificarConDobleClic(butModificar);
    // A name written in another window shows here at once, the current row kept.
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        // Changes to other catalogues are ignored. For this list, the window refreshes and keeps
        // the current ID selected.
        if (c == lista_.catalogo) refrescar(QStringLiteral("ID"), actual(QStringLiteral("ID")));
    });
    refrescar();
}

QList<QVariantList> TFListaNombres::leerFilas()
{
    QList<QVariantList> r;
    for (const EntradaNombre& e : LeerLista(Sesion::db(), lista_))
        r.append({e.id, e.nombre});
    return r;
}

void TFListaNombres::BotonesDB(int boton)
{
    Database& db = Sesion::db();
    const QVariant id = actual(QStringLiteral("ID"));
    if (boton == 1 || boton == 3) {
        // Modificar with no current row does nothing.
        if (boton == 3 && !id.isValid()) return;
        TFCargaNombre d(tituloDialogo_, etiquetaDialogo_, lista_.largo, this);
        if (boton == 3) d.edtNombre->setText(actual(QStringLiteral("Nombre")).toString());
        // A blank name abandons the change without a word.
        if (Dialogs::Ejecutar(d) == QDialog::Accepted && !d.edtNombre->text().trimmed().isEmpty()) {
            // clave starts as the current row's key. Agregar replaces it with the new row's key,
            // so the refresh selects the name just written.
            qint64 clave = id.toLongLong();
            if (Intentar(this, [&] {
                    if (boton == 1)
                        clave = AgregarNombre(db, lista_, d.edtNombre->text());
                    else
                        ModificarNombre(db, lista_, clave, d.edtNombre->text());
                }))
                refrescar(QStringLiteral("ID"), clave);
        }
    } else if (boton == 2) {
        // With no current row the usage check is skipped, and only id.isValid() is passed to
        // BorrarRegistroMy.
        if (id.isValid()) {
            std::optional<QString> motivo;
            // If the usage check fails, the method returns without deleting and without moving
            // focus.
            if (!Intentar(this, [&] { motivo = MotivoParaNoBorrarNombre(db, lista_, id.toLongLong()); }))
                return;
            if (motivo) {
                Dialogs::Error(this, *motivo);
                return;
            }
        }
        if (BorrarRegistroMy(this, id.isValid(),
                             [&] { Intentar(this, [&] { BorrarNombre(db, lista_, id.toLongLong()); }); }))
            refrescar();
    }
    // Every path that does not return early ends with focus back on the grid.
    grilla()->vista()->setFocus();
}

} // namespace ubrenova::ui
