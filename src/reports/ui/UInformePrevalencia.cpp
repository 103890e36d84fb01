/*
 * Computes the prevalence of clinical mastitis on a start day and the incidence over the following
 * period, keeps these evaluations in a table, and shows them in a grid, two charts and a printable
 * report. Inputs flow through calcularCifras, which shows the figures and caches them in calculo_
 * together with the inputs they answer. Every input change goes through limpiarResultados, which
 * drops that cache. guardar therefore stores only figures that cifrasVigentes confirms match the
 * inputs on screen, recomputing them first when they do not. Saving or deleting reloads the grid
 * and charts through abrirRegistros.
 */
#include "reports/ui/UInformePrevalencia.h"

#include "data/Estado.h"
#include "data/Region.h"
#include "platform/Formato.h"
#include "platform/ui/CampoNumero.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/SelectorFecha.h"
#include "platform/ui/Sesion.h"
#include "platform/ui/report/Plantillas.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/ui/ControlesInforme.h"
#include "reports/ui/UListaVacas.h"

#include <QCalendarWidget>
#include <QChartView>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <limits>

namespace ubrenova::ui {

namespace {
// Every date shown on screen, in chart labels and in the report passes through here, so all of
// them share the program's short format.
QString corta(const QDate& d)
{
    return FechaCorta(d);
}
// A figure without a value, so that it is never read as a zero.
const QString kSinValor = QStringLiteral("—");
} // namespace

// Lays out the inputs and figures on the left, the stored records with their charts in a vertical
// splitter on the right, and the report button below. It then wires the inputs so that any change
// clears the figures.
TFInformePrevalencia::TFInformePrevalencia(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Prevalencia - Incidencia"));
    setObjectName(QStringLiteral("FInformePrevalencia"));
    auto* capa = new QVBoxLayout(this);
    auto* centro = new QHBoxLayout();
    auto* izquierda = new QGridLayout();
    // Section titles span the label and value columns and are bold at 1.2 times the default size.
    const auto titulo = [&](const QString& t, int fila) {
        auto* l = new QLabel(t, this);
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        l->setFont(f);
        izquierda->addWidget(l, fila, 0, 1, 2);
    };
    const auto fila = [&](const QString& t, QWidget* w, int n) {
        izquierda->addWidget(new QLabel(t, this), n, 0);
        izquierda->addWidget(w, n, 1);
    };
    // Value labels start empty; calcularCifras fills them and limpiarResultados empties them.
    const auto valor = [&]() { return EtiquetaNegrita(QString(), this); };
    titulo(QStringLiteral("Prevalencia"), 0);
    dtpInicio = new QDateEdit(QDate::currentDate(), this);
    dtpInicio->setCalendarPopup(true);
    PrepararSelectorFecha(dtpInicio);
    fila(QStringLiteral("Fecha inicial"), dtpInicio, 1);
    edtVO = CampoNumero(this);
    fila(QStringLiteral("Vacas en ordeño en fecha inicial"), edtVO, 2);
    lblEnTrat = valor();
    fila(QStringLiteral("Vacas en tratamiento en fecha inicial"), lblEnTrat, 3);
    lblPrev = valor();
    fila(QStringLiteral("Prevalencia de MC (%)"), lblPrev, 4);
    titulo(QStringLiteral("Incidencia 15 días"), 5);
    lblInicial = valor();
    fila(QStringLiteral("Fecha inicial"), lblInicial, 6);
    lblFinal = valor();
    fila(QStringLiteral("Fecha final"), lblFinal, 7);
    lblVO = valor();
    fila(QStringLiteral("Vacas en ordeño en fecha inicial"), lblVO, 8);
    lblSanas = valor();
    fila(QStringLiteral("Vacas sanas al inicio"), lblSanas, 9);
    // Both buttons share this parent, so Qt keeps exactly one of them checked. Whether rb14 is
    // checked is what CalcularPrevalencia receives, and what cifrasVigentes compares.
    rb14 = new QRadioButton(QStringLiteral("-14 días"), this);
    rb21 = new QRadioButton(QStringLiteral("-21 días"), this);
    rb14->setChecked(true);
    auto* ventana = new QVBoxLayout(); // one above the other, leaving the charts more width
    ventana->addWidget(rb14);
    ventana->addWidget(rb21);
    // Placed in column 2 beside the healthy-cows row, which is why the button row below spans
    // three columns.
    izquierda->addLayout(ventana, 9, 2);
    lblNuevos = valor();
    fila(QStringLiteral("Nuevos casos de mastitis en el período"), lblNuevos, 10);
    lblInc = valor();
    fila(QStringLiteral("Incidencia quincenal de MC (%)"), lblInc, 11);
    butCalcular = new QPushButton(QStringLiteral("Calcular"), this);
    butGuardar = new QPushButton(QStringLiteral("Guardar"), this);
    auto* botones = new QHBoxLayout();
    botones->addWidget(butCalcular);
    botones->addWidget(butGuardar);
    izquierda->addLayout(botones, 12, 0, 1, 3);
    // The empty row 13 takes all spare height, keeping the rows above packed at the top.
    izquierda->setRowStretch(13, 1);
    centro->addLayout(izquierda);

    auto* derecha = new QVBoxLayout();
    auto* barra = new QHBoxLayout();
    butBorrar = new QPushButton(QStringLiteral("Borrar registro"), this);
    butBorrarTodos = new QPushButton(QStringLiteral("Borrar todos"), this);
    barra->addWidget(butBorrar);
    barra->addWidget(butBorrarTodos);
    barra->addStretch();
    derecha->addLayout(barra);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    // The column order must match the order of the values appended in abrirRegistros.
    // PrevalenciaID has no grid column, but borrarRegistro reads it to know which record to
    // delete.
    prevalencias = new MemTable({{QStringLiteral("PrevalenciaID"), QMetaType::LongLong},
                                 {QStringLiteral("PrevalenciaFecha"), QMetaType::QDate},
                                 {QStringLiteral("PrevalenciaVO"), QMetaType::Int},
                                 {QStringLiteral("PrevalenciaVacasTratamiento"), QMetaType::Int},
                                 {QStringLiteral("PrevalenciaPrevalencia"), QMetaType::Double},
                                 {QStringLiteral("PrevalenciaFechaFin"), QMetaType::QDate},
                                 {QStringLiteral("PrevalenciaVacasSanas"), QMetaType::Int},
                                 {QStringLiteral("PrevalenciaNuevos"), QMetaType::Int},
                                 {QStringLiteral("PrevalenciaIncidencia"), QMetaType::Double},
                                 {QStringLiteral("PrevalenciaEvaluacion"), QMetaType::Int}},
                                this);
    grilla = new DataGrid(divisor);
    grilla->setTabla(prevalencias);
    // Every grid column is 100 wide and centred, and shows a null as kSinValor.
    const auto col = [](const char* campo, const char* titulo, const char* formato = "") {
        ColumnaGrilla c(QString::fromLatin1(campo), QString::fromUtf8(titulo), 100);
        c.alineacion = Qt::AlignCenter;
        c.formato = QString::fromLatin1(formato);
        c.textoNulo = kSinValor;
        return c;
    };
    // Days in the program's short format, with the year whole, as everywhere else.
    grilla->setColumnas({col("PrevalenciaFecha", "Fecha inicial"), col("PrevalenciaVO", "VO"),
                         col("PrevalenciaVacasTratamiento", "Vacas en tratamiento"),
                         col("PrevalenciaPrevalencia", "Prevalencia (%)", "0.00;;0.00 "),
                         col("PrevalenciaFechaFin", "Fecha final"),
                         col("PrevalenciaVacasSanas", "Vacas sanas"),
                         col("PrevalenciaNuevos", "Nuevos casos"),
                         col("PrevalenciaIncidencia", "Incidencia (%)", "0.00;;0.00"),
                         col("PrevalenciaEvaluacion", "Evaluación")});
    auto* graficos = new QWidget(divisor);
    auto* lg = new QHBoxLayout(graficos);
    lg->setContentsMargins(0, 0, 0, 0);
    graficoPrevalencia = NuevaVistaGrafico(graficos);
    graficoIncidencia = NuevaVistaGrafico(graficos);
    lg->addWidget(graficoPrevalencia, 1);
    lg->addWidget(graficoIncidencia, 1);
    divisor->addWidget(grilla);
    divisor->addWidget(graficos);
    derecha->addWidget(divisor, 1);
    centro->addLayout(derecha, 1);
    capa->addLayout(centro, 1);
    auto* abajo = new QHBoxLayout();
    butReporte = new QPushButton(QStringLiteral("Reporte"), this);
    abajo->addWidget(butReporte);
    abajo->addStretch();
    capa->addLayout(abajo);

    // The stored value is written before textChanged is connected, so loading it neither saves it
    // back nor clears anything. If the read fails, the box stays empty.
    Intentar(this, [&] { edtVO->setText(QString::number(Sesion::estado().vo)); });
    connect(dtpInicio->calendarWidget(), &QCalendarWidget::clicked, this,
            [this](const QDate& d) { cambiarInicio(d); });
    // Leaving the box (a question taking the focus among others) clears only figures of another day.
    connect(dtpInicio, &QDateEdit::editingFinished, this, [this] {
        if (!cifrasVigentes()) limpiarResultados();
    });
    // Any change of the look-back window, whether by mouse, keyboard or a screen reader.
    connect(rb14, &QRadioButton::toggled, this, &TFInformePrevalencia::limpiarResultados);
    // The cows in milk are a farm setting: saved as they are typed, once they are a whole number
    // ("Calcular" refuses anything else with the rule's message).
    connect(edtVO, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Results are cleared even when the text is invalid, so old figures never sit beside a
        // number that differs from the one they were computed with.
        if (!ErrorVacasEnOrdenio(t)) Intentar(this, [&] { GuardarVO(Sesion::db(), t.trimmed().toInt()); });
        limpiarResultados();
    });
    connect(butCalcular, &QPushButton::clicked, this, &TFInformePrevalencia::calcular);
    connect(butGuardar, &QPushButton::clicked, this, &TFInformePrevalencia::guardar);
    connect(butBorrar, &QPushButton::clicked, this, &TFInformePrevalencia::borrarRegistro);
    connect(butBorrarTodos, &QPushButton::clicked, this, &TFInformePrevalencia::borrarTodos);
    connect(butReporte, &QPushButton::clicked, this, &TFInformePrevalencia::reporte);
    // limpiarResultados runs last to fill the start, end and VO labels from the initial inputs.
    abrirRegistros();
    limpiarResultados();
}

