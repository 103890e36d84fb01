/*
 * Declares the dialog that edits one treatment row. The constructor takes the row to show.
 * tratamiento() returns the row as edited, and elegirProducto selects a product in the product
 * combo by its id. The widget pointers are public and start as null. original_ holds a
 * FilaTratamiento of its own, apart from the widgets.
 */
#pragma once

#include "catalogues/Tratamientos.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ubrenova::ui {

// "Carga de tratamientos": one treatment of the older catalogue.
class TFCargaTratamientos : public QDialog
{
    Q_OBJECT

public:
    TFCargaTratamientos(const FilaTratamiento& t, QWidget* padre = nullptr);
    FilaTratamiento tratamiento() const;
    void elegirProducto(qint64 id);

    QComboBox* dbcmbProducto = nullptr;
    QLineEdit* edtTipo = nullptr;
    QLineEdit* edtCantidad = nullptr;
    QLineEdit* edtFrecuencia = nullptr;
    QLineEdit* edtDescarte = nullptr;
    QLineEdit* edtDosis = nullptr;
    QPlainTextEdit* memNotas = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;
    QPushButton* butProductoNuevo = nullptr;

private:
    void cargarProductos();
    void HabilitaCampos();
    void butAceptarClick();
    FilaTratamiento original_;
};

} // namespace ubrenova::ui
