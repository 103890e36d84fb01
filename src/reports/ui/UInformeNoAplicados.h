#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Tratamientos no aplicados": the application lines of a period that were due in the parlour and
// never ticked, by day and shift, to print, save as PDF or take to a spreadsheet.
class TFInformeNoAplicados : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool kMaximizada = true;
    explicit TFInformeNoAplicados(QWidget* padre = nullptr);
    QDateEdit *dtpDesde = nullptr, *dtpHasta = nullptr;
    QPushButton *butCalcular = nullptr, *butReporte = nullptr, *butExportacion = nullptr;
    DataGrid* grilla = nullptr;
    MemTable* noAplicados = nullptr;
    void calcular();
    void reporte();
    void exportar();
};

} // namespace ubrenova::ui
