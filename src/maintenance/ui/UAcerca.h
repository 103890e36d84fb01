#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ubrenova::ui {

// The version box: the product picture, "UbreNova - Versión x.y.z" and the database file in use.
class TFAcerca : public QDialog
{
    Q_OBJECT

public:
    // `archivoBase`: the database file in use, shown to the user.
    explicit TFAcerca(const QString& archivoBase, QWidget* padre = nullptr);
    QLabel* lblVersion = nullptr;
    QLabel* lblBase = nullptr;
    QPushButton* butAceptar = nullptr;
};

} // namespace ubrenova::ui
