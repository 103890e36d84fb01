#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ubrenova::ui {

// "Contraseña": asked at start when the server wants a password for the farm's database. The
// password is kept in memory for this run only.
class TFContrasena : public QDialog
{
    Q_OBJECT

public:
    // `pedido`: "Contraseña para juan en servidor:"; `respuestaServidor`: why the last password
    // typed was refused, empty the first time.
    TFContrasena(const QString& pedido, const QString& respuestaServidor, QWidget* padre = nullptr);

    QString contrasena() const;

    QLabel* lblPedido = nullptr;
    QLabel* lblRespuesta = nullptr;
    QLineEdit* edtContrasena = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;
};

} // namespace ubrenova::ui
