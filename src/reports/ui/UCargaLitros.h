#pragma once

#include <QDialog>
#include <QVariant>

class QLineEdit;
class QPushButton;

namespace ubrenova::ui {

// "Producción promedio l/día": a cow's average daily yield.
class TFCargaLitros : public QDialog
{
    Q_OBJECT
public:
    TFCargaLitros(const QString& rp, const QVariant& litros, QWidget* padre = nullptr);
    QLineEdit* edtLitros = nullptr;
    QPushButton *butAceptar = nullptr, *butCancelar = nullptr;
    QVariant litros() const; // the typed yield: a whole number, empty, or the text when it is none
    void accept() override;  // refuses a yield out of bounds with a message
};

} // namespace ubrenova::ui
