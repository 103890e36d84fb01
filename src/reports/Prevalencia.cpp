/*
 * Computes, saves, lists and deletes prevalence evaluations of clinical mastitis.
 * CalcularPrevalencia takes its counts from ContarParaPrevalencia and derives the healthy cows,
 * the prevalence and the incidence, leaving a figure empty when its divisor gives it no meaning.
 * RegistroAGuardar flattens that result into the stored shape, and GuardarPrevalencia inserts it.
 * ListarPrevalencias reads the evaluations back, and PrevalenciaDefinida and IncidenciaDefinida
 * tell from the stored columns whether a stored 0 means "no value". ErrorVacasEnOrdenio checks the
 * typed cows in milk before the calculation, and AvisoVacasEnOrdenio checks them against the
 * counts afterwards.
 */
#include "reports/Prevalencia.h"

#include "data/Database.h"
#include "data/NumeroTecleado.h"
#include "data/SqlValues.h"

#include <QSqlQuery>

namespace ubrenova {

QDate FinIncidencia(const QDate& inicio)
{
    return inicio.addDays(15);
}

ResultadoPrevalencia CalcularPrevalencia(const Database& db, const QDate& inicio, std::optional<int> vo,
                                         bool b14)
{
    ResultadoPrevalencia r;
    r.inicio = inicio;
    r.fin = FinIncidencia(inicio);
    r.vo = vo;
    r.b14 = b14;
    const ContadoresPrevalencia c = ContarParaPrevalencia(db, inicio, b14);
    r.enTratamiento = c.enTratamiento;
    r.nuevos = c.nuevos;
    r.descontar = c.descontar;
    // A blank box counts as 0 in the figures, but sanas is set only when VO was given.
    const int v = vo.value_or(0);
    if (vo) r.sanas = v - r.descontar;
    // For example, VO 200 and T 10 give a prevalence of 10 * 100 / 200 = 5.0.
    if (v != 0) r.prevalencia = r.enTratamiento * 100.0 / v;
    // With no healthy cow left (or fewer than none) the incidence has no value.
    if (v != r.enTratamiento && v - r.descontar > 0)
        r.incidencia = r.nuevos.size() * 100.0 / (v - r.descontar);
    return r;
}

RegistroPrevalencia RegistroAGuardar(const ResultadoPrevalencia& r)
{
    RegistroPrevalencia g;
    g.fecha = r.inicio;
    g.fechaFin = r.fin;
    g.prevalencia = r.prevalencia.value_or(0);
    g.incidencia = r.incidencia.value_or(0);
    g.vo = r.vo.value_or(0);
    g.vacasTratamiento = r.enTratamiento;
    // An empty sanas is kept as a null QVariant, and GuardarPrevalencia binds it as a typed null.
    g.vacasSanas = r.sanas ? QVariant(*r.sanas) : QVariant();
    g.nuevos = static_cast<int>(r.nuevos.size());
    g.evaluacion = r.b14 ? -14 : -21;
    return g;
}

QList<RegistroPrevalencia> ListarPrevalencias(const Database& db)
{
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral("SELECT PrevalenciaID, PrevalenciaFecha, PrevalenciaFechaFin, "
                       "PrevalenciaPrevalencia, PrevalenciaIncidencia, PrevalenciaVO, "
                       "PrevalenciaVacasTratamiento, PrevalenciaVacasSanas, PrevalenciaNuevos, "
                       "PrevalenciaEvaluacion FROM Prevalencias ORDER BY PrevalenciaFecha, PrevalenciaID"));
    QList<RegistroPrevalencia> r;
    while (q.next()) {
        RegistroPrevalencia x;
        x.id = q.value(0).toLongLong();
        x.fecha = FechaDe(q.value(1));
        x.fechaFin = FechaDe(q.value(2));
        x.prevalencia = q.value(3).toDouble();
        x.incidencia = q.value(4).toDouble();
        // These columns stay QVariant, so a NULL read from the table stays distinct from 0.
        x.vo = q.value(5);
        x.vacasTratamiento = q.value(6);
        x.vacasSanas = q.value(7);
        x.nuevos = q.value(8);
        x.evaluacion = q.value(9);
        r.append(x);
    }
    return r;
}

bool PrevalenciaDefinida(const RegistroPrevalencia& r)
{
    // This repeats CalcularPrevalencia's rule on the stored row: a VO of 0, or a null that toInt
    // reads as 0, means the prevalence had no divisor.
    return r.vo.toInt() != 0;
}

bool IncidenciaDefinida(const RegistroPrevalencia& r)
{
    // This repeats the incidence rule on stored values. vacasSanas holds VO - D, so a null or
    // non-positive value, or VO equal to T, means no incidence was computed.
    return r.vo.toInt() != r.vacasTratamiento.toInt() && !r.vacasSanas.isNull() && r.vacasSanas.toInt() > 0;
}

std::optional<QString> ErrorVacasEnOrdenio(const QString& texto)
{
    // Blank or whitespace-only text is not an error here; the caller is left to pass it on as an
    // empty vo.
    if (texto.trimmed().isEmpty()) return std::nullopt;
    return ErrorNumero(texto, ReglaNumero{ClaseNumero::Entero, 0, true,
                                          QStringLiteral("Las vacas en ordeño deben ser un número entero, "
                                                         "sin puntos ni comas.")});
}

std::optional<QString> AvisoVacasEnOrdenio(const ResultadoPrevalencia& r)
{
    if (!r.vo) return std::nullopt;
    const int vo = *r.vo;
    // There is no warning when VO covers both counts. Either count above VO triggers the warning;
    // for example, VO 50, T 10 and D 60 give one.
    if (vo >= r.enTratamiento && vo >= r.descontar) return std::nullopt;
    return QStringLiteral("Las vacas en ordeño (%1) son menos que las vacas contadas: %2 en tratamiento "
                          "en la fecha inicial y %3 con casos en los %4 días previos. La prevalencia y "
                          "las vacas sanas no tienen sentido; corrija las vacas en ordeño.")
        .arg(vo)
        .arg(r.enTratamiento)
        .arg(r.descontar)
        .arg(r.b14 ? 14 : 21);
}

qint64 GuardarPrevalencia(const Database& db, const RegistroPrevalencia& r)
{
    const auto valor = [](const QVariant& v) {
        // A value that was never set is bound as a null of type Int instead of an invalid
        // QVariant.
        return v.isValid() ? v : QVariant(QMetaType(QMetaType::Int));
    };
    return Insertar(
        db,
        QStringLiteral(
            "INSERT INTO Prevalencias (PrevalenciaFecha, PrevalenciaPrevalencia, PrevalenciaIncidencia, "
            "PrevalenciaVO, PrevalenciaVacasTratamiento, PrevalenciaFechaFin, PrevalenciaVacasSanas, "
            "PrevalenciaNuevos, PrevalenciaEvaluacion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {Dia(r.fecha), r.prevalencia, r.incidencia, valor(r.vo), valor(r.vacasTratamiento), Dia(r.fechaFin),
         valor(r.vacasSanas), valor(r.nuevos), valor(r.evaluacion)});
}

void BorrarPrevalencia(const Database& db, qint64 id)
{
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Prevalencias WHERE PrevalenciaID = ?"), {id});
}

void BorrarTodasLasPrevalencias(const Database& db)
{
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Prevalencias"));
}

} // namespace ubrenova
