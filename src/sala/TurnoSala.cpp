/*
 * Picks the shift from the hour alone, in local clock time. For example, 11:59 falls in "I" where
 * the intermediate shift is milked and in "M" otherwise.
 */
#include "sala/TurnoSala.h"

#include "data/Estado.h"

namespace ubrenova {

DiaTurno TurnoPorReloj(const Estado& estado, const QDateTime& ahora)
{
    const int hora = ahora.time().hour();
    QString turno;
    if (estado.prefTurnoIntermedio)
        turno = hora < 10 ? QStringLiteral("M") : (hora < 16 ? QStringLiteral("I") : QStringLiteral("T"));
    else
        turno = hora < 12 ? QStringLiteral("M") : QStringLiteral("T");
    return {ahora.date(), turno};
}

// This order is what TratamientosNoAplicados depends on to stop at the current shift.
QStringList TurnosDelDia(const Estado& estado)
{
    if (estado.prefTurnoIntermedio) return {QStringLiteral("M"), QStringLiteral("I"), QStringLiteral("T")};
    return {QStringLiteral("M"), QStringLiteral("T")};
}

} // namespace ubrenova
