// Charts of the reports, drawn with Qt Charts into the page: the same charts as on screen, at the
// report's text size.
#include "platform/ui/report/Reporte.h"

#include "platform/ui/Graficos.h"

#include <QChart>
#include <QGraphicsScene>
#include <QPainter>

namespace ubrenova::ui::reporte {

void DibujarGrafico(QPainter& p, const Elemento& e)
{
    const Grafico& g = e.grafico;
    DatosGrafico d;
    d.tipo = g.tipo == Grafico::Tipo::Torta                ? DatosGrafico::Tipo::Torta
             : g.tipo == Grafico::Tipo::BarrasHorizontales ? DatosGrafico::Tipo::BarrasHorizontales
                                                           : DatosGrafico::Tipo::Barras;
    d.titulo = g.titulo;
    d.etiquetas = e.etiquetas;
    d.valores = e.valores;
    d.formatoValor = g.formatoValor;
    d.formatoEje = g.formatoEje;
    d.minimo = g.minimo;
    d.maximo = g.maximo;
    d.tituloEje = g.tituloEje;
    d.leyenda = g.leyenda;
    d.puntos = 7;
    QChart* chart = ArmarGrafico(d);
    chart->setBackgroundVisible(false);

    QGraphicsScene escena;
    escena.addItem(chart); // the scene owns it from here
    chart->setGeometry(QRectF(QPointF(0, 0), e.r.size()));
    escena.setSceneRect(QRectF(QPointF(0, 0), e.r.size()));
    AjustarGrafico(chart);
    escena.render(&p, e.r, escena.sceneRect());
}

} // namespace ubrenova::ui::reporte
