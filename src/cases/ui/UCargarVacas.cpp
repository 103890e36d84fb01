/*
 * The case-entry window. Its "Carga" page collects one mastitis case (date, shift, RP, quarters,
 * protocol, grade, culture or cause, notes), and its "Datos" page lists the cases of the chosen
 * day and shift. RP text flows through seguirRP and cmbRPsCloseUp, which find the cow and show its
 * notes, latest test and lost quarters, kept in rpid_ (-1 for none). Aceptar builds a CasoNuevo,
 * validates, confirms and saves it, then clears the entry and reloads the day's list. Catalogue
 * notices collect in avisosPendientes_ and are applied only when no question or drop-down is open.
 */
#include "cases/ui/UCargarVacas.h"

#include "cases/ui/AjustesEntrada.h"
#include "cases/ui/ControlesCaso.h"
#include "cases/ui/EscuchaCatalogos.h"
#include "cases/ui/GrillaProtocolos.h"
#include "cases/ui/UModificaVacas.h"
#include "control/UltimoControl.h"
#include "data/Dominio.h"
#include "data/Estado.h"
#include "data/Region.h"
#include "data/TextoEspanol.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/SelectorFecha.h"
#include "platform/ui/Sesion.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ubrenova::ui {

namespace {

// How often a reload waits for a question or an open list to be done with.
constexpr int kReintentoAvisoMs = 500;

// A function-local static, so one callback serves every window of this kind. It stays empty until
// AlPedirInforme sets it, and while it is empty "Informe Tratamientos" does nothing.
std::function<void(const QDate&, const QString&)>& pedirInforme()
{
    static std::function<void(const QDate&, const QString&)> f;
    return f;
}

QGroupBox* grupo(const QString& titulo, QWidget* contenido, QWidget* padre)
{
    auto* g = new QGroupBox(titulo, padre);
    auto* l = new QVBoxLayout(g);
    l->addWidget(contenido);
    return g;
}

} // namespace

// This replaces the callback for every window of this class, open now or opened later.
void TFCargarVacas::AlPedirInforme(std::function<void(const QDate&, const QString&)> f)
{
    pedirInforme() = std::move(f);
}

TFCargarVacas::TFCargarVacas(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Cargar Vacas"));
    setObjectName(QStringLiteral("FCargarVacas"));
    auto* capa = new QVBoxLayout(this);
    pagVacas = new QTabWidget(this);
    auto* carga = new QWidget(pagVacas);
    auto* datos = new QWidget(pagVacas);
    pagVacas->addTab(carga, QStringLiteral("Carga"));
    pagVacas->addTab(datos, QStringLiteral("Datos"));
    pagVacas->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 200px; }"));
    capa->addWidget(pagVacas);
    construirCarga(carga);
    construirDatos(datos);

    // Opening: today, the farm's shift names, the look-up lists, the day's cases, the cows.
    const Estado estado = Sesion::estado();
    dtpFecha->setDate(QDate::currentDate());
    // aplicarFecha compares against this value, so a later signal carrying the same date does not
    // clear the entry.
    fechaAplicada_ = dtpFecha->date();
    lblFecha->setText(FechaCorta(dtpFecha->date()));
    rdManana->setText(estado.tm);
    rdIntermedio->setText(estado.ti);
    rdTarde->setText(estado.tt);
    rdIntermedio->setVisible(estado.prefTurnoIntermedio);
    cultivo->cargarListas();
    PreparaQueryMastitis();
    recargarProtocolos();
    cargarVacas();
    ordenarTab();
    cmbRPs->setFocus();
    // -1 means no listed cow matches the RP box; seguirRP, cuartoPresionado and butAgregarClick
    // all read it.
    rpid_ = -1;
    // What other windows (and, on a server, other PCs) change in the herd, the catalogues and the
    // day's cases shows up here at once.
    reintentoAviso_ = new QTimer(this);
    reintentoAviso_->setSingleShot(true);
    reintentoAviso_->setInterval(kReintentoAvisoMs);
    connect(reintentoAviso_, &QTimer::timeout, this, [this] { alAviso(0); });
    // Parented to the window and never guarded by Propio, so every listed catalogue, cases
    // included, reaches alAviso.
    new EscuchaCatalogos(this,
                         {Catalogo::Vacas, Catalogo::Protocolos, Catalogo::Productos, Catalogo::Bacterias,
                          Catalogo::Enfermedades, Catalogo::Casos, Catalogo::Estado},
                         [this](unsigned cambios) { alAviso(cambios); });
}

