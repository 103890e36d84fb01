#pragma once

#include "control/FigurasControl.h"

#include <QList>

namespace ubrenova {

class Database;

// The figures of the last test days next to the clinical cases of each test day's month.
struct FilaTendencia
{
    FigurasControl figuras;
    int casosClinicos = 0; // quarter cases dated in the calendar month of the test day
};
struct TendenciaControl
{
    static constexpr int kDias = 12;
    AjustesControl ajustes;     // threshold used and the goals drawn as lines
    QList<FilaTendencia> filas; // oldest first, at most kDias
};

// The last twelve test days on or before `hasta`, each against its own previous tests.
TendenciaControl CalcularTendencia(const Database& db, const QDate& hasta, const AjustesControl& ajustes);

// Quarter cases (clinical mastitis) per calendar month: for each first day of a month in `meses`,
// the cases dated in that month.
QList<int> CasosClinicosPorMes(const Database& db, const QList<QDate>& meses);

} // namespace ubrenova
