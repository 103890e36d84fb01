/*
 * Declares the analysis report windows: medication consumption with its six-month dialog and the
 * product price dialog, treatment efficacy, culture results, diseases, and the export of
 * treatments. Most windows expose their date editors, radio buttons, buttons, grids and in-memory
 * tables as public members. In those windows `refrescar` or `calcular` fills a `MemTable`, a
 * `DataGrid` shows it, and `reporte` or `exportar` produces the output. The two dialogs take their
 * data through their constructors, and their static `AlMostrar` and `AlAbrir` hooks take a
 * callback that receives the dialog.
 */
#pragma once

#include "reports/Analisis.h"

#include <QDialog>
#include <QWidget>

class QChartView;
class QDateEdit;
class QLabel;
class QLineEdit;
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
    // Every full-window report in this header declares this flag with the value true.
    static constexpr bool kMaximizada = true;
    explicit TFInformeConsumos(QWidget* padre = nullptr);
    QDateEdit *dtpDesde = nullptr, *dtpHasta = nullptr;
    QRadioButton *rbTodos = nullptr, *rbMastitis = nullptr, *rbNoMastitis = nullptr;
    QPushButton *butPrecio = nullptr, *butReporte = nullptr, *butMensual = nullptr;
    DataGrid* grilla = nullptr;
    MemTable* consumos = nullptr;
    // The product id is optional and defaults to 0.
    void refrescar(qint64 productoId = 0);
    void precio();   // "Precio": the unit price of the current product
    void reporte();
    // The reference day is a parameter so a caller can pass a day other than today. Only the
    // default uses the system date.
    void consumoMensual(const QDate& hoy = QDate::currentDate());
    TipoProtocolo tipo() const;
};

// "Consumo de medicamentos últimos 6 meses".
class TFConsumoMensual : public QDialog
{
    Q_OBJECT
public:
    // The six-month figures arrive already computed in `datos`. The dialog only shows, prints or
    // exports them.
    TFConsumoMensual(const ConsumoMensual& datos, const QString& sufijo, QWidget* padre = nullptr);
    DataGrid* grilla = nullptr;
    MemTable* tabla = nullptr;
    // Column captions kept as a member so the grid, the report and the export can reuse them.
    QStringList titulos;
    void reporte();
    void exportar();
    // A static hook that takes a callback receiving the dialog.
    static void AlMostrar(std::function<void(TFConsumoMensual&)> f);
    int mostrar();
};

// "Costo del producto".
class TFCargaPrecio : public QDialog
{
    Q_OBJECT
public:
    // The current price arrives as a `QVariant`, so it may be empty when no price is loaded yet.
    TFCargaPrecio(const QString& producto, const QVariant& precio, QWidget* padre = nullptr);
    QLineEdit* edtPrecio = nullptr;
    static void AlAbrir(std::function<void(TFCargaPrecio&)> f);
};

// "Eficacia de los tratamientos".
class TFInformeEficacia : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool kMaximizada = true;
    explicit TFInformeEficacia(QWidget* padre = nullptr);
    QDateEdit *dtpDesde = nullptr, *dtpHasta = nullptr;
    QRadioButton *rb21 = nullptr, *rb14 = nullptr;
    QPushButton* butReporte = nullptr;
    DataGrid* grilla = nullptr;
    MemTable* eficacia = nullptr;
    void refrescar();
    void reporte();
    int dias() const;

private:
    void fijarLimite();
};

// "Resultados de cultivos" and "Enfermedades": counts by category with their shares and charts.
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

// Same controls as the cultures window, but with one table and one pie chart and no bar chart.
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

// "Exportar tratamientos": start and discharge events written for the herd-management program.
class TFExportarTratamientos : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool kMaximizada = true;
    explicit TFExportarTratamientos(QWidget* padre = nullptr);
    QDateEdit *dtpDesde = nullptr, *dtpHasta = nullptr;
    QPushButton* butExportar = nullptr;
    DataGrid* grilla = nullptr;
    MemTable* eventos = nullptr;
    void refrescar();
    void exportar();

private:
    // The events kept as a typed list next to the `eventos` table that the grid shows.
    QList<EventoExportacion> lista_;
};

} // namespace ubrenova::ui
