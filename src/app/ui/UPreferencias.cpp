/*
 * Dialog that edits the farm's stored settings (Estado): the farm name, the official establishment
 * code, whether a third "intermediate" shift is shown, the three shift names and the CSV
 * separator. The constructor builds the widgets, then fills them from LeerEstado. Aceptar asks for
 * confirmation and reads Estado again, so fields this dialog does not show keep their stored
 * values. It overwrites only the edited fields and writes the record with GuardarEstado. When the
 * intermediate-shift box differs from the stored value, avisarTratamientosEnCurso first lists cows
 * whose treatments in course use the other shift count and lets the user back out. Database errors
 * (DbError) are shown and leave the dialog open.
 */
#include "app/ui/UPreferencias.h"

#include "schedule/InformeTratamientos.h"

#include "data/Database.h"
#include "data/Estado.h"
#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFPreferencias::TFPreferencias(Database& db, QWidget* padre) : QDialog(padre), db_(db)
{
    setWindowTitle(QStringLiteral("Preferencias del sistema"));
    setObjectName(QStringLiteral("FPreferencias"));
    auto* capa = new QVBoxLayout(this);

    auto* grpTambo = new QGroupBox(QStringLiteral("Nombre del tambo"), this);
    auto* lt = new QVBoxLayout(grpTambo);
    edtTambo = new QLineEdit(grpTambo);
    edtTambo->setMaxLength(50);
    // Room for a whole name of the longest length allowed.
    edtTambo->setMinimumWidth(edtTambo->fontMetrics().averageCharWidth() * 50 + 12);
    lt->addWidget(edtTambo);
    auto* lblCodigo =
        new QLabel(QStringLiteral("Código oficial del establecimiento (exportación ICAR)"), grpTambo);
    lt->addWidget(lblCodigo);
    edtCodigo = new QLineEdit(grpTambo);
    edtCodigo->setMaxLength(40);
    lblCodigo->setBuddy(edtCodigo);
    lt->addWidget(edtCodigo);
    capa->addWidget(grpTambo);

    auto* grpTurnos = new QGroupBox(QStringLiteral("Turnos"), this);
    auto* lg = new QGridLayout(grpTurnos);
    chkIntermedio = new QCheckBox(QStringLiteral("Mostrar turno intermedio"), grpTurnos);
    lg->addWidget(chkIntermedio, 0, 0, 1, 2);
    lg->addWidget(new QLabel(QStringLiteral("Nombre de los turnos"), grpTurnos), 1, 0, 1, 2);
    // Pointers to the three member pointers let one loop create and store the morning,
    // intermediate and afternoon boxes; they sit in grid rows 2 to 4, labelled 1 to 3.
    QLineEdit** edits[] = {&edtTM, &edtTI, &edtTT};
    for (int i = 0; i < 3; ++i) {
        *edits[i] = new QLineEdit(grpTurnos);
        (*edits[i])->setMaxLength(10);
        lg->addWidget(new QLabel(QString::number(i + 1), grpTurnos), 2 + i, 0);
        lg->addWidget(*edits[i], 2 + i, 1);
    }
    capa->addWidget(grpTurnos);

    // The button row is built here but added to the layout only after the separator group, so the
    // buttons end up below it.
    auto* botones = FilaAceptarCancelar(this, butAceptar, butCancelar);

    auto* grpSep = new QGroupBox(QStringLiteral("Separador exportardor CSV "), this);
    auto* ls = new QHBoxLayout(grpSep);
    ls->addWidget(new QLabel(QStringLiteral("Símbolo separador"), grpSep));
    edtSep = new QLineEdit(grpSep);
    edtSep->setMaxLength(1);
    edtSep->setMaximumWidth(40);
    ls->addWidget(edtSep);
    ls->addStretch();
    capa->addWidget(grpSep);
    capa->addLayout(botones);
    setTabOrder(edtTambo, edtCodigo);
    setTabOrder(edtCodigo, chkIntermedio);
    setTabOrder(chkIntermedio, edtTM);
    setTabOrder(edtTM, edtTI);
    setTabOrder(edtTI, edtTT);
    setTabOrder(edtTT, butAceptar);
    setTabOrder(butAceptar, butCancelar);
    // The separator box comes last in the tab order, after Cancelar, even though it sits above the
    // buttons.
    setTabOrder(butCancelar, edtSep);

    const Estado e = LeerEstado(db_);
    edtTambo->setText(e.tambo);
    edtCodigo->setText(e.codigoEstablecimiento);
    chkIntermedio->setChecked(e.prefTurnoIntermedio);
    // The intermediate name box starts enabled only when the intermediate shift is shown; the
    // toggled connection below keeps it in step afterwards.
    edtTI->setEnabled(e.prefTurnoIntermedio);
    edtTM->setText(e.tm);
    edtTI->setText(e.ti);
    edtTT->setText(e.tt);
    edtSep->setText(e.separadorCSV);

    connect(chkIntermedio, &QCheckBox::toggled, edtTI, &QWidget::setEnabled);
    connect(butAceptar, &QPushButton::clicked, this, &TFPreferencias::aceptar);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Fixed at the layout's natural size, but never smaller than 349 by 275.
    setFixedSize(sizeHint().expandedTo(QSize(349, 275)));
    MarcoTamanoFijo(this);
}

