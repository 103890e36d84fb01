#pragma once

#include <QDialog>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ubrenova::ui {

// "Seleccione los tratamientos del protocolo": one catalogue treatment for a link row of the older
// protocol editor, its values shown read-only.
class TFCargaProtocoloDetalle : public QDialog
{
    Q_OBJECT

public:
    TFCargaProtocoloDetalle(const QVariant& tratamiento, QWidget* padre = nullptr);
    QVariant tratamiento() const;
    void elegir(qint64 tratamiento);

    QComboBox* dbcmbTratamiento = nullptr;
    QLineEdit *edtCantidad = nullptr, *edtDosis = nullptr, *edtFrecuencia = nullptr, *edtDescarte = nullptr,
              *edtNotas = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    void BuscaDatos();
};

} // namespace ubrenova::ui
