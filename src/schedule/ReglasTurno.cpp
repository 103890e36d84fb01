/*
 * Places treatments on the grid of milking shifts and turns the results into the instruction texts
 * of the list. TurnosTranscurridos counts the shifts from a case's shift to the selected one, and
 * NumeroAplicacion, AvisoCET and AvisoDescarte each classify that count for one kind of product.
 * The remaining functions build the quarter and dose wording, step a day and shift forward or
 * back, map a shift onto a case's own grid, and read stored whole numbers.
 */
#include "schedule/ReglasTurno.h"

#include "data/Dominio.h"
#include "data/SqlValues.h"
#include "data/Turnos.h"

#include <QStringList>

#include <cmath>

namespace ubrenova {

int TurnosTranscurridos(const QDate& fechaIni, const QDate& fechaActual, int turnoActual, int turnoTrat,
                        int turnos)
{
    // Days times shifts a day, plus the shift offset within the day. For example, with 2 shifts, a
    // case on day D at shift 2 and the selected day D+1 at shift 1 give 2*1 + 1 - 2 = 1.
    return static_cast<int>(turnos * fechaIni.daysTo(fechaActual)) + turnoActual - turnoTrat;
}

int NumeroAplicacion(const QDate& fechaIni, const QDate& fechaActual, int turnoActual, int turnoTrat,
                     int turnos, int cantidad, int frecuencia, int descarte)
{
    if (turnos <= 0) return 0;
    // An interval below one shift (0, empty or negative in an old file) is taken as every shift:
    // the cow keeps her application, discard and verify lines instead of vanishing from the list.
    frecuencia = qMax(1, frecuencia);
    const int n = TurnosTranscurridos(fechaIni, fechaActual, turnoActual, turnoTrat, turnos);
    if (n < 0) return 0;
    const int ultima = frecuencia * (cantidad - 1);
    // Worked example with cantidad 3, frecuencia 2 and descarte 2, so ultima is 4. n = 0, 2 and 4
    // give applications 1, 2 and 3. n = 1 and 3 fall between applications and give discard. n = 5
    // (k = 1) is discard, n = 6 (k = 2) is verify, and n = 7 onward gives 0.
    if (n <= ultima) return n % frecuencia == 0 ? n / frecuencia + 1 : kDescarte;
    const int k = n - ultima;
    if (k < descarte) return kDescarte;
    if (k == descarte) return kVerificar;
    return 0;
}

QString AvisoCET(const QDate& fechaIni, const QDate& fechaActual, int turnoActual, int turnoTrat, int turnos)
{
    if (turnos <= 0) return {};
    const int n = TurnosTranscurridos(fechaIni, fechaActual, turnoActual, turnoTrat, turnos);
    // The wait lasts exactly one day of shifts. With 2 shifts, n = 0 and 1 wait, n = 2 reads, and
    // n = 3 or later shows nothing.
    if (n < 0 || n > turnos) return {};
    if (n < turnos) return QStringLiteral("CET espera resultado");
    return QStringLiteral("CET leer resultado y cargar protocolo");
}

QString AvisoDescarte(const QDate& fechaIni, const QDate& fechaActual, int turnoActual, int turnoTrat,
                      int turnos, int descarte)
{
    if (turnos <= 0) return {};
    const int n = TurnosTranscurridos(fechaIni, fechaActual, turnoActual, turnoTrat, turnos);
    if (n < 0) return {};
    // The count is 1-based here. With descarte 3, shifts c = 1 to 3 name the withdrawal and c = 4
    // asks to verify. With descarte 0, the case's own shift already asks to verify.
    const int c = n + 1;
    if (c <= descarte)
        return QStringLiteral("Descarte de leche ") + QString::number(descarte) +
               (descarte <= 1 ? QStringLiteral(" turno") : QStringLiteral(" turnos"));
    if (c == descarte + 1) return QStringLiteral("Verificar para dar el ALTA");
    return {};
}

int Aviso(const QDate& fechaIni, const QDate& fechaActual, const QVariant& aviso7, const QVariant& aviso14,
          const QVariant& aviso21)
{
    const qint64 d = fechaIni.daysTo(fechaActual);
    // A reminder is on only when its value is present and reads as 1. Null or any other number
    // leaves it off.
    const auto activo = [](const QVariant& v) { return !v.isNull() && v.toInt() == 1; };
    if (activo(aviso7) && d == 7) return 7;
    if (activo(aviso14) && d == 14) return 14;
    if (activo(aviso21) && d == 21) return 21;
    return 0;
}

bool EsDescarteHastaAlta(const QString& producto, bool delSistema)
{
    // The "CET" prefix counts only for a system product.
    return producto == kDescartePermanente || (delSistema && producto.startsWith(QStringLiteral("CET")));
}

QString CuartosTratados(bool di, bool dd, bool ti, bool td)
{
    QStringList c;
    if (di) c << QStringLiteral("DI");
    if (dd) c << QStringLiteral("DD");
    if (ti) c << QStringLiteral("TI");
    if (td) c << QStringLiteral("TD");
    if (c.isEmpty()) return {};
    // The last quarter is joined with " y " and any before it with commas. DI, TI and TD give "DI,
    // TI y TD", and a single quarter stands alone.
    QString t = c.takeLast();
    if (!c.isEmpty()) t = c.join(QStringLiteral(", ")) + QStringLiteral(" y ") + t;
    return QStringLiteral(" cuarto ") + t;
}

QString TratamientoPomo(int aplicacion, const QString& producto, bool di, bool dd, bool ti, bool td)
{
    // An aplicacion of 2 gives "Aplicar (2º) " before the product and its quarters.
    return QStringLiteral("Aplicar (%1º) ").arg(aplicacion) + producto + CuartosTratados(di, dd, ti, td);
}

QString TratamientoInyectable(int aplicacion, const QString& producto, double dosis)
{
    return QStringLiteral("Aplicar (%1º) ").arg(aplicacion) + NumeroRegional(dosis) + QStringLiteral("cc ") +
           producto + QStringLiteral(" inyectable");
}

namespace {

// The letter of the shift numbered `n` (1-based) within the day.
QString letraDeTurno(int n, bool intermedio)
{
    // Any number other than 1, or 2 with the intermediate shift, reads as "T".
    if (n == 1) return QStringLiteral("M");
    if (intermedio && n == 2) return QStringLiteral("I");
    return QStringLiteral("T");
}

} // namespace

DiaTurno TurnoSiguiente(const QDate& dia, const QString& turno, bool intermedio)
{
    const int n = TurnoANumero(turno, intermedio);
    // The last shift of the day is 3 with the intermediate shift and 2 without it. Below that the
    // step stays on the same day; from it the step wraps to the next morning.
    if (n < (intermedio ? 3 : 2)) return {dia, letraDeTurno(n + 1, intermedio)};
    return {dia.addDays(1), QStringLiteral("M")};
}

DiaTurno TurnoAnterior(const QDate& dia, const QString& turno, bool intermedio)
{
    const int n = TurnoANumero(turno, intermedio);
    // From the first shift, or from anything TurnoANumero counts below it, the step goes back to
    // the previous day's "T".
    if (n > 1) return {dia, letraDeTurno(n - 1, intermedio)};
    return {dia.addDays(-1), QStringLiteral("T")};
}

bool IntermedioDelCaso(int turnosCaso, bool intermedioTambo)
{
    // A count of 0, 1 or a negative one means the case has no grid of its own.
    if (turnosCaso >= 3) return true;
    if (turnosCaso == 2) return false;
    return intermedioTambo;
}

TurnoEnCaso TurnoDelCaso(const QString& turno, int turnosCaso, bool intermedioTambo)
{
    const bool intermedio = IntermedioDelCaso(turnosCaso, intermedioTambo);
    // Only the letter "I" on a case without the intermediate shift is set outside the grid.
    if (!intermedio && turno == QStringLiteral("I")) return {1, true};
    return {TurnoANumero(turno, intermedio), false};
}

int LeerEntero(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull()) return 0;
    // std::nearbyint uses the current rounding mode. Under the default mode 2.5 reads as 2 and 3.5
    // reads as 4.
    return static_cast<int>(std::nearbyint(valor.toDouble()));
}

} // namespace ubrenova
