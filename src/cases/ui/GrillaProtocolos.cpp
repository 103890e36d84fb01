/*
 * Shows the protocols on offer as tickable rows, held in a four-column MemTable keyed by
 * ProtocoloID. cargar rebuilds the rows and can carry the ticks and the current row across by id.
 * protocolo and elegido turn a row back into a ProtocoloOfrecido, reading the fields in the same
 * order the rows are built with.
 */
#include "cases/ui/GrillaProtocolos.h"

#include "cases/ui/AjustesEntrada.h"

#include <QSignalBlocker>

namespace ubrenova::ui {

namespace {

const QString kId = QStringLiteral("ProtocoloID");
const QString kNombre = QStringLiteral("ProtocoloNombre");
const QString kMastitis = QStringLiteral("ProtocoloMastitis");
const QString kNombreGuardado = QStringLiteral("NombreGuardado");

} // namespace

GrillaProtocolos::GrillaProtocolos(const Aspecto& aspecto, QWidget* padre) : DataGrid(padre)
{
    // NombreGuardado is stored in the table but given no column, so it travels with the row only
    // for protocolo to read back.
    setTabla(new MemTable({{kId, QMetaType::LongLong},
                           {kNombre, QMetaType::QString},
                           {kMastitis, QMetaType::Bool},
                           {kNombreGuardado, QMetaType::QString}},
                          this));
    setSeleccionMultiple(true);
    PrepararGrillaTildes(this);
    ColumnaGrilla mastitis(kMastitis, QStringLiteral("Mastitis"), aspecto.anchoMastitis);
    mastitis.casilla = true;
    setColumnas({ColumnaGrilla(kNombre, QStringLiteral("Protocolo"), aspecto.anchoNombre), mastitis});
    // A mastitis row gets a fixed cream background; every other row gets the colours of
    // Aspecto.otros.
    setColores([this, otros = aspecto.otros](int fila) {
        if (!tabla()->valor(fila, kMastitis).toBool()) return otros;
        ColoresFila c;
        c.fondo = QColor(255, 251, 240);
        return c;
    });
}

bool GrillaProtocolos::cargar(const QList<ProtocoloOfrecido>& protocolos, bool conservar)
{
    QList<QVariantList> filas;
    for (const ProtocoloOfrecido& p : protocolos)
        filas.append({p.id, p.nombre, p.mastitis, p.nombreGuardado});
    if (!conservar) {
        tabla()->reemplazar(filas);
        return false;
    }
    // Ticks and the current row are remembered by protocol id, because row numbers change once the
    // rows are replaced.
    QVariantList tildados;
    for (int f : filasTildadas())
        tildados << tabla()->valor(f, kId);
    const QVariant actual = filaActual() >= 0 ? tabla()->valor(filaActual(), kId) : QVariant();
    // The grid's signals stay blocked while rows are replaced and re-ticked, so restored ticks are
    // not announced again.
    const QSignalBlocker quieta(this);
    tabla()->reemplazar(filas);
    bool queda = false;
    for (const QVariant& id : tildados) {
        const int f = tabla()->localizar(kId, id);
        // A protocol that is no longer listed loses its tick.
        if (f < 0) continue;
        tildar(f, true);
        queda = true;
    }
    if (actual.isValid()) irAFila(tabla()->localizar(kId, actual));
    return queda;
}

void GrillaProtocolos::tildarProtocolo(qint64 protocolo, bool tildado)
{
    const int fila = tabla()->localizar(kId, protocolo);
    if (fila >= 0) tildar(fila, tildado);
}

ProtocoloOfrecido GrillaProtocolos::protocolo(int fila) const
{
    return {tabla()->valor(fila, kId).toLongLong(), tabla()->valor(fila, kNombre).toString(),
            tabla()->valor(fila, kMastitis).toBool(), tabla()->valor(fila, kNombreGuardado).toString()};
}

std::optional<ProtocoloOfrecido> GrillaProtocolos::elegido() const
{
    const QList<int> tildadas = filasTildadas();
    // With nothing ticked there is no protocol; otherwise the row given first by filasTildadas is
    // read.
    if (tildadas.isEmpty()) return std::nullopt;
    return protocolo(tildadas.first());
}

} // namespace ubrenova::ui
