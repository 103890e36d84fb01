#pragma once

#include "reports/Historial.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace ubrenova {

class Database;

// Medicine consumption of the cases of a period.

struct FilaConsumo
{
    qint64 productoId = 0;
    QString producto;
    double cantidad = 0; // SumaDeTotal
    QString unidad;
    QVariant unitario; // average unit price
    QVariant costo;    // sum of amount x price
};
// Per product, the medicine used by the cases of the period (discard-only products left out).
QList<FilaConsumo> Consumos(const Database& db, const QDate& desde, const QDate& hasta, TipoProtocolo tipo);

struct ConsumoMensual
{
    QStringList titulos; // six month titles, oldest first ("mmm-y")
    struct Fila
    {
        QString producto, unidad;
        std::array<QVariant, 6> meses; // empty when unused that month
    };
    QList<Fila> filas;
};
// The six whole months before the month of `hoy`.
ConsumoMensual ConsumoUltimosSeisMeses(const Database& db, const QDate& hoy, TipoProtocolo tipo);

} // namespace ubrenova
