/*
 * Edits one recorded case. The constructor copies the case row into the widgets: cow, date, shift,
 * quarters, grade, protocol grid, culture and cause inputs, notices and notes. It then keeps those
 * widgets current when catalogues change elsewhere. The culture and cause inputs follow the first
 * ticked protocol. resultado_, bacteria_ and enfermedad_ hold the last choices so that ticking
 * protocols back and forth restores them, and ajustando_ stops recordarEleccion from overwriting
 * them while protocoloTildado sets the inputs. correccion() turns the widgets into a Correccion.
 * EditarCaso runs the whole sequence: read the case, show the dialog, ask for confirmation, then
 * write with CorregirCaso.
 */
#include "cases/ui/UModificaVacas.h"

#include "cases/ui/AjustesEntrada.h"
#include "cases/ui/ControlesCaso.h"
#include "cases/ui/EscuchaCatalogos.h"
#include "cases/ui/GrillaProtocolos.h"
#include "data/Concurrencia.h"
#include "data/Estado.h"
#include "platform/ui/BotonesDialogo.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/SelectorFecha.h"
#include "platform/ui/Sesion.h"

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

TFModificaVacas::TFModificaVacas(const FilaCasoDia& caso, QWidget* padre) : QDialog(padre), caso_(caso)
{
    setWindowTitle(QStringLiteral("Modifica Vaca"));
    const Estado estado = Sesion::estado();
    auto* capa = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout();
    auto* form = new QFormLayout();
    cmbRP = new ListaElidida(12, this);
    dtpFecha = new QDateEdit(caso.fecha, this);
    dtpFecha->setCalendarPopup(true);
    PrepararSelectorFecha(dtpFecha);
    auto* turnos = new QWidget(this);
    auto* lt = new QHBoxLayout(turnos);
    lt->setContentsMargins(0, 0, 0, 0);
    rdManana = new QRadioButton(estado.tm, turnos);
    rdIntermedio = new QRadioButton(estado.ti, turnos);
    rdTarde = new QRadioButton(estado.tt, turnos);
    for (QRadioButton* r : {rdManana, rdIntermedio, rdTarde})
        lt->addWidget(r);
    // The intermediate shift is offered only when the preference is on, but it is still checked
    // below if the stored shift is "I".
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

    GrillaProtocolos::Aspecto aspecto;
    aspecto.anchoNombre = 290;
    aspecto.anchoMastitis = 61;
    aspecto.otros.fondo = QColor(192, 220, 192);
    dbgProtocolo = new GrillaProtocolos(aspecto, this);
    dbgProtocolo->setMinimumHeight(160);
    capa->addWidget(dbgProtocolo);
    cultivo = new CultivoYCausa(this);
    capa->addWidget(cultivo);
    auto* avisos = new QGroupBox(QStringLiteral("Dar aviso"), this);
    auto* la = new QHBoxLayout(avisos);
    chk7dias = new QCheckBox(QStringLiteral("7 dias"), avisos);
    chk14dias = new QCheckBox(QStringLiteral("14 dias"), avisos);
    chk21dias = new QCheckBox(QStringLiteral("21 dias"), avisos);
    for (QCheckBox* c : {chk7dias, chk14dias, chk21dias})
        la->addWidget(c);
    // The notice group is hidden, yet its boxes are loaded from the case and read back in
    // correccion(), so the stored notices pass through unchanged.
    avisos->hide();
    capa->addWidget(avisos);
    auto* obs = new QHBoxLayout();
    obs->addWidget(new QLabel(QStringLiteral("Observaciones"), this));
    edtNotas = new QLineEdit(caso.observaciones, this);
    edtNotas->setMaxLength(255);
    obs->addWidget(edtNotas);
    capa->addLayout(obs);
    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));

    // Order matters here: the combos and the protocol grid must be filled before the stored cow,
    // protocol, bacteria and disease can be selected in them.
    cargarVacas();
    cargarProtocolos(false);
    cultivo->cargarListas();
    marcarPerdidos(caso.rpid);

    (caso.turno == QStringLiteral("M")   ? rdManana
     : caso.turno == QStringLiteral("I") ? rdIntermedio
                                         : rdTarde)
        ->setChecked(true);
    for (int i = 0; i < 4; ++i)
        pad->boton(i)->setChecked(caso.cuartos[i]);
    grado->setGrado(caso.grado);
    chk7dias->setChecked(caso.avisos[0]);
    chk14dias->setChecked(caso.avisos[1]);
    chk21dias->setChecked(caso.avisos[2]);
    // Ticks the stored protocol. If that protocol is no longer in the list, elegido() below may
    // return nothing and both input groups keep their initial state.
    dbgProtocolo->tildarProtocolo(caso.protocoloId.toLongLong(), true);
    // When a stored protocol is ticked, both groups are enabled and the one matching its kind is
    // opened.
    if (const std::optional<ProtocoloOfrecido> propio = dbgProtocolo->elegido()) {
        const bool esMastitis = propio->mastitis;
        cultivo->grpCultivo->setEnabled(true);
        cultivo->grpEnfermedad->setEnabled(true);
        if (esMastitis)
            cultivo->abrirCultivo(true);
        else
            cultivo->abrirCausa(true);
    }
    // The culture is opened whenever a bacteria id of 1 or more, or a non-blank result, is stored,
    // even under a non-mastitis protocol. So a case can open both the culture and the cause.
    if (caso.bacteriaId.toLongLong() >= 1 || !caso.resultadoCultivo.trimmed().isEmpty()) {
        cultivo->abrirCultivo(true);
        cultivo->setResultado(caso.resultadoCultivo);
        cultivo->setBacteria(caso.bacteriaId);
    }
    if (caso.enfermedadId.toLongLong() > 0) {
        cultivo->abrirCausa(true);
        cultivo->setEnfermedad(caso.enfermedadId);
    }
    // These are set only now, and the signals that feed recordarEleccion are connected only
    // further down. As a result, the setters above cannot overwrite the remembered values.
    resultado_ = caso.resultadoCultivo;
    bacteria_ = caso.bacteriaId;
    enfermedad_ = caso.enfermedadId;

    OrdenTab({cmbRP,
              dtpFecha,
              rdManana,
              rdIntermedio,
              rdTarde,
              pad->boton(0),
              pad->boton(1),
              pad->boton(2),
              pad->boton(3),
              grado->caja(1),
              grado->caja(2),
              grado->caja(3),
              dbgProtocolo->vista(),
              cultivo->radios[0],
              cultivo->radios[1],
              cultivo->radios[2],
              cultivo->radios[3],
              cultivo->cmbBacteria,
              cultivo->cmbEnfermedad,
              edtNotas,
              butAceptar,
              butCancelar});
    connect(dbgProtocolo, &DataGrid::tildeCambiado, this, &TFModificaVacas::protocoloTildado);
    // Picking another cow redraws the lost quarters for that cow.
    connect(cmbRP, &QComboBox::currentIndexChanged, this,
            [this] { marcarPerdidos(cmbRP->currentData().toLongLong()); });
    for (QRadioButton* r : cultivo->radios)
        connect(r, &QRadioButton::toggled, this, &TFModificaVacas::recordarEleccion);
    connect(cultivo->cmbBacteria, &QComboBox::currentIndexChanged, this, &TFModificaVacas::recordarEleccion);
    connect(cultivo->cmbEnfermedad, &QComboBox::currentIndexChanged, this,
            &TFModificaVacas::recordarEleccion);
    connect(butAceptar, &QPushButton::clicked, this, &TFModificaVacas::butAceptarClick);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A dialog of fixed size: it takes what its contents need and offers no maximise button.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    MarcoTamanoFijo(this);
    // The listener passes a bitmask of the catalogues that changed. A protocol or product change
    // reloads the grid with conservar set, so the ticks survive.
    new EscuchaCatalogos(this,
                         {Catalogo::Vacas, Catalogo::Protocolos, Catalogo::Productos, Catalogo::Bacterias,
                          Catalogo::Enfermedades},
                         [this](unsigned cambios) {
                             using E = EscuchaCatalogos;
                             if (cambios & E::bit(Catalogo::Vacas)) cargarVacas();
                             if (cambios & (E::bit(Catalogo::Protocolos) | E::bit(Catalogo::Productos)))
                                 cargarProtocolos(true);
                             if (cambios & (E::bit(Catalogo::Bacterias) | E::bit(Catalogo::Enfermedades)))
                                 cultivo->cargarListas();
                         });
}

