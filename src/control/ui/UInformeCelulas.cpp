/*
 * Shows a somatic cell count view of one test day in three tabs: the day's figures, the trend
 * across test days with a chart against the goals, and the cows to look at. The combo lists the
 * test days, and each change runs calcular. calcular reads the settings, computes figures, trend
 * and cow list from the database, keeps figures_ and tendencia_, and refills three MemTables that
 * the grids show. graficar redraws the chart from tendencia_. reporte and exportar read those same
 * tables and members, so they always reflect the last calcular.
 */
#include "control/ui/UInformeCelulas.h"

#include "data/Database.h"
#include "platform/MemTable.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"
#include "platform/ui/report/Plantillas.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/ui/ControlesInforme.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace ubrenova::ui {

using namespace reporte;

namespace {

QString textoFecha(const QDate& d)
{
    // Every date on screen, in exports and in the report variables uses this day-first format.
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QVariant valorOVacio(std::optional<double> v)
{
    // An absent value becomes a null QVariant, which the grid shows as the column's null text.
    return v ? QVariant(*v) : QVariant();
}

// Builds a right-aligned numeric grid column with an optional display format and a dash for null
// values.
ColumnaGrilla numero(const QString& campo, const QString& titulo, int ancho, const QString& formato)
{
    ColumnaGrilla c(campo, titulo, ancho);
    c.alineacion = Qt::AlignRight | Qt::AlignVCenter;
    c.formato = formato;
    c.textoNulo = QStringLiteral("—");
    return c;
}

// One decimal for the percentage columns.
const QString kFormatoPorcentaje = QStringLiteral("0.0");

} // namespace

TFInformeCelulas::TFInformeCelulas(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Recuento de células"));
    auto* capa = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    auto* etiqueta = new QLabel(QStringLiteral("&Control lechero:"), this);
    cmbControl = new QComboBox(this);
    cmbControl->setObjectName(QStringLiteral("cmbControl"));
    cmbControl->setMinimumContentsLength(12);
    etiqueta->setBuddy(cmbControl);
    barra->addWidget(etiqueta);
    barra->addWidget(cmbControl);
    barra->addStretch();
    capa->addLayout(barra);

    pestanas = new QTabWidget(this);
    capa->addWidget(pestanas, 1);

    // The figures of the day, name and value as every report lists them.
    auto* paginaCifras = new QWidget(this);
    auto* capaCifras = new QVBoxLayout(paginaCifras);
    // Both columns are text: values are formatted with the locale and their decimals before being
    // stored, so the grid shows them as given.
    cifras = new MemTable(
        {{QStringLiteral("Cifra"), QMetaType::QString}, {QStringLiteral("Valor"), QMetaType::QString}}, this);
    grillaCifras = new DataGrid(paginaCifras);
    grillaCifras->setTabla(cifras);
    ColumnaGrilla valor(QStringLiteral("Valor"), QStringLiteral("Valor"), 120);
    valor.alineacion = Qt::AlignRight | Qt::AlignVCenter;
    grillaCifras->setColumnas({ColumnaGrilla(QStringLiteral("Cifra"), QStringLiteral("Cifra"), 260), valor});
    lblNota = new QLabel(paginaCifras);
    lblNota->setWordWrap(true);
    capaCifras->addWidget(grillaCifras, 1);
    capaCifras->addWidget(lblNota);
    pestanas->addTab(paginaCifras, QStringLiteral("Cifras del control"));

    // The trend: a row per test day and the chart of the shares against the goals.
    auto* paginaTendencia = new QWidget(this);
    auto* capaTendencia = new QVBoxLayout(paginaTendencia);
    // These field names are shared by the grid columns below and by the report fields under
    // frdTendencia, so renaming one means renaming all.
    tendencia = new MemTable({{QStringLiteral("Control"), QMetaType::QDate},
                              {QStringLiteral("Controladas"), QMetaType::Int},
                              {QStringLiteral("PorcSobre"), QMetaType::Double},
                              {QStringLiteral("Nuevas"), QMetaType::Int},
                              {QStringLiteral("PorcNuevas"), QMetaType::Double},
                              {QStringLiteral("Cronicas"), QMetaType::Int},
                              {QStringLiteral("PorcCronicas"), QMetaType::Double},
                              {QStringLiteral("Curadas"), QMetaType::Int},
                              {QStringLiteral("SinAnterior"), QMetaType::Int},
                              {QStringLiteral("RCS"), QMetaType::Double},
                              {QStringLiteral("Puntaje"), QMetaType::Double},
                              {QStringLiteral("Casos"), QMetaType::Int}},
                             this);
    grillaTendencia = new DataGrid(paginaTendencia);
    grillaTendencia->setTabla(tendencia);
    ColumnaGrilla control(QStringLiteral("Control"), QStringLiteral("Control"), 85);
    grillaTendencia->setColumnas(
        {control, numero(QStringLiteral("Controladas"), QStringLiteral("Controladas"), 70, QString()),
         numero(QStringLiteral("PorcSobre"), QStringLiteral("% sobre umbral"), 70, kFormatoPorcentaje),
         numero(QStringLiteral("Nuevas"), QStringLiteral("Nuevas inf."), 70, QString()),
         numero(QStringLiteral("PorcNuevas"), QStringLiteral("% nuevas inf."), 70, kFormatoPorcentaje),
         numero(QStringLiteral("Cronicas"), QStringLiteral("Crónicas"), 60, QString()),
         numero(QStringLiteral("PorcCronicas"), QStringLiteral("% crónicas"), 60, kFormatoPorcentaje),
         numero(QStringLiteral("Curadas"), QStringLiteral("Curadas"), 60, QString()),
         numero(QStringLiteral("SinAnterior"), QStringLiteral("Sin anterior"), 70, QString()),
         numero(QStringLiteral("RCS"), QStringLiteral("RCS pond."), 70, QStringLiteral("0")),
         numero(QStringLiteral("Puntaje"), QStringLiteral("Puntaje lineal"), 70, QStringLiteral("0.00")),
         numero(QStringLiteral("Casos"), QStringLiteral("Casos del mes"), 70, QString())});
    grafico = NuevaVistaGrafico(paginaTendencia);
    capaTendencia->addWidget(grillaTendencia, 1);
    capaTendencia->addWidget(grafico, 1);
    pestanas->addTab(paginaTendencia, QStringLiteral("Tendencia"));

    // The cows to look at, culling candidates first.
    vacas = new MemTable({{QStringLiteral("RP"), QMetaType::QString},
                          {QStringLiteral("Estado"), QMetaType::QString},
                          {QStringLiteral("Descarte"), QMetaType::Bool},
                          {QStringLiteral("RCS"), QMetaType::Int},
                          {QStringLiteral("Anteriores"), QMetaType::QString},
                          {QStringLiteral("Casos"), QMetaType::Int},
                          {QStringLiteral("DetalleCasos"), QMetaType::QString},
                          {QStringLiteral("Perdidos"), QMetaType::QString},
                          {QStringLiteral("Candidata"), QMetaType::QString}},
                         this);
    // The table also keeps Candidata as "Sí" or empty text for the printed report. The grid shows
    // the Descarte checkbox instead and leaves Candidata out.
    grillaVacas = new DataGrid(this);
    grillaVacas->setTabla(vacas);
    ColumnaGrilla descarte(QStringLiteral("Descarte"), QStringLiteral("Descarte"), 60);
    descarte.casilla = true;
    grillaVacas->setColumnas({ColumnaGrilla(QStringLiteral("RP"), QStringLiteral("RP"), 70),
                              ColumnaGrilla(QStringLiteral("Estado"), QStringLiteral("Estado"), 125),
                              descarte, numero(QStringLiteral("RCS"), QStringLiteral("RCS"), 60, QString()),
                              ColumnaLarga(QStringLiteral("Anteriores"), QStringLiteral("RCS anteriores"), 2),
                              numero(QStringLiteral("Casos"), QStringLiteral("Casos"), 45, QString()),
                              ColumnaLarga(QStringLiteral("DetalleCasos"),
                                           QStringLiteral("Casos clínicos de los últimos 12 meses"), 4),
                              ColumnaGrilla(QStringLiteral("Perdidos"), QStringLiteral("Perdidos"), 60)});
    pestanas->addTab(grillaVacas, QStringLiteral("Vacas a mirar"));

    auto* abajo = new QHBoxLayout();
    butReporte = new QPushButton(QStringLiteral("&Reporte"), this);
    butExportar = new QPushButton(QStringLiteral("&Exportación"), this);
    abajo->addWidget(butReporte);
    abajo->addWidget(butExportar);
    abajo->addStretch();
    capa->addLayout(abajo);
    connect(butReporte, &QPushButton::clicked, this, &TFInformeCelulas::reporte);
    connect(butExportar, &QPushButton::clicked, this, &TFInformeCelulas::exportar);
    // Every change of day recalculates. cargarControles blocks this signal while filling and calls
    // calcular once itself.
    connect(cmbControl, &QComboBox::currentIndexChanged, this, [this] { calcular(); });
    cargarControles();
}

void TFInformeCelulas::cargarControles()
{
    QList<QDate> dias;
    // On failure the combo is left untouched and nothing is calculated.
    if (!Intentar(this, [&] { dias = DiasDeControl(Sesion::db(), QDate(9999, 12, 31), 1000); })) return;
    // Signals stay blocked while the combo is filled. The first day added becomes the current
    // item, so it is the day shown when the window opens.
    const QSignalBlocker bloqueo(cmbControl);
    cmbControl->clear();
    for (const QDate& d : dias)
        cmbControl->addItem(textoFecha(d), d);
    calcular();
}

void TFInformeCelulas::calcular()
{
    // An empty combo gives an invalid date, which leads to the note and an empty chart.
    const QDate dia = cmbControl->currentData().toDate();
    cifras->vaciar();
    tendencia->vaciar();
    vacas->vaciar();
    lblNota->clear();
    // The members are reset before computing, so a failure below leaves empty figures and reporte
    // refuses to print.
    figuras_ = FigurasControl();
    tendencia_ = TendenciaControl();
    if (!dia.isValid()) {
        lblNota->setText(QStringLiteral("No hay resultados de control lechero cargados."));
        graficar();
        return;
    }
    QList<VacaAMirar> lista;
    {
        CursorEspera espera;
        // The settings are read once, and the same threshold feeds both the figures and the cow
        // list. If any of the four reads fails, all three tables stay empty.
        if (!Intentar(this, [&] {
                const AjustesControl ajustes = LeerAjustesControl(Sesion::db());
                figuras_ = FigurasDelDia(Sesion::db(), dia, ajustes.umbral);
                tendencia_ = CalcularTendencia(Sesion::db(), dia, ajustes);
                lista = VacasAMirar(Sesion::db(), dia, ajustes.umbral);
            }))
            return;
    }
    const QLocale region;
    QList<QVariantList> filas = {
        {QStringLiteral("Umbral (miles de células/mL)"), region.toString(figuras_.umbral)}};
    for (const LineaFigura& l : LineasFiguras(figuras_))
        filas.append({l.nombre, l.valor ? region.toString(*l.valor, 'f', l.decimales) : QStringLiteral("—")});
    cifras->reemplazar(filas);
    lblNota->setText(NotaPonderacion(figuras_));

    filas.clear();
    for (const FilaTendencia& t : tendencia_.filas) {
        const FigurasControl& f = t.figuras;
        // Percentages are rounded to one decimal before being stored; an absent one stays null, so
        // the grid shows a dash.
        const auto pct = [](std::optional<double> x) { return x ? QVariant(UnDecimal(*x)) : QVariant(); };
        filas.append({f.fecha, f.controladas, pct(f.porcentajeSobreUmbral()), f.nuevas,
                      pct(f.porcentajeNuevas()), f.cronicas, pct(f.porcentajeCronicas()), f.curadas,
                      f.sinAnterior, valorOVacio(f.rcsPonderado), valorOVacio(f.puntajePromedio),
                      t.casosClinicos});
    }
    tendencia->reemplazar(filas);

    filas.clear();
    for (const VacaAMirar& v : lista) {
        QStringList anteriores;
        // The newest reading is skipped because it is the test day's count, already shown under
        // RCS. With three readings, only the two earlier ones are listed.
        for (const LecturaRCS& l : v.ultimas.mid(1))
            anteriores << textoFecha(l.fecha) + QStringLiteral(": ") + region.toString(l.rcs);
        QStringList casos;
        for (const CasoClinico& c : v.casos) {
            // Each case reads as day, quarters, then protocol and bacteria only when recorded;
            // cases are separated by "; ".
            QStringList partes = {textoFecha(c.fecha), c.cuartos};
            if (!c.protocolo.isEmpty()) partes << c.protocolo;
            if (!c.bacteria.isEmpty()) partes << c.bacteria;
            casos << partes.join(QStringLiteral(" "));
        }
        filas.append({v.rp, NombreEstado(v.estado), v.candidataDescarte, v.rcs,
                      anteriores.join(QStringLiteral("; ")), static_cast<int>(v.casos.size()),
                      casos.join(QStringLiteral("; ")), v.cuartosPerdidos,
                      v.candidataDescarte ? QStringLiteral("Sí") : QString()});
    }
    vacas->reemplazar(filas);
    graficar();
}

void TFInformeCelulas::graficar()
{
    auto* chart = new QChart();
    chart->setTitle(QStringLiteral("Nuevas infecciones y crónicas por control"));
    QStringList etiquetas;
    auto* nuevas = new QLineSeries();
    nuevas->setName(QStringLiteral("% nuevas infecciones"));
    auto* cronicas = new QLineSeries();
    cronicas->setName(QStringLiteral("% crónicas"));
    // The scale starts from the higher goal so both goal lines always fit, and it grows with any
    // higher percentage. For example, goals of 5 and 15 with a top percentage of 20 pass ceil(22)
    // = 22 to EscalaRedonda.
    double mayor = std::max(tendencia_.ajustes.metaCronicas, tendencia_.ajustes.metaNuevasInfecciones);
    for (qsizetype k = 0; k < tendencia_.filas.size(); ++k) {
        const FigurasControl& f = tendencia_.filas[k].figuras;
        etiquetas << textoFecha(f.fecha);
        if (const auto p = f.porcentajeNuevas()) {
            // Points sit at the row index k, which is the position of that day's label on the
            // category axis. Days without a percentage leave a gap rather than a zero.
            nuevas->append(k, *p);
            mayor = std::max(mayor, *p);
        }
        if (const auto p = f.porcentajeCronicas()) {
            cronicas->append(k, *p);
            mayor = std::max(mayor, *p);
        }
    }
    // The goals, as dashed lines across the whole chart.
    const auto meta = [&](const QString& nombre, double valor, const QColor& color) {
        auto* s = new QLineSeries();
        s->setName(nombre);
        // Goal lines run from the first to the last label. With zero or one test day they end at
        // 1, so the line still has length.
        const qsizetype ultimo = std::max<qsizetype>(etiquetas.size() - 1, 1);
        s->append(0, valor);
        s->append(ultimo, valor);
        QPen pluma(color);
        pluma.setStyle(Qt::DashLine);
        pluma.setWidth(2);
        s->setPen(pluma);
        return s;
    };
    const QLocale region;
    QList<QLineSeries*> series = {
        nuevas, cronicas,
        meta(QStringLiteral("Meta nuevas infecciones (%1 %)")
                 .arg(region.toString(tendencia_.ajustes.metaNuevasInfecciones)),
             tendencia_.ajustes.metaNuevasInfecciones, ColorPaleta(0)),
        meta(QStringLiteral("Meta crónicas (%1 %)").arg(region.toString(tendencia_.ajustes.metaCronicas)),
             tendencia_.ajustes.metaCronicas, ColorPaleta(1))};
    QPen pNuevas(ColorPaleta(0));
    pNuevas.setWidth(3);
    nuevas->setPen(pNuevas);
    QPen pCronicas(ColorPaleta(1));
    pCronicas.setWidth(3);
    cronicas->setPen(pCronicas);
    nuevas->setPointsVisible(true);
    cronicas->setPointsVisible(true);
    auto* ejeX = new QBarCategoryAxis();
    // An axis with no labels gets a single blank one.
    ejeX->append(etiquetas.isEmpty() ? QStringList{QStringLiteral(" ")} : etiquetas);
    auto* ejeY = new QValueAxis();
    const EscalaEje escala = EscalaRedonda(0, std::ceil(mayor * 1.1));
    ejeY->setRange(escala.minimo, escala.maximo);
    ejeY->setTickCount(escala.marcas());
    ejeY->setLabelFormat(QStringLiteral("%.0f"));
    ejeY->setTitleText(QStringLiteral("%"));
    chart->addAxis(ejeX, Qt::AlignBottom);
    chart->addAxis(ejeY, Qt::AlignLeft);
    for (QLineSeries* s : series) {
        chart->addSeries(s);
        s->attachAxis(ejeX);
        s->attachAxis(ejeY);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The new chart is set first, then the old one is freed. setChart does not delete the chart it
    // replaces.
    QChart* anterior = grafico->chart();
    grafico->setChart(chart);
    delete anterior;
}

void TFInformeCelulas::exportar()
{
    const int k = pestanas->currentIndex();
    // Tab 0 exports the figures, tab 1 the trend, and any other tab the cow list. The title names
    // the window, the tab and the day.
    const DataGrid& g = k == 0 ? *grillaCifras : k == 1 ? *grillaTendencia : *grillaVacas;
    const QString nombre = k == 0   ? QStringLiteral("Recuento de células.xlsx")
                           : k == 1 ? QStringLiteral("Tendencia de células.xlsx")
                                    : QStringLiteral("Vacas a mirar.xlsx");
    ExportaExcel2(this, g, nombre,
                  windowTitle() + QStringLiteral(" - ") + pestanas->tabText(k) + QStringLiteral(" - ") +
                      cmbControl->currentText());
}

void TFInformeCelulas::reporte()
{
    // Nothing is printed without a valid day or when no cows were controlled.
    if (!figuras_.fecha.isValid() || figuras_.controladas == 0) {
        Dialogs::Informacion(this, QStringLiteral("No hay resultados de control lechero para imprimir."));
        return;
    }
    Plantilla p;
    p.orientacion = QPageLayout::Landscape;
    p.margenesMm = QMarginsF(10, 10, 10, 10);
    // The usable width uses the same 10 mm side margins set just above.
    const double ancho = AnchoUtil(p.orientacion, 10, 10);
    Banda enc = EncabezadoEstandar(QStringLiteral("Recuento de células"), ancho, 72);
    // [CONTROL] and [UMBRAL] are filled from the variables passed to MostrarReporte.
    enc.textos << TextoEn(QStringLiteral("Control del [CONTROL] - umbral [UMBRAL] mil células/mL"), 0, 48,
                          ancho, 16, 9);
    p.encabezadoPagina = enc;

    // The figures of the day.
    Seccion sc;
    sc.encabezado = Banda{};
    sc.encabezado->alto = 22;
    sc.encabezado->textos << TextoEn(QStringLiteral("Cifras del control"), 0, 2, 300, 16, 10, true);
    sc.datos.nombre = QStringLiteral("MasterData1");
    sc.datos.datos = QStringLiteral("frdCifras");
    sc.datos.alto = 16;
    sc.datos.textos << TextoEn(QStringLiteral("[frdCifras.\"Cifra\"]"), 0, 1, 260, 14)
                    << TextoEn(QStringLiteral("[frdCifras.\"Valor\"]"), 265, 1, 90, 14, 8, false, kDer);
    sc.pie = Banda{};
    sc.pie->alto = 30;
    Texto nota = TextoEn(QStringLiteral("[NOTA]"), 0, 4, ancho, 16);
    // The note grows to fit its text, which can run over several lines.
    nota.crece = true;
    sc.pie->textos << nota;
    p.secciones << sc;

    // The trend, with the chart of new infections (the goal is in its title).
    const QList<std::tuple<QString, QString, double, QString>> columnas = {
        {QStringLiteral("Control"), QStringLiteral("Control"), 80, QString()},
        {QStringLiteral("Controladas"), QStringLiteral("Controladas"), 70, QString()},
        {QStringLiteral("PorcSobre"), QStringLiteral("% sobre umbral"), 75, QStringLiteral("0.0")},
        {QStringLiteral("Nuevas"), QStringLiteral("Nuevas inf."), 65, QString()},
        {QStringLiteral("PorcNuevas"), QStringLiteral("% nuevas inf."), 75, QStringLiteral("0.0")},
        {QStringLiteral("Cronicas"), QStringLiteral("Crónicas"), 60, QString()},
        {QStringLiteral("PorcCronicas"), QStringLiteral("% crónicas"), 70, QStringLiteral("0.0")},
        {QStringLiteral("Curadas"), QStringLiteral("Curadas"), 60, QString()},
        {QStringLiteral("SinAnterior"), QStringLiteral("Sin anterior"), 65, QString()},
        {QStringLiteral("RCS"), QStringLiteral("RCS ponderado"), 80, QStringLiteral("0")},
        {QStringLiteral("Puntaje"), QStringLiteral("Puntaje lineal"), 75, QStringLiteral("0.00")},
        {QStringLiteral("Casos"), QStringLiteral("Casos clínicos"), 75, QString()}};
    Seccion st;
    st.encabezado = Banda{};
    st.encabezado->alto = 44;
    st.encabezado->textos << TextoEn(QStringLiteral("Tendencia de los últimos controles"), 0, 4, 400, 16, 10,
                                     true);
    st.datos.nombre = QStringLiteral("MasterData2");
    st.datos.datos = QStringLiteral("frdTendencia");
    st.datos.alto = 16;
    double x = 0;
    // x adds up the column widths. Each text is 4 narrower than its column to leave a gap, and the
    // header rule is drawn to the total width. The Control field is printed as a date, and the
    // others use their own formats.
    for (const auto& [campo, titulo, w, formato] : columnas) {
        st.encabezado->textos << TextoEn(titulo, x, 24, w - 4, 16, 8, true, kDer);
        Texto t =
            TextoEn(QStringLiteral("[frdTendencia.\"%1\"]").arg(campo), x, 1, w - 4, 14, 8, false, kDer);
        t.formato = campo == QStringLiteral("Control") ? QStringLiteral("dd/mm/yyyy") : formato;
        st.datos.textos << t;
        x += w;
    }
    st.encabezado->lineas << Linea{QLineF(0, 42, x, 42)};
    st.pie = Banda{};
    st.pie->alto = 240;
    Grafico g;
    // The two charts sit side by side, each half the width less 10. gc copies g and changes only
    // its place, title and value field, so both read frdTendencia.
    g.r = QRectF(0, 8, ancho / 2 - 10, 225);
    const QLocale region;
    g.titulo = QStringLiteral("% nuevas infecciones (meta: menos de %1 %)")
                   .arg(region.toString(tendencia_.ajustes.metaNuevasInfecciones));
    g.datos = QStringLiteral("frdTendencia");
    g.campoEtiqueta = QStringLiteral("Control");
    g.campoValor = QStringLiteral("PorcNuevas");
    g.formatoValor = QStringLiteral("0.0");
    g.minimo = 0;
    Grafico gc = g;
    gc.r = QRectF(ancho / 2 + 10, 8, ancho / 2 - 10, 225);
    gc.titulo = QStringLiteral("% crónicas (meta: menos de %1 %)")
                    .arg(region.toString(tendencia_.ajustes.metaCronicas));
    gc.campoValor = QStringLiteral("PorcCronicas");
    st.pie->graficos << g << gc;
    p.secciones << st;

    // The cows to look at.
    Seccion sv;
    sv.encabezado = Banda{};
    sv.encabezado->alto = 44;
    sv.encabezado->textos << TextoEn(QStringLiteral("Vacas a mirar (primero las candidatas a descarte)"), 0,
                                     4, 500, 16, 10, true);
    const QList<std::tuple<QString, QString, double>> cv = {
        {QStringLiteral("RP"), QStringLiteral("RP"), 60},
        {QStringLiteral("Estado"), QStringLiteral("Estado"), 90},
        {QStringLiteral("Candidata"), QStringLiteral("Descarte"), 55},
        {QStringLiteral("RCS"), QStringLiteral("RCS"), 45},
        {QStringLiteral("Anteriores"), QStringLiteral("RCS anteriores"), 170},
        {QStringLiteral("DetalleCasos"), QStringLiteral("Casos clínicos (12 meses)"),
         ancho - 60 - 90 - 55 - 45 - 170 - 70},
        {QStringLiteral("Perdidos"), QStringLiteral("Perdidos"), 70}};
    sv.datos.nombre = QStringLiteral("MasterData3");
    sv.datos.datos = QStringLiteral("frdVacas");
    sv.datos.alto = 16;
    x = 0;
    for (const auto& [campo, titulo, w] : cv) {
        sv.encabezado->textos << TextoEn(titulo, x, 24, w - 4, 16, 8, true);
        Texto t = TextoEn(QStringLiteral("[frdVacas.\"%1\"]").arg(campo), x, 1, w - 4, 14);
        // The cell texts grow so that long case lists and earlier counts wrap instead of being
        // cut.
        t.crece = true;
        sv.datos.textos << t;
        x += w;
    }
    sv.encabezado->lineas << Linea{QLineF(0, 42, ancho, 42)};
    p.secciones << sv;

    MostrarReporte(this, p,
                   {{QStringLiteral("frdCifras"), {cifras, {}}},
                    {QStringLiteral("frdTendencia"), {tendencia, {}}},
                    {QStringLiteral("frdVacas"), {vacas, grillaVacas->filasVisibles()}}},
                   {{QStringLiteral("CONTROL"), cmbControl->currentText()},
                    {QStringLiteral("UMBRAL"), region.toString(figuras_.umbral)},
                    {QStringLiteral("NOTA"), NotaPonderacion(figuras_)}},
                   QStringLiteral("Recuento de células"));
}

} // namespace ubrenova::ui
