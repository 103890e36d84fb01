#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QChart;
class QChartView;
class QWidget;

namespace ubrenova::ui {

// What a chart shows and how its numbers read. The formats are display formats (see FormatoValor),
// so every number on the chart follows the regional notation.
struct DatosGrafico
{
    enum class Tipo { Barras, BarrasHorizontales, Torta };
    Tipo tipo = Tipo::Barras;
    QString titulo;
    QStringList etiquetas;
    QList<double> valores;                // NaN: no value (no bar, "—" for its value)
    QString formatoValor;                 // bars: the value on each bar; pies: the share, in percent
    QString formatoEje;                   // bars: the ticks of the value axis
    std::optional<double> minimo, maximo; // bars: a fixed value-axis range
    QString tituloEje;
    bool leyenda = false; // pies: the names again under the pie
    int color = 0;        // bars: palette position of the series' colour
    double puntos = 0;    // text size of labels and axes in points; 0: the window's
};

// A fixed palette of clearly different hues, for series and pie slices.
QColor ColorPaleta(int posicion);

// Category names that can be told apart on an axis: trimmed, a long name of several words shortened
// by its first word's initial ("Streptococcus dysgalactiae" -> "S. dysgalactiae") unless two would
// then read the same, and repeated names numbered ("01/09/26 (2)").
QStringList EtiquetasLegibles(const QStringList& nombres, int maximoCaracteres = 22);

// Steps of 1, 2 or 5 times a power of ten, at least `pasoMinimo`: the value-axis range from `minimo`
// that holds `maximo`, and the step between its ticks.
struct EscalaEje
{
    double minimo = 0, maximo = 1, paso = 1;
    int marcas() const; // ticks, both ends included
};
EscalaEje EscalaRedonda(double minimo, double maximo, double pasoMinimo = 0);

// Builds the chart. Bars carry their value above (or beside) them as text items of the chart, placed
// again whenever the plot area changes; pie slices carry their name and share.
QChart* ArmarGrafico(const DatosGrafico& datos);
// Lays the chart out at its present size and places its value labels (for a chart drawn outside a
// view, such as a printed one).
void AjustarGrafico(QChart* chart);
// The values the chart writes on its bars, in the order they were given.
QStringList TextosDeValores(const QChart* chart);

// A chart view for a window, and the chart it shows.
QChartView* NuevaVistaGrafico(QWidget* padre);
void MostrarGrafico(QChartView* vista, const DatosGrafico& datos);

} // namespace ubrenova::ui
