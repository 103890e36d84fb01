/*
 * A dialog that shows one case of the history (RP, start, discharge date and protocol) and a combo
 * box for picking its bacterium. The bacteria list is read from the session database when the
 * dialog opens. The case's current bacterium is preselected when it is set.
 */
#include "reports/ui/USeleccionarBacteria.h"

#include "cases/ListasNombres.h"
#include "platform/Formato.h"
#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"
#include "reports/ui/ControlesInforme.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ubrenova::ui {

TFSeleccionarBacteria::TFSeleccionarBacteria(const FilaHistorial& caso, QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Selección de bacteria"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("RP"), EtiquetaNegrita(caso.rp, this));
    form->addRow(QStringLiteral("Inicio"), EtiquetaNegrita(TextoFecha(caso.fecha), this));
    form->addRow(QStringLiteral("Alta"), EtiquetaNegrita(TextoFecha(caso.fechaAlta), this));
    form->addRow(QStringLiteral("Protocolo"), EtiquetaNegrita(caso.protocolo, this));
    cmbBacteria = new QComboBox(this);
    cmbBacteria->setMaxVisibleItems(15);
    // The first, empty entry stands for "no bacterium". It is also what stays selected when the
    // case has none or its id is not in the list.
    cmbBacteria->addItem(QString());
    Intentar(this, [&] {
        for (const EntradaNombre& b : LeerLista(Sesion::db(), ListaBacterias()))
            cmbBacteria->addItem(b.nombre, b.id);
    });
    // An id of 0 or one that fails to convert counts as unset. findData returns -1 for an id
    // missing from the list, and std::max turns that into the empty entry.
    if (caso.bacteriaId.toLongLong() != 0)
        cmbBacteria->setCurrentIndex(std::max(0, cmbBacteria->findData(caso.bacteriaId)));
    form->addRow(QStringLiteral("Bacteria"), cmbBacteria);
    capa->addLayout(form);
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace ubrenova::ui
