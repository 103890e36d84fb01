#pragma once

#include "schedule/ReglasTurno.h"

#include <QList>
#include <QString>

#include <optional>

namespace ubrenova {

// One product line of a case's protocol as the shift list reads it.
struct LineaProducto
{
    QString nombre;
    QString tipo; // "Pomo", "Inyectable", "Descarte", "CET"
    bool sistema = false;
    int cantidad = 0;
    int frecuencia = 0;
    int descarte = 0; // withdrawal in shifts
    double dosis = 0;
};

// Where a case sits on the grid of milking shifts: its own day and shift, its own shifts a day,
// and the farm's intermediate-shift setting.
struct GrillaCaso
{
    QDate dia;
    QString turno;
    int turnos = 0;
    bool intermedioTambo = false;
};

struct AplicacionDebida
{
    int numero = 0; // 1.. as the shift list numbers it
    DiaTurno turno;
};

// What the shift list shows of one product line over the case's life, shift by shift from the
// case's own shift: the applications due, the last shift it shows (application, discard or
// culture wait) and the first shift on which the milk is no longer discarded. The list's own rules
// decide every shift; nothing is counted here again.
struct CalendarioLinea
{
    QList<AplicacionDebida> aplicaciones;
    std::optional<DiaTurno> ultimo;      // last shift with an application, discard or culture line
    std::optional<DiaTurno> finDescarte; // first shift the milk may go to the tank again
    bool hastaAlta = false;              // discarded until a manual discharge that has not come
};

// The manual discharge recorded on the case's link, if any.
struct AltaManual
{
    QDate dia;
    QString turno;
};

CalendarioLinea CalendarioDeLinea(const GrillaCaso& caso, const LineaProducto& linea,
                                  const std::optional<AltaManual>& alta);

// Whether shift `a` comes before shift `b` on a grid with or without the intermediate shift.
bool TurnoAntes(const DiaTurno& a, const DiaTurno& b, bool intermedio);

} // namespace ubrenova
