#include "schedule/ui/UInformeTratamientos.h"

#include "data/AvisoCambios.h"
#include "data/Estado.h"
#include "platform/Formato.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/SelectorFecha.h"
#include "platform/ui/Sesion.h"
#include "platform/ui/report/Plantillas.h"
#include "platform/ui/report/VistaPrevia.h"
#include "sala/ListaSala.h"
#include "schedule/ReglasTurno.h"
#include "schedule/ui/ImpresoTratamientos.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace ubrenova::ui {

namespace {
// How often a reload waits for a question or an open list to be done with.
constexpr int kReintentoAvisoMs = 500;

// Only until-discharge lines carry their case's link, and with it the "Alta" action.
bool tieneCaso(const QVariant& id)
{
    return !id.isNull() && id.toLongLong() != 0;
}

bool esAviso(const QVariant& detalle)
{
    return detalle.toString().startsWith(QStringLiteral("AVISO:"));
}
} // namespace

TFInformeTratamientos::TFInformeTratamientos(bool desdeCarga, QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Informe de Tratamientos"));
    setObjectName(QStringLiteral("FInformeTratamientos"));
    auto* capa = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout();
    arriba->addWidget(new QLabel(QStringLiteral("Fecha"), this));
    dtpFecha = new QDateEdit(QDate::currentDate(), this);
    dtpFecha->setCalendarPopup(true);
    PrepararSelectorFecha(dtpFecha);
    arriba->addWidget(dtpFecha);
    auto* grpTurno = new QGroupBox(QStringLiteral("Turno"), this);
    auto* lt = new QHBoxLayout(grpTurno);
    rdManana = new QRadioButton(QStringLiteral("Mañana"), grpTurno);
    rdIntermedio = new QRadioButton(QStringLiteral("Intermedio"), grpTurno);
    rdTarde = new QRadioButton(QStringLiteral("Tarde"), grpTurno);
    rdManana->setChecked(true);
    for (QRadioButton* r : {rdManana, rdIntermedio, rdTarde})
        lt->addWidget(r);
    arriba->addWidget(grpTurno);
    butAnterior = new QPushButton(QStringLiteral("< Turno anterior"), this);
    butSiguiente = new QPushButton(QStringLiteral("Turno siguiente >"), this);
    butAlta = new QPushButton(QStringLiteral("Alta"), this);
    butAlta->setEnabled(false);
    arriba->addWidget(butAnterior);
    arriba->addWidget(butSiguiente);
    arriba->addWidget(butAlta);
    auto* grpFiltros = new QGroupBox(QStringLiteral("Filtros"), this);
    // Two lines of filters keep the top row within a 1024-pixel screen.
    auto* lf = new QGridLayout(grpFiltros);
    lf->setVerticalSpacing(2);
    chkAplicar = new QCheckBox(QStringLiteral("Aplicar"), grpFiltros);
    chkAlta = new QCheckBox(QStringLiteral("Verificar alta"), grpFiltros);
    chkCET = new QCheckBox(QStringLiteral("Ocultar CET espera resultado"), grpFiltros);
    lf->addWidget(chkAplicar, 0, 0);
    lf->addWidget(chkAlta, 0, 1);
    lf->addWidget(chkCET, 1, 0, 1, 2);
    arriba->addWidget(grpFiltros);
    arriba->addStretch();
    capa->addLayout(arriba);

    vtInforme = new MemTable(ColumnasTratamientos(), this);
    dbgTratamientos = new DataGrid(this);
    dbgTratamientos->setTabla(vtInforme);
    // The instruction and the observations share what the short columns leave, so the discharge
    // day, culture, bacteria and disease stay on screen at 1024 pixels.
    dbgTratamientos->setColumnas(
        {ColumnaGrilla(QStringLiteral("RP"), QStringLiteral("RP"), 63),
         ColumnaLarga(QStringLiteral("Detalle"), QStringLiteral("Detalle"), 568),
         ColumnaLarga(QStringLiteral("Obs"), QStringLiteral("Observaciones"), 400),
         // Who ticked the application in the parlour, and when.
         ColumnaGrilla(QStringLiteral("Aplicado"), QStringLiteral("Aplicado"), 64),
         ColumnaGrilla(QStringLiteral("FechaAlta"), QStringLiteral("Alta"), 70),
         ColumnaGrilla(QStringLiteral("ResultadoCultivo"), QStringLiteral("Resultado cultivo"), 90),
         ColumnaGrilla(QStringLiteral("Bacteria"), QStringLiteral("Bacteria"), 90),
         ColumnaGrilla(QStringLiteral("Enfermedad"), QStringLiteral("Enfermedad"), 90)});
    dbgTratamientos->setFilasAlternas(palette().color(QPalette::Light), palette().color(QPalette::Base));
    dbgTratamientos->setFiltroVisible(true);
    capa->addWidget(dbgTratamientos, 1);
    auto* abajo = new QHBoxLayout();
    BitBtn1 = new QPushButton(QStringLiteral("Reporte"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Reporte completo"), this);
    butExporta = new QPushButton(QStringLiteral("Exportación"), this);
    for (QPushButton* b : {BitBtn1, BitBtn2, butExporta})
        abajo->addWidget(b);
    abajo->addStretch();
    capa->addLayout(abajo);

    // Any change of the date (typed, arrows, wheel, calendar) rebuilds the list: after a short pause
    // while the user is still typing or stepping, at once when the calendar closes or the picker is
    // left, and always before anything acts on the list.
    recalculo_ = new QTimer(this);
    recalculo_->setSingleShot(true);
    recalculo_->setInterval(300);
    connect(recalculo_, &QTimer::timeout, this, [this] { GenerarReporte(); });
    connect(dtpFecha, &QDateEdit::dateChanged, recalculo_, qOverload<>(&QTimer::start));
    connect(dtpFecha->calendarWidget(), &QCalendarWidget::clicked, this, [this] { ponerAlDia(); });
    connect(dtpFecha, &QDateEdit::editingFinished, this, [this] { ponerAlDia(); });
    // Every control acts on its value, however it changed (mouse, keyboard, assistive technology).
    for (QRadioButton* r : {rdManana, rdIntermedio, rdTarde})
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado && !fijando_) GenerarReporte();
        });
    connect(butAnterior, &QPushButton::clicked, this, &TFInformeTratamientos::butAnteriorClick);
    connect(butSiguiente, &QPushButton::clicked, this, &TFInformeTratamientos::butSiguienteClick);
    connect(chkAplicar, &QCheckBox::toggled, this, &TFInformeTratamientos::chkAplicarClick);
    connect(chkAlta, &QCheckBox::toggled, this, &TFInformeTratamientos::chkAltaClick);
    connect(chkCET, &QCheckBox::toggled, this, &TFInformeTratamientos::chkCETClick);
    connect(butAlta, &QPushButton::clicked, this, &TFInformeTratamientos::butAltaClick);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { reporte(false); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reporte(true); });
    connect(butExporta, &QPushButton::clicked, this, &TFInformeTratamientos::exportar);
    connect(dbgTratamientos, &DataGrid::filaCambiada, this, [this] { vtInformeAfterScroll(); });

    // Cases recorded, corrected or discharged on another PC show up in the list; never while a
    // question or a drop-down is open (the line a question is about must stay the line it acts
    // on), and a date change waiting computes the list anyway.
    avisoCasos_ = new QTimer(this);
    avisoCasos_->setSingleShot(true);
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        if (c == Catalogo::Casos) avisoCasos_->start(0);
    });
    connect(avisoCasos_, &QTimer::timeout, this, [this] {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            avisoCasos_->start(kReintentoAvisoMs);
        else if (!recalculo_->isActive())
            GenerarReporte();
    });

    // Showing: the farm's shift names, the intermediate shift only where it is milked.
    const Estado estado = Sesion::estado();
    rdManana->setText(estado.tm);
    rdIntermedio->setText(estado.ti);
    rdTarde->setText(estado.tt);
    rdIntermedio->setVisible(estado.prefTurnoIntermedio);
    if (!desdeCarga) GenerarReporte(); // today's list; the case-entry window sets its own
}

