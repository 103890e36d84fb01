/*
 * Provides the list windows for bacteria and diseases. The shared TFListaNombres reads ID and name
 * rows of its ListaNombres through LeerLista, shows only the name, and routes its three buttons to
 * BotonesDB with a code. Adding and renaming go through the one-field TFCargaNombre dialog, and
 * deleting first asks MotivoParaNoBorrarNombre whether the name may go. After a write the list is
 * re-read, and a change notice for the list's catalogue, from any window, re-reads it with the
 * current row kept. TFBacterias and TFEnfermedades only supply their list and texts.
 */
#include "cases/UListaNombres.h"

#include "platform/BotonesDialogo.h"
#include "platform/Dialogs.h"
#include "platform/GridHelpers.h"
#include "platform/Intentar.h"
#include "platform/Sesion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFCargaNombre::TFCargaNombre(const QString& titulo, const QString& etiqueta, int largo, QWidget* padre)
    : QDialog(padre)
{
    setWindowTitle(titulo);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(new QLabel(etiqueta, this));
    edtNombre = new QLineEdit(this);
    // largo caps what can be typed, so a name cannot be longer than the list allows.
    edtNombre->setMaxLength(largo);
    edtNombre->setMinimumWidth(320);
    capa->addWidget(edtNombre);
    auto* botones = FilaAceptarCancelar(this, butAceptar, butCancelar);
    capa->addLayout(botones);
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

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
    // These are the codes BotonesDB expects: 1 add, 2 delete, 3 rename.
    connect(butAgregar, &QPushButton::clicked, this, [this] { BotonesDB(1); });
    connect(butEliminar, &QPushButton::clicked, this, [this] { BotonesDB(2); });
    connect(butModificar, &QPushButton::clicked, this, [this] { BotonesDB(3); });
    modificarConDobleClic(butModificar);
    // A name written in another window shows here at once, the current row kept.
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        // Notices for other catalogues are ignored.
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
    // The ID is invalid when no row is current, and renaming then does nothing.
    const QVariant id = actual(QStringLiteral("ID"));
    if (boton == 1 || boton == 3) {
        if (boton == 3 && !id.isValid()) return;
        TFCargaNombre d(tituloDialogo_, etiquetaDialogo_, lista_.largo, this);
        // Renaming starts from the current name; adding starts from an empty field.
        if (boton == 3) d.edtNombre->setText(actual(QStringLiteral("Nombre")).toString());
        // A blank name abandons the change without a word.
        if (d.exec() == QDialog::Accepted && !d.edtNombre->text().trimmed().isEmpty()) {
            qint64 clave = id.toLongLong();
            // Adding takes the new key from AgregarNombre, and renaming keeps the current one;
            // either way the list is re-read with that key's row selected.
            if (Intentar(this, [&] {
                    if (boton == 1)
                        clave = AgregarNombre(db, lista_, d.edtNombre->text());
                    else
                        ModificarNombre(db, lista_, clave, d.edtNombre->text());
                }))
                refrescar(QStringLiteral("ID"), clave);
        }
    } else if (boton == 2) {
        // The check runs only when a row is selected; if MotivoParaNoBorrarNombre gives a reason
        // (a case uses the name), it is shown and nothing is deleted.
        if (id.isValid()) {
            std::optional<QString> motivo;
            if (!Intentar(this, [&] { motivo = MotivoParaNoBorrarNombre(db, lista_, id.toLongLong()); }))
                return;
            if (motivo) {
                Dialogs::Error(this, *motivo);
                return;
            }
        }
        // BorrarRegistroMy is given whether a row is selected and the deletion to run; the whole
        // list is re-read when it returns true.
        if (BorrarRegistroMy(this, id.isValid(),
                             [&] { Intentar(this, [&] { BorrarNombre(db, lista_, id.toLongLong()); }); }))
            refrescar();
    }
    // Focus goes back to the grid for every code, except after the early returns.
    grilla()->vista()->setFocus();
}

TFBacterias::TFBacterias(QWidget* padre)
    : TFListaNombres(ListaBacterias(), QStringLiteral("Lista de bacterias"),
                     QStringLiteral("Cargar bacteria"), QStringLiteral("Nombre de la bacteria"), padre)
{
    setObjectName(QStringLiteral("FBacterias"));
}

TFEnfermedades::TFEnfermedades(QWidget* padre)
    : TFListaNombres(ListaEnfermedades(), QStringLiteral("Lista de enfermedades"),
                     QStringLiteral("Cargar enfermedad"), QStringLiteral("Nombre de la enfermedad"), padre)
{
    setObjectName(QStringLiteral("FEnfermedades"));
}

} // namespace ubrenova::ui
