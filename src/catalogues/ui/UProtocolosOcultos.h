#pragma once

#include "platform/ui/DataGrid.h"

#include <QWidget>

class QSplitter;

namespace ubrenova::ui {

// "Administración de protocolos": protocols made of any number of catalogue treatments, reachable
// only through a hidden menu item.
class TFProtocolosOcultos : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool kMaximizada = true;
    explicit TFProtocolosOcultos(QWidget* padre = nullptr);

    DataGrid* dbgProtocolos = nullptr;
    DataGrid* dbgDetalle = nullptr;
    void BotonesDB(int boton);  // protocols: 1 Agregar, 2 Eliminar, 3 Modificar
    void BotonesDBD(int boton); // link rows
    void refrescar(qint64 protocolo = 0);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void refrescarDetalle();
    qint64 protocoloActual() const;

    MemTable* protocolos_ = nullptr;
    MemTable* detalle_ = nullptr;
    QSplitter* divisor_ = nullptr;
};

} // namespace ubrenova::ui
