/*
 * Lists the cases of a period under several filters, lets the user set a case's bacteria or a
 * cow's milk yield, lists the distinct RPs shown, and prints or exports the list. Each filter
 * control reloads through ActualizarHistorial, which asks the database with filtro(), keeps the
 * returned rows in filas_ and copies them into the historial table. That table's Indice column
 * holds each row's position in filas_, so a grid row, however sorted or filtered, leads back to
 * its full record. The multiple-RP filter lives in the static sRP() list, and change notices from
 * AvisoCambios trigger a deferred reload that stays on the current case.
 */
#include "reports/ui/UInformeHistorial.h"

#include "data/AvisoCambios.h"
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
#include "reports/ui/UBuscaRP.h"
#include "reports/ui/UCargaLitros.h"
#include "reports/ui/UListaVacas.h"
#include "reports/ui/USeleccionarBacteria.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {
// How often a reload waits for a question or an open list to be done with.
constexpr int kReintentoAvisoMs = 500;
} // namespace

// A function-local static: every window of this class reads and writes the same list, and an empty
// list means no RP filter.
QStringList& TFInformeHistorial::sRP()
{
    static QStringList s;
    return s;
}

TFInformeHistorial::TFInformeHistorial(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Informe Historial"));
    setObjectName(QStringLiteral("FInformeHistorial"));
    auto* capa = new QVBoxLayout(this);
    // Two rows, so that the window fits a 1024-pixel screen.
    auto* arriba = new QHBoxLayout();
    auto* arriba2 = new QHBoxLayout();
    dtpHasta = new QDateEdit(QDate::currentDate(), this);
    // The default period is the 180 days up to today.
    dtpDesde = new QDateEdit(QDate::currentDate().addDays(-180), this);
    for (QDateEdit* d : {dtpDesde, dtpHasta}) {
        d->setCalendarPopup(true);
        PrepararSelectorFecha(d);
    }
    arriba->addWidget(new QLabel(QStringLiteral("Desde"), this));
    arriba->addWidget(dtpDesde);
    arriba->addWidget(new QLabel(QStringLiteral("Hasta"), this));
    arriba->addWidget(dtpHasta);
    auto* grp = new QGroupBox(QStringLiteral("Seleccionar"), this);
    auto* lg = new QHBoxLayout(grp);
    rbMastitis = new QRadioButton(QStringLiteral("Mastitis"), grp);
    rbNoMastitis = new QRadioButton(QStringLiteral("No mastitis"), grp);
    rbTodos = new QRadioButton(QStringLiteral("Todos"), grp);
    rbTodos->setChecked(true);
    chkNroTrat = new QCheckBox(QStringLiteral("Más de"), grp);
    cmbNroTrat = new QComboBox(grp);
    for (int n = 5; n <= 10; ++n)
        cmbNroTrat->addItem(QString::number(n));
    // The combo offers 5 to 10 and starts with nothing chosen; filtro() applies the count only
    // once the box is ticked and a number is picked.
    cmbNroTrat->setCurrentIndex(-1);
    cmbNroTrat->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{rbMastitis, rbNoMastitis, rbTodos, chkNroTrat, cmbNroTrat})
        lg->addWidget(w);
    lg->addWidget(new QLabel(QStringLiteral("tratamientos"), grp));
    arriba->addWidget(grp);
    butBacteria = new QPushButton(QStringLiteral("Bacteria"), this);
    butProduccion = new QPushButton(QStringLiteral("Producción"), this);
    chkTR = new QCheckBox(QStringLiteral("Calcular tratamientos registrados"), this);
    chkBajas = new QCheckBox(QStringLiteral("Ocultar bajas"), this);
    // The caption tells whether the shared RP filter is already on from an earlier window;
    // butBuscaRPClick reads this caption as the filter's state.
    butBuscaRP = new QPushButton(
        sRP().isEmpty() ? QStringLiteral("Filtro múltiple RP") : QStringLiteral("Sacar filtro"), this);
    arriba->addStretch();
    for (QWidget* w :
         std::initializer_list<QWidget*>{butBacteria, butProduccion, chkTR, chkBajas, butBuscaRP})
        arriba2->addWidget(w);
    arriba2->addStretch();
    capa->addLayout(arriba);
    capa->addLayout(arriba2);

    // Fields are positional: each row built in ActualizarHistorial lists its values in exactly
    // this order, so adding or moving a field means changing both places. Indice is the row's
    // position in filas_; LitrosAcumulado is always loaded as null.
    historial = new MemTable({{QStringLiteral("MastitisID"), QMetaType::LongLong},
                              {QStringLiteral("Indice"), QMetaType::Int},
                              {QStringLiteral("RPRP"), QMetaType::QString},
                              {QStringLiteral("MastitisFecha"), QMetaType::QDate},
                              {QStringLiteral("FechaAlta"), QMetaType::QDate},
                              {QStringLiteral("Cuartos"), QMetaType::QString},
                              {QStringLiteral("CBaja"), QMetaType::Bool},
                              {QStringLiteral("CDescarte"), QMetaType::Double},
                              {QStringLiteral("CantidadTratamientos"), QMetaType::Int},
                              {QStringLiteral("RPLitros"), QMetaType::Int},
                              {QStringLiteral("CLitros"), QMetaType::Double},
                              {QStringLiteral("LitrosAcumulado"), QMetaType::Double},
                              {QStringLiteral("ProtocoloNombre"), QMetaType::QString},
                              {QStringLiteral("MastitisGrado"), QMetaType::Int},
                              {QStringLiteral("MastitisResultadoCultivo"), QMetaType::QString},
                              {QStringLiteral("BacteriaNombre"), QMetaType::QString},
                              {QStringLiteral("EnfermedadNombre"), QMetaType::QString},
                              {QStringLiteral("MastitisObservaciones"), QMetaType::QString}},
                             this);
    dbgTratamientos = new DataGrid(this);
    dbgTratamientos->setTabla(historial);
    // Builds one grid column; titles go through UTF-8 because several carry accents, field names
    // through Latin-1.
    const auto col = [](const char* campo, const char* titulo, int ancho, bool centrada = false,
                        const char* formato = "") {
        ColumnaGrilla c(QString::fromLatin1(campo), QString::fromUtf8(titulo), ancho);
        if (centrada) c.alineacion = Qt::AlignCenter;
        c.formato = QString::fromLatin1(formato);
        return c;
    };
    ColumnaGrilla baja = col("CBaja", "Baja", 40, true);
    baja.casilla = true;
    baja.calculada = true;
    // Computed per line, but plain figures: a title click sorts by them as by any other.
    ColumnaGrilla descarte = col("CDescarte", "Días de descarte", 90, true, ",##0.0;; ");
    ColumnaGrilla litros = col("CLitros", "Litros descartados", 100, false, ",##0;; ");
    litros.alineacion = Qt::AlignRight | Qt::AlignVCenter;
    // The litres withdrawn over the lines shown, under the grid.
    litros.total = true;
    litros.formatoTotal = QStringLiteral(",##0");
    // A column the grid keeps hidden: the spreadsheet export leaves its place empty.
    ColumnaGrilla acumulado = col("LitrosAcumulado", "Litros acumulado", 100);
    acumulado.visible = false;
    ColumnaGrilla prod = col("RPLitros", "Producción prom/día", 100);
    prod.alineacion = Qt::AlignRight | Qt::AlignVCenter;
    dbgTratamientos->setColumnas(
        {col("RPRP", "RP", 70), col("MastitisFecha", "Inicio de tratamiento", 110),
         col("FechaAlta", "Fecha de alta", 90), col("Cuartos", "Cuarto tratado", 90, true), baja, descarte,
         col("CantidadTratamientos", "Tratamientos registrados", 120, true, ",##0;; "), prod, litros,
         acumulado, col("ProtocoloNombre", "Tratamiento realizado", 250),
         col("MastitisGrado", "Grado de mastitis", 90, true),
         col("MastitisResultadoCultivo", "Resultado cultivo", 100), col("BacteriaNombre", "Bacteria", 140),
         col("EnfermedadNombre", "Enfermedad", 100), col("MastitisObservaciones", "Observaciones", 250)});
    dbgTratamientos->setFiltroVisible(true);
    // While the multiple-RP filter is on, the text is blue.
    dbgTratamientos->setColores([](int) {
        ColoresFila c;
        if (!sRP().isEmpty()) c.texto = QColor(Qt::blue);
        return c;
    });
    capa->addWidget(dbgTratamientos, 1);
    auto* abajo = new QHBoxLayout();
    butReporte = new QPushButton(QStringLiteral("Reporte"), this);
    butExportacion = new QPushButton(QStringLiteral("Exportación"), this);
    butUnicos = new QPushButton(QStringLiteral("RP únicos"), this);
    for (QPushButton* b : {butReporte, butExportacion, butUnicos})
        abajo->addWidget(b);
    abajo->addStretch();
    capa->addLayout(abajo);

    // Reloads with no case id, so the cursor lands on the first visible row.
    const auto refrescar = [this] { ActualizarHistorial(); };
    connect(dtpDesde->calendarWidget(), &QCalendarWidget::clicked, this, refrescar);
    connect(dtpHasta->calendarWidget(), &QCalendarWidget::clicked, this, refrescar);
    connect(dtpDesde, &QDateEdit::editingFinished, this, refrescar);
    connect(dtpHasta, &QDateEdit::editingFinished, this, refrescar);
    // The boxes react to their state, however it changes (mouse, keyboard, a screen reader); of the
    // radio buttons only the one switched on refreshes.
    for (QRadioButton* r : {rbMastitis, rbNoMastitis, rbTodos})
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado) ActualizarHistorial();
        });
    connect(chkBajas, &QCheckBox::toggled, this, refrescar);
    connect(chkTR, &QCheckBox::toggled, this, refrescar);
    // activated fires only on a user's choice, not when the index is set by code.
    connect(cmbNroTrat, &QComboBox::activated, this, refrescar);
    connect(chkNroTrat, &QCheckBox::toggled, this, [this] {
        cmbNroTrat->setEnabled(chkNroTrat->isChecked());
        // Without a chosen number filtro() ignores the box, so the list would not change and no
        // reload is made.
        if (cmbNroTrat->currentIndex() >= 0) ActualizarHistorial();
    });
    connect(butBacteria, &QPushButton::clicked, this, &TFInformeHistorial::butBacteriaClick);
    connect(butProduccion, &QPushButton::clicked, this, &TFInformeHistorial::butProduccionClick);
    connect(butBuscaRP, &QPushButton::clicked, this, &TFInformeHistorial::butBuscaRPClick);
    connect(butReporte, &QPushButton::clicked, this, &TFInformeHistorial::reporte);
    connect(butExportacion, &QPushButton::clicked, this, &TFInformeHistorial::exportar);
    connect(butUnicos, &QPushButton::clicked, this, &TFInformeHistorial::rpUnicos);
    connect(dbgTratamientos, &DataGrid::filaCambiada, this, &TFInformeHistorial::filaCambiada);
    // Cases recorded or corrected on another PC show up in the list, on the case the user was on;
    // never while a question or a drop-down is open (the case a correction is about stays the one
    // the list points at).
    avisoCasos_ = new QTimer(this);
    avisoCasos_->setSingleShot(true);
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        // A zero-delay single-shot start defers the reload to the event loop; several notices
        // arriving before it runs restart the same timer and lead to one reload.
        if (c == Catalogo::Casos) avisoCasos_->start(0);
    });
    connect(avisoCasos_, &QTimer::timeout, this, [this] {
        // The check is repeated every kReintentoAvisoMs until no dialog or popup is active.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
            avisoCasos_->start(kReintentoAvisoMs);
            return;
        }
        const int f = dbgTratamientos->filaActual();
        // The current case is kept by its MastitisID; with no current row, 0 is passed and the
        // first visible row is chosen.
        ActualizarHistorial(f >= 0 ? historial->valor(f, QStringLiteral("MastitisID")).toLongLong() : 0);
    });
    ActualizarHistorial();
}