QString TFInformeTratamientos::turno() const
{
    if (rdManana->isChecked()) return QStringLiteral("M");
    if (rdIntermedio->isChecked()) return QStringLiteral("I");
    return QStringLiteral("T");
}

void TFInformeTratamientos::fijar(const QDate& fecha, const QString& t)
{
    const bool antes = fijando_;
    fijando_ = true;
    dtpFecha->setDate(fecha);
    rdManana->setChecked(t == QStringLiteral("M"));
    rdIntermedio->setChecked(t == QStringLiteral("I"));
    rdTarde->setChecked(t == QStringLiteral("T"));
    fijando_ = antes;
}

FiltrosInforme TFInformeTratamientos::filtros() const
{
    FiltrosInforme f;
    f.aplicar = chkAplicar->isChecked();
    f.verificarAlta = chkAlta->isChecked();
    f.ocultarCET = chkCET->isChecked();
    return f;
}

void TFInformeTratamientos::GenerarReporte()
{
    recalculo_->stop();
    const Marca antes = marcaActual();
    CursorEspera espera;
    Intentar(this, [&] {
        lineas_ =
            ubrenova::GenerarReporte(Sesion::db(), Sesion::estado(), dtpFecha->date(), turno(), filtros());
        aplicados_ = AplicadosDelTurno(Sesion::db(), dtpFecha->date(), turno());
    });
    mostrarLineas(antes);
}

