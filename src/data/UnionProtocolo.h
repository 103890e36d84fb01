#pragma once

#include <QString>

namespace ubrenova::sql {

// The tables of the chain past Tratamientos that a query reads; a query names only the ones it
// needs. Productos_1 hangs on Tratamientos_1, so it is joined only together with it.
struct TablasDelProtocolo
{
    bool producto = true;           // Productos: the first treatment's product
    bool segundoTratamiento = true; // Tratamientos_1
    bool segundoProducto = true;    // Productos_1: the second treatment's product
};

// The join from a protocol to its treatments and their products, as every query that follows a
// case's protocol writes it: `protocolo` is the column holding the protocol's id
// (e.g. "ProtocolosXMastitis.ProtocoloXMastitisProtocoloID"). The first treatment and its product
// keep the table names (Tratamientos, Productos); the second ones are Tratamientos_1 and
// Productos_1. Every join is a LEFT JOIN on a key, so a protocol keeps one row per treatment line
// whatever tables are joined. Starts with a space, ends without one.
QString UnirTratamientosDeProtocolo(const QString& protocolo, const TablasDelProtocolo& tablas = {});
// The whole chain, or all of it but Productos_1.
QString UnirTratamientosDeProtocolo(const QString& protocolo, bool segundoProducto);

} // namespace ubrenova::sql