FiltroHistorial TFInformeHistorial::filtro() const
{
    FiltroHistorial f;
    f.desde = dtpDesde->date();
    f.hasta = dtpHasta->date();
    f.tipo = rbMastitis->isChecked()     ? TipoProtocolo::Mastitis
             : rbNoMastitis->isChecked() ? TipoProtocolo::NoMastitis
                                         : TipoProtocolo::Todos;
    f.ocultarBajas = chkBajas->isChecked();
    f.contarTratamientos = chkTR->isChecked();
    // masDe is set only with the box ticked and a number picked; otherwise it keeps
    // FiltroHistorial's default.
    if (chkNroTrat->isChecked() && cmbNroTrat->currentIndex() >= 0)
        f.masDe = cmbNroTrat->currentText().toInt();
    f.rps = sRP();
    return f;
}

void TFInformeHistorial::ActualizarHistorial(qint64 mastitisId)
{
    CursorEspera espera;
    QList<FilaHistorial> filas;
    // On a failed query the old rows stay in both filas_ and the grid.
    if (!Intentar(this, [&] { filas = ubrenova::ActualizarHistorial(Sesion::db(), filtro()); })) return;
    filas_ = std::move(filas);
    QList<QVariantList> datos;
    datos.reserve(filas_.size());
    for (int i = 0; i < filas_.size(); ++i) {
        const FilaHistorial& h = filas_.at(i);
        // An invalid discharge date becomes a null so the cell shows empty; the value order
        // follows the historial table's fields.
        datos.append({h.mastitisId, i, h.rp, h.fecha,
                      h.fechaAlta.isValid() ? QVariant(h.fechaAlta) : QVariant(), h.cuartos, h.baja,
                      h.descarte, h.cantidadTratamientos, h.litros, h.litrosDescartados(), QVariant(),
                      h.protocolo, h.grado, h.resultadoCultivo, h.bacteria, h.enfermedad, h.observaciones});
    }
    historial->reemplazar(std::move(datos));
    // With id 0, or an id no longer in the list, the first visible row is taken; visible rows
    // exclude those hidden by the grid's filter row, and with none the grid gets -1.
    int fila = mastitisId ? historial->localizar(QStringLiteral("MastitisID"), mastitisId) : -1;
    const QList<int> visibles = dbgTratamientos->filasVisibles();
    if (fila < 0 && !visibles.isEmpty()) fila = visibles.first();
    dbgTratamientos->irAFila(fila);
    // Called here so the Bacteria button is recomputed for the reloaded rows.
    filaCambiada();
}

