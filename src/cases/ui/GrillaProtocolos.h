#pragma once

#include "cases/Casos.h"
#include "platform/ui/DataGrid.h"

#include <optional>

namespace ubrenova::ui {

// The protocols a case may be given, one tickable row each, mastitis protocols on cream. Several
// rows may be ticked; the case records the first ticked in list order. One stop of the Tab order,
// where Space ticks the current row.
class GrillaProtocolos : public DataGrid
{
    Q_OBJECT

public:
    // Case entry and the correction dialog size the columns and paint the other protocols apart.
    struct Aspecto
    {
        int anchoNombre = 0;
        int anchoMastitis = 0;
        ColoresFila otros; // the rows of non-mastitis protocols
    };
    GrillaProtocolos(const Aspecto& aspecto, QWidget* padre = nullptr);

    // Replaces the rows. With `conservar`, the protocols still listed keep their tick and the
    // current row stays, without announcing those ticks again; otherwise every tick is lost.
    // Returns whether some row is still ticked.
    bool cargar(const QList<ProtocoloOfrecido>& protocolos, bool conservar);
    void tildarProtocolo(qint64 protocolo, bool tildado);
    ProtocoloOfrecido protocolo(int fila) const;
    // The protocol a case records: the first ticked row in list order.
    std::optional<ProtocoloOfrecido> elegido() const;
};

} // namespace ubrenova::ui
