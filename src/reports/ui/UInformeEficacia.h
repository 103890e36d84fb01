#pragma once

#include "reports/Eficacia.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Eficacia de los tratamientos".
class TFInformeEficacia : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool kMaximizada = true;
    explicit TFInformeEficacia(QWidget* padre = nullptr);
    QDateEdit *dtpDesde = nullptr, *dtpHasta = nullptr;
    QRadioButton *rb21 = nullptr, *rb14 = nullptr;
    QLabel* lblAviso = nullptr; // why recent cases of the period are not counted
    QPushButton* butReporte = nullptr;
    DataGrid* grilla = nullptr;
    MemTable* eficacia = nullptr;
    void refrescar();
    void reporte();
    int dias() const;

private:
    void fijarLimite();
};

} // namespace ubrenova::ui
