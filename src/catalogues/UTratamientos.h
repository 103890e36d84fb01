/*
 * Declares the edit dialog for one treatment of the older catalogue and the list window over that
 * catalogue. The dialog starts from a FilaTratamiento, and tratamiento() gives back that row with
 * the edited values laid over it. TFTratamientos fills its list through the leerFilas override and
 * sends its three buttons through BotonesDB.
 */
#pragma once

#include "catalogues/EditoresOcultos.h"
#include "platform/VentanaLista.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ubrenova::ui {

// "Carga de tratamientos": one treatment of the older catalogue.
class TFCargaTratamientos : public QDialog
{
    Q_OBJECT

public:
    TFCargaTratamientos(const FilaTratamiento& t, QWidget* padre = nullptr);
    FilaTratamiento tratamiento() const;
    // A key of 0 clears the selection instead of searching for it; the field states are then
    // recomputed for the new type.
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
    // The row as passed in, copied first by tratamiento() so fields the dialog does not show keep
    // their values.
    FilaTratamiento original_;
};

// "Tratamientos": the older treatment catalogue, reachable only through a hidden menu item.
class TFTratamientos : public VentanaLista
{
    Q_OBJECT

public:
    explicit TFTratamientos(QWidget* padre = nullptr);
    QPushButton* butAgregar = nullptr;
    QPushButton* butModificar = nullptr;
    QPushButton* butEliminar = nullptr;
    void BotonesDB(int boton); // 1 Agregar, 2 Eliminar, 3 Modificar

protected:
    QList<QVariantList> leerFilas() override;
};

} // namespace ubrenova::ui
