#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace ubrenova {

class Database;

// Whether the cow has a mastitis treatment running at that day and shift (fraction of the day),
// or a mastitis case that has no discharge day yet.
bool TratamientoEnCurso(const Database& db, qint64 rpid, const QDate& fecha, double turno);

// Cows in treatment on a day: a quarter case whose span from case day to discharge day contains the
// day, or a case without a discharge day dated on or before the day.
int VacasEnTratamiento(const Database& db, const QDate& fecha);

struct NuevoCaso
{
    QString rp;
    QDate fecha; // the cow's first quarter case in the period
};

// Cows with a quarter case in [desde, hasta] that had no quarter case, and no discharge, in the
// look-back window (the 15 days before `desde` with b14, else 22), and no case dated before `desde`
// that is left without a discharge day. One entry per cow, ordered by RP.
QList<NuevoCaso> NuevosCasos(const Database& db, const QDate& desde, const QDate& hasta, bool b14);

// Cows with a quarter case dated in the look-back window before `desde`.
int DescontarSanas(const Database& db, const QDate& desde, bool b14);

// The three counters of a prevalence evaluation on start day `inicio`: cows in treatment on it,
// new cases of the fifteen days after it, cows to discount. Same results as the three calls,
// reading the case history once.
struct ContadoresPrevalencia
{
    int enTratamiento = 0;
    QList<NuevoCaso> nuevos;
    int descontar = 0;
};
ContadoresPrevalencia ContarParaPrevalencia(const Database& db, const QDate& inicio, bool b14);

} // namespace ubrenova