void TFCargarVacas::construirCarga(QWidget* pagina)
{
    auto* capa = new QVBoxLayout(pagina);
    auto* arriba = new QHBoxLayout();
    auto* columna1 = new QVBoxLayout();
    dtpFecha = new QDateEdit(pagina);
    dtpFecha->setCalendarPopup(true);
    PrepararSelectorFecha(dtpFecha);
    columna1->addWidget(grupo(QStringLiteral("Fecha"), dtpFecha, pagina));
    auto* turnos = new QWidget(pagina);
    auto* lt = new QVBoxLayout(turnos);
    rdManana = new QRadioButton(QStringLiteral("Mañana"), turnos);
    rdIntermedio = new QRadioButton(QStringLiteral("Intermedio"), turnos);
    rdTarde = new QRadioButton(QStringLiteral("Tarde"), turnos);
    rdManana->setChecked(true);
    for (QRadioButton* r : {rdManana, rdIntermedio, rdTarde})
        lt->addWidget(r);
    columna1->addWidget(grupo(QStringLiteral("Turno"), turnos, pagina));
    cmbRPs = new QComboBox(pagina);
    cmbRPs->setEditable(true);
    cmbRPs->setInsertPolicy(QComboBox::NoInsert);
    cmbRPs->setMaxVisibleItems(15);
    cmbRPs->setToolTip(QStringLiteral("Tipee el RP o pulse la flecha para seleccionar"));
    // The RP typed here can be at most 20 characters long.
    cmbRPs->lineEdit()->setMaxLength(20);
    cmbRPs->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cmbRPs->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // A click elsewhere while the suggestions are open closes them and also acts where it lands.
    cmbRPs->completer()->popup()->installEventFilter(this);
    columna1->addWidget(grupo(QStringLiteral("RP"), cmbRPs, pagina));
    lblUltimoControl = new QLabel(pagina);
    lblUltimoControl->setObjectName(QStringLiteral("lblUltimoControl"));
    columna1->addWidget(lblUltimoControl);
    columna1->addStretch();
    arriba->addLayout(columna1);

    pad = new PadUbre(pagina);
    arriba->addWidget(grupo(QStringLiteral("Cuarto"), pad, pagina));
    memNotasRP = new QPlainTextEdit(pagina);
    memNotasRP->setReadOnly(true);
    // Clicking still selects text so it can be copied.
    memNotasRP->setFocusPolicy(Qt::ClickFocus); // read, not typed into: not a stop of the Tab order
    arriba->addWidget(grupo(QStringLiteral("Notas"), memNotasRP, pagina), 1);
    auto* columna3 = new QVBoxLayout();
    cultivo = new CultivoYCausa(pagina);
    columna3->addWidget(cultivo);
    grpAviso = new QGroupBox(QStringLiteral("Dar aviso"), pagina);
    auto* la = new QHBoxLayout(grpAviso);
    chk7dias = new QCheckBox(QStringLiteral("7 dias"), grpAviso);
    chk14dias = new QCheckBox(QStringLiteral("14 dias"), grpAviso);
    chk21dias = new QCheckBox(QStringLiteral("21 dias"), grpAviso);
    for (QCheckBox* c : {chk7dias, chk14dias, chk21dias})
        la->addWidget(c);
    grpAviso->hide(); // part of the form, never shown
    columna3->addWidget(grpAviso);
    butSalir = new QPushButton(QStringLiteral("Salir"), pagina);
    auto* ls = new QHBoxLayout();
    ls->addStretch();
    ls->addWidget(butSalir);
    columna3->addLayout(ls);
    arriba->addLayout(columna3);
    capa->addLayout(arriba, 1);

    bloqueInferior_ = new QWidget(pagina);
    auto* abajo = new QHBoxLayout(bloqueInferior_);
    abajo->setContentsMargins(0, 0, 0, 0);
    // Mastitis protocols on cream, the others on green with white text.
    GrillaProtocolos::Aspecto aspecto;
    aspecto.anchoNombre = 376;
    aspecto.anchoMastitis = 49;
    aspecto.otros.fondo = QColor(0, 128, 0);
    aspecto.otros.texto = QColor(Qt::white);
    dbgProtocolo = new GrillaProtocolos(aspecto, bloqueInferior_);
    abajo->addWidget(dbgProtocolo, 1);
    auto* derecha = new QVBoxLayout();
    grado = new GradoMastitis(false, bloqueInferior_);
    derecha->addWidget(grupo(QStringLiteral("Mastitis grado"), grado, bloqueInferior_));
    auto* observaciones = new QHBoxLayout();
    observaciones->addWidget(new QLabel(QStringLiteral("Observaciones"), bloqueInferior_));
    edtNotas = new QLineEdit(bloqueInferior_);
    edtNotas->setMaxLength(255);
    observaciones->addWidget(edtNotas, 1);
    derecha->addLayout(observaciones);
    auto* botones = new QHBoxLayout();
    butAgregar = new QPushButton(QStringLiteral("Aceptar"), bloqueInferior_);
    butTratamientos = new QPushButton(QStringLiteral("Informe Tratamientos"), bloqueInferior_);
    // Enter on a focused button presses it, as in a dialog.
    for (QPushButton* b : {butAgregar, butTratamientos, butSalir})
        b->setAutoDefault(true);
    botones->addWidget(butAgregar);
    botones->addWidget(butTratamientos);
    derecha->addLayout(botones);
    abajo->addLayout(derecha);
    capa->addWidget(bloqueInferior_);
    // The starting height; FormResize changes it whenever the window is maximised or restored.
    bloqueInferior_->setFixedHeight(170);

    // textEdited fires only on the user's own typing, not on setEditText. bTeclas_ therefore tells
    // a typed RP from a picked one, and editingFinished looks the RP up only after typing.
    connect(cmbRPs->lineEdit(), &QLineEdit::textEdited, this, [this] { bTeclas_ = true; });
    // This fires on every text change, including those made by code, so the notes and lost
    // quarters follow whatever the box holds.
    connect(cmbRPs, &QComboBox::editTextChanged, this, [this] { seguirRP(false); });
    connect(cmbRPs, &QComboBox::activated, this, [this] { cmbRPsCloseUp(); });
    connect(cmbRPs->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (bTeclas_) cmbRPsCloseUp();
    });
    // A new day is applied as soon as the picker shows it, whether typed, stepped or picked, so
    // that the entry is never cleared later by an unrelated click.
    connect(dtpFecha, &QDateEdit::dateChanged, this, [this](const QDate& d) { aplicarFecha(d); });
    // A repeat with the date already applied does nothing, thanks to fechaAplicada_.
    connect(dtpFecha, &QDateEdit::editingFinished, this, [this] { aplicarFecha(dtpFecha->date()); });
    connect(dtpFecha->calendarWidget(), &QCalendarWidget::clicked, this,
            [this](const QDate& d) { cambiarFecha(d); });
    for (QRadioButton* r : {rdManana, rdIntermedio, rdTarde})
        connect(r, &QRadioButton::clicked, this, [this] { PreparaQueryMastitis(); });
    connect(pad, &PadUbre::cuartoCambiado, this, &TFCargarVacas::cuartoPresionado);
    connect(dbgProtocolo, &DataGrid::tildeCambiado, this, &TFCargarVacas::protocoloTildado);
    connect(butAgregar, &QPushButton::clicked, this, &TFCargarVacas::butAgregarClick);
    // Enter in "Observaciones" presses "Aceptar", the entry's default button.
    butAgregar->setDefault(true);
    // Enter in "Observaciones" is forwarded as a click on "Aceptar".
    connect(edtNotas, &QLineEdit::returnPressed, butAgregar, &QPushButton::click);
    connect(butTratamientos, &QPushButton::clicked, this, &TFCargarVacas::butTratamientosClick);
    connect(butSalir, &QPushButton::clicked, this, &QWidget::close);
}

