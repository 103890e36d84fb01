/*
 * Builds a dialog for picking one catalogue treatment: a combo listing each treatment's label with
 * its key, and five read-only boxes with its values. BuscaDatos reads the selected treatment from
 * the database and fills the boxes, or blanks them when nothing is selected. It runs after the
 * initial selection, on each user choice and from elegir. Aceptar closes the dialog only when
 * ValidarDetalle returns no message for the current selection; otherwise it warns and opens the
 * list.
 */
#include "catalogues/ui/UCargaProtocoloDetalle.h"

#include "catalogues/ProtocolosOcultos.h"
#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/ComboNombres.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFCargaProtocoloDetalle::TFCargaProtocoloDetalle(const QVariant& tratamiento, QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Seleccione los tratamientos del protocolo"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    dbcmbTratamiento = new QComboBox(this);
    dbcmbTratamiento->setMaxVisibleItems(15);
    ComboNombres(dbcmbTratamiento, 40);
    Intentar(this, [&] {
        for (const FilaTratamiento& t : ListarTratamientos(Sesion::db()))
            dbcmbTratamiento->addItem(t.etiqueta(), t.id);
    });
    form->addRow(QStringLiteral("Seleccione el tratamiento"), dbcmbTratamiento);
    // Pointers to the member pointers, so the loop below creates each box in place; their order
    // must match titulos.
    QLineEdit** cajas[] = {&edtCantidad, &edtDosis, &edtFrecuencia, &edtDescarte, &edtNotas};
    const QStringList titulos = {QStringLiteral("Cantidad"), QStringLiteral("Dosis (cc)"),
                                 QStringLiteral("Frecuencia (turnos)"),
                                 QStringLiteral("Descarte (turnos últ. aplic.)"), QStringLiteral("Notas")};
    // The count 5 must match both cajas and titulos.
    for (int i = 0; i < 5; ++i) {
        *cajas[i] = new QLineEdit(this);
        (*cajas[i])->setReadOnly(true);
        form->addRow(titulos.at(i), *cajas[i]);
    }
    capa->addLayout(form);
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A null key leaves nothing selected, and so does a key that is not listed, through findData's
    // -1.
    dbcmbTratamiento->setCurrentIndex(tratamiento.isNull() ? -1 : dbcmbTratamiento->findData(tratamiento));
    BuscaDatos();
    // Connected after the first BuscaDatos. activated is not emitted for setCurrentIndex, so
    // elegir calls BuscaDatos itself.
    connect(dbcmbTratamiento, &QComboBox::activated, this, [this] { BuscaDatos(); });
    connect(butAceptar, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> error = ValidarDetalle(this->tratamiento())) {
            Dialogs::Advertencia(this, *error);
            dbcmbTratamiento->showPopup();
            return;
        }
        accept();
    });
}

void TFCargaProtocoloDetalle::elegir(qint64 tratamiento)
{
    dbcmbTratamiento->setCurrentIndex(dbcmbTratamiento->findData(tratamiento));
    BuscaDatos();
}

QVariant TFCargaProtocoloDetalle::tratamiento() const
{
    // With nothing selected, this is an invalid QVariant.
    return dbcmbTratamiento->currentData();
}

void TFCargaProtocoloDetalle::BuscaDatos()
{
    std::optional<FilaTratamiento> t;
    // The database is read only when something is selected; otherwise t stays empty and all five
    // boxes are blanked.
    if (dbcmbTratamiento->currentIndex() >= 0)
        Intentar(this,
                 [&] { t = LeerTratamiento(Sesion::db(), dbcmbTratamiento->currentData().toLongLong()); });
    edtCantidad->setText(t ? NumeroParaEditar(t->cantidad) : QString());
    edtDosis->setText(t ? NumeroParaEditar(t->dosis) : QString());
    edtFrecuencia->setText(t ? NumeroParaEditar(t->frecuencia) : QString());
    edtDescarte->setText(t ? NumeroParaEditar(t->descarte) : QString());
    edtNotas->setText(t ? NotasVisibles(t->notas) : QString());
}

} // namespace ubrenova::ui