// The Bacteria button is enabled only on a row whose case has a mastitis protocol, found through
// the Indice column.
void TFInformeHistorial::filaCambiada()
{
    const int f = dbgTratamientos->filaActual();
    butBacteria->setEnabled(
        f >= 0 && filas_.value(historial->valor(f, QStringLiteral("Indice")).toInt()).protocoloMastitis);
}

void TFInformeHistorial::filtroMultiple(const QStringList& lineas)
{
    QStringList rps;
    // Each line is trimmed before it becomes part of the filter.
    for (const QString& l : lineas)
        rps << l.trimmed();
    // Stored in the shared list, so other windows of this class see the filter too.
    sRP() = rps;
    ActualizarHistorial();
    // A list of RPs that matches no case is refused: the filter is cleared and the list reloaded,
    // so this path does not leave the filter on with an empty list; the caption changes only when
    // the filter sticks.
    if (filas_.isEmpty()) {
        Dialogs::Mensaje(this, QStringLiteral("No se encontraron registros para los RP ingresados."),
                         QStringLiteral("Atención"), Dialogs::Icono::Advertencia, {Dialogs::Boton::Aceptar});
        sRP().clear();
        ActualizarHistorial();
    } else {
        butBuscaRP->setText(QStringLiteral("Sacar filtro"));
    }
}

