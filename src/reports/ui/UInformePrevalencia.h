#pragma once

#include "reports/Prevalencia.h"

#include <QWidget>

#include <optional>

class QChartView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Prevalencia - Incidencia": prevalence of clinical mastitis on a start day, incidence over the
// next fifteen days, stored evaluations with their charts.
class TFInformePrevalencia : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool kMaximizada = true;
    explicit TFInformePrevalencia(QWidget* padre = nullptr);

    QDateEdit* dtpInicio = nullptr;
    QLineEdit* edtVO = nullptr;
    QLabel *lblEnTrat = nullptr, *lblPrev = nullptr, *lblInicial = nullptr, *lblFinal = nullptr,
           *lblVO = nullptr, *lblSanas = nullptr, *lblNuevos = nullptr, *lblInc = nullptr;
    QRadioButton* rb14 = nullptr;
    QRadioButton* rb21 = nullptr;
    QPushButton *butCalcular = nullptr, *butGuardar = nullptr, *butBorrar = nullptr,
                *butBorrarTodos = nullptr, *butReporte = nullptr;
    DataGrid* grilla = nullptr;
    MemTable* prevalencias = nullptr;
    QChartView* graficoPrevalencia = nullptr;
    QChartView* graficoIncidencia = nullptr;

    void calcular();
    void guardar();
    void borrarRegistro();
    void borrarTodos();
    void limpiarResultados();
    void reporte();
    void cambiarInicio(const QDate& d); // as the calendar closing on a new day

private:
    void abrirRegistros();
    bool calcularCifras();       // computes and shows the figures of the inputs shown
    bool cifrasVigentes() const; // the figures shown are those of the inputs shown
    struct Calculo
    {
        ResultadoPrevalencia resultado;
        QString vo; // the box's text, trimmed
    };
    std::optional<Calculo> calculo_; // the figures shown, until an input changes
};

} // namespace ubrenova::ui
