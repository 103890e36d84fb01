/*
 * Maps the milking shift letters "M", "I" and "T" to their order, whether the farm milks them, the
 * default shift and the fraction of the day, counting "I" only when the intermediate shift is on.
 */
#include "data/Turnos.h"

#include "data/Estado.h"

namespace ubrenova {

int TurnoANumero(const QString& turno, bool intermedio)
{
    if (turno == QStringLiteral("M")) return 1;
    if (intermedio) return turno == QStringLiteral("I") ? 2 : 3;
    return 2;
}

bool EsTurnoDelTambo(const QString& turno, bool intermedio)
{
    return turno == QStringLiteral("M") || turno == QStringLiteral("T") ||
           (intermedio && turno == QStringLiteral("I"));
}

QString TurnoOTarde(const QString& turno)
{
    return turno.isEmpty() ? QStringLiteral("T") : turno;
}

int CantidadTurnos(const Estado& estado)
{
    return estado.prefTurnoIntermedio ? 3 : 2;
}

double TurnoHora(const QString& turno, int turnosPorDia)
{
    if (turno == QStringLiteral("M")) return 0;
    if (turno == QStringLiteral("I")) return 0.33;
    // Any letter but "M" or "I" takes the last slot, giving 0.66 of the day with three shifts and
    // 0.5 otherwise; "I" gets 0.33 even when turnosPorDia is 2.
    return turnosPorDia == 3 ? 0.66 : 0.5;
}

} // namespace ubrenova
