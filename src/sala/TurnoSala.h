#pragma once

#include "schedule/ReglasTurno.h"

#include <QDateTime>
#include <QString>

namespace ubrenova {

struct Estado;

// The milking shift a moment of the clock falls in: the morning until noon and the afternoon from
// then on; where the intermediate shift is milked, the morning until 10:00, the intermediate shift
// until 16:00 and the afternoon from then on. The parlour opens on it, and ticks are taken for it only.
DiaTurno TurnoPorReloj(const Estado& estado, const QDateTime& ahora);

// The shifts the farm milks on a day, in order ("M", "I", "T" or "M", "T").
QStringList TurnosDelDia(const Estado& estado);

} // namespace ubrenova
