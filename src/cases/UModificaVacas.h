#pragma once

#include "cases/Casos.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;

namespace ubrenova::ui {

class CultivoYCausa;
class DataGrid;
class GradoMastitis;
class MemTable;
class PadUbre;

// "Modifica Vaca": the correction of one recorded case.
class TFModificaVacas : public QDialog
{
    Q_OBJECT

public:
    TFModificaVacas(const FilaCasoDia& caso, QWidget* padre = nullptr);

    Correccion correccion() const;
    qint64 nProtocolo() const { return nProtocolo_; }
    void tildarProtocolo(qint64 protocolo, bool tildado);

    QComboBox* cmbRP = nullptr;
    QDateEdit* dtpFecha = nullptr;
    QRadioButton* rdManana = nullptr;
    QRadioButton* rdIntermedio = nullptr;
    QRadioButton* rdTarde = nullptr;
    PadUbre* pad = nullptr;
    GradoMastitis* grado = nullptr;
    DataGrid* dbgProtocolo = nullptr;
    CultivoYCausa* cultivo = nullptr;
    QCheckBox* chk7dias = nullptr;
    QCheckBox* chk14dias = nullptr;
    QCheckBox* chk21dias = nullptr;
    QLineEdit* edtNotas = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    void protocoloTildado(int fila);
    FilaCasoDia caso_;
    MemTable* protocolos_ = nullptr;
    qint64 nProtocolo_ = 0;
};

// Opens the correction dialog on the case and, on "Aceptar" and a Yes, writes it. Returns whether
// the case was changed.
bool EditarCaso(QWidget* padre, qint64 mastitisId);
// The dialog about to be shown (tests fill it in).
void AlAbrirCorreccion(std::function<void(TFModificaVacas&)> f);

} // namespace ubrenova::ui
