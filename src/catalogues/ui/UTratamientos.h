#pragma once

#include "platform/ui/VentanaLista.h"

namespace ubrenova::ui {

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
