#pragma once

#include "cases/Rodeo.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace ubrenova::ui {

// The cow dialog: one cow's number, flags, lost quarters and culling; with the RP list on the
// left for a modification of many cows at once.
class TFVacas : public QDialog
{
    Q_OBJECT

public:
    enum class Modo { Agregar, Modificar, Multiple };
    TFVacas(Modo modo, const Vaca& vaca, QWidget* padre = nullptr);

    Vaca vaca() const; // what the dialog holds now
    CambioMultiple cambioMultiple() const;
    QStringList listaRP() const; // lines of the RP list, as typed

    QWidget* panRP = nullptr;
    QPlainTextEdit* memRP = nullptr;
    QLineEdit* edtRP = nullptr;
    QCheckBox* chkCronica = nullptr;
    QCheckBox* chkRechazo = nullptr;
    QCheckBox* chkUbre = nullptr;
    QCheckBox* chkPerdido[4] = {nullptr, nullptr, nullptr, nullptr};
    QCheckBox* chkBaja = nullptr;
    QDateEdit* dtpBaja = nullptr;
    QComboBox* cmbMotivo = nullptr;
    QPlainTextEdit* dbMemoMotivo = nullptr;
    QCheckBox* chkTodos = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;
    QLabel* lblOtra = nullptr; // which cow this is when another has the same RP

    void avisarRPRepetido(const QString& aviso);

private:
    void chkBajaClick();
    void butAceptarClick();
    QList<QWidget*> bajas_;
    Vaca original_;
};

} // namespace ubrenova::ui
