/*
 * Declares the medicine-consumption window: its public controls, the MemTable behind the grid, and
 * the actions that reload, price, print and open the monthly view. tipo turns the radio choice
 * into the TipoProtocolo the queries take.
 */
#pragma once

#include "reports/Consumos.h"

#include <QWidget>

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Informe Consumo de medicamentos".
class TFInformeConsumos : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool kMaximizada = true;
    explicit TFInformeConsumos(QWidget* padre = nullptr);
    QDateEdit *dtpDesde = nullptr, *dtpHasta = nullptr;
    QRadioButton *rbTodos = nullptr, *rbMastitis = nullptr, *rbNoMastitis = nullptr;
    QPushButton *butPrecio = nullptr, *butReporte = nullptr, *butMensual = nullptr;
    DataGrid* grilla = nullptr;
    MemTable* consumos = nullptr;
    // A productoId of 0 selects the first visible row after the reload.
    void refrescar(qint64 productoId = 0);
    void precio(); // "Precio": the unit price of the current product
    void reporte();
    // hoy defaults to today and sets where the six-month window ends.
    void consumoMensual(const QDate& hoy = QDate::currentDate());
    TipoProtocolo tipo() const;
};

} // namespace ubrenova::ui
