#pragma once

#include <QDialog>
#include <QVariant>

class QLineEdit;
class QPushButton;

namespace ubrenova::ui {

// "Costo del producto": the unit price of one product.
class TFCargaPrecio : public QDialog
{
    Q_OBJECT
public:
    TFCargaPrecio(const QString& producto, const QVariant& precio, QWidget* padre = nullptr);
    QLineEdit* edtPrecio = nullptr;
    QPushButton *butAceptar = nullptr, *butCancelar = nullptr;
};

} // namespace ubrenova::ui
