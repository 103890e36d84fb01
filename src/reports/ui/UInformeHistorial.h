#pragma once

#include "reports/Historial.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Informe Historial": the cases of a period, filtered; bacteria and milk yield corrections,
// distinct cows, print and export.
class TFInformeHistorial : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool kMaximizada = true;
    explicit TFInformeHistorial(QWidget* padre = nullptr);

    QDateEdit* dtpDesde = nullptr;
    QDateEdit* dtpHasta = nullptr;
    QRadioButton* rbMastitis = nullptr;
    QRadioButton* rbNoMastitis = nullptr;
    QRadioButton* rbTodos = nullptr;
    QCheckBox* chkNroTrat = nullptr;
    QComboBox* cmbNroTrat = nullptr;
    QPushButton* butBacteria = nullptr;
    QPushButton* butProduccion = nullptr;
    QCheckBox* chkTR = nullptr;
    QCheckBox* chkBajas = nullptr;
    QPushButton* butBuscaRP = nullptr;
    QPushButton* butReporte = nullptr;
    QPushButton* butExportacion = nullptr;
    QPushButton* butUnicos = nullptr;
    DataGrid* dbgTratamientos = nullptr;
    MemTable* historial = nullptr;

    void ActualizarHistorial(qint64 mastitisId = 0);
    FiltroHistorial filtro() const;
    void filtroMultiple(const QStringList& lineas); // as "Aceptar" of the RP list dialog
    void butBuscaRPClick();
    void butBacteriaClick();
    void butProduccionClick();
    void rpUnicos();
    void reporte();
    void exportar();
    QString textoFiltros() const; // the filters in force, as the printed list states them

    // The multiple-RP filter lasts for the whole run, across windows.
    static QStringList& sRP();

private:
    void filaCambiada();
    QList<FilaHistorial> filas_;
    QTimer* avisoCasos_ = nullptr; // cases changed on another PC, shown once nothing is asked
};

} // namespace ubrenova::ui
