#pragma once

#include <QDialog>

class QPushButton;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// A small window listing cows: the new cases of a prevalence evaluation ("Nuevos casos") or the
// distinct RPs of the history ("Historial RP únicos"); printed and exported.
class TFListaVacas : public QDialog
{
    Q_OBJECT

public:
    // `conFecha`: the list has the "Fecha" column (new cases).
    TFListaVacas(const QString& titulo, bool conFecha, QWidget* padre = nullptr);
    MemTable* qryVacas = nullptr;
    DataGrid* dbgVacas = nullptr;
    QPushButton* butReporte = nullptr;
    QPushButton* butExportacion = nullptr;
    // The evaluation the list belongs to, printed under the title (empty: none).
    QString evaluacion;
    void reporte();
    void exportar();
};

} // namespace ubrenova::ui
