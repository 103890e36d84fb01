#pragma once

#include <QString>

namespace ubrenova {

struct Estado;

// Order number of a shift letter within the day: with three shifts "M" 1, "I" 2, other 3;
// with two, "M" 1, other 2. Letters are compared exactly.
int TurnoANumero(const QString& turno, bool intermedio);
// Whether `turno` is a shift the farm milks: "M", "T", or "I" where the intermediate shift is milked.
bool EsTurnoDelTambo(const QString& turno, bool intermedio);
// The shift a case is recorded on: the letter chosen, or the afternoon "T" when none is chosen.
QString TurnoOTarde(const QString& turno);
// Shifts milked per day under the settings: 3 with the intermediate shift, else 2.
int CantidadTurnos(const Estado& estado);
// The shift as a fraction of the day, exactly as case entry stores it in MastitisTurnoHora.
double TurnoHora(const QString& turno, int turnosPorDia);

} // namespace ubrenova
