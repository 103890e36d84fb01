#pragma once

#include "cases/ListasNombres.h"
#include "platform/ui/VentanaLista.h"

namespace ubrenova::ui {

// A window over one of the two name lists: add, delete (unless a case uses the name), rename.
class TFListaNombres : public VentanaLista
{
    Q_OBJECT

public:
    TFListaNombres(const ListaNombres& lista, const QString& titulo, const QString& tituloDialogo,
                   const QString& etiquetaDialogo, QWidget* padre);

    QPushButton* butAgregar = nullptr;
    QPushButton* butEliminar = nullptr;
    QPushButton* butModificar = nullptr;

    // 1 Agregar, 2 Eliminar, 3 Modificar.
    void BotonesDB(int boton);

protected:
    QList<QVariantList> leerFilas() override;

private:
    const ListaNombres& lista_;
    QString tituloDialogo_, etiquetaDialogo_;
};

} // namespace ubrenova::ui
