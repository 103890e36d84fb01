/*
 * Builds and fills the parts that the report windows share: the period bar with its date editors,
 * bold labels, the results table with its grid and chart, and the printed page templates and
 * sections. The results helpers form one path. `TablaResultados` creates the columns "resultado",
 * "cantidad" and "porcentaje". `GrillaResultados` shows them, `LlenarResultados` replaces their
 * rows, and `GraficarResultados` reads them into a chart. `SeccionResultados` refers to the same
 * names inside report expressions, so renaming a column means changing every one of these helpers.
 */
#include "reports/ui/ControlesInforme.h"

#include "platform/Formato.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/SelectorFecha.h"
#include "platform/ui/report/Plantillas.h"

#include <QCalendarWidget>
#include <QChartView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

using namespace reporte;

QLabel* EtiquetaNegrita(const QString& texto, QWidget* padre)
{
    // The label is parented to `padre`, so Qt deletes it together with that widget.
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

void AgregarPeriodo(QWidget* w, QHBoxLayout* barra, QDateEdit*& desde, QDateEdit*& hasta, const QDate& d,
                    const QDate& h, const std::function<void()>& alCambiar)
{
    // The editors are returned through the reference parameters. Both are parented to `w`, so they
    // live as long as the window.
    desde = new QDateEdit(d, w);
    hasta = new QDateEdit(h, w);
    PrepararSelectorFecha(desde);
    PrepararSelectorFecha(hasta);
    barra->addWidget(new QLabel(QStringLiteral("Desde"), w));
    barra->addWidget(desde);
    barra->addWidget(new QLabel(QStringLiteral("Hasta"), w));
    barra->addWidget(hasta);
    for (QDateEdit* e : {desde, hasta}) {
        e->setCalendarPopup(true);
        // An empty callback connects nothing. `BarraPeriodoCalcular` passes `{}`, so those windows
        // recalculate only when "Calcular" is pressed.
        if (alCambiar) {
            // With `w` as the context object, Qt drops both connections when the window is
            // destroyed.
            QObject::connect(e->calendarWidget(), &QCalendarWidget::clicked, w, alCambiar);
            QObject::connect(e, &QDateEdit::editingFinished, w, alCambiar);
        }
    }
}

QString TextoPeriodo(const QDateEdit* d, const QDateEdit* h, const QString& patron)
{
    return TextoFecha(d->date(), patron) + QStringLiteral(" a ") + TextoFecha(h->date(), patron);
}

QPushButton* BarraPeriodoCalcular(QWidget* w, QVBoxLayout* capa, QDateEdit*& desde, QDateEdit*& hasta)
{
    auto* barra = new QHBoxLayout();
    // Starts 30 days before today and ends today, so the period covers 31 calendar days when both
    // ends are counted.
    AgregarPeriodo(w, barra, desde, hasta, QDate::currentDate().addDays(-30), QDate::currentDate(), {});
    auto* calcular = new QPushButton(QStringLiteral("Calcular"), w);
    barra->addWidget(calcular);
    // The stretch pushes the date editors and the button to the left edge.
    barra->addStretch();
    capa->addLayout(barra);
    return calcular;
}

QPushButton* BarraReporte(QWidget* w, QVBoxLayout* capa)
{
    auto* abajo = new QHBoxLayout();
    auto* reporte = new QPushButton(QStringLiteral("Reporte"), w);
    abajo->addWidget(reporte);
    abajo->addStretch();
    capa->addLayout(abajo);
    return reporte;
}

Plantilla PlantillaResultados(const QString& titulo, double& ancho)
{
    Plantilla p;
    p.margenesMm = QMarginsF(10.00125, 10.00125, 10.00125, 10.00125);
    // The usable width is taken from the same margins given to `margenesMm`, so the two must
    // change together.
    ancho = AnchoUtil(p.orientacion, 10.00125, 10.00125);
    Banda enc = EncabezadoEstandar(titulo, ancho, 72);
    // "[PERIODO]" is left as a literal token in the heading text.
    enc.textos << TextoEn(QStringLiteral("Período: [PERIODO]"), 0, 48, ancho / 2, 16, 9);
    p.encabezadoPagina = enc;
    return p;
}

Banda EncabezadoConTitulos(const QString& titulo, double ancho, const QString& periodo,
                           const QList<std::tuple<QString, double, double, Qt::Alignment>>& titulos)
{
    // Height 96 leaves room for the title, the period at y 48, captions at y 72 with height 20,
    // and the rule at y 93 just below them.
    Banda enc = EncabezadoEstandar(titulo, ancho, 96);
    // An empty period adds no line, and the captions keep their place.
    if (!periodo.isEmpty()) enc.textos << TextoEn(periodo, 0, 48, ancho / 2, 16, 9);
    for (const auto& [t, x, w, a] : titulos)
        enc.textos << TextoEn(t, x, 72, w, 20, 8, true, a);
    enc.lineas << Linea{QLineF(0, 93, ancho, 93)};
    return enc;
}

MemTable* TablaResultados(QObject* padre)
{
    return new MemTable({{QStringLiteral("resultado"), QMetaType::QString},
                         {QStringLiteral("cantidad"), QMetaType::Int},
                         {QStringLiteral("porcentaje"), QMetaType::Double}},
                        padre);
}

DataGrid* GrillaResultados(QWidget* padre, MemTable* t, const QString& formato)
{
    auto* g = new DataGrid(padre);
    g->setTabla(t);
    ColumnaGrilla r(QStringLiteral("resultado"), QStringLiteral("  "), 270);
    ColumnaGrilla n(QStringLiteral("cantidad"), QStringLiteral("n"), 70);
    n.alineacion = Qt::AlignCenter;
    n.total = true;
    n.formatoTotal = QStringLiteral(",##0");
    ColumnaGrilla p(QStringLiteral("porcentaje"), QStringLiteral("%"), 80);
    p.alineacion = Qt::AlignCenter;
    p.formato = formato;
    g->setColumnas({r, n, p});
    return g;
}

void LlenarResultados(MemTable* t, const QList<FilaResultado>& filas)
{
    QList<QVariantList> datos;
    for (const FilaResultado& f : filas)
        datos.append({f.resultado, f.cantidad, f.porcentaje ? QVariant(*f.porcentaje) : QVariant()});
    // Replaces every row, so refilling never leaves rows from an earlier calculation.
    t->reemplazar(datos);
}

void GraficarResultados(QChartView* v, const QString& titulo, const MemTable* t, bool torta,
                        const QString& formato)
{
    DatosGrafico d;
    d.tipo = torta ? DatosGrafico::Tipo::Torta : DatosGrafico::Tipo::Barras;
    d.titulo = titulo;
    d.leyenda = torta;
    d.formatoValor = formato;
    d.formatoEje = QStringLiteral("0%");
    // Shares of a whole: the axis runs from 0 to 100 %, whatever the bars (one of 100 %, or none).
    if (!torta) {
        d.minimo = 0;
        d.maximo = 100;
    }
    // Pies take "cantidad" and bars take "porcentaje". A null share converts to 0.
    for (int i = 0; i < t->filas(); ++i) {
        d.etiquetas << t->valor(i, QStringLiteral("resultado")).toString();
        d.valores
            << t->valor(i, torta ? QStringLiteral("cantidad") : QStringLiteral("porcentaje")).toDouble();
    }
    MostrarGrafico(v, d);
}

Seccion SeccionResultados(const QString& conjunto, const QString& banda, const QString& primerTitulo,
                          double ancho, Grafico::Tipo tipoGrafico, const QString& tituloGrafico,
                          const QString& campoGrafico)
{
    Seccion s;
    Banda enc;
    enc.alto = 26;
    // Three equal columns. For example, with `ancho` 600 the columns start at x 0, 200 and 400,
    // each 200 wide.
    const double w = ancho / 3;
    enc.textos << TextoEn(primerTitulo, 0, 6, w, 16, 8, true, kCentro)
               << TextoEn(QStringLiteral("n"), w, 6, w, 16, 8, true, kCentro)
               << TextoEn(QStringLiteral("%"), 2 * w, 6, w, 16, 8, true, kCentro);
    enc.lineas << Linea{QLineF(0, 24, ancho, 24)};
    s.encabezado = enc;
    s.datos.nombre = banda;
    s.datos.datos = conjunto;
    s.datos.alto = 18;
    Texto porcentaje =
        TextoEn(QStringLiteral("[%1.\"porcentaje\"]").arg(conjunto), 2 * w, 2, w, 14, 8, false, kCentro);
    porcentaje.formato = QStringLiteral("0.#%;; ");
    s.datos.textos << TextoEn(QStringLiteral("[%1.\"resultado\"]").arg(conjunto), 0, 2, w, 14, 8, false,
                              kCentro)
                   << TextoEn(QStringLiteral("[%1.\"cantidad\"]").arg(conjunto), w, 2, w, 14, 8, false,
                              kCentro)
                   << porcentaje;
    Banda pie;
    // The rule spans only the middle column and sits over the "n" total.
    pie.lineas << Linea{QLineF(w, 2, 2 * w, 2)};
    // The sum of "cantidad" over the data band is placed in the same column as the counts.
    pie.textos << TextoEn(QStringLiteral("[SUM(<%1.\"cantidad\">,%2)]").arg(conjunto, banda), w, 4, w, 16, 8,
                          true, kCentro);
    Grafico g;
    g.tipo = tipoGrafico;
    // Bars take more height: their names stand upright under them.
    const double alto = tipoGrafico == Grafico::Tipo::Barras ? 330 : 285;
    // The footer holds the sum (y 4 to 20), the chart from y 26, and a margin. For example, bars
    // give 330 + 35 = 365 and pies give 285 + 35 = 320.
    pie.alto = alto + 35;
    // The chart spans the middle 80 % of the width, leaving 10 % on each side.
    g.r = QRectF(ancho * 0.1, 26, ancho * 0.8, alto);
    g.titulo = tituloGrafico;
    g.datos = conjunto;
    g.campoEtiqueta = QStringLiteral("resultado");
    g.campoValor = campoGrafico;
    g.tresD = tipoGrafico == Grafico::Tipo::Torta;
    if (tipoGrafico == Grafico::Tipo::Barras) {
        g.minimo = 0;
        g.maximo = 100;
        g.formatoEje = QStringLiteral("0.00");
        g.formatoValor = QStringLiteral("#,##0.00");
    } else {
        g.formatoValor = QStringLiteral("##0.# %");
    }
    pie.graficos << g;
    s.pie = pie;
    return s;
}

} // namespace ubrenova::ui
