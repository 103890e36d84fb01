#pragma once

#include "cases/Rodeo.h"
#include "control/UltimoControl.h"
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
    // The row of a cow, with its latest test-day result when `ultimos` has one.
    QVariantList valores(const Vaca& v, const QHash<qint64, UltimoControl>& ultimos) const;
    EscuchaCatalogos* escucha_ = nullptr;
};

} // namespace ubrenova::ui