void TFInformeHistorial::butBuscaRPClick()
{
    // The caption is the filter's state: Sacar filtro means a filter is on, so this click removes
    // it.
    if (butBuscaRP->text() == QStringLiteral("Sacar filtro")) {
        sRP().clear();
        ActualizarHistorial();
        butBuscaRP->setText(QStringLiteral("Filtro múltiple RP"));
        return;
    }
    TFBuscaRP d(this);
    // Cancelling, or accepting an empty text, leaves the current filter as it is.
    if (Dialogs::Ejecutar(d) != QDialog::Accepted || d.memRP->toPlainText().isEmpty()) return;
    filtroMultiple(d.memRP->toPlainText().split(QLatin1Char('\n')));
}

void TFInformeHistorial::butBacteriaClick()
{
    const int f = dbgTratamientos->filaActual();
    if (f < 0) return; // nothing to do on an empty list
    // caso is a copy, so it stays valid after ActualizarHistorial replaces filas_ below.
    const FilaHistorial caso = filas_.value(historial->valor(f, QStringLiteral("Indice")).toInt());
    // Repeats the check behind the Bacteria button's enabled state, for calls that do not come
    // through the button.
    if (!caso.protocoloMastitis) return;
    TFSeleccionarBacteria d(caso, this);
    // No bacteria chosen in the dialog means nothing is saved.
    if (Dialogs::Ejecutar(d) != QDialog::Accepted || d.cmbBacteria->currentData().isNull()) return;
    if (!Dialogs::Pregunta(
            this, QStringLiteral("¿Confirma la carga de la bacteria en el tratamiento seleccionado?")))
        return;
    // The list reloads on the same case only if the save succeeded; focus returns to the grid
    // either way.
    if (Intentar(this, [&] {
            FijarBacteria(Sesion::db(), caso.mastitisId, d.cmbBacteria->currentData().toLongLong());
        }))
        ActualizarHistorial(caso.mastitisId);
    dbgTratamientos->vista()->setFocus();
}

