#pragma once

#include "catalogues/ProtocolosOcultos.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ubrenova::ui {

// "Administración de protocolos" (dialog): a protocol's name, notes and visibility, for the older
// protocol editor.
class TFCargaProtocoloOculto : public QDialog
{
    Q_OBJECT

public:
    TFCargaProtocoloOculto(const FilaProtocoloSimple& p, QWidget* padre = nullptr);
    FilaProtocoloSimple protocolo() const;

    QLineEdit* edtNombre = nullptr;
    QPlainTextEdit* memNotas = nullptr;
    QCheckBox* chkMastitis = nullptr; // hidden
    QCheckBox* chkVisible = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

private:
    FilaProtocoloSimple original_;
};

} // namespace ubrenova::ui
