#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ubrenova {
class Database;
}

namespace ubrenova::ui {

// "Preferencias del sistema": the farm's name, the shifts and their names, the export separator.
class TFPreferencias : public QDialog
{
    Q_OBJECT

public:
    explicit TFPreferencias(Database& db, QWidget* padre = nullptr);

    QLineEdit* edtTambo = nullptr;
    QLineEdit* edtCodigo = nullptr; // official code of the establishment
    QCheckBox* chkIntermedio = nullptr;
    QLineEdit* edtTM = nullptr;
    QLineEdit* edtTI = nullptr;
    QLineEdit* edtTT = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;
    QLineEdit* edtSep = nullptr;

private:
    void aceptar();
    bool avisarTratamientosEnCurso();
    Database& db_;
};

} // namespace ubrenova::ui
