#pragma once

#include "catalogues/Protocolos.h"
#include "platform/VentanaLista.h"

namespace ubrenova::ui {

// "Protocolos": every protocol with its products, kind and visibility in case entry.
class TFProtocolos2 : public VentanaLista
{
    Q_OBJECT

public:
    explicit TFProtocolos2(QWidget* padre = nullptr);

    QPushButton* butAgregar = nullptr;
    QPushButton* butEliminar = nullptr;
    QPushButton* butModificar = nullptr;
    QPushButton* bMostrar = nullptr;

    void agregar();
    void modificar();
    void eliminar();
    void mostrarUOcultar();
    // The editor about to be shown (tests fill it in).
    static void AlAbrirEditor(std::function<void(class TFCargaProtocolos2&)> f);

protected:
    QList<QVariantList> leerFilas() override;

private:
    std::optional<FilaProtocolo> filaActual() const;
    void actualizarBotonMostrar();
    int abrirEditor(TFCargaProtocolos2& editor);

    QList<FilaProtocolo> filas_;
};

} // namespace ubrenova::ui
