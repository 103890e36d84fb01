#pragma once

#include "platform/ui/VentanaLista.h"

namespace ubrenova::ui {

// "Administración de productos": the medicines and the system's pseudo-products.
class TFProductos : public VentanaLista
{
    Q_OBJECT

public:
    explicit TFProductos(QWidget* padre = nullptr);

    QPushButton* butAgregar = nullptr;
    QPushButton* butModificar = nullptr;
    QPushButton* butEliminar = nullptr;

    // Runs the button whose tag is given: 1 Agregar, 2 Eliminar, 3 Modificar.
    void BotonesDB(int boton);

protected:
    QList<QVariantList> leerFilas() override;
};

} // namespace ubrenova::ui
