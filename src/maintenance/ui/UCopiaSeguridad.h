#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ubrenova::ui {

// The automatic backup's settings: destination folder and whether it is switched on.
class TFCopiaSeguridad : public QDialog
{
    Q_OBJECT

public:
    TFCopiaSeguridad(const QString& carpetaConfig, QWidget* padre = nullptr);

    QLineEdit* edtCopia = nullptr;
    QCheckBox* chkCopia = nullptr;
    QPushButton* butAceptar = nullptr;

    void elegirCarpeta();
    void accept() override;

private:
    QString carpetaConfig_;
};

} // namespace ubrenova::ui
