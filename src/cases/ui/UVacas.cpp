/*
 * One dialog adds a cow, modifies a cow, or applies the same change to many cows. The mode decides
 * which parts show: the RP edit is enabled only when adding, while the RP list pane and chkTodos
 * are visible only in the multiple mode. vaca() starts from the cow passed in and overwrites only
 * the fields the dialog shows; cambioMultiple() is derived from it. The Baja box enables the
 * culling inputs, and Aceptar closes the dialog only if ValidarBaja finds nothing wrong.
 */
#include "cases/ui/UVacas.h"

#include "data/Dominio.h"
#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SelectorFecha.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFVacas::TFVacas(Modo modo, const Vaca& vaca, QWidget* padre) : QDialog(padre), original_(vaca)
{
    setWindowTitle(modo == Modo::Agregar     ? QStringLiteral("Agregar vaca")
                   : modo == Modo::Modificar ? QStringLiteral("Modificar vaca")
                                             : QStringLiteral("Modificación múltiple"));
    auto* capa = new QHBoxLayout(this);

    panRP = new QWidget(this);
    auto* lrp = new QVBoxLayout(panRP);
    lrp->setContentsMargins(0, 0, 0, 0);
    lrp->addWidget(new QLabel(QStringLiteral("Ingrese la lista de RP, uno por línea"), panRP));
    memRP = new QPlainTextEdit(panRP);
    memRP->setMinimumWidth(180);
    lrp->addWidget(memRP);
    capa->addWidget(panRP);
    panRP->setVisible(modo == Modo::Multiple);

    auto* derecha = new QVBoxLayout();
    auto* lineaRP = new QHBoxLayout();
    auto* lblRP = new QLabel(QStringLiteral("RP:"), this);
    edtRP = new QLineEdit(vaca.rp, this);
    edtRP->setMaxLength(20);
    edtRP->setEnabled(modo == Modo::Agregar);
    lblRP->setEnabled(modo == Modo::Agregar);
    lineaRP->addWidget(lblRP);
    lineaRP->addWidget(edtRP);
    derecha->addLayout(lineaRP);
    lblOtra = new QLabel(this);
    lblOtra->setWordWrap(true);
    lblOtra->setMaximumWidth(260);
    lblOtra->setVisible(false);
    derecha->addWidget(lblOtra);
    chkCronica = new QCheckBox(QStringLiteral("Crónica a MC"), this);
    chkRechazo = new QCheckBox(QStringLiteral("Rechazo"), this);
    chkUbre = new QCheckBox(QStringLiteral("Ubre desprendida"), this);
    chkCronica->setChecked(vaca.cronica);
    chkRechazo->setChecked(vaca.rechazo);
    chkUbre->setChecked(vaca.ubreDesprendida);
    for (QCheckBox* c : {chkCronica, chkRechazo, chkUbre})
        derecha->addWidget(c);
    auto* grpCuartos = new QGroupBox(QStringLiteral("Cuartos perdidos"), this);
    auto* lc = new QGridLayout(grpCuartos);
    for (int i = 0; i < 4; ++i) {
        chkPerdido[i] = new QCheckBox(kCuartos.at(i), grpCuartos);
        chkPerdido[i]->setChecked(vaca.perdido[i]);
        // Lays out a 2×2 grid: i = 0 goes to (0,0), 1 to (0,1), 2 to (1,0) and 3 to (1,1).
        lc->addWidget(chkPerdido[i], i / 2, i % 2);
    }
    derecha->addWidget(grpCuartos);

    chkBaja = new QCheckBox(QStringLiteral("Baja"), this);
    derecha->addWidget(chkBaja);
    auto* grpBaja = new QGridLayout();
    auto* lblFecha = new QLabel(QStringLiteral("Fecha:"), this);
    // With no culling date stored, the picker starts at today.
    dtpBaja = new QDateEdit(vaca.bajaFecha.isValid() ? vaca.bajaFecha : QDate::currentDate(), this);
    dtpBaja->setCalendarPopup(true);
    PrepararSelectorFecha(dtpBaja);
    auto* lblMotivo = new QLabel(QStringLiteral("Motivo:"), this);
    cmbMotivo = new QComboBox(this);
    cmbMotivo->addItems(kMotivosBaja);
    // A condition that is not in kMotivosBaja gives indexOf −1, which std::max turns into 0, the
    // first motive.
    cmbMotivo->setCurrentIndex(std::max(0, static_cast<int>(kMotivosBaja.indexOf(vaca.bajaCondicion))));
    auto* lblObs = new QLabel(QStringLiteral("Observaciones:"), this);
    dbMemoMotivo = new QPlainTextEdit(vaca.bajaMotivo, this);
    dbMemoMotivo->setMaximumHeight(70);
    grpBaja->addWidget(lblFecha, 0, 0);
    grpBaja->addWidget(dtpBaja, 0, 1);
    grpBaja->addWidget(lblMotivo, 1, 0);
    grpBaja->addWidget(cmbMotivo, 1, 1);
    grpBaja->addWidget(lblObs, 2, 0);
    grpBaja->addWidget(dbMemoMotivo, 2, 1);
    derecha->addLayout(grpBaja);
    // bajas_ collects the labels and inputs that are enabled and disabled together with the Baja
    // box.
    bajas_ = {lblFecha, dtpBaja, lblMotivo, cmbMotivo, lblObs, dbMemoMotivo};

    chkTodos = new QCheckBox(QStringLiteral("Dar de alta a todos los RP no encontrados"), this);
    chkTodos->setVisible(modo == Modo::Multiple);
    derecha->addWidget(chkTodos);
    auto* botones = FilaAceptarCancelar(this, butAceptar, butCancelar);
    derecha->addLayout(botones);
    capa->addLayout(derecha);

    // The box is checked before its toggled signal is connected, so chkBajaClick does not run
    // here. The loop below applies the enabling directly.
    chkBaja->setChecked(vaca.bajaFecha.isValid());
    for (QWidget* w : bajas_)
        w->setEnabled(chkBaja->isChecked());
    connect(chkBaja, &QCheckBox::toggled, this, &TFVacas::chkBajaClick);
    connect(butAceptar, &QPushButton::clicked, this, &TFVacas::butAceptarClick);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A dialog of fixed size: it takes what its contents need and offers no maximise button.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    MarcoTamanoFijo(this);
}