// The lost quarters of the cow itself, by its key: a culled cow's, or the one of two cows sharing
// a number that the case belongs to.
void TFModificaVacas::marcarPerdidos(qint64 rpid)
{
    // If the read fails, the pad is left as it was. If no cow has that key, all four quarters are
    // shown as not lost.
    std::optional<VacaEnRodeo> vaca;
    if (!Intentar(this, [&] { vaca = VacaPorId(Sesion::db(), rpid); })) return;
    pad->setPerdidos(vaca ? vaca->perdido : std::array<bool, 4>{false, false, false, false});
}

// The cow chosen stays chosen.
void TFModificaVacas::cargarVacas()
{
    QList<QPair<qint64, QString>> vacas;
    if (!Intentar(this, [&] {
            for (const VacaEnRodeo& v : VacasParaCorreccion(Sesion::db(), caso_))
                vacas.append({v.id, v.rp});
        }))
        return;
    // primera is taken before cargar fills the combo. Only on that first fill is the case's cow
    // selected by key; later reloads leave the selection to cargar.
    const bool primera = cmbRP->count() == 0;
    cmbRP->cargar(vacas, false);
    if (primera) cmbRP->setCurrentIndex(cmbRP->findData(caso_.rpid));
}

void TFModificaVacas::cargarProtocolos(bool conservar)
{
    QList<ProtocoloOfrecido> protocolos;
    // If the read fails, the grid keeps its current rows and ticks.
    if (!Intentar(this, [&] { protocolos = ProtocolosParaCorreccion(Sesion::db(), caso_); })) return;
    dbgProtocolo->cargar(protocolos, conservar);
    // A protocol that changed kind, or went away, changes the inputs offered.
    if (conservar) protocoloTildado();
}