void TFCargarVacas::construirDatos(QWidget* pagina)
{
    auto* capa = new QVBoxLayout(pagina);
    auto* barra = new QHBoxLayout();
    ButModificar = new QPushButton(QStringLiteral("Modificar"), pagina);
    butEliminar = new QPushButton(QStringLiteral("Eliminar"), pagina);
    barra->addWidget(ButModificar);
    barra->addWidget(butEliminar);
    auto* etiqueta = new QLabel(QStringLiteral("Fecha:"), pagina);
    QFont f = etiqueta->font();
    f.setBold(true);
    etiqueta->setFont(f);
    lblFecha = new QLabel(pagina);
    lblFecha->setFont(f);
    barra->addSpacing(20);
    barra->addWidget(etiqueta);
    barra->addWidget(lblFecha);
    barra->addStretch();
    capa->addLayout(barra);
    // The column order must match the order in which PreparaQueryMastitis builds each row, because
    // rows are stored by position.
    casos_ = new MemTable({{QStringLiteral("MastitisID"), QMetaType::LongLong},
                           {QStringLiteral("MastitisFecha"), QMetaType::QDate},
                           {QStringLiteral("MastitisTurno"), QMetaType::QString},
                           {QStringLiteral("RPRP"), QMetaType::QString},
                           {QStringLiteral("ProtocoloNombre"), QMetaType::QString},
                           {QStringLiteral("ProtocoloMastitis"), QMetaType::Bool},
                           {QStringLiteral("MastitisCuartoDI"), QMetaType::Bool},
                           {QStringLiteral("MastitisCuartoDD"), QMetaType::Bool},
                           {QStringLiteral("MastitisCuartoTI"), QMetaType::Bool},
                           {QStringLiteral("MastitisCuartoTD"), QMetaType::Bool},
                           {QStringLiteral("MastitisGrado"), QMetaType::Int},
                           {QStringLiteral("CAviso7"), QMetaType::Bool},
                           {QStringLiteral("CAviso14"), QMetaType::Bool},
                           {QStringLiteral("CAviso21"), QMetaType::Bool},
                           {QStringLiteral("MastitisResultadoCultivo"), QMetaType::QString},
                           {QStringLiteral("BacteriaNombre"), QMetaType::QString},
                           {QStringLiteral("EnfermedadNombre"), QMetaType::QString},
                           {QStringLiteral("MastitisObservaciones"), QMetaType::QString}},
                          this);
    dbgTurno = new DataGrid(pagina);
    dbgTurno->setTabla(casos_);
    const auto centrada = [](const QString& campo, const QString& titulo, int ancho, bool casilla = false,
                             const QString& banda = QString()) {
        ColumnaGrilla c(campo, titulo, ancho);
        c.alineacion = Qt::AlignCenter;
        c.casilla = casilla;
        c.banda = banda;
        return c;
    };
    QList<ColumnaGrilla> columnas = {
        ColumnaGrilla(QStringLiteral("MastitisFecha"), QStringLiteral("Fecha"), 70),
        centrada(QStringLiteral("MastitisTurno"), QStringLiteral("Turno"), 41),
        ColumnaGrilla(QStringLiteral("RPRP"), QStringLiteral("RP"), 92),
        ColumnaGrilla(QStringLiteral("ProtocoloNombre"), QStringLiteral("Protocolo"), 195),
        centrada(QStringLiteral("ProtocoloMastitis"), QStringLiteral("Mastitis"), 48, true)};
    for (const QString& q : kCuartos)
        columnas << centrada(QStringLiteral("MastitisCuarto") + q, q, 40, true, QStringLiteral("Cuarto"));
    columnas << centrada(QStringLiteral("MastitisGrado"), QStringLiteral("Grado"), 43);
    for (const char* a : {"7", "14", "21"}) {
        ColumnaGrilla c = centrada(QStringLiteral("CAviso") + QString::fromLatin1(a), QString::fromLatin1(a),
                                   30, true, QStringLiteral("Avisos"));
        // The three warning columns are computed and hidden.
        c.calculada = true;
        c.visible = false;
        columnas << c;
    }
    // Wide enough for a whole bacterium's name ("Streptococcus agalactiae"); the grid scrolls
    // sideways on a narrow screen rather than cutting the short columns.
    columnas << ColumnaGrilla(QStringLiteral("MastitisResultadoCultivo"), QStringLiteral("Resultado cultivo"))
             << ColumnaGrilla(QStringLiteral("BacteriaNombre"), QStringLiteral("Bacteria"), 180)
             << ColumnaGrilla(QStringLiteral("EnfermedadNombre"), QStringLiteral("Enfermedad"), 100)
             << ColumnaGrilla(QStringLiteral("MastitisObservaciones"), QStringLiteral("Observaciones"), 245);
    dbgTurno->setColumnas(columnas);
    // Alternate rows get a light blue and the palette's base colour.
    dbgTurno->setFilasAlternas(QColor(240, 240, 255), palette().color(QPalette::Base));
    capa->addWidget(dbgTurno);
    connect(ButModificar, &QPushButton::clicked, this, &TFCargarVacas::ButModificarClick);
    connect(dbgTurno, &DataGrid::dobleClic, this, [this] { ButModificarClick(); }); // as "Modificar"
    connect(butEliminar, &QPushButton::clicked, this, &TFCargarVacas::butEliminarClick);
}

