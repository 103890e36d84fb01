/*
 * Declares the protocol list window. leerFilas fills filas_ with full protocol rows, filaActual
 * finds them through the grid's Indice column, and four public methods add, modify, delete, and
 * show or hide a protocol.
 */
#pragma once

#include "catalogues/Protocolos.h"
#include "platform/ui/VentanaLista.h"

namespace ubrenova::ui {

// "Protocolos": every protocol with its products, kind and visibility in case entry.
class TFListadoProtocolos : public VentanaLista
{
    Q_OBJECT

public:
    explicit TFListadoProtocolos(QWidget* padre = nullptr);

    QPushButton* butAgregar = nullptr;
    QPushButton* butEliminar = nullptr;
    QPushButton* butModificar = nullptr;
    QPushButton* bMostrar = nullptr;

    void agregar();
    void modificar();
    void eliminar();
    void mostrarUOcultar();

protected:
    QList<QVariantList> leerFilas() override;

private:
    std::optional<FilaProtocolo> filaActual() const;
    void actualizarBotonMostrar();

    QList<FilaProtocolo> filas_;
};

} // namespace ubrenova::ui
