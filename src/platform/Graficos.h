#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QChartView;
class QWidget;

namespace ubrenova::ui {

// A chart view for a window, with its title.
QChartView* NuevaVistaGrafico(QWidget* padre);
// Bars (vertical or horizontal) with the value on each bar and no legend.
void MostrarBarras(QChartView* vista, const QString& titulo, const QStringList& etiquetas, const QList<double>& valores,
                   bool horizontales = false);
// One slice per value, each showing its share; legend at the bottom.
void MostrarTorta(QChartView* vista, const QString& titulo, const QStringList& etiquetas, const QList<double>& valores);

} // namespace ubrenova::ui
