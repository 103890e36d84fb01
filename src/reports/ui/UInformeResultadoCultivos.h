#pragma once

#include "reports/Cultivos.h"

#include <QWidget>

class QChartView;
class QDateEdit;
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
    void calcular();
    void reporte();
};

} // namespace ubrenova::ui
