#pragma once

#include "reports/ConsultasInformes.h"

#include <QDate>
#include <QList>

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

} // namespace ubrenova