void TFVacas::avisarRPRepetido(const QString& aviso)
{
    lblOtra->setText(aviso);
    // An empty aviso hides the label.
    lblOtra->setVisible(!aviso.isEmpty());
}

void TFVacas::chkBajaClick()
{
    const bool baja = chkBaja->isChecked();
    for (QWidget* w : bajas_)
        w->setEnabled(baja);
    if (baja)
        chkTodos->setChecked(false);
    else
        cmbMotivo->setCurrentIndex(0);
    chkTodos->setEnabled(!baja);
}

void TFVacas::butAceptarClick()
{
    // Validates the cow the dialog holds now. On error the dialog stays open with focus on the
    // motive.
    if (const std::optional<QString> error = ValidarBaja(vaca())) {
        Dialogs::Advertencia(this, *error);
        cmbMotivo->setFocus();
        return;
    }
    accept();
}

Vaca TFVacas::vaca() const
{
    // Fields the dialog does not show are kept from the cow passed in.
    Vaca v = original_;
    v.rp = edtRP->text().trimmed();
    v.cronica = chkCronica->isChecked();
    v.rechazo = chkRechazo->isChecked();
    v.ubreDesprendida = chkUbre->isChecked();
    for (int i = 0; i < 4; ++i)
        v.perdido[i] = chkPerdido[i]->isChecked();
    if (chkBaja->isChecked()) {
        v.bajaFecha = dtpBaja->date();
        v.bajaCondicion = cmbMotivo->currentText();
        v.bajaMotivo = dbMemoMotivo->toPlainText();
    } else {
        // With Baja unchecked, the culling date becomes a null QDate and the condition and
        // observations are cleared, whatever the inputs hold.
        v.bajaFecha = QDate();
        v.bajaCondicion.clear();
        v.bajaMotivo.clear();
    }
    return v;
}

CambioMultiple TFVacas::cambioMultiple() const
{
    const Vaca v = vaca();
    CambioMultiple c;
    c.cronica = v.cronica;
    c.rechazo = v.rechazo;
    c.ubreDesprendida = v.ubreDesprendida;
    c.perdido = v.perdido;
    // baja is set from the box itself, separately from the date copied below.
    c.baja = chkBaja->isChecked();
    c.bajaFecha = v.bajaFecha;
    c.bajaCondicion = v.bajaCondicion;
    c.bajaMotivo = v.bajaMotivo;
    return c;
}

QStringList TFVacas::listaRP() const
{
    // Empty lines are kept: "12\n\n34" gives ["12", "", "34"], and a trailing newline adds a final
    // empty entry.
    return memRP->toPlainText().split(QLatin1Char('\n'));
}

} // namespace ubrenova::ui
