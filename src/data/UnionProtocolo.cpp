/*
 * Builds the join tail from a protocol column to its treatment lines, the first and second
 * treatments and their products; the bool overload only chooses whether the last product join is
 * emitted.
 */
#include "data/UnionProtocolo.h"

namespace ubrenova::sql {

QString UnirTratamientosDeProtocolo(const QString& protocolo, const TablasDelProtocolo& tablas)
{
    QString s = QStringLiteral(
                    " LEFT JOIN TratamientosXProtocolo ON %1 = "
                    "TratamientosXProtocolo.TratamientoXProtocoloProtocoloID "
                    "LEFT JOIN Tratamientos ON TratamientosXProtocolo.TratamientoXProtocoloTratamientoID = "
                    "Tratamientos.TratamientoID")
                    .arg(protocolo);
    if (tablas.producto)
        s += QStringLiteral(
            " LEFT JOIN Productos ON Tratamientos.TratamientoProductoID = Productos.ProductoID");
    // Productos_1 refers to Tratamientos_1, so without the second treatment neither is joined,
    // whatever segundoProducto says.
    if (!tablas.segundoTratamiento) return s;
    s += QStringLiteral(
        " LEFT JOIN Tratamientos AS Tratamientos_1 ON "
        "TratamientosXProtocolo.TratamientoXProtocoloTratamientoID2 = Tratamientos_1.TratamientoID");
    if (tablas.segundoProducto)
        s += QStringLiteral(" LEFT JOIN Productos AS Productos_1 ON Tratamientos_1.TratamientoProductoID = "
                            "Productos_1.ProductoID");
    return s;
}

QString UnirTratamientosDeProtocolo(const QString& protocolo, bool segundoProducto)
{
    // The other flags keep their defaults, so this overload always joins Productos and
    // Tratamientos_1.
    return UnirTratamientosDeProtocolo(protocolo, TablasDelProtocolo{.segundoProducto = segundoProducto});
}

} // namespace ubrenova::sql