// Unlike leaving the box, a calendar click clears the figures unconditionally.
void TFInformePrevalencia::cambiarInicio(const QDate& d)
{
    dtpInicio->setDate(d);
    limpiarResultados();
}

// Keeps the labels that derive straight from the inputs (start day, FinIncidencia's end day, the
// VO text) and blanks the computed ones. Resetting calculo_ makes cifrasVigentes false until the
// next calculation.
void TFInformePrevalencia::limpiarResultados()
{
    lblInicial->setText(corta(dtpInicio->date()));
    lblFinal->setText(corta(FinIncidencia(dtpInicio->date())));
    lblVO->setText(edtVO->text());
    for (QLabel* l : {lblEnTrat, lblNuevos, lblSanas, lblPrev, lblInc})
        l->clear();
    calculo_.reset();
}

void TFInformePrevalencia::abrirRegistros()
{
    QList<RegistroPrevalencia> registros;
    // If the listing fails, the grid and charts keep their previous content.
    if (!Intentar(this, [&] { registros = ListarPrevalencias(Sesion::db()); })) return;
    QList<QVariantList> filas;
    QStringList etiquetas;
    QList<double> p, c;
    // A figure stored as 0 for want of a value is shown as having none.
    const double ninguno = std::numeric_limits<double>::quiet_NaN();
    for (const RegistroPrevalencia& r : registros) {
        const bool conP = PrevalenciaDefinida(r), conC = IncidenciaDefinida(r);
        // Values follow the MemTable column order; undefined figures go in as null QVariants, so
        // the grid shows kSinValor for them.
        filas.append({r.id, r.fecha, r.vo, r.vacasTratamiento, conP ? QVariant(r.prevalencia) : QVariant(),
                      r.fechaFin, r.vacasSanas, r.nuevos, conC ? QVariant(r.incidencia) : QVariant(),
                      r.evaluacion});
        etiquetas << corta(r.fecha);
        p << (conP ? r.prevalencia : ninguno);
        c << (conC ? r.incidencia : ninguno);
    }
    prevalencias->reemplazar(filas);
    // With records present, the first one is selected; with none, the selection is left alone.
    if (prevalencias->filas()) grilla->irAFila(0);
    // Values as the grid shows them; the two charts in different colours.
    const auto datos = [&](const QString& titulo, const QList<double>& valores, int color) {
        DatosGrafico d;
        d.titulo = titulo;
        d.etiquetas = etiquetas;
        d.valores = valores;
        d.formatoValor = QStringLiteral("#,##0.00");
        d.formatoEje = QStringLiteral("0.00");
        d.color = color;
        return d;
    };
    MostrarGrafico(graficoPrevalencia, datos(QStringLiteral("Prevalencia (%)"), p, 0));
    MostrarGrafico(graficoIncidencia, datos(QStringLiteral("Incidencia (%)"), c, 1));
}

