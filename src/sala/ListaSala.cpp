/*
 * Joins the treatment list of one milking shift with the ticks milkers have recorded for it.
 * GenerarReporte supplies the shift's lines, and the Aplicados table supplies ticks keyed by case
 * id and line text. ListaDelTurno pairs the two for display. MarcarAplicado writes ticks only for
 * the shift the clock is in, and only for a line that still appears in the current list.
 * TratamientosNoAplicados walks past shifts up to the current one and reports each application
 * line that has no tick.
 */
#include "sala/ListaSala.h"

#include "data/Database.h"
#include "data/Estado.h"
#include "data/SqlValues.h"
#include "data/Turnos.h"
#include "sala/TurnoSala.h"

#include <QSqlQuery>

namespace ubrenova {

// The class comes from the start of the line text, matched case-sensitively. A line reading
// "aplicar ..." is classed as Otra.
ClaseLinea ClaseDe(const LineaInforme& linea)
{
    if (linea.detalle.startsWith(QLatin1String("Aplicar"))) return ClaseLinea::Aplicar;
    if (linea.detalle.startsWith(QLatin1String("Verificar"))) return ClaseLinea::Verificar;
    return ClaseLinea::Otra;
}

bool SeAplica(const LineaInforme& linea)
{
    // A line without a case id cannot be keyed in Aplicados, so it is never tickable.
    return ClaseDe(linea) == ClaseLinea::Aplicar && !linea.mastitisID.isNull();
}

QList<QPair<ClaveAplicado, Aplicado>> AplicadosDelTurno(const Database& db, const QDate& fecha,
                                                        const QString& turno)
{
    QSqlQuery q =
        AbrirConsulta(db,
                      QStringLiteral("SELECT AplicadoMastitisID, AplicadoDetalle, AplicadoDispositivo, "
                                     "AplicadoMomento FROM Aplicados WHERE AplicadoFecha = ? AND "
                                     "AplicadoTurno = ? ORDER BY AplicadoID"),
                      {Dia(fecha), turno});
    // The rows come in AplicadoID order, so when a key repeats, AplicadoDe returns the earliest
    // tick.
    QList<QPair<ClaveAplicado, Aplicado>> r;
    while (q.next())
        r.append({{q.value(0).toLongLong(), q.value(1).toString()},
                  {q.value(2).toString(), QDateTime::fromSecsSinceEpoch(q.value(3).toLongLong())}});
    return r;
}

std::optional<Aplicado> AplicadoDe(const QList<QPair<ClaveAplicado, Aplicado>>& aplicados,
                                   const LineaInforme& linea)
{
    if (!SeAplica(linea)) return std::nullopt;
    const ClaveAplicado clave{linea.mastitisID.toLongLong(), linea.detalle};
    // The search is linear and compares the text case-insensitively, so "Aplicar pomo" finds a
    // tick stored as "aplicar pomo".
    for (const auto& [c, a] : aplicados)
        if (c.mastitisID == clave.mastitisID && c.detalle.compare(clave.detalle, Qt::CaseInsensitive) == 0)
            return a;
    return std::nullopt;
}

QList<LineaSala> ListaDelTurno(const Database& db, const Estado& estado, const QDate& fecha,
                               const QString& turno)
{
    const QList<LineaInforme> lineas = GenerarReporte(db, estado, fecha, turno);
    // The ticks are read once per shift and looked up for each line, instead of running one query
    // per line.
    const auto aplicados = AplicadosDelTurno(db, fecha, turno);
    QList<LineaSala> r;
    r.reserve(lineas.size());
    for (const LineaInforme& l : lineas)
        r.append({l, ClaseDe(l), SeAplica(l), AplicadoDe(aplicados, l)});
    return r;
}

void MarcarAplicado(const Database& db, const Estado& estado, const QDate& fecha, const QString& turno,
                    qint64 mastitisID, const QString& detalle, bool aplicado, const QString& dispositivo,
                    const QDateTime& ahora)
{
    // The checks run cheapest first. The date and shift name come first, then the clock's shift,
    // and only then is the list regenerated inside the transaction.
    if (!fecha.isValid() || !EsTurnoDelTambo(turno, estado.prefTurnoIntermedio))
        throw DbError(QStringLiteral("Día o turno inválido."));
    const DiaTurno vigente = TurnoPorReloj(estado, ahora);
    // Example: at 13:00 on a farm without the intermediate shift, the clock's shift is "T" of
    // today, so a tick for today's "M" is refused.
    if (vigente.dia != fecha || vigente.turno != turno)
        throw DbError(
            QStringLiteral("Sólo se marcan las líneas del turno en curso (%1, %2).")
                .arg(vigente.dia.toString(QStringLiteral("dd/MM/yyyy")), NombreTurno(estado, vigente.turno)));
    Transaccion tx(db);
    bool enLista = false;
    for (const LineaInforme& l : GenerarReporte(db, estado, fecha, turno))
        if (SeAplica(l) && l.mastitisID.toLongLong() == mastitisID &&
            l.detalle.compare(detalle, Qt::CaseInsensitive) == 0) {
            enLista = true;
            break;
        }
    if (!enLista)
        throw DbError(
            QStringLiteral("Esa aplicación ya no figura en la lista del turno: vuelva a cargar la lista."));
    const QVariantList clave{Dia(fecha), turno, mastitisID, detalle};
    const QString donde = QStringLiteral(" WHERE AplicadoFecha = ? AND AplicadoTurno = ? AND "
                                         "AplicadoMastitisID = ? AND AplicadoDetalle = ?");
    // Unticking a line that was never ticked deletes nothing and succeeds. Ticking an already
    // ticked line inserts nothing, so the first device and moment are kept.
    if (!aplicado) {
        EjecutarConsulta(db, QStringLiteral("DELETE FROM Aplicados") + donde, clave);
    } else if (!ValorUnico(db, QStringLiteral("SELECT AplicadoID FROM Aplicados") + donde, clave).isValid()) {
        EjecutarConsulta(
            db,
            QStringLiteral("INSERT INTO Aplicados (AplicadoFecha, AplicadoTurno, AplicadoMastitisID, "
                           "AplicadoDetalle, AplicadoDispositivo, AplicadoMomento) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            clave + QVariantList{dispositivo, ahora.toSecsSinceEpoch()});
    }
    tx.confirmar();
}

QList<NoAplicado> TratamientosNoAplicados(const Database& db, const Estado& estado, const QDate& desde,
                                          const QDate& hasta, const QDateTime& ahora)
{
    const DiaTurno vigente = TurnoPorReloj(estado, ahora);
    const QStringList turnos = TurnosDelDia(estado);
    QList<NoAplicado> r;
    // Days after the clock's day are never visited. An invalid `desde`, or a `desde` later than
    // `hasta`, returns an empty list.
    for (QDate d = desde; d.isValid() && d <= hasta && d <= vigente.dia; d = d.addDays(1)) {
        for (const QString& t : turnos) {
            // The break relies on TurnosDelDia listing shifts in milking order. Example: at 09:00
            // with the intermediate shift, today yields only "M"; at 14:00 without it, today
            // yields "M" and "T".
            if (d == vigente.dia && TurnoANumero(t, estado.prefTurnoIntermedio) >
                                        TurnoANumero(vigente.turno, estado.prefTurnoIntermedio))
                break;
            const auto aplicados = AplicadosDelTurno(db, d, t);
            for (const LineaInforme& l : GenerarReporte(db, estado, d, t))
                if (SeAplica(l) && !AplicadoDe(aplicados, l)) r.append({d, t, l.rp, l.detalle});
        }
    }
    return r;
}

} // namespace ubrenova