void TFInformeTratamientos::AplicarFiltros()
{
    const Marca antes = marcaActual();
    ubrenova::AplicarFiltros(lineas_, filtros());
    mostrarLineas(antes);
}

bool TFInformeTratamientos::ponerAlDia()
{
    if (!recalculo_->isActive()) return false;
    GenerarReporte();
    return true;
}

TFInformeTratamientos::Marca TFInformeTratamientos::marcaActual() const
{
    const int f = dbgTratamientos->filaActual();
    if (f < 0) return {};
    return {vtInforme->valor(f, QStringLiteral("ProtocoloXMastitisID")),
            vtInforme->valor(f, QStringLiteral("MastitisID")),
            esAviso(vtInforme->valor(f, QStringLiteral("Detalle"))),
            vtInforme->valor(f, QStringLiteral("RP")).toString(), true};
}

// The recomputed list stays on the line the user was on: an until-discharge line by its link, any
// other by its case (a cow with two cases keeps the one chosen), else on a line of the same cow,
// else on its first line.
void TFInformeTratamientos::mostrarLineas(const Marca& antes)
{
    vtInforme->reemplazar(FilasTratamientos(lineas_, aplicados_));
    const QList<int> visibles = dbgTratamientos->filasVisibles();
    int fila = -1;
    if (antes.hay) {
        const auto mismaLinea = [&](int f) {
            const QVariant caso = vtInforme->valor(f, QStringLiteral("ProtocoloXMastitisID"));
            if (tieneCaso(antes.caso)) return tieneCaso(caso) && caso.toLongLong() == antes.caso.toLongLong();
            const QVariant mastitis = vtInforme->valor(f, QStringLiteral("MastitisID"));
            return !tieneCaso(caso) && tieneCaso(antes.mastitis) && tieneCaso(mastitis) &&
                   mastitis.toLongLong() == antes.mastitis.toLongLong() &&
                   esAviso(vtInforme->valor(f, QStringLiteral("Detalle"))) == antes.aviso;
        };
        const auto mismaVaca = [&](int f) {
            return vtInforme->valor(f, QStringLiteral("RP")).toString() == antes.rp;
        };
        for (const auto& igual :
             {std::function<bool(int)>(mismaLinea), std::function<bool(int)>(mismaVaca)}) {
            for (int f : visibles)
                if (igual(f)) {
                    fila = f;
                    break;
                }
            if (fila >= 0) break;
        }
    }
    if (fila < 0 && !visibles.isEmpty()) fila = visibles.first();
    dbgTratamientos->irAFila(fila);
    vtInformeAfterScroll();
}

void TFInformeTratamientos::vtInformeAfterScroll()
{
    const int f = dbgTratamientos->filaActual();
    butAlta->setEnabled(f >= 0 && tieneCaso(vtInforme->valor(f, QStringLiteral("ProtocoloXMastitisID"))));
}

void TFInformeTratamientos::butAnteriorClick()
{
    const DiaTurno anterior = TurnoAnterior(dtpFecha->date(), turno(), rdIntermedio->isVisibleTo(this));
    fijar(anterior.dia, anterior.turno);
    GenerarReporte();
}

