#pragma once

#include "schedule/ReglasTurno.h"

#include <QString>

namespace ubrenova {

// The farm's own identifier scheme, in reverse-domain form: built from the establishment's official
// code when the farm gave one, else from the farm's name ("org.ubrenova.establecimiento.01-001-0-00001",
// "org.ubrenova.tambo.la-esperanza"). Only lower-case letters, digits and hyphens go into a label.
QString EsquemaDelTambo(const QString& codigoEstablecimiento, const QString& nombreTambo);

// A stable identifier: the same scheme and key always give the same text (a name-based UUID), so a
// receiving system recognises a case exported twice.
QString IdentificadorEstable(const QString& esquema, const QString& clave);

// The start of a milking shift on the case's grid of `turnosPorDia` shifts, as an RFC 3339 date and
// time with the computer's UTC offset of that day ("2026-03-02T12:00:00-03:00"; "Z" at UTC). The
// shift's fraction of the day, as case entry stores it, is rounded to the hour.
QString InicioDeTurno(const DiaTurno& turno, int turnosPorDia);
// A whole day later than `InicioDeTurno` by `dias` days, at the same hour.
QString InicioDeTurnoMasDias(const DiaTurno& turno, int turnosPorDia, int dias);

} // namespace ubrenova
