#pragma once

#include "control/TendenciaControl.h"
#include "control/VacasAMirar.h"

#include <QWidget>

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Recuento de células": the figures of a milk-recording test day, the trend of the last twelve
// test days with the farm's goals, and the cows to look at; printed and exported.
class TFInformeCelulas : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool kMaximizada = true;
    explicit TFInformeCelulas(QWidget* padre = nullptr);
    QComboBox* cmbControl = nullptr; // the test days, newest first
    QTabWidget* pestanas = nullptr;
    QLabel* lblNota = nullptr; // what the figures need said (an unweighted count)
    DataGrid *grillaCifras = nullptr, *grillaTendencia = nullptr, *grillaVacas = nullptr;
    MemTable *cifras = nullptr, *tendencia = nullptr, *vacas = nullptr;
    QChartView* grafico = nullptr;
    QPushButton *butReporte = nullptr, *butExportar = nullptr;
    void cargarControles(); // fills the chooser from the database
    void calcular();        // the chosen test day
    void reporte();
    void exportar(); // the grid of the page shown

private:
    void graficar();
    FigurasControl figuras_;
    TendenciaControl tendencia_;
};

} // namespace ubrenova::ui
