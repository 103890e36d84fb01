#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace ubrenova::ui {

// "Buscar múltiples RP": the list of RPs of the history's multiple filter, one per line.
class TFBuscaRP : public QDialog
{
    Q_OBJECT
public:
    explicit TFBuscaRP(QWidget* padre = nullptr);
    QPlainTextEdit* memRP = nullptr;
    QPushButton *butAceptar = nullptr, *butCancelar = nullptr;
};

} // namespace ubrenova::ui