// Returns false, leaving the shown figures and calculo_ untouched, when the VO text fails
// validation or the calculation throws.
bool TFInformePrevalencia::calcularCifras()
{
    ResultadoPrevalencia r;
    const QString texto = edtVO->text().trimmed();
    if (const std::optional<QString> error = ErrorVacasEnOrdenio(texto)) {
        Dialogs::Error(this, *error);
        edtVO->setFocus();
        return false;
    }
    // Empty text passes validation but is sent as no value rather than 0.
    const std::optional<int> vo = texto.isEmpty() ? std::nullopt : std::optional<int>(texto.toInt());
    {
        // The wait cursor is scoped to this block, so the normal cursor is back before any error
        // or warning dialog appears.
        CursorEspera espera;
        if (!Intentar(this, [&] {
                r = CalcularPrevalencia(Sesion::db(), dtpInicio->date(), vo, rb14->isChecked());
            }))
            return false;
    }
    // The dates come from the result rather than the inputs, so the labels show what was actually
    // computed.
    lblInicial->setText(corta(r.inicio));
    lblFinal->setText(corta(r.fin));
    lblEnTrat->setText(QString::number(r.enTratamiento));
    lblNuevos->setText(QString::number(r.nuevos.size()));
    lblVO->setText(edtVO->text());
    // A missing healthy-cow count or prevalence leaves its label blank, while a missing incidence
    // shows kSinValor.
    lblSanas->setText(r.sanas ? QString::number(*r.sanas) : QString());
    lblPrev->setText(r.prevalencia ? FormatoValor(*r.prevalencia, QStringLiteral("0.00")) : QString());
    lblInc->setText(r.incidencia ? FormatoValor(*r.incidencia, QStringLiteral("0.00")) : kSinValor);
    // The trimmed text is stored because cifrasVigentes compares it against the trimmed box. A
    // change only in surrounding spaces therefore keeps the figures valid.
    calculo_ = Calculo{r, texto};
    // The warning comes after caching, so the figures it refers to stay current and can be saved.
    if (const std::optional<QString> aviso = AvisoVacasEnOrdenio(r)) Dialogs::Advertencia(this, *aviso);
    return true;
}