bool TFPreferencias::avisarTratamientosEnCurso()
{
    // The shift count the new setting would give: 3 when the box is ticked, 2 when not. The
    // message's first number is the other count, so ticking the box reads "cargados con 2 turnos"
    // and "los casos nuevos usarán 3".
    const int turnos = chkIntermedio->isChecked() ? 3 : 2;
    QStringList vacas;
    try {
        vacas = VacasConOtrosTurnos(db_, QDate::currentDate(), turnos);
    } catch (const DbError& error) {
        Dialogs::Error(this, error.mensaje());
        // A failed lookup returns false, so aceptar stops and nothing is saved.
        return false;
    }
    // No cow is affected, so the change goes ahead without asking.
    if (vacas.isEmpty()) return true;
    // Each case keeps the shifts it was recorded with, so its doses do not move; the farm is told
    // which cows go on under the old count.
    const QString texto =
        QStringLiteral("Estas vacas tienen tratamientos en curso cargados con %1 turnos por día: %2.\n\n"
                       "Sus tratamientos seguirán con esos turnos hasta terminar; los casos nuevos usarán "
                       "%3 turnos por día. ¿Desea cambiar el turno intermedio?")
            .arg(turnos == 3 ? 2 : 3)
            .arg(vacas.join(QStringLiteral(", ")))
            .arg(turnos);
    return Dialogs::Pregunta(this, texto, QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true);
}

void TFPreferencias::aceptar()
{
    // Nothing is read or written until the user confirms.
    if (!Dialogs::Pregunta(this, QStringLiteral("¿Confirma los cambios?"), QStringLiteral("Atención"),
                           Dialogs::Icono::Advertencia, true))
        return;
    Estado e = LeerEstado(db_);
    // The treatments warning is only raised when the checkbox really changes the stored value; if
    // the user declines it, nothing is saved.
    if (chkIntermedio->isChecked() != e.prefTurnoIntermedio && !avisarTratamientosEnCurso()) return;
    e.tambo = edtTambo->text();
    // Only the establishment code is trimmed; the other texts are stored exactly as typed.
    e.codigoEstablecimiento = edtCodigo->text().trimmed();
    e.prefTurnoIntermedio = chkIntermedio->isChecked();
    e.tm = edtTM->text();
    e.ti = edtTI->text(); // kept even while its box is disabled
    e.tt = edtTT->text();
    e.separadorCSV = edtSep->text();
    try {
        GuardarEstado(db_, e);
    } catch (const DbError& error) {
        Dialogs::Error(this, error.mensaje());
        // On a failed save the dialog stays open with the user's values still in the fields.
        return;
    }
    accept();
}

} // namespace ubrenova::ui