void TFInformeHistorial::butProduccionClick()
{
    const int f = dbgTratamientos->filaActual();
    if (f < 0) return;
    const FilaHistorial caso = filas_.value(historial->valor(f, QStringLiteral("Indice")).toInt());
    TFCargaLitros d(caso.rp, caso.litros, this);
    if (Dialogs::Ejecutar(d) != QDialog::Accepted) return;
    // The litres are saved against the cow (rpid), not the case; the reload returns to the case by
    // its id.
    if (Intentar(this, [&] { FijarLitros(Sesion::db(), caso.rpid, d.litros()); }))
        ActualizarHistorial(caso.mastitisId);
    dbgTratamientos->vista()->setFocus();
}

void TFInformeHistorial::rpUnicos()
{
    QList<FilaHistorial> mostradas;
    // Only rows left visible by the grid filter are counted, each mapped back to filas_ through
    // Indice.
    for (int f : dbgTratamientos->filasVisibles())
        mostradas << filas_.value(historial->valor(f, QStringLiteral("Indice")).toInt());
    TFListaVacas lista(QStringLiteral("Historial RP únicos"), false, this);
    QList<QVariantList> filas;
    for (const QString& rp : RPUnicos(mostradas))
        filas.append({rp});
    lista.qryVacas->reemplazar(filas);
    // The list dialog's own report button is hidden here.
    lista.butReporte->hide();
    Dialogs::Ejecutar(lista);
}