// True only when a calculation exists and its start day, window and VO text all equal the inputs
// shown now.
bool TFInformePrevalencia::cifrasVigentes() const
{
    return calculo_ && calculo_->resultado.inicio == dtpInicio->date() &&
           calculo_->resultado.b14 == rb14->isChecked() && calculo_->vo == edtVO->text().trimmed();
}

void TFInformePrevalencia::calcular()
{
    // A day still being typed (the button pressed without the focus leaving the box) counts as typed.
    dtpInicio->interpretText();
    if (!calcularCifras()) return;
    // The list answers this calculation, whatever happens on screen while the question is open.
    const QList<NuevoCaso> nuevos = calculo_->resultado.nuevos;
    // For example, with a start of 1 March the cases run from 2 March to the result's end day; the
    // start day itself is excluded.
    const QString evaluacion =
        QStringLiteral("Evaluación del %1: casos del %2 al %3")
            .arg(corta(calculo_->resultado.inicio), corta(calculo_->resultado.inicio.addDays(1)),
                 corta(calculo_->resultado.fin));
    if (Dialogs::Pregunta(
            this, QStringLiteral("Cálculo finalizado. ¿Desea ver la lista de vacas en nuevos casos?"))) {
        // The list holds the RP and the day of each new case from this calculation.
        TFListaVacas lista(QStringLiteral("Nuevos casos"), true, this);
        lista.evaluacion = evaluacion;
        QList<QVariantList> filas;
        for (const NuevoCaso& n : nuevos)
            filas.append({n.rp, n.fecha});
        lista.qryVacas->reemplazar(filas);
        Dialogs::Ejecutar(lista);
    }
}

