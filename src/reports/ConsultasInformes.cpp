/*
 * Sort terms and percentage shares used by the report queries; a total of zero or less leaves
 * every share empty.
 */
#include "reports/ConsultasInformes.h"

#include "data/TextoEspanol.h"

namespace ubrenova {

QString OrdenTexto(const QString& columna)
{
    return expr::ClaveOrden(columna) + QStringLiteral(", ") + columna;
}

void RepartirPorcentajes(QList<FilaResultado>& filas, int total)
{
    for (FilaResultado& f : filas)
        if (total > 0) f.porcentaje = f.cantidad * 100.0 / total;
}

} // namespace ubrenova
