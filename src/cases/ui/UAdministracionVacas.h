#pragma once

#include "cases/Rodeo.h"
#include "platform/ui/VentanaLista.h"

class QCheckBox;

namespace ubrenova::ui {

class EscuchaCatalogos;

// "Administración de vacas": the herd.
class TFAdministracionVacas : public VentanaLista
{
    Q_OBJECT

public:
    explicit TFAdministracionVacas(QWidget* padre = nullptr);

    QPushButton* butModificar = nullptr;
    QPushButton* butAgregar = nullptr;
    QPushButton* butMult = nullptr;
    QCheckBox* chkBajas = nullptr;
    QCheckBox* chkCuartos = nullptr;
    QPushButton* butEliminar = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Reporte"

    void ActualizarVacas();
    void agregar();
    void modificar();
    void modificacionMultiple();
    void eliminar();
    void reporte();
    void verCuartosPerdidos(int filaTabla);

protected:
    QList<QVariantList> leerFilas() override;

private:
    void ponerFila(int fila, const Vaca& v);
    QVariantList valores(const Vaca& v) const;
    EscuchaCatalogos* escucha_ = nullptr;
};

} // namespace ubrenova::ui