void TFInformePrevalencia::guardar()
{
    // Only figures of the date, look-back window and cows in milk shown are stored: after a change
    // they are calculated again first, and the user confirms them on screen.
    dtpInicio->interpretText();
    // A stale or missing calculation is redone first, which may show its error or warning. If it
    // fails, nothing is saved.
    if (!cifrasVigentes() && !calcularCifras()) return;
    // The record is built from the cached result before the confirmation, so it matches the
    // figures on screen.
    const RegistroPrevalencia registro = RegistroAGuardar(calculo_->resultado);
    if (!Dialogs::Pregunta(this,
                           QStringLiteral("¿Confirma el agregado de registro de prevalencia e incidencia?")))
        return;
    // The grid and charts reload only after a successful save.
    if (Intentar(this, [&] { GuardarPrevalencia(Sesion::db(), registro); })) abrirRegistros();
}

void TFInformePrevalencia::borrarRegistro()
{
    // The row is read before the question. With no selection (-1), nothing is deleted even if the
    // user confirms.
    const int f = grilla->filaActual();
    if (!Dialogs::Pregunta(
            this,
            QStringLiteral(
                "¿Confirma la eliminación del registro seleccionado? Esta acción no se puede deshacer.")))
        return;
    if (f >= 0 && Intentar(this, [&] {
            // The record is identified by the ID column, which the grid does not display.
            BorrarPrevalencia(Sesion::db(),
                              prevalencias->valor(f, QStringLiteral("PrevalenciaID")).toLongLong());
        }))
        abrirRegistros();
}

void TFInformePrevalencia::borrarTodos()
{
    if (!Dialogs::Pregunta(
            this, QStringLiteral(
                      "¿Confirma la eliminación de TODOS los registros? Esta acción no se puede deshacer.")))
        return;
    // The reload shows the now empty table and charts, but only if the delete succeeded.
    if (Intentar(this, [&] { BorrarTodasLasPrevalencias(Sesion::db()); })) abrirRegistros();
}