void TFCargarVacas::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Protocols edited in another window meanwhile show up when this one is activated again.
    if (!conectadaActivacion_)
        if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // Connected only once, on the first show inside an MDI subwindow. The event filter on
            // that frame feeds eventFilter its resizes and state changes.
            connect(marco, &QMdiSubWindow::aboutToActivate, this, [this] { recargarProtocolos(); });
            marco->installEventFilter(this);
            conectadaActivacion_ = true;
        }
    FormResize();
    if (!encajada_) {
        encajada_ = true;
        // Run once, later from the event loop, after the show has been handled and the frame has
        // its size.
        QTimer::singleShot(0, this, [this] { encajarEnArea(); });
    }
}

// Opened at its own size, the window stays inside the main window's area: never wider or taller
// than it, never partly out of sight.
void TFCargarVacas::encajarEnArea()
{
    auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!marco || !marco->mdiArea() || marco->isMaximized() || marco->isMinimized()) return;
    const QSize area = marco->mdiArea()->viewport()->size();
    // For an area of 800×600 and a frame of 1000×500 at x 300, the size becomes 800×500 (raised to
    // the minimum size hint if needed). x is then bound to 0–0, which gives 0, and y to 0–100.
    const QSize tam = marco->size().boundedTo(area).expandedTo(marco->minimumSizeHint());
    marco->resize(tam);
    marco->move(qBound(0, marco->x(), qMax(0, area.width() - tam.width())),
                qBound(0, marco->y(), qMax(0, area.height() - tam.height())));
}

void TFCargarVacas::ordenarTab()
{
    // Only these widgets, in this order, make up the Tab order. The notes box is absent on
    // purpose, because its focus policy is click-only.
    OrdenTab({dtpFecha,
              rdManana,
              rdIntermedio,
              rdTarde,
              cmbRPs,
              pad->boton(0),
              pad->boton(1),
              pad->boton(2),
              pad->boton(3),
              dbgProtocolo->vista(),
              grado->caja(1),
              grado->caja(2),
              grado->caja(3),
              cultivo->radios[0],
              cultivo->radios[1],
              cultivo->radios[2],
              cultivo->radios[3],
              cultivo->cmbBacteria,
              cultivo->cmbEnfermedad,
              edtNotas,
              butAgregar,
              butTratamientos,
              butSalir});
}

bool TFCargarVacas::eventFilter(QObject* o, QEvent* e)
{
    // Only presses on the RP suggestion list are redirected; the returned value decides whether
    // the list itself sees the press.
    if (e->type() == QEvent::MouseButtonPress && cmbRPs->completer() && o == cmbRPs->completer()->popup())
        return clicFueraDeSugerencias(static_cast<QMouseEvent*>(e));
    // Deferred until the frame's new size or state has taken effect, so FormResize reads the final
    // height.
    if (o == parentWidget() && (e->type() == QEvent::WindowStateChange || e->type() == QEvent::Resize))
        QTimer::singleShot(0, this, [this] { FormResize(); });
    // Restored from maximised (it may have opened maximised, beside a maximised window), it comes
    // back inside the area, not at a size or place it never had room for.
    if (o == parentWidget() && e->type() == QEvent::WindowStateChange)
        QTimer::singleShot(0, this, [this] { encajarEnArea(); });
    // Every other event passes through unchanged.
    return QWidget::eventFilter(o, e);
}

