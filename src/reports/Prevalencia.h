#pragma once

#include "data/Contadores.h"

#include <QDate>
#include <QList>
#include <QVariant>

#include <optional>

namespace ubrenova {

class Database;

// The last day of the incidence period that starts on `inicio`: the fifteenth day after it.
QDate FinIncidencia(const QDate& inicio);

// Prevalence of clinical mastitis among the cows in milk on a start day, and its incidence over
// the fifteen days that follow.
struct ResultadoPrevalencia
{
    QDate inicio, fin;                 // I and I + 15
    std::optional<int> vo;             // VO, the cows in milk on I, as given (empty: blank)
    bool b14 = true;                   // look-back window of 14 days (else 21)
    int enTratamiento = 0;             // T
    QList<NuevoCaso> nuevos;           // the new cases of I+1..I+15 (N is their number)
    int descontar = 0;                 // D: cows affected in the look-back window
    std::optional<int> sanas;          // VO - D, when VO was given
    std::optional<double> prevalencia; // T / VO x 100, when VO is not 0
    std::optional<double> incidencia;  // N / (VO - D) x 100, unless VO = T or VO - D = 0
};

// `vo` empty: the box was blank (counts as 0).
ResultadoPrevalencia CalcularPrevalencia(const Database& db, const QDate& inicio, std::optional<int> vo,
                                         bool b14);

struct RegistroPrevalencia
{
    qint64 id = 0;
    QDate fecha, fechaFin;
    double prevalencia = 0, incidencia = 0;
    QVariant vo, vacasTratamiento, vacasSanas, nuevos;
    QVariant evaluacion; // -14 or -21
};
// The evaluation as it is stored: a figure without a value is stored as 0, VO blank as 0, the
// healthy cows without a value as empty; the evaluation is -14 or -21.
RegistroPrevalencia RegistroAGuardar(const ResultadoPrevalencia& r);
QList<RegistroPrevalencia> ListarPrevalencias(const Database& db); // by start day
// Whether a stored figure has a value (it is stored as 0 when it has none): the prevalence needs
// cows in milk; the incidence needs healthy cows at the start and VO different from T.
bool PrevalenciaDefinida(const RegistroPrevalencia& r);
bool IncidenciaDefinida(const RegistroPrevalencia& r);
// The warning due when the cows in milk typed are fewer than the cows the calculation counted (in
// treatment on I, or affected in the look-back window): the figures then make no sense.
std::optional<QString> AvisoVacasEnOrdenio(const ResultadoPrevalencia& r);
// The rule's message when the cows in milk are typed as anything but a whole number; none when
// they are a whole number or left empty.
std::optional<QString> ErrorVacasEnOrdenio(const QString& texto);
qint64 GuardarPrevalencia(const Database& db, const RegistroPrevalencia& r);
void BorrarPrevalencia(const Database& db, qint64 id);
void BorrarTodasLasPrevalencias(const Database& db);

} // namespace ubrenova
