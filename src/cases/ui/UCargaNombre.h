#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ubrenova::ui {

// The one-name dialog of the bacteria and disease lists.
class TFCargaNombre : public QDialog
{
    Q_OBJECT

public:
    TFCargaNombre(const QString& titulo, const QString& etiqueta, int largo, QWidget* padre = nullptr);
    QLineEdit* edtNombre = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;
};

} // namespace ubrenova::ui
