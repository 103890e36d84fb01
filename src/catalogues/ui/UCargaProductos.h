#pragma once

#include "catalogues/Productos.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ubrenova::ui {

// "Carga de productos": a product's name and type, and its official data.
class TFCargaProductos : public QDialog
{
    Q_OBJECT

public:
    explicit TFCargaProductos(QWidget* padre = nullptr);

    void fijar(const QString& nombre, const QString& tipo, const DatosOficialesProducto& oficiales = {});
    QString nombre() const;
    QString tipo() const;
    DatosOficialesProducto oficiales() const;

    QLineEdit* edtNombre = nullptr;
    QList<QRadioButton*> dbrgTipo;
    QLineEdit* edtRegistro = nullptr;
    QSpinBox* speRetiroCarne = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    void aceptar();
};

// A new product, as the product list's "Agregar" and the treatment editor's "Agregar nuevo producto"
// take it: the dialog on a new tube. Returns the new product's key, or 0 when cancelled.
qint64 AgregarProductoNuevo(QWidget* padre);

} // namespace ubrenova::ui