// The press that closes the RP's suggestion list is handed to the control under it (a quarter, a
// protocol), so that a user who types an RP and clicks "D I" gets "D I" pressed.
bool TFCargarVacas::clicFueraDeSugerencias(QMouseEvent* e)
{
    QAbstractItemView* lista = cmbRPs->completer()->popup();
    const QPoint global = e->globalPosition().toPoint();
    // Returning false lets the completer handle a press inside its own list as a choice.
    if (lista->rect().contains(lista->mapFromGlobal(global))) return false; // a suggestion chosen
    lista->hide();
    QWidget* destino = QApplication::widgetAt(global);
    // A press outside this window, or on a disabled control, only closes the list.
    if (!destino || destino->window() != window() || !destino->isEnabled()) return true;
    // The copy carries the press position mapped into the target widget, so the control under the
    // pointer reacts as to a direct click.
    QMouseEvent copia(QEvent::MouseButtonPress, destino->mapFromGlobal(e->globalPosition()),
                      e->scenePosition(), e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QCoreApplication::sendEvent(destino, &copia);
    return true;
}

void TFCargarVacas::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FormResize();
}

// Maximised, the protocol list and what goes with it take a third of the page; otherwise 170;
// never less than its buttons need.
void TFCargarVacas::FormResize()
{
    const QWidget* marco = parentWidget();
    const bool maximizada = marco ? marco->isMaximized() : isMaximized();
    // The height is rounded to the nearest pixel: a 610-high page gives 203.3 + 0.5, which becomes
    // 203.
    const int alto = maximizada ? static_cast<int>(pagVacas->currentWidget()->height() / 3.0 + 0.5) : 170;
    // The block never gets shorter than its layout's minimum, so the buttons keep their room.
    bloqueInferior_->setFixedHeight(qMax(alto, bloqueInferior_->layout()->minimumSize().height()));
}

QString TFCargarVacas::turno() const
{
    // The letter of the shift that is checked, as LetraTurno derives it from the three radios.
    return LetraTurno(rdManana, rdIntermedio, rdTarde);
}

// The cows of the herd, keeping what the RP box holds.
void TFCargarVacas::cargarVacas()
{
    const QString texto = cmbRPs->currentText();
    const int cursor = cmbRPs->lineEdit()->cursorPosition();
    // Signals are blocked so that clearing and refilling do not run seguirRP on every change. The
    // text and cursor are then put back, so a reload in the middle of typing goes unnoticed.
    const QSignalBlocker quieta(cmbRPs);
    cmbRPs->clear();
    // Each item holds the RP as text and the cow id as data. If the query fails, the list stays
    // empty but the text is still restored.
    Intentar(this, [&] {
        for (const VacaEnRodeo& v : VacasEnRodeo(Sesion::db()))
            cmbRPs->addItem(v.rp, v.id);
    });
    // No item is selected, so the box holds only the restored text.
    cmbRPs->setCurrentIndex(-1);
    cmbRPs->setEditText(texto);
    cmbRPs->lineEdit()->setCursorPosition(cursor);
}

void TFCargarVacas::recargarProtocolos(bool conservar)
{
    QList<ProtocoloOfrecido> protocolos;
    // If the query fails, the grid and its ticks are left as they were.
    if (!Intentar(this, [&] { protocolos = ProtocolosVisibles(Sesion::db()); })) return;
    if (dbgProtocolo->cargar(protocolos, conservar)) return;
    // When no tick survives the reload, culture and cause are closed, since no protocol is chosen.
    cultivo->segunProtocolo(false, false);
}

// Nothing is reloaded under an open question or drop-down: the case a question is about (the one to
// delete, to correct) must stay the one the list points at when it is answered.
void TFCargarVacas::alAviso(unsigned cambios)
{
    // Bits from new notices are added to the ones still waiting; the timer calls this with 0 to
    // retry only what is pending.
    avisosPendientes_ |= cambios;
    if (!avisosPendientes_) return;
    // A modal dialog, or an open popup such as the RP suggestions, postpones the whole batch.
    // Example: a herd notice comes in during a question, then a protocol notice; both are applied
    // together once the question is answered.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        reintentoAviso_->start();
        return;
    }
    const unsigned pendientes = avisosPendientes_;
    avisosPendientes_ = 0;
    recargarCatalogos(pendientes);
}

void TFCargarVacas::recargarCatalogos(unsigned cambios)
{
    using E = EscuchaCatalogos;
    if (cambios & E::bit(Catalogo::Vacas)) {
        cargarVacas();
        // releer is true, so the cow's notes and lost quarters are re-read even when the box still
        // names the same cow.
        seguirRP(true);
    }
    // A product change reloads the protocols as well, keeping their ticks.
    if (cambios & (E::bit(Catalogo::Protocolos) | E::bit(Catalogo::Productos))) recargarProtocolos(true);
    if (cambios & (E::bit(Catalogo::Bacterias) | E::bit(Catalogo::Enfermedades))) cultivo->cargarListas();
    if (cambios & E::bit(Catalogo::Estado)) aplicarTurnos();
    PreparaQueryMastitis(); // the day's cases show the names of all of them, and may have changed
}