void TFModificaVacas::recordarEleccion()
{
    // Skips while protocoloTildado is setting the inputs. Otherwise its own setters would be
    // stored as if the user had chosen them.
    if (ajustando_) return;
    // Only an open set is read, so the values of a covered set stay remembered.
    if (cultivo->cultivoAbierto()) {
        resultado_ = cultivo->resultado();
        bacteria_ = cultivo->bacteria();
    }
    if (cultivo->causaAbierta()) enfermedad_ = cultivo->enfermedad();
}

// The inputs follow the protocol that will be written, the first ticked row, and bring back what
// was chosen for them before.
void TFModificaVacas::protocoloTildado()
{
    const std::optional<ProtocoloOfrecido> elegido = dbgProtocolo->elegido();
    ajustando_ = true;
    if (!elegido) {
        // With nothing ticked, both input sets are closed.
        cultivo->segunProtocolo(false, false);
    } else {
        const bool mastitis = elegido->mastitis;
        cultivo->segunProtocolo(true, mastitis);
        if (mastitis) {
            cultivo->setResultado(resultado_);
            cultivo->setBacteria(bacteria_);
        } else {
            cultivo->setEnfermedad(enfermedad_);
        }
    }
    ajustando_ = false;
}

void TFModificaVacas::tildarProtocolo(qint64 protocolo, bool tildado)
{
    dbgProtocolo->tildarProtocolo(protocolo, tildado);
}

qint64 TFModificaVacas::nProtocolo() const
{
    const std::optional<ProtocoloOfrecido> elegido = dbgProtocolo->elegido();
    return elegido ? elegido->id : 0;
}

void TFModificaVacas::butAceptarClick()
{
    // Validates the Correccion built from the current widgets. On error the dialog stays open with
    // focus on the protocol grid.
    if (const std::optional<QString> error = ValidarCorreccion(correccion())) {
        Dialogs::Informacion(this, *error);
        dbgProtocolo->vista()->setFocus();
        return;
    }
    accept();
}

Correccion TFModificaVacas::correccion() const
{
    Correccion c;
    // The case key always comes from the case as loaded; nothing in the dialog can change it.
    c.mastitisId = caso_.mastitisId;
    c.fecha = dtpFecha->date();
    c.turno = TurnoOTarde(LetraTurno(rdManana, rdIntermedio, rdTarde));
    c.cuartos = pad->presionados();
    c.grado = grado->grado();
    c.avisos = {chk7dias->isChecked(), chk14dias->isChecked(), chk21dias->isChecked()};
    // A closed culture means Borrar. An open culture with a result means Fijar, with the result
    // and bacteria. An open culture with an empty result leaves c.cultivo as default-constructed.
    if (!cultivo->cultivoAbierto()) {
        c.cultivo = Correccion::Cultivo::Borrar;
    } else if (!cultivo->resultado().isEmpty()) {
        c.cultivo = Correccion::Cultivo::Fijar;
        c.resultadoCultivo = cultivo->resultado();
        c.bacteria = cultivo->bacteria();
    }
    // A closed cause sends 0 as the disease.
    c.enfermedad = cultivo->causaAbierta() ? cultivo->enfermedad() : QVariant(0);
    c.observaciones = edtNotas->text();
    c.rpid = cmbRP->currentData().toLongLong();
    c.protocolo = nProtocolo();
    return c;
}

bool EditarCaso(QWidget* padre, qint64 mastitisId)
{
    std::optional<FilaCasoDia> caso;
    // Returns false, and shows no dialog, when the read fails or no case has that key.
    if (!Intentar(padre, [&] { caso = LeerCaso(Sesion::db(), mastitisId); }) || !caso) return false;
    TFModificaVacas d(*caso, padre);
    if (Dialogs::Ejecutar(d) != QDialog::Accepted) return false;
    if (!Dialogs::Pregunta(padre, QStringLiteral("¿Confirma la modificación de datos?"))) return false;
    Correccion c = d.correccion();
    // The case as read travels with the edits into CorregirCaso.
    c.original = caso;
    bool cambiado = false;
    const bool escrito = Intentar(padre, [&] {
        try {
            CorregirCaso(Sesion::db(), Sesion::estado(), c);
        } catch (const CambioAjeno& e) {
            // Another PC changed the case: the list is read again, so the user sees it as it is now.
            cambiado = true;
            // The rethrow lets Intentar report the error, which makes escrito false. cambiado
            // still makes the function return true, so the caller reads the list again.
            throw;
        }
    });
    return escrito || cambiado;
}

} // namespace ubrenova::ui
