/*
 * Builds and runs the dialog that corrects one recorded case. EditarCaso reads the case by id,
 * shows TFModificaVacas filled from it and, after "Aceptar" and a confirming Yes, writes the
 * Correccion that correccion() assembles from the controls. The constructor lays out the controls,
 * loads the cows, the protocols and the look-up lists inside Intentar, then sets each control from
 * the case. Ticking a protocol row goes through protocoloTildado, which records the protocol id
 * and lets CultivoYCausa open or cover its culture and cause inputs. A hook stored by
 * AlAbrirCorreccion is handed each dialog once it is open.
 */
#include "cases/UModificaVacas.h"

#include "cases/ControlesCaso.h"
#include "cases/ListasNombres.h"
#include "data/Estado.h"
#include "data/Turnos.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Intentar.h"
#include "platform/Sesion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {

// Holds the hook in a function-local static, so it exists before first use; it stays empty until
// AlAbrirCorreccion stores one, and EditarCaso tests it before calling.
std::function<void(TFModificaVacas&)>& alAbrir()
{
    static std::function<void(TFModificaVacas&)> f;
    return f;
}

// Turns each named entry into an (id, name) pair, keeping the list's order.
QList<QPair<qint64, QString>> pares(const QList<EntradaNombre>& l)
{
    QList<QPair<qint64, QString>> r;
    for (const EntradaNombre& e : l) r.append({e.id, e.nombre});
    return r;
}

} // namespace

// Replaces any earlier hook; passing an empty function turns the hook off.
void AlAbrirCorreccion(std::function<void(TFModificaVacas&)> f) { alAbrir() = std::move(f); }

