/*
 * Creates Qt Charts views and fills them with bar or pie charts. Each Mostrar call builds a
 * complete new QChart, installs it in the view and deletes the chart it replaces. A view can
 * therefore be redrawn any number of times without keeping series or axes from earlier calls.
 */
#include "platform/Graficos.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLocale>
#include <QPieSeries>
#include <QValueAxis>

namespace ubrenova::ui {

QChartView* NuevaVistaGrafico(QWidget* padre)
{
    // Starts with an empty chart, which the first Mostrar call replaces and deletes.
    auto* v = new QChartView(new QChart(), padre);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumHeight(220);
    return v;
}

void MostrarBarras(QChartView* vista, const QString& titulo, const QStringList& etiquetas, const QList<double>& valores,
                   bool horizontales)
{
    auto* chart = new QChart();
    chart->setTitle(titulo);
    chart->legend()->setVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* set = new QBarSet(titulo);
    for (double v : valores) *set << v;
    set->setLabelColor(Qt::black);
    QAbstractBarSeries* serie = horizontales ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries())
                                             : static_cast<QAbstractBarSeries*>(new QBarSeries());
    serie->append(set);
    serie->setLabelsVisible(true);
    serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    serie->setLabelsFormat(QStringLiteral("@value"));
    serie->setLabelsPrecision(6);
    chart->addSeries(serie);
    auto* categorias = new QBarCategoryAxis();
    categorias->append(etiquetas);
    auto* ejeValores = new QValueAxis();
    double maximo = 0;
    for (double v : valores) maximo = std::max(maximo, v);
    // The axis runs 15% above the tallest bar to leave room for labels drawn past its end: a
    // maximum of 200 gives an axis up to 230. With no positive value, the axis spans 0 to 1.
    ejeValores->setRange(0, maximo > 0 ? maximo * 1.15 : 1);
    chart->addAxis(categorias, horizontales ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(ejeValores, horizontales ? Qt::AlignBottom : Qt::AlignLeft);
    serie->attachAxis(categorias);
    serie->attachAxis(ejeValores);
    // setChart releases the old chart without deleting it, so it is deleted here, after the view
    // already holds the new one.
    QChart* anterior = vista->chart();
    vista->setChart(chart);
    delete anterior;
}

void MostrarTorta(QChartView* vista, const QString& titulo, const QStringList& etiquetas, const QList<double>& valores)
{
    auto* chart = new QChart();
    chart->setTitle(titulo);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* serie = new QPieSeries();
    double total = 0;
    for (double v : valores) total += v;
    for (int i = 0; i < valores.size(); ++i) {
        QPieSlice* s = serie->append(etiquetas.value(i), valores.at(i));
        // Each slice shows its share with one decimal: values 30 and 10 give "75.0 %" and "25.0
        // %". A zero total shows "0.0 %" on every slice.
        s->setLabel(QLocale().toString(total > 0 ? valores.at(i) * 100 / total : 0, 'f', 1) + QStringLiteral(" %"));
        s->setLabelVisible(valores.at(i) > 0);
    }
    chart->addSeries(serie);
    const QList<QLegendMarker*> marcas = chart->legend()->markers(serie);
    // Slice labels hold percentages, so the legend markers get the category names instead; a
    // missing name comes out empty.
    for (int i = 0; i < marcas.size(); ++i) marcas.at(i)->setLabel(etiquetas.value(i));
    QChart* anterior = vista->chart();
    vista->setChart(chart);
    delete anterior;
}

} // namespace ubrenova::ui
