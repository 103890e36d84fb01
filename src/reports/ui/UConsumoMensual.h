#pragma once

#include "reports/Consumos.h"

#include <QDialog>
#include <QStringList>

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Consumo de medicamentos últimos 6 meses": each product's use month by month, printed and exported.
class TFConsumoMensual : public QDialog
{
    Q_OBJECT
public:
    TFConsumoMensual(const ConsumoMensual& datos, const QString& sufijo, QWidget* padre = nullptr);
    DataGrid* grilla = nullptr;
    MemTable* tabla = nullptr;
    QStringList titulos;
    void reporte();
    void exportar();
};

} // namespace ubrenova::ui
