#pragma once

#include "control/ImportacionControl.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ubrenova::ui {

// "Importar control lechero": a milk-recording file is chosen, read and shown row by row with what
// its import would do; nothing is written until "Importar".
class TFImportarControl : public QDialog
{
    Q_OBJECT
public:
    explicit TFImportarControl(QWidget* padre = nullptr);

    QLineEdit* edtArchivo = nullptr;
    QPushButton* butElegir = nullptr;
    QCheckBox* chkFecha = nullptr;
    QDateEdit* dtpFecha = nullptr;
    QGroupBox* grpColumnas = nullptr;
    std::array<QComboBox*, kCamposControl> cmbColumnas{};
    QLabel* lblLectura = nullptr;
    QLabel* lblCuentas = nullptr;
    QTableWidget* grilla = nullptr;
    QCheckBox* chkCrearVacas = nullptr;
    QPushButton *butImportar = nullptr, *butCancelar = nullptr;

    void elegirArchivo();
    // Reads the file again with the date and the columns as they are now chosen.
    void leer();
    void importar();

private:
    void mostrarColumnas();
    void mostrarVistaPrevia(const VistaPreviaControl& v);
    void limpiar(const QString& motivo);

    ArchivoControl archivo_;
    bool leido_ = false;
    bool columnasElegidas_ = false; // the user chose a column: remembered when importing
    bool llenandoColumnas_ = false;
};

} // namespace ubrenova::ui
