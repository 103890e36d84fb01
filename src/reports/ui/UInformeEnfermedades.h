#pragma once

#include "reports/Enfermedades.h"

#include <QWidget>

class QChartView;
class QDateEdit;
class QPushButton;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Enfermedades": the diseases of a period, with their shares and a pie.
class TFInformeEnfermedades : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool kMaximizada = true;
    explicit TFInformeEnfermedades(QWidget* padre = nullptr);
    QDateEdit *dtpDesde = nullptr, *dtpHasta = nullptr;
    QPushButton *butCalcular = nullptr, *butReporte = nullptr;
    DataGrid* grilla = nullptr;
    MemTable* enfermedades = nullptr;
    QChartView* torta = nullptr;
    void calcular();
    void reporte();
};

} // namespace ubrenova::ui