void TFInformePrevalencia::reporte()
{
    using namespace reporte;
    Plantilla p;
    // All four margins are 10.00125 mm. AnchoUtil receives the left and right margins to give the
    // printable width.
    p.margenesMm = QMarginsF(10.00125, 10.00125, 10.00125, 10.00125);
    const double ancho = AnchoUtil(p.orientacion, 10.00125, 10.00125);
    // The header band is 104 high; the column titles sit inside it above a rule at y 100.
    Banda enc = EncabezadoEstandar(QStringLiteral("Informe de Prevalencia - Incidencia"), ancho, 104);
    struct Col
    {
        const char* titulo;
        const char* campo;
        const char* formato;
    };
    const Col cols[] = {{"Fecha", "PrevalenciaFecha", ""},
                        {"VO", "PrevalenciaVO", ""},
                        {"Vacas en tratamiento", "PrevalenciaVacasTratamiento", ""},
                        {"Prevalencia (%)", "PrevalenciaPrevalencia", "0.00"},
                        {"Fecha final", "PrevalenciaFechaFin", ""},
                        {"Vacas sanas", "PrevalenciaVacasSanas", ""},
                        {"Casos nuevos", "PrevalenciaNuevos", ""},
                        {"Incidencia (%)", "PrevalenciaIncidencia", "0.00"},
                        {"Evaluación", "PrevalenciaEvaluacion", ""}};
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdPrevalencia");
    s.datos.alto = 18;
    // Nine equal columns, each text 2 narrower than its slot. For example, with ancho 900, w is
    // 100 and column 3 spans 300 to 398.
    const double w = ancho / 9;
    for (int i = 0; i < 9; ++i) {
        // Titles sit at y 70 with height 28, ending at 98, just above the rule at 100.
        enc.textos << TextoEn(QString::fromUtf8(cols[i].titulo), i * w, 70, w - 2, 28, 8, true,
                              Qt::AlignHCenter | Qt::AlignTop);
        // The field reference names the frdPrevalencia dataset that MostrarReporte receives below,
        // so the two names must stay equal.
        Texto d = TextoEn(QStringLiteral("[frdPrevalencia.\"%1\"]").arg(QString::fromLatin1(cols[i].campo)),
                          i * w, 2, w - 2, 14, 8, false, Qt::AlignHCenter | Qt::AlignTop);
        d.formato = QString::fromLatin1(cols[i].formato);
        d.siNulo = kSinValor;
        s.datos.textos << d;
    }
    enc.lineas << Linea{QLineF(0, 100, ancho, 100)};
    Banda pie;
    // The footer holds two 270-high charts: the first from y 10 to 280, the second from 285 to
    // 555, inside the 560 band.
    pie.alto = 560;
    pie.lineas << Linea{QLineF(0, 4, ancho, 4)};
    const auto grafico = [&](const QString& titulo, const QString& campo, double y,
                             const QString& formatoEje) {
        Grafico g;
        g.formatoValor = QStringLiteral("#,##0.00");
        g.formatoEje = formatoEje;
        g.tipo = Grafico::Tipo::Barras;
        g.r = QRectF(0, y, ancho, 270);
        g.titulo = titulo;
        g.datos = QStringLiteral("frdGrafico");
        g.campoEtiqueta = QStringLiteral("Etiqueta");
        g.campoValor = campo;
        return g;
    };
    pie.graficos << grafico(QStringLiteral("Prevalencia (%)"), QStringLiteral("PrevalenciaPrevalencia"), 10,
                            QStringLiteral("#,##0.00"))
                 << grafico(QStringLiteral("Incidencia (%)"), QStringLiteral("PrevalenciaIncidencia"), 285,
                            QStringLiteral("0.00"));
    s.pie = pie;
    p.encabezadoPagina = enc;
    p.secciones << s;
    // The bars are labelled by the start day.
    MemTable etiquetas({{QStringLiteral("Etiqueta"), QMetaType::QString},
                        {QStringLiteral("PrevalenciaPrevalencia"), QMetaType::Double},
                        {QStringLiteral("PrevalenciaIncidencia"), QMetaType::Double}});
    // Values are copied as they are, so a null figure stays null in the chart data.
    for (int f = 0; f < prevalencias->filas(); ++f)
        etiquetas.agregar({corta(prevalencias->valor(f, QStringLiteral("PrevalenciaFecha")).toDate()),
                           prevalencias->valor(f, QStringLiteral("PrevalenciaPrevalencia")),
                           prevalencias->valor(f, QStringLiteral("PrevalenciaIncidencia"))});
    // Dataset names must match those used in the template: frdPrevalencia for rows and frdGrafico
    // for both charts.
    MostrarReporte(this, p,
                   {{QStringLiteral("frdPrevalencia"), {prevalencias, {}}},
                    {QStringLiteral("frdGrafico"), {&etiquetas, {}}}},
                   {}, QStringLiteral("Informe Prevalencia Incidencia"));
}

} // namespace ubrenova::ui
