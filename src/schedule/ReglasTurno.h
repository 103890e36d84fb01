#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace ubrenova {

// The rules that place a treatment on the grid of milking shifts. n, the shifts elapsed since the
// case's own shift, is turnos x (days between) + turno_actual - turno_trat: 0 at the case's shift,
// 1 at the next one, negative before the case.
int TurnosTranscurridos(const QDate& fechaIni, const QDate& fechaActual, int turnoActual, int turnoTrat,
                        int turnos);

// Application due at the selected shift for a product applied `cantidad` times every `frecuencia`
// shifts with `descarte` shifts of withdrawal after the last application: 1.. the application
// number, -1 discard, -2 verify for discharge, 0 nothing. An interval below 1 counts as 1; a case
// with no shifts per day cannot be placed on the shift grid and gives 0.
inline constexpr int kDescarte = -1;
inline constexpr int kVerificar = -2;
int NumeroAplicacion(const QDate& fechaIni, const QDate& fechaActual, int turnoActual, int turnoTrat,
                     int turnos, int cantidad, int frecuencia, int descarte);

// Culture-and-wait: waiting for one full day from the case's shift, then read at the same shift
// of the next day.
QString AvisoCET(const QDate& fechaIni, const QDate& fechaActual, int turnoActual, int turnoTrat, int turnos);

// Milk discard of a "Descarte" product: the whole withdrawal is named on each of its shifts, then
// the next shift is the one to verify for discharge.
QString AvisoDescarte(const QDate& fechaIni, const QDate& fechaActual, int turnoActual, int turnoTrat,
                      int turnos, int descarte);

// 7, 14 or 21 when that reminder is switched on (1) and the day is exactly that many days after
// the case; else 0.
int Aviso(const QDate& fechaIni, const QDate& fechaActual, const QVariant& aviso7, const QVariant& aviso14,
          const QVariant& aviso21);

// " cuarto DI", " cuarto DI y DD", " cuarto DI, DD y TD"; empty when no quarter.
QString CuartosTratados(bool di, bool dd, bool ti, bool td);
QString TratamientoPomo(int aplicacion, const QString& producto, bool di, bool dd, bool ti, bool td);
QString TratamientoInyectable(int aplicacion, const QString& producto, double dosis);

// A milking shift of one day: "M", "I" or "T".
struct DiaTurno
{
    QDate dia;
    QString turno;
};

// The shift that follows, and the one that comes before, `turno` of `dia`: "M", "I" (only where the
// intermediate shift is milked), "T", then the next day's "M". On a two-shift farm any letter but
// "M" is the afternoon, as TurnoANumero counts it.
DiaTurno TurnoSiguiente(const QDate& dia, const QString& turno, bool intermedio);
DiaTurno TurnoAnterior(const QDate& dia, const QString& turno, bool intermedio);

// The selected shift counted on a case's own grid of shifts (MastitisTurnos a day), so that a case
// keeps its schedule when the farm later starts or stops milking the intermediate shift. `fuera` is
// set for an intermediate milking of a case recorded on two shifts: it is counted as the morning
// before it, and there the cow's milk is discarded while she is treated but nothing is applied.
struct TurnoEnCaso
{
    int numero = 0;
    bool fuera = false;
};
TurnoEnCaso TurnoDelCaso(const QString& turno, int turnosCaso, bool intermedioTambo);
// Whether the case's own grid counts the intermediate shift: three shifts a day; a case with no
// count of its own follows the farm.
bool IntermedioDelCaso(int turnosCaso, bool intermedioTambo);

// The discard products whose milk is discarded until a manual discharge: "Descarte permanente"
// and the system's culture-and-wait products. A farm's own product is a fixed withdrawal whatever
// its name, as the discharge day, the "Alta" button and the case selection all count it.
bool EsDescarteHastaAlta(const QString& producto, bool delSistema);

// Quantity, interval and withdrawal are whole numbers on the shift grid: a fractional value is
// rounded to the nearest, halves to even; empty reads as 0.
int LeerEntero(const QVariant& valor);

} // namespace ubrenova
