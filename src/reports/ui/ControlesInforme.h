#pragma once

#include "platform/ui/report/Reporte.h"
#include "reports/ConsultasInformes.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <tuple>

class QChartView;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// The pieces the report windows share.

// Alignments of printed texts.
inline const Qt::Alignment kIzq = Qt::AlignLeft | Qt::AlignTop;
inline const Qt::Alignment kDer = Qt::AlignRight | Qt::AlignTop;
inline const Qt::Alignment kCentro = Qt::AlignHCenter | Qt::AlignTop;

// A value shown in bold.
QLabel* EtiquetaNegrita(const QString& texto, QWidget* padre);

// "Desde" and "Hasta" with their calendars on `barra`, and a callback when either closes on a day.
void AgregarPeriodo(QWidget* w, QHBoxLayout* barra, QDateEdit*& desde, QDateEdit*& hasta, const QDate& d,
                    const QDate& h, const std::function<void()>& alCambiar);
// The period chosen, "<desde> a <hasta>", days written with `patron`.
QString TextoPeriodo(const QDateEdit* desde, const QDateEdit* hasta, const QString& patron);
// The top bar of the results windows: the period of the last 30 days and "Calcular" (returned).
QPushButton* BarraPeriodoCalcular(QWidget* w, QVBoxLayout* capa, QDateEdit*& desde, QDateEdit*& hasta);
// The bottom bar with "Reporte" (returned) on the left.
QPushButton* BarraReporte(QWidget* w, QVBoxLayout* capa);

// A portrait page with 10 mm margins, the standard heading and the period under it; `ancho` receives
// the usable width.
reporte::Plantilla PlantillaResultados(const QString& titulo, double& ancho);
// Page header, the period line and a row of bold captions (text, x, width, alignment) over a rule.
reporte::Banda EncabezadoConTitulos(const QString& titulo, double ancho, const QString& periodo,
                                    const QList<std::tuple<QString, double, double, Qt::Alignment>>& titulos);

// Counted categories (culture results, bacteria, diseases): the table, its grid with the share in
// `formato`, filled from the core's rows.
MemTable* TablaResultados(QObject* padre);
DataGrid* GrillaResultados(QWidget* padre, MemTable* t, const QString& formato);
void LlenarResultados(MemTable* t, const QList<FilaResultado>& filas);
// Pies: slices of "cantidad" showing their name and share; bars: "porcentaje" with the grid's format.
void GraficarResultados(QChartView* v, const QString& titulo, const MemTable* t, bool torta,
                        const QString& formato);
// One table of a printed results report: captions, a centred line per row, the sum and its chart.
reporte::Seccion SeccionResultados(const QString& conjunto, const QString& banda, const QString& primerTitulo,
                                   double ancho, reporte::Grafico::Tipo tipoGrafico,
                                   const QString& tituloGrafico, const QString& campoGrafico);

} // namespace ubrenova::ui
