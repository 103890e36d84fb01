#pragma once

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ubrenova::ui {

class TFMain;

// "Conexión a la base de datos": where this PC's program finds the farm, the database file on
// this PC or a PostgreSQL database on a server. Accepting a different place copies the farm open
// now there when asked, opens it in the main window and keeps the choice for the next start. The
// password is used for this run only.
class TFConexion : public QDialog
{
    Q_OBJECT

public:
    explicit TFConexion(TFMain& principal, QWidget* padre = nullptr);

    QRadioButton* rdArchivo = nullptr;
    QLineEdit* edtArchivo = nullptr;
    QRadioButton* rdServidor = nullptr;
    QLineEdit* edtServidor = nullptr;
    QSpinBox* spnPuerto = nullptr;
    QLineEdit* edtBase = nullptr;
    QLineEdit* edtUsuario = nullptr;
    QComboBox* cmbCifrado = nullptr;
    QLineEdit* edtCertificado = nullptr; // the authority that signed the server's certificate
    QPushButton* butCertificado = nullptr;
    QSpinBox* spnEspera = nullptr;
    QLineEdit* edtContrasena = nullptr;
    QLabel* lblNotaContrasena = nullptr;
    QPushButton* butProbar = nullptr;
    QCheckBox* chkCopiar = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;

    // What the boxes name: the file, or the server address without password. Empty, with what
    // is missing in `falta`, when the server's boxes are incomplete.
    QString destinoElegido(QString* falta = nullptr) const;
    QString destinoCompleto();
    void probar();
    void aceptar();

private:
    void actualizar();
    void elegirCertificado();
    bool esOtroDestino() const;
    bool copiarTambo(const QString& destino);
    void recordarContrasena(const QString& destino) const;
    void avisarFalla(const QString& mensaje);

    TFMain& principal_;
    QMap<QString, QString> opciones_; // settings of the address in use that no box shows, kept
};

} // namespace ubrenova::ui