void TFInformeTratamientos::butSiguienteClick()
{
    const DiaTurno siguiente = TurnoSiguiente(dtpFecha->date(), turno(), rdIntermedio->isVisibleTo(this));
    fijar(siguiente.dia, siguiente.turno);
    GenerarReporte();
}

// Checking one of "Aplicar" and "Verificar alta" alone narrows the list in place; anything that
// shows more lines (unchecking, or checking the second one) computes it again.
void TFInformeTratamientos::chkAplicarClick()
{
    ponerAlDia();
    if (chkAplicar->isChecked() && !chkAlta->isChecked())
        AplicarFiltros();
    else
        GenerarReporte();
}

void TFInformeTratamientos::chkAltaClick()
{
    ponerAlDia();
    if (chkAlta->isChecked() && !chkAplicar->isChecked())
        AplicarFiltros();
    else
        GenerarReporte();
}

void TFInformeTratamientos::chkCETClick()
{
    ponerAlDia();
    if (chkCET->isChecked())
        AplicarFiltros();
    else
        GenerarReporte();
}

void TFInformeTratamientos::butAltaClick()
{
    // A date change still waiting is applied first; when the chosen case is not on the new date's
    // list, nothing is discharged and the user is told to choose again on that list.
    const QVariant elegido = marcaActual().caso;
    if (ponerAlDia() && marcaActual().caso != elegido) {
        Dialogs::Informacion(this,
                             QStringLiteral("La lista cambió al %1: elija de nuevo la vaca a dar de alta.")
                                 .arg(TextoFecha(dtpFecha->date(), QStringLiteral("dd/mm/yyyy"))),
                             QStringLiteral("Atención"));
        return;
    }
    const int f = dbgTratamientos->filaActual();
    if (f < 0) return;
    const QVariant id = vtInforme->valor(f, QStringLiteral("ProtocoloXMastitisID"));
    if (!tieneCaso(id)) return;
    const QString rp = vtInforme->valor(f, QStringLiteral("RP")).toString();
    // A discharge the rules refuse (before its case, say) is refused before any question.
    std::optional<QString> motivo;
    if (!Intentar(this, [&] {
            motivo = MotivoParaNoDarAlta(Sesion::db(), id.toLongLong(), dtpFecha->date(), turno());
        }))
        return;
    if (motivo) {
        Dialogs::Advertencia(this, *motivo);
        return;
    }
    if (!ConfirmarSiNo(this, QStringLiteral("¿Confirma el alta del descarte de la vaca RP %1?").arg(rp)))
        return;
    // The list keeps its text until the next computation. The confirmed line shows any earlier
    // discharge in its "Alta" column, so the new one replaces that one, and only that one: a
    // discharge given meanwhile on another PC is reported, not overwritten.
    const QDate vista = vtInforme->valor(f, QStringLiteral("FechaAlta")).toDate();
    Intentar(this, [&] {
        RegistrarAltaManual(Sesion::db(), id.toLongLong(), dtpFecha->date(), turno(),
                            AltaPrevia::ReemplazarVista, vista);
    });
}

reporte::Plantilla TFInformeTratamientos::plantilla(bool completo) const
{
    return PlantillaTratamientos(completo);
}

void TFInformeTratamientos::reporte(bool completo)
{
    ponerAlDia();
    MostrarReporte(this, plantilla(completo),
                   {{kDatosTratamientos, {vtInforme, dbgTratamientos->filasVisibles()}}},
                   VariablesTratamientos(Sesion::estado(), dtpFecha->date(), turno()),
                   // The page remembered for each layout is its own: the landscape list is not
                   // squeezed onto the portrait sheet the other one was printed on.
                   completo ? QStringLiteral("Informe de Tratamientos completo")
                            : QStringLiteral("Informe de Tratamientos"));
    const QList<int> visibles = dbgTratamientos->filasVisibles();
    dbgTratamientos->irAFila(visibles.isEmpty() ? -1 : visibles.first());
}

void TFInformeTratamientos::exportar()
{
    ponerAlDia();
    ExportaExcel2(this, *dbgTratamientos, QStringLiteral("Informe tratamientos.xlsx"),
                  QStringLiteral("Informe de tratamientos"));
}

} // namespace ubrenova::ui
