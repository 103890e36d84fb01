#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace ubrenova::ui {

// "Lista en la sala de ordeño": starts and stops the parlour server (the ubrenova-sala program,
// run by this desktop on the open farm), shows its address and a QR code holding a one-time
// pairing code, and lists the paired phones so one can be revoked. The server keeps running while
// the dialog is closed, until it is stopped or the desktop exits.
class TFSalaOrdeno : public QDialog
{
    Q_OBJECT

public:
    // `archivoBase`: the open farm as the server opens it (a file or a server address).
    explicit TFSalaOrdeno(const QString& archivoBase, QWidget* padre = nullptr);

    QLineEdit* edDireccion = nullptr;
    QSpinBox* edPuerto = nullptr;
    QPushButton* butIniciar = nullptr;
    QLabel* lblEstado = nullptr;
    QLabel* lblQR = nullptr;
    QLabel* lblCodigo = nullptr;
    QPushButton* butCodigo = nullptr;
    QTableWidget* tblDispositivos = nullptr;
    QPushButton* butRevocar = nullptr;

    void iniciarODetener();
    void nuevoCodigo();
    void revocar();
    void cargarDispositivos();

private:
    void mostrarEstado();
    QString archivoBase_;
};

} // namespace ubrenova::ui
