#pragma once

#include "reports/Cultivos.h"

#include <QWidget>

class QChartView;
class QDateEdit;
class QLabel;
class QPushButton;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Resultados de cultivos": culture results and bacteria of a period, with their shares and charts.
class TFInformeResultadoCultivos : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool kMaximizada = true;
    explicit TFInformeResultadoCultivos(QWidget* padre = nullptr);
    QDateEdit *dtpDesde = nullptr, *dtpHasta = nullptr;
    QPushButton *butCalcular = nullptr, *butReporte = nullptr;
    DataGrid *grillaCultivos = nullptr, *grillaBacterias = nullptr;
    MemTable *cultivos = nullptr, *bacterias = nullptr;
    QChartView *torta = nullptr, *barras = nullptr;
    // Bacteria found month by month over the twelve months up to "Hasta"; the chart follows the
    // bacteria chosen in the grid.
    QLabel* lblPatogenos = nullptr;
    DataGrid* grillaPatogenos = nullptr;
    MemTable* patogenos = nullptr;
    QChartView* graficoPatogenos = nullptr;
    void calcular();
    void graficarPatogeno();
    void reporte();

private:
    PatogenosPorMes porMes_;
};

} // namespace ubrenova::ui
