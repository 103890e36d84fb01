#pragma once

#include "control/FigurasControl.h"

#include <QDate>
#include <QList>
#include <QString>

namespace ubrenova {

class Database;

struct LecturaRCS
{
    QDate fecha;
    int rcs = 0;
};
struct CasoClinico
{
    QDate fecha;
    QString cuartos;   // "DI DD TI TD", the quarters ticked
    QString protocolo; // empty when the case has none
    QString bacteria;  // empty when none was recorded
};

// A chronic cow or a new infection of a test day, with what a vet weighs before culling.
struct VacaAMirar
{
    qint64 rpid = 0;
    QString rp;
    EstadoVaca estado = EstadoVaca::Cronica; // Cronica or NuevaInfeccion
    int rcs = 0;                             // the test day's count
    QList<LecturaRCS> ultimas;               // the last three counts of the two years up to the test day,
                                             // newest first
    QList<CasoClinico> casos;                // quarter cases of the twelve months up to the test day
    QString cuartosPerdidos;                 // "DI TD", the lost quarters
    bool candidataDescarte = false;          // repeated clinical cases and a high count
};

// At least this many clinical cases in the twelve months, with a count at or above the
// threshold, make a cow a culling candidate.
inline constexpr int kCasosRepetidos = 2;

// The cows to look at on test day `dia`: culling candidates first, then by clinical cases (most
// first), chronic before new infections, higher count first, and RP.
QList<VacaAMirar> VacasAMirar(const Database& db, const QDate& dia, int umbral);

// "Crónica" or "Nueva infección".
QString NombreEstado(EstadoVaca e);

} // namespace ubrenova
