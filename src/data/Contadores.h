#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace ubrenova {

class Database;

// How many days before a day a case can be dated and still have its discharge day on or after it:
// the longest span in shifts any treatment of the catalogue gives, plus one (a span in shifts is
// never longer in days, with one shift a day or more).
int AlcanceMaximo(const Database& db);

// A SELECT of the MastitisIDs of every case that can count between two days: its three bound
// parameters are L, U, L, with L = the first day - AlcanceMaximo() (or earlier) and U = the last
// day + AlcanceMaximo() (or later: a case whose figures are negative can end before its own day).
// It holds the cases dated from L to U, the ones discharged by hand on or after L, the
// open-ended ones not yet discharged, and those whose discharge day cannot be computed (no
// protocol, a protocol line missing a figure, an odd number of shifts a day). Every other case
// ends before the first day or begins after the last.
QString CasosVigentesDesde(const Database& db);
// Its bound values for the days from `desde` to `hasta`.
QList<QVariant> CasosVigentesEntre(const Database& db, const QDate& desde, const QDate& hasta);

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
