#pragma once

#include "reports/ConsultasInformes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace ubrenova {

class Database;

// Culture results and the bacteria found in the cases of a period.
struct ResultadoCultivos
{
    bool hayCultivos = false;       // false: the culture table stays empty
    QList<FilaResultado> cultivos;  // the four results, always in their order
    QList<FilaResultado> bacterias; // names followed by two blanks
};
ResultadoCultivos Cultivos(const Database& db, const QDate& desde, const QDate& hasta);

// How often each bacteria was found, month by month.
struct PatogenosPorMes
{
    static constexpr int kMeses = 12;
    std::array<QDate, kMeses> meses; // first day of each month, oldest first
    QStringList titulos;             // "ene-26", oldest first
    struct Fila
    {
        QString bacteria;
        std::array<int, kMeses> cantidades{}; // cases with that bacteria in each month
        int total = 0;
    };
    QList<Fila> filas; // bacteria found at least once, by name
};
// The twelve months ending with the month of `hasta`: the days after `hasta` are left out.
PatogenosPorMes PatogenosUltimosDoceMeses(const Database& db, const QDate& hasta);

} // namespace ubrenova