void TFInformeHistorial::reporte()
{
    using namespace reporte;
    Plantilla p;
    // Landscape with 7 mm side margins; ancho is the width left between them.
    p.orientacion = QPageLayout::Landscape;
    p.margenesMm = QMarginsF(7, 10, 7, 10);
    const double ancho = AnchoUtil(p.orientacion, 7, 7);
    Banda enc = EncabezadoEstandar(QStringLiteral("Informe Historial"), ancho, 120);
    enc.textos << TextoEn(QStringLiteral("Período: [FECHA]"), 0, 48, 400, 16, 9);
    // The filters that produced the list, so that a printed list can be read on its own.
    enc.textos << TextoEn(QStringLiteral("[FILTROS]"), 0, 64, ancho, 16, 8);
    struct Col
    {
        const char* titulo;
        const char* campo;
        double w;
        Qt::Alignment a;
        const char* formato;
    };
    const Qt::Alignment izq = Qt::AlignLeft | Qt::AlignTop, der = Qt::AlignRight | Qt::AlignTop;
    // Widths run left to right and a zero width takes whatever is left: the fixed ones add up to
    // 845, so Observaciones starts at x = 845 and spans ancho - 845.
    const Col cols[] = {{"RP", "RPRP", 60, izq, ""},
                        {"Inicio de trat.", "MastitisFecha", 70, izq, ""},
                        {"Fecha de alta", "FechaAlta", 70, izq, ""},
                        {"Cuarto tratado", "Cuartos", 75, izq, ""},
                        {"Días de descarte", "CDescarte", 60, der, ",##0.0;; "},
                        {"Trat. regist.", "CantidadTratamientos", 50, der, ",##0;; "},
                        {"Prod prom/día", "RPLitros", 55, der, ""},
                        {"Litros desc.", "CLitros", 55, der, ",##0;; "},
                        {"Tratamiento realizado", "ProtocoloNombre", 190, izq, ""},
                        {"Grado mastitis", "MastitisGrado", 50, izq, ""},
                        {"Bacteria", "BacteriaNombre", 110, izq, ""},
                        {"Observaciones", "MastitisObservaciones", 0, izq, ""}};
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdbHistorial");
    s.datos.alto = 18;
    double x = 0;
    for (const Col& c : cols) {
        const double w = c.w > 0 ? c.w : ancho - x;
        // Figures keep some room from the text that follows them.
        const double util = w - ((c.a & Qt::AlignRight) ? 10 : 4);
        enc.textos << TextoEn(QString::fromUtf8(c.titulo), x, 88, util, 28, 8, true, c.a);
        Texto d = TextoEn(QStringLiteral("[frdbHistorial.\"%1\"]").arg(QString::fromLatin1(c.campo)), x, 2,
                          util, 14, 8, false, c.a);
        d.formato = QString::fromLatin1(c.formato);
        // Only the last column and ProtocoloNombre may grow to several lines.
        d.crece = c.w == 0 || QByteArray(c.campo) == "ProtocoloNombre";
        s.datos.textos << d;
        x += w;
    }
    // The rule sits at 117, under the titles that start at 88 and are 28 high, inside the 120-high
    // header.
    enc.lineas << Linea{QLineF(0, 117, ancho, 117)};
    p.encabezadoPagina = enc;
    p.secciones << s;
    Variables v;
    v.insert(QStringLiteral("FECHA"), TextoFecha(dtpDesde->date(), QStringLiteral("dd/mm/yyyy")) +
                                          QStringLiteral(" a ") +
                                          TextoFecha(dtpHasta->date(), QStringLiteral("dd/mm/yyyy")));
    v.insert(QStringLiteral("FILTROS"), textoFiltros());
    // Only the rows the grid shows are printed.
    MostrarReporte(this, p,
                   {{QStringLiteral("frdbHistorial"), {historial, dbgTratamientos->filasVisibles()}}}, v,
                   QStringLiteral("Informe Historial"));
}

QString TFInformeHistorial::textoFiltros() const
{
    QString t = DescripcionFiltro(filtro());
    // The grid's own filter row narrows the printed list too.
    const QList<ColumnaGrilla>& columnas = dbgTratamientos->columnas();
    // Each non-empty filter box adds "; title: text", so a Bacteria filter of coli adds ";
    // Bacteria: coli"; columns with no filter box give null and are skipped.
    for (int i = 0; i < columnas.size(); ++i)
        if (const QLineEdit* f = dbgTratamientos->cabecera()->filtro(i); f && !f->text().trimmed().isEmpty())
            t += QStringLiteral("; %1: %2").arg(columnas.at(i).titulo, f->text().trimmed());
    return t;
}

void TFInformeHistorial::exportar()
{
    // Exports the grid dbgTratamientos with a default file name and sheet title.
    ExportaExcel2(this, *dbgTratamientos, QStringLiteral("Informe historial.xlsx"),
                  QStringLiteral("Informe historial"));
}

} // namespace ubrenova::ui
