#pragma once

#include <QDialog>

namespace ubrenova::ui {

class DataGrid;
class MemTable;

// "Altas y bajas de cuartos perdidos": the log of one cow's lost and regained quarters.
class TFCuartosPerdidos : public QDialog
{
    Q_OBJECT

public:
    TFCuartosPerdidos(qint64 vaca, const QString& rp, QWidget* padre = nullptr);
    DataGrid* grilla = nullptr;
    MemTable* tabla = nullptr;
};

} // namespace ubrenova::ui
