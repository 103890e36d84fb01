#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace ubrenova {

class Database;

// Treatment efficacy: how many treated quarters were cured, relapsed, and at what cost.

struct FilaEficacia
{
    QString protocolo;
    QVariant totalCosto; // cost of one treatment
    double nroTrat = 0;  // quarters treated
    double curados = 0;  // quarters cured
    double recidivas = 0;
    std::optional<double> cCurados, cRecidivas, cCostoCura;
};
// Mastitis protocols used in the period: quarters treated, cured within `dias` (21 or 14) days
// after the treatment, relapsed, cost per treatment and per cure.
QList<FilaEficacia> Eficacia(const Database& db, const QDate& desde, const QDate& hasta, int dias);

// The follow-ups the report offers, in days: the longer one is the first choice.
inline constexpr int kSeguimientoLargo = 21;
inline constexpr int kSeguimientoCorto = 14;

// The latest case day that can be judged on `hoy` with a follow-up of `dias`: every case up to it
// has had its whole follow-up.
QDate UltimoDiaEvaluable(const QDate& hoy, int dias);
// The latest day a period picker of the report offers: that day, or the day already chosen when it
// is later. A change of follow-up thus moves the limit but never the days chosen; the limit holds
// again once an earlier day is chosen.
QDate DiaMaximoEficacia(const QDate& hoy, int dias, const QDate& elegido);
// The period's end the table counts: the day chosen, or the last day whose follow-up is over when
// the day chosen is later (cases after it would be counted as cured before their days have passed).
QDate FinContado(const QDate& hasta, const QDate& hoy, int dias);
// What the window says when cases of the period are left out for that reason; empty otherwise.
QString AvisoSeguimiento(const QDate& hasta, const QDate& hoy, int dias);

} // namespace ubrenova