// The shifts as "Preferencias" has them now. A shift switched off while chosen is not kept: the
// user chooses again instead of recording on a shift the farm no longer milks.
void TFCargarVacas::aplicarTurnos()
{
    Estado estado;
    if (!Intentar(this, [&] { estado = Sesion::estado(); })) return;
    rdManana->setText(estado.tm);
    rdIntermedio->setText(estado.ti);
    rdTarde->setText(estado.tt);
    rdIntermedio->setVisible(estado.prefTurnoIntermedio);
    if (!estado.prefTurnoIntermedio && rdIntermedio->isChecked()) {
        // An auto-exclusive radio that is checked cannot be unchecked directly, so exclusivity is
        // dropped for that one step. Afterwards no shift is chosen.
        rdIntermedio->setAutoExclusive(false);
        rdIntermedio->setChecked(false);
        rdIntermedio->setAutoExclusive(true);
    }
}

void TFCargarVacas::PreparaQueryMastitis()
{
    QList<QVariantList> filas;
    Intentar(this, [&] {
        // The day's cases for the date and for the shift after TurnoOTarde. Values are appended in
        // casos_'s column order.
        for (const FilaCasoDia& c : CasosDelTurno(Sesion::db(), dtpFecha->date(), TurnoOTarde(turno())))
            filas.append({c.mastitisId, c.fecha, c.turno, c.rp, c.protocolo, c.protocoloMastitis,
                          c.cuartos[0], c.cuartos[1], c.cuartos[2], c.cuartos[3], c.grado, c.avisos[0],
                          c.avisos[1], c.avisos[2], c.resultadoCultivo, c.bacteria, c.enfermedad,
                          c.observaciones});
    });
    const int actual = dbgTurno->filaActual();
    // The current case is remembered by MastitisID, because row numbers change when the rows are
    // replaced.
    const QVariant id = actual >= 0 ? casos_->valor(actual, QStringLiteral("MastitisID")) : QVariant();
    casos_->reemplazar(filas);
    int fila = id.isValid() ? casos_->localizar(QStringLiteral("MastitisID"), id) : -1;
    // If the case is gone, the cursor goes to the first visible row when the table has any,
    // otherwise to -1.
    if (fila < 0 && casos_->filas()) fila = dbgTurno->filasVisibles().first();
    dbgTurno->irAFila(fila);
}

void TFCargarVacas::cambiarFecha(const QDate& fecha)
{
    // setDate raises dateChanged, which already applies the date; the aplicarFecha call that
    // follows is then a no-op thanks to fechaAplicada_.
    if (dtpFecha->date() != fecha) dtpFecha->setDate(fecha);
    aplicarFecha(fecha);
    cmbRPs->setFocus();
}

void TFCargarVacas::aplicarFecha(const QDate& fecha)
{
    // The same date changes nothing. A new date clears the half-typed entry and reloads the day's
    // list.
    if (fecha == fechaAplicada_) return;
    fechaAplicada_ = fecha;
    LimpiarDatos();
    lblFecha->setText(FechaCorta(fecha));
    PreparaQueryMastitis();
}

// Notas and the "X" marks always belong to the RP in the box: the listed cow it names, or none.
void TFCargarVacas::seguirRP(bool releer)
{
    const QString texto = cmbRPs->currentText().trimmed();
    // Quarters marked for one RP are not carried to another typed over it.
    if (!rpDeMarcas_.isEmpty() && !MismoTexto(texto, rpDeMarcas_)) {
        rpDeMarcas_.clear();
        pad->soltarTodos();
    }
    std::optional<VacaEnRodeo> vaca;
    // If the look-up fails, the previous cow's details stay on screen. An empty box gives no cow,
    // so id becomes -1.
    if (!texto.isEmpty() && !Intentar(this, [&] { vaca = BuscarVacaEnRodeo(Sesion::db(), texto); })) return;
    const qint64 id = vaca ? vaca->id : -1;
    if (id == rpid_ && !releer) return; // the same cow: its quarter history lines stay
    rpid_ = id;
    memNotasRP->setPlainText(vaca ? NotasDeVaca(*vaca).join(QLatin1Char('\n')) : QString());
    mostrarUltimoControl();
    pad->setPerdidos(vaca ? vaca->perdido : std::array<bool, 4>{false, false, false, false});
    // Quarters the cow has lost are released even if they were pressed before the cow was known.
    pad->soltarPerdidos(); // pressed before the cow was known
}

void TFCargarVacas::mostrarUltimoControl()
{
    // Zero or -1 means no cow, so the label is cleared.
    if (rpid_ <= 0) {
        lblUltimoControl->clear();
        return;
    }
    QHash<qint64, UltimoControl> ultimo;
    if (!Intentar(this, [&] { ultimo = UltimosControles(Sesion::db(), rpid_); })) return;
    const auto u = ultimo.constFind(rpid_);
    // RCS uses the locale's number format and shows "-" when the test has no RCS.
    lblUltimoControl->setText(u == ultimo.cend()
                                  ? QStringLiteral("Sin control lechero")
                                  : QStringLiteral("Último control %1: RCS %2")
                                        .arg(u->fecha.toString(QStringLiteral("dd/MM/yyyy")),
                                             u->rcs ? QLocale().toString(*u->rcs) : QStringLiteral("-")));
}

