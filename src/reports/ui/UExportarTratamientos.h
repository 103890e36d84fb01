#pragma once

#include "reports/ExportacionTratamientos.h"

#include <QWidget>

class QDateEdit;
class QPushButton;

namespace ubrenova::ui {

class DataGrid;
class MemTable;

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
    QList<EventoExportacion> lista_;
};

} // namespace ubrenova::ui