TFModificaVacas::TFModificaVacas(const FilaCasoDia& caso, QWidget* padre) : QDialog(padre), caso_(caso)
{
    setWindowTitle(QStringLiteral("Modifica Vaca"));
    Database& db = Sesion::db();
    const Estado estado = Sesion::estado();
    auto* capa = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout();
    auto* form = new QFormLayout();
    cmbRP = new QComboBox(this);
    cmbRP->setMaxVisibleItems(15);
    dtpFecha = new QDateEdit(caso.fecha, this);
    dtpFecha->setCalendarPopup(true);
    auto* turnos = new QWidget(this);
    auto* lt = new QHBoxLayout(turnos);
    lt->setContentsMargins(0, 0, 0, 0);
    rdManana = new QRadioButton(estado.tm, turnos);
    rdIntermedio = new QRadioButton(estado.ti, turnos);
    rdTarde = new QRadioButton(estado.tt, turnos);
    for (QRadioButton* r : {rdManana, rdIntermedio, rdTarde}) lt->addWidget(r);
    // The middle shift is shown only when the preference asks for it; correccion later counts the
    // shifts from this visibility.
    rdIntermedio->setVisible(estado.prefTurnoIntermedio);
    form->addRow(QStringLiteral("RP"), cmbRP);
    form->addRow(QStringLiteral("Fecha"), dtpFecha);
    form->addRow(QStringLiteral("Turno"), turnos);
    arriba->addLayout(form);
    pad = new PadUbre(this);
    auto* grpCuarto = new QGroupBox(QStringLiteral("Cuarto"), this);
    (new QVBoxLayout(grpCuarto))->addWidget(pad);
    arriba->addWidget(grpCuarto);
    grado = new GradoMastitis(true, this);
    auto* grpGrado = new QGroupBox(QStringLiteral("Mastitis grado"), this);
    (new QVBoxLayout(grpGrado))->addWidget(grado);
    arriba->addWidget(grpGrado, 1);
    capa->addLayout(arriba);

    // In-memory rows behind the protocol grid: id, name and whether the protocol is for mastitis.
    protocolos_ = new MemTable({{QStringLiteral("ProtocoloID"), QMetaType::LongLong},
                                {QStringLiteral("ProtocoloNombre"), QMetaType::QString},
                                {QStringLiteral("ProtocoloMastitis"), QMetaType::Bool}},
                               this);
    dbgProtocolo = new DataGrid(this);
    dbgProtocolo->setTabla(protocolos_);
    // Several rows can be ticked; the grid's tick column, not the selection, is what the rest of
    // the dialog reads.
    dbgProtocolo->setSeleccionMultiple(true);
    ColumnaGrilla mastitis(QStringLiteral("ProtocoloMastitis"), QStringLiteral("Mastitis"), 61);
    mastitis.casilla = true;
    dbgProtocolo->setColumnas({ColumnaGrilla(QStringLiteral("ProtocoloNombre"), QStringLiteral("Protocolo"), 290), mastitis});
    dbgProtocolo->setColores([this](int fila) {
        ColoresFila c;
        // Mastitis protocols get a pale cream background and all others green, so the two kinds
        // stand apart in the list.
        c.fondo = protocolos_->valor(fila, QStringLiteral("ProtocoloMastitis")).toBool() ? QColor(255, 251, 240)
                                                                                          : QColor(192, 220, 192);
        return c;
    });
    dbgProtocolo->setMinimumHeight(160);
    capa->addWidget(dbgProtocolo);
    cultivo = new CultivoYCausa(this);
    capa->addWidget(cultivo);
    auto* avisos = new QGroupBox(QStringLiteral("Dar aviso"), this);
    auto* la = new QHBoxLayout(avisos);
    chk7dias = new QCheckBox(QStringLiteral("7 dias"), avisos);
    chk14dias = new QCheckBox(QStringLiteral("14 dias"), avisos);
    chk21dias = new QCheckBox(QStringLiteral("21 dias"), avisos);
    for (QCheckBox* c : {chk7dias, chk14dias, chk21dias}) la->addWidget(c);
    // The notice boxes are filled from the case and read back by correccion, but they are never
    // shown to the user.
    avisos->hide();
    capa->addWidget(avisos);
    auto* obs = new QHBoxLayout();
    obs->addWidget(new QLabel(QStringLiteral("Observaciones"), this));
    edtNotas = new QLineEdit(caso.observaciones, this);
    // Notes are limited to 255 characters.
    edtNotas->setMaxLength(255);
    obs->addWidget(edtNotas);
    capa->addLayout(obs);
    auto* botones = new QHBoxLayout();
    butAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    butCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botones->addStretch();
    botones->addWidget(butAceptar);
    botones->addWidget(butCancelar);
    capa->addLayout(botones);

    // The cows not culled, and the case's own cow even when it has been culled since, so that
    // accepting the dialog never moves the case by accident. The same for a hidden protocol.
    Intentar(this, [&] {
        for (const VacaEnRodeo& v : VacasEnRodeo(db)) cmbRP->addItem(v.rp, v.id);
        // findData returns -1 when the case's cow is not among the cows in the herd, so it is
        // appended, and the next line always finds an entry to select.
        if (cmbRP->findData(caso.rpid) < 0) cmbRP->addItem(caso.rp, caso.rpid);
        cmbRP->setCurrentIndex(cmbRP->findData(caso.rpid));
        QList<QVariantList> filas;
        for (const ProtocoloOfrecido& p : ProtocolosVisibles(db)) filas.append({p.id, p.nombre, p.mastitis});
        bool esta = false;
        // A null protocol id converts to 0, so a case without a protocol matches only a row whose
        // id is 0.
        for (const QVariantList& f : filas) esta = esta || f.at(0).toLongLong() == caso.protocoloId.toLongLong();
        // The case's own protocol is added only when it has one and it is not already listed.
        if (!esta && !caso.protocoloId.isNull()) filas.append({caso.protocoloId, caso.protocolo, caso.protocoloMastitis});
        protocolos_->reemplazar(filas);
        cultivo->cargarListas(pares(LeerLista(db, ListaBacterias())), pares(LeerLista(db, ListaEnfermedades())));
        // The lookup is by the case's RP text; when no cow is found, the pad keeps no quarter
        // marked as lost.
        if (const std::optional<VacaEnRodeo> vaca = BuscarVacaEnRodeo(db, caso.rp)) pad->setPerdidos(vaca->perdido);
    });

    (caso.turno == QStringLiteral("M") ? rdManana : caso.turno == QStringLiteral("I") ? rdIntermedio : rdTarde)->setChecked(true);
    // The four quarter flags map in order onto the pad's four buttons.
    for (int i = 0; i < 4; ++i) pad->boton(i)->setChecked(caso.cuartos[i]);
    grado->setGrado(caso.grado);
    chk7dias->setChecked(caso.avisos[0]);
    chk14dias->setChecked(caso.avisos[1]);
    chk21dias->setChecked(caso.avisos[2]);
    // Starts from the case's protocol, 0 when it has none, so accepting without touching the grid
    // keeps it.
    nProtocolo_ = caso.protocoloId.toLongLong();
    // localizar gives -1 when the id is not in the table, for example a case with no protocol;
    // then no row is ticked and both input groups stay as CultivoYCausa set them.
    const int fila = protocolos_->localizar(QStringLiteral("ProtocoloID"), caso.protocoloId);
    if (fila >= 0) {
        dbgProtocolo->tildar(fila, true);
        const bool esMastitis = protocolos_->valor(fila, QStringLiteral("ProtocoloMastitis")).toBool();
        // Both groups are enabled here, not only the one matching the protocol, so stored data of
        // either kind stays editable.
        cultivo->grpCultivo->setEnabled(true);
        cultivo->grpEnfermedad->setEnabled(true);
        if (esMastitis) cultivo->abrirCultivo(true);
        else cultivo->abrirCausa(true);
    }
    // Stored culture data opens the culture inputs even under a non-mastitis protocol; a bacteria
    // id of 0 or less with a blank result counts as no culture.
    if (caso.bacteriaId.toLongLong() >= 1 || !caso.resultadoCultivo.trimmed().isEmpty()) {
        cultivo->abrirCultivo(true);
        cultivo->setResultado(caso.resultadoCultivo);
        cultivo->setBacteria(caso.bacteriaId);
    }
    // Likewise a positive disease id opens the cause inputs, so both panels can end up open.
    if (caso.enfermedadId.toLongLong() > 0) {
        cultivo->abrirCausa(true);
        cultivo->setEnfermedad(caso.enfermedadId);
    }
    // Connected only after the initial tick and fills, so any tildeCambiado they emit reaches no
    // slot and does not reset the loaded values through segunProtocolo.
    connect(dbgProtocolo, &DataGrid::tildeCambiado, this, &TFModificaVacas::protocoloTildado);
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFModificaVacas::protocoloTildado(int fila)
{
    // Takes the id of the row whose tick changed, whether it was ticked or unticked.
    nProtocolo_ = protocolos_->valor(fila, QStringLiteral("ProtocoloID")).toLongLong();
    // The first argument is whether any row is still ticked; the mastitis flag comes from the row
    // just changed.
    cultivo->segunProtocolo(!dbgProtocolo->filasTildadas().isEmpty(),
                            protocolos_->valor(fila, QStringLiteral("ProtocoloMastitis")).toBool());
}

void TFModificaVacas::tildarProtocolo(qint64 protocolo, bool tildado)
{
    const int fila = protocolos_->localizar(QStringLiteral("ProtocoloID"), protocolo);
    if (fila >= 0) dbgProtocolo->tildar(fila, tildado);
}

Correccion TFModificaVacas::correccion() const
{
    Correccion c;
    c.mastitisId = caso_.mastitisId;
    c.fecha = dtpFecha->date();
    c.turno = rdManana->isChecked() ? QStringLiteral("M") : rdIntermedio->isChecked() ? QStringLiteral("I") : QStringLiteral("T");
    // isVisibleTo checks the button against this dialog only, so the count is 3 when the middle
    // shift is offered and 2 otherwise, whether or not the dialog itself is shown.
    c.turnoHora = TurnoHora(c.turno, rdIntermedio->isVisibleTo(this) ? 3 : 2);
    c.cuartos = pad->presionados();
    c.grado = grado->grado();
    c.avisos = {chk7dias->isChecked(), chk14dias->isChecked(), chk21dias->isChecked()};
    // A covered culture panel asks for the stored culture to be erased; an open one with a checked
    // result sets it; open with no result checked leaves c.cultivo at its default.
    if (!cultivo->cultivoAbierto()) {
        c.cultivo = Correccion::Cultivo::Borrar;
    } else if (!cultivo->resultado().isEmpty()) {
        c.cultivo = Correccion::Cultivo::Fijar;
        c.resultadoCultivo = cultivo->resultado();
        c.bacteria = cultivo->bacteria();
    }
    // A covered cause panel sends 0 as the disease; an open one sends the combo's data, which is
    // empty for the blank first entry.
    c.enfermedad = cultivo->causaAbierta() ? cultivo->enfermedad() : QVariant(0);
    c.observaciones = edtNotas->text();
    c.rpid = cmbRP->currentData().toLongLong();
    c.protocolo = nProtocolo_;
    return c;
}

bool EditarCaso(QWidget* padre, qint64 mastitisId)
{
    std::optional<FilaCasoDia> caso;
    // Returns false without opening anything when reading fails or no case has that id.
    if (!Intentar(padre, [&] { caso = LeerCaso(Sesion::db(), mastitisId); }) || !caso) return false;
    TFModificaVacas d(*caso, padre);
    // Queued, so the hook runs from the event loop that exec starts, with the dialog already open.
    if (alAbrir()) QMetaObject::invokeMethod(&d, [&d] { alAbrir()(d); }, Qt::QueuedConnection);
    if (d.exec() != QDialog::Accepted) return false;
    // Cancelling or answering No writes nothing and reports no change.
    if (!Dialogs::Pregunta(padre, QStringLiteral("¿Confirma la modificación de datos?"))) return false;
    // The result is whether the write went through Intentar without failing.
    return Intentar(padre, [&] { CorregirCaso(Sesion::db(), d.correccion()); });
}

} // namespace ubrenova::ui
