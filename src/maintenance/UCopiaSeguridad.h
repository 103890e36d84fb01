#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace ubrenova::ui {

class TFMain;

// "Sistema" > "Copia de seguridad": the manual backup, the restore, and the automatic backup
// offered when the program closes.
void GuardarCopiaSeguridad(TFMain& m);
void RecuperarCopiaSeguridad(TFMain& m);
void OfrecerCopiaAutomatica(TFMain& m);

// The automatic backup's settings: destination folder and whether it is switched on.
class TFCopiaSeguridad : public QDialog
{
    Q_OBJECT

public:
    TFCopiaSeguridad(const QString& carpetaConfig, QWidget* padre = nullptr);

    QLineEdit* edtCopia = nullptr;
    QCheckBox* chkCopia = nullptr;

    void elegirCarpeta();
    void accept() override;

private:
    QString carpetaConfig_;
};

} // namespace ubrenova::ui
