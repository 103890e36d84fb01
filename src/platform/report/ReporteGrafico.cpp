// Charts of the reports, drawn with Qt Charts into the page.
#include "platform/report/Reporte.h"

#include "platform/Formato.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

namespace ubrenova::ui::reporte {

// Turns a report Fuente into a QFont. It is used for the chart title, slice labels, legend and
// axis labels.
QFont FuenteQt(const Fuente& f);

void DibujarGrafico(QPainter& p, const Elemento& e)
{
    const Grafico& g = e.grafico;
    // The chart is created on the heap. The scene below takes it, and the scene's destruction at
    // the end of this function deletes the chart along with the series and axes the chart owns.
    auto* chart = new QChart();
    chart->setTitle(g.titulo);
    // The chart is rendered once into the painter, so an animation would only capture its starting
    // frame.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(g.leyenda);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setBackgroundVisible(false);
    // A Fuente with its defaults except a size of 7 points. It serves every small text of the
    // chart.
    Fuente chica;
    chica.puntos = 7;
    chart->setTitleFont(FuenteQt(Fuente{QStringLiteral("Arial"), 9, true, false}));

    if (g.tipo == Grafico::Tipo::Torta) {
        auto* serie = new QPieSeries();
        double total = 0;
        for (double v : e.valores) total += v;
        for (int i = 0; i < e.valores.size(); ++i) {
            QPieSlice* s = serie->append(e.etiquetas.value(i), e.valores.at(i));
            // Each slice's label is its share of the total. For values 30 and 10 the total is 40,
            // giving 75 and 25. A zero total gives 0 instead of dividing by zero.
            const double pct = total > 0 ? e.valores.at(i) * 100.0 / total : 0;
            // Without a format of its own, the share is written with "##0.# %".
            s->setLabel(FormatoValor(pct, g.formatoValor.isEmpty() ? QStringLiteral("##0.# %") : g.formatoValor));
            // Slices worth zero or less show no label, so their labels do not pile up at one
            // point.
            s->setLabelVisible(e.valores.at(i) > 0);
            s->setLabelFont(FuenteQt(chica));
        }
        chart->addSeries(serie);
        // The legend names the categories; the slices show their share.
        const QList<QLegendMarker*> marcas = chart->legend()->markers(serie);
        // The slice labels now hold percentages, and legend markers take their text from the
        // slices. Each marker i is therefore renamed to category i.
        for (int i = 0; i < marcas.size(); ++i) marcas.at(i)->setLabel(e.etiquetas.value(i));
        chart->legend()->setFont(FuenteQt(chica));
        chart->legend()->setLabelColor(Qt::black);
    } else {
        // One bar set named after the chart. Value i becomes the bar of category i.
        auto* set = new QBarSet(g.titulo);
        for (double v : e.valores) *set << v;
        QAbstractBarSeries* serie = nullptr;
        if (g.tipo == Grafico::Tipo::BarrasHorizontales) serie = new QHorizontalBarSeries();
        else serie = new QBarSeries();
        serie->append(set);
        serie->setLabelsVisible(true);
        serie->setLabelsFormat(QStringLiteral("@value"));
        serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        // Bar labels show @value with up to 6 significant digits.
        serie->setLabelsPrecision(6);
        set->setLabelColor(Qt::black);
        chart->addSeries(serie);
        auto* categorias = new QBarCategoryAxis();
        categorias->append(e.etiquetas);
        categorias->setLabelsFont(FuenteQt(chica));
        auto* valores = new QValueAxis();
        // Bounds left unset let the axis take its range from the data.
        if (g.minimo) valores->setMin(*g.minimo);
        if (g.maximo) valores->setMax(*g.maximo);
        if (!g.tituloEje.isEmpty()) valores->setTitleText(g.tituloEje);
        valores->setLabelsFont(FuenteQt(chica));
        // Value-axis labels are whole numbers.
        valores->setLabelFormat(QStringLiteral("%.0f"));
        const bool horizontal = g.tipo == Grafico::Tipo::BarrasHorizontales;
        // For horizontal bars the two axes swap sides: categories on the left, values at the
        // bottom.
        chart->addAxis(categorias, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        chart->addAxis(valores, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        // Axes are attached only after both the series and the axes have been added to the chart.
        serie->attachAxis(categorias);
        serie->attachAxis(valores);
    }

    QGraphicsScene escena;
    escena.addItem(chart);
    // The chart and the scene both span the element's size from the origin. render then maps that
    // scene rectangle onto e.r, so the chart fills the element's box on the page.
    chart->setGeometry(QRectF(QPointF(0, 0), e.r.size()));
    escena.setSceneRect(QRectF(QPointF(0, 0), e.r.size()));
    escena.render(&p, e.r, escena.sceneRect());
}

} // namespace ubrenova::ui::reporte
