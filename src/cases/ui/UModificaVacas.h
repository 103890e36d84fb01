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
class GradoMastitis;
class GrillaProtocolos;
class ListaElidida;
class PadUbre;

// "Modifica Vaca": the correction of one recorded case.
class TFModificaVacas : public QDialog
{
    Q_OBJECT

public:
    TFModificaVacas(const FilaCasoDia& caso, QWidget* padre = nullptr);

    Correccion correccion() const;
    // The protocol to be written: the first ticked row in list order, 0 when none is ticked.
    qint64 nProtocolo() const;
    void tildarProtocolo(qint64 protocolo, bool tildado);

    ListaElidida* cmbRP = nullptr;
    QDateEdit* dtpFecha = nullptr;
    QRadioButton* rdManana = nullptr;
    QRadioButton* rdIntermedio = nullptr;
    QRadioButton* rdTarde = nullptr;
    PadUbre* pad = nullptr;
    GradoMastitis* grado = nullptr;
    GrillaProtocolos* dbgProtocolo = nullptr;
    CultivoYCausa* cultivo = nullptr;
    QCheckBox* chk7dias = nullptr;
    QCheckBox* chk14dias = nullptr;
    QCheckBox* chk21dias = nullptr;
    QLineEdit* edtNotas = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    void protocoloTildado();
    void butAceptarClick();
    void cargarVacas();
    void marcarPerdidos(qint64 rpid);
    void cargarProtocolos(bool conservar);
    void recordarEleccion();

    FilaCasoDia caso_;
    // The culture result, bacteria and disease last chosen (the stored ones at first): covering
    // an input set and opening it again brings them back instead of losing them.
    QString resultado_;
    QVariant bacteria_, enfermedad_;
    bool ajustando_ = false;
};

// Opens the correction dialog on the case and, on "Aceptar" and a Yes, writes it. Returns whether
// the case was changed.
bool EditarCaso(QWidget* padre, qint64 mastitisId);

} // namespace ubrenova::ui
