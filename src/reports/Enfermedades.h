#pragma once

#include "reports/ConsultasInformes.h"

#include <QDate>
#include <QList>

namespace ubrenova {

class Database;

// The diseases of the cases of a period, counted with their shares. Empty when no case of the
// period has a disease.
QList<FilaResultado> Enfermedades(const Database& db, const QDate& desde, const QDate& hasta);

} // namespace ubrenova