void TFCargarVacas::cmbRPsCloseUp()
{
    // Everything tied to the previous cow is cleared first, so an RP that is not found leaves
    // nothing behind.
    memNotasRP->clear();
    lblUltimoControl->clear();
    pad->setPerdidos({false, false, false, false});
    cultivo->limpiar();
    // Typed: the listed RP equal to the text, letter case ignored (as the look-up of the save does);
    // picked: the item chosen.
    QString rp;
    if (bTeclas_) {
        const QString texto = cmbRPs->currentText().trimmed();
        for (int i = 0; i < cmbRPs->count(); ++i)
            if (MismoTexto(cmbRPs->itemText(i), texto)) {
                rp = cmbRPs->itemText(i);
                break;
            }
    } else if (cmbRPs->currentIndex() >= 0) {
        rp = cmbRPs->itemText(cmbRPs->currentIndex());
    }
    // Reset here so that a later editingFinished without typing does not repeat the look-up.
    bTeclas_ = false;
    if (rp.isEmpty()) return;
    std::optional<VacaEnRodeo> vaca;
    if (!Intentar(this, [&] { vaca = BuscarVacaEnRodeo(Sesion::db(), rp); })) return;
    if (!vaca) {
        rpid_ = -1;
        return;
    }
    // rpid_ is set before the text, so the seguirRP run that setEditText triggers finds the same
    // cow and stops early, keeping the notes set next.
    rpid_ = vaca->id;
    // The box shows the RP spelled as in the list.
    cmbRPs->setEditText(vaca->rp);
    memNotasRP->setPlainText(NotasDeVaca(*vaca).join(QLatin1Char('\n')));
    mostrarUltimoControl();
    // Quarters pressed before stay pressed, but for a quarter the cow has lost.
    pad->setPerdidos(vaca->perdido);
    pad->soltarPerdidos();
    // Quarters pressed before the RP was chosen become this cow's marks.
    if (rpDeMarcas_.isEmpty() && std::ranges::any_of(pad->presionados(), [](bool b) { return b; }))
        rpDeMarcas_ = vaca->rp;
}

void TFCargarVacas::cuartoPresionado(int cuarto, bool presionado)
{
    // The first press records which RP the marks belong to, so seguirRP can release them when
    // another RP is typed over it.
    if (presionado && rpDeMarcas_.isEmpty()) rpDeMarcas_ = cmbRPs->currentText().trimmed();
    // Releases, an empty box and an unknown cow add no lines.
    if (!presionado || cmbRPs->currentText().trimmed().isEmpty() || rpid_ == -1) return;
    QStringList lineas;
    if (!Intentar(this, [&] {
            lineas = ChequeoCuarto(Sesion::db(), Sesion::estado(), rpid_, dtpFecha->date(),
                                   TurnoOTarde(turno()), cuarto);
        }))
        return;
    // Lines are appended, so each press of a quarter adds its check lines below the cow's notes.
    for (const QString& l : lineas)
        memNotasRP->appendPlainText(l);
}

// The case records the first ticked row: its name goes to "Observaciones" and its kind opens the
// culture or the cause, whichever row was ticked last.
void TFCargarVacas::protocoloTildado(int)
{
    const std::optional<ProtocoloOfrecido> elegido = dbgProtocolo->elegido();
    // 0 stands for no ticked protocol. Example: with A ticked, ticking B lower in the list leaves
    // A first, so nothing changes.
    const qint64 id = elegido ? elegido->id : 0;
    if (id == elegidoId_) return;
    elegidoId_ = id;
    if (elegido) {
        // This overwrites whatever was typed in "Observaciones" with the chosen protocol's stored
        // name.
        edtNotas->setText(elegido->nombreGuardado);
        edtNotas->setCursorPosition(0); // a long name shows its start
    }
    cultivo->segunProtocolo(elegido.has_value(), elegido && elegido->mastitis);
}

void TFCargarVacas::tildarProtocolo(qint64 protocolo, bool tildado)
{
    dbgProtocolo->tildarProtocolo(protocolo, tildado);
}

