#pragma once

#include "reports/Historial.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace ubrenova::ui {

// "Selección de bacteria": the bacterium found in one case of the history.
class TFSeleccionarBacteria : public QDialog
{
    Q_OBJECT
public:
    TFSeleccionarBacteria(const FilaHistorial& caso, QWidget* padre = nullptr);
    QComboBox* cmbBacteria = nullptr;
    QPushButton *butAceptar = nullptr, *butCancelar = nullptr;
};

} // namespace ubrenova::ui
