#pragma once

#include "schedule/InformeTratamientos.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace ubrenova {

class Database;
struct Estado;

// Who ticked a line as applied, and when.
struct Aplicado
{
    QString dispositivo;
    QDateTime momento;
};

// What the parlour filters a line by, with the rule the treatment list's filters use.
enum class ClaseLinea { Aplicar, Verificar, Otra };
ClaseLinea ClaseDe(const LineaInforme& linea);

// Whether the milker ticks the line as applied: an application of the case's treatment.
bool SeAplica(const LineaInforme& linea);

// One line of the shift's list as the parlour shows it: the treatment list's line, unchanged, and
// its tick.
struct LineaSala
{
    LineaInforme linea;
    ClaseLinea clase = ClaseLinea::Otra;
    bool aplicable = false;
    std::optional<Aplicado> aplicado;
};

// The shift's list exactly as the treatment list computes it (no filter), each line with its tick.
QList<LineaSala> ListaDelTurno(const Database& db, const Estado& estado, const QDate& fecha,
                               const QString& turno);

// The ticks of one shift's lines, by case and line text.
struct ClaveAplicado
{
    qint64 mastitisID = 0;
    QString detalle;
    friend bool operator==(const ClaveAplicado&, const ClaveAplicado&) = default;
};
QList<QPair<ClaveAplicado, Aplicado>> AplicadosDelTurno(const Database& db, const QDate& fecha,
                                                        const QString& turno);
// The tick of one line of a list already read, if any.
std::optional<Aplicado> AplicadoDe(const QList<QPair<ClaveAplicado, Aplicado>>& aplicados,
                                   const LineaInforme& linea);

// Ticks (`aplicado` true) or unticks one application line of a shift. Only the shift the clock is in
// (TurnoPorReloj at `ahora`) takes ticks, and only for an application line its list holds now (a
// case discharged, corrected or deleted meanwhile no longer has it). Throws DbError with the reason
// and writes nothing when a rule is not met; ticking a ticked line keeps the first tick.
void MarcarAplicado(const Database& db, const Estado& estado, const QDate& fecha, const QString& turno,
                    qint64 mastitisID, const QString& detalle, bool aplicado, const QString& dispositivo,
                    const QDateTime& ahora);

// An application line of the period that was due and never ticked.
struct NoAplicado
{
    QDate fecha;
    QString turno;
    QString rp;
    QString detalle;
};
// Every shift of the days from `desde` to `hasta` that has begun by `ahora`, in order.
QList<NoAplicado> TratamientosNoAplicados(const Database& db, const Estado& estado, const QDate& desde,
                                          const QDate& hasta, const QDateTime& ahora);

} // namespace ubrenova