void TFCargarVacas::butAgregarClick()
{
    CasoNuevo c;
    c.rp = cmbRPs->currentText();
    c.fecha = dtpFecha->date();
    c.turno = turno();
    c.cuartos = pad->presionados();
    c.grado = grado->grado();
    c.avisos = {chk7dias->isChecked(), chk14dias->isChecked(), chk21dias->isChecked()};
    c.observaciones = edtNotas->text();
    const std::optional<ProtocoloOfrecido> elegido = dbgProtocolo->elegido();
    if (elegido) {
        c.protocolo = elegido->id;
        c.protocoloMastitis = elegido->mastitis;
    }
    if (cultivo->cultivoAbierto()) {
        // An empty culture result is left unset.
        if (!cultivo->resultado().isEmpty()) c.resultadoCultivo = cultivo->resultado();
        c.bacteria = cultivo->bacteria();
    }
    if (cultivo->causaAbierta()) c.enfermedad = cultivo->enfermedad();
    // The cow the screen showed when Aceptar was pressed, or -1 when none was shown.
    c.vacaVista = rpid_;

    std::optional<ErrorCaso> error;
    // Read once and reused by GuardarCaso, so validation and saving see the same settings.
    Estado estado;
    if (!Intentar(this, [&] {
            estado = Sesion::estado();
            error = ValidarCaso(Sesion::db(), estado, c);
        }))
        return;
    if (error) {
        Dialogs::Informacion(this, error->mensaje);
        // Focus goes to the field the error names; otherwise, for a quarter error, to the first
        // quarter the cow has not lost.
        if (error->campo == ErrorCaso::Campo::RP)
            cmbRPs->setFocus();
        else if (error->campo == ErrorCaso::Campo::Protocolo)
            dbgProtocolo->vista()->setFocus();
        else
            for (int i = 0; i < 4; ++i)
                if (!pad->perdido(i)) {
                    pad->boton(i)->setFocus();
                    break;
                }
        return;
    }
    dbgProtocolo->irAFila(dbgProtocolo->filasTildadas().first()); // the protocol saved
    if (c.fecha > QDate::currentDate() &&
        !Dialogs::Pregunta(this,
                           QStringLiteral("La fecha del caso es posterior a hoy (%1). ¿Desea registrarlo con "
                                          "esa fecha?")
                               .arg(FechaCorta(c.fecha)),
                           QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true)) {
        dtpFecha->setFocus();
        return;
    }
    QString confirmacion = QStringLiteral("¿Confirma los datos ingresados?");
    // With three rows ticked, the question starts by saying that 3 protocols are ticked and only
    // the first one's name will be recorded.
    if (const int tildados = int(dbgProtocolo->filasTildadas().size()); tildados > 1)
        confirmacion = QStringLiteral("Hay %1 protocolos tildados: se registrará sólo \"%2\", el primero de "
                                      "la lista.\n")
                           .arg(tildados)
                           .arg(elegido->nombre) +
                       confirmacion;
    if (!Dialogs::Pregunta(this, confirmacion)) return;
    CasoGuardado g;
    if (!Intentar(this, [&] { g = GuardarCaso(Sesion::db(), estado, c); })) {
        // Another PC may have written for this RP meanwhile: the notes follow the cow as it is now;
        // what the user typed stays.
        seguirRP(true);
        return;
    }
    // For a new cow, the RP is inserted before the first item that sorts after it, so the list
    // keeps its order without a reload. Items 10, 12 and 15 with a new 13 give i = 2, before 15.
    if (g.vacaNueva) {
        rpid_ = g.rpid;
        // In its place in the list's Spanish order.
        const QString rp = c.rp.trimmed();
        int i = 0;
        while (i < cmbRPs->count() && CompararTexto(cmbRPs->itemText(i), rp) <= 0)
            ++i;
        cmbRPs->insertItem(i, rp, g.rpid);
    }
    // Date and shift stay, so the next case of the same milking needs only a new RP.
    LimpiarDatos();
    PreparaQueryMastitis();
    cmbRPs->setFocus(); // ready for the next cow
}

void TFCargarVacas::LimpiarDatos()
{
    cmbRPs->setCurrentIndex(-1);
    cmbRPs->setEditText(QString());
    rpid_ = -1;
    rpDeMarcas_.clear();
    grado->setGrado(QVariant());
    for (QCheckBox* c : {chk7dias, chk14dias, chk21dias})
        c->setChecked(false);
    edtNotas->clear();
    pad->soltarTodos();
    pad->setPerdidos({false, false, false, false});
    dbgProtocolo->limpiarTildes();
    memNotasRP->clear();
    lblUltimoControl->clear();
    // With this at 0, the next tick counts as a change and fills "Observaciones" again.
    elegidoId_ = 0;
    cultivo->segunProtocolo(false, false);
}

QString TFCargarVacas::entradaSinGuardar() const
{
    // A comma-joined list of what has been entered, such as "RP 123, cuartos", or an empty string
    // when nothing has.
    QStringList partes;
    const QString rp = cmbRPs->currentText().trimmed();
    if (!rp.isEmpty()) partes << QStringLiteral("RP ") + rp;
    if (std::ranges::any_of(pad->presionados(), [](bool b) { return b; }))
        partes << QStringLiteral("cuartos");
    if (!dbgProtocolo->filasTildadas().isEmpty()) partes << QStringLiteral("protocolo");
    if (grado->grado().isValid()) partes << QStringLiteral("grado");
    // Observations count only when no protocol is ticked, because ticking a protocol fills them
    // itself.
    if (!edtNotas->text().trimmed().isEmpty() && dbgProtocolo->filasTildadas().isEmpty())
        partes << QStringLiteral("observaciones");
    return partes.join(QStringLiteral(", "));
}

void TFCargarVacas::ButModificarClick()
{
    const int fila = dbgTurno->filaActual();
    if (fila < 0) return;
    const qint64 id = casos_->valor(fila, QStringLiteral("MastitisID")).toLongLong();
    // The day's list is reloaded only when EditarCaso reports a change.
    if (EditarCaso(this, id)) PreparaQueryMastitis();
}

void TFCargarVacas::butEliminarClick()
{
    const int fila = dbgTurno->filaActual();
    // BorrarRegistroMy is told whether a case is selected and given the deletion to run; the list
    // reloads unless it returns false.
    if (!BorrarRegistroMy(this, fila >= 0, [&] {
            Intentar(this, [&] {
                BorrarCaso(Sesion::db(), casos_->valor(fila, QStringLiteral("MastitisID")).toLongLong());
            });
        }))
        return;
    PreparaQueryMastitis();
}

void TFCargarVacas::butTratamientosClick()
{
    // The callback gets the date and shift shown.
    if (pedirInforme()) pedirInforme()(dtpFecha->date(), turno());
}

} // namespace ubrenova::ui
