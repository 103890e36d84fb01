#pragma once

#include "reports/Consumos.h"

#include <QDialog>
#include <QStringList>

class QChartView;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Consumo de medicamentos últimos 6 meses": each product's use month by month, printed and exported,
// with a chart of the product chosen in the grid.
class TFConsumoMensual : public QDialog
{
    Q_OBJECT
public:
    TFConsumoMensual(const ConsumoMensual& datos, const QString& sufijo, QWidget* padre = nullptr);
    DataGrid* grilla = nullptr;
    MemTable* tabla = nullptr;
    QStringList titulos;
    QChartView* grafico = nullptr; // the chosen product's six months
    void graficar();
    void reporte();
    void exportar();
};

} // namespace ubrenova::ui
