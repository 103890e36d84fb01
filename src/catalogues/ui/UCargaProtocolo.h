#pragma once

#include "catalogues/Productos.h"
#include "catalogues/Protocolos.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ubrenova::ui {

// "Carga de protocolos de tratamientos": a protocol's name, short name, visibility and its first
// and optional second product with quantity, interval, dose and withdrawal.
class TFCargaProtocolo : public QDialog
{
    Q_OBJECT

public:
    // `lista1` and `lista2` are the products the two lists offer; `entrada` the protocol edited
    // (its mode tells what the acceptance writes).
    TFCargaProtocolo(const EntradaProtocolo& entrada, const QList<Producto>& lista1,
                     const QList<Producto>& lista2, QWidget* padre = nullptr);

    // The protocol written on acceptance.
    qint64 protocoloGuardado() const { return guardado_; }
    EntradaProtocolo entrada() const;
    void elegirProducto1(qint64 id);
    void elegirProducto2(qint64 id);

    QLabel* lblTipo = nullptr;
    QLineEdit* edtNombre = nullptr;
    QLabel* lblCodigo = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QCheckBox* chkAparece = nullptr;
    QComboBox* cmbProducto1 = nullptr;
    QLineEdit* edtTipo = nullptr;
    QLineEdit* edtCantidad1 = nullptr;
    QLineEdit* edtFrecuencia1 = nullptr;
    QLineEdit* edtDosis1 = nullptr;
    QLineEdit* edtDescarte1 = nullptr;
    QComboBox* cmbProducto2 = nullptr;
    QLineEdit* edtTipo2 = nullptr;
    QLineEdit* edtCantidad2 = nullptr;
    QLineEdit* edtFrecuencia2 = nullptr;
    QLineEdit* edtDosis2 = nullptr;
    QLineEdit* edtDescarte2 = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    void HabilitaCampos();
    void edtCantidad1Change();
    void butAceptarClick();
    QWidget* campo(ErrorProtocolo::Campo c) const;

    EntradaProtocolo original_;
    qint64 guardado_ = 0;
};

} // namespace ubrenova::ui
