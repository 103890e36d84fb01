/*
 * Builds the milking-shift treatment list for one day and shift, and records manual discharges of
 * open-ended discards. GenerarReporte runs one large candidate query ordered by cow, then walks
 * its rows. It turns each row into application, discard, culture-wait or verify text using the
 * case's own shift grid, and merges the application rows per cow. Reminders are gathered apart and
 * appended at the end before the filters run. revisarAlta holds the discharge rules:
 * MotivoParaNoDarAlta asks them read-only, while RegistrarAltaManual reruns them inside a
 * transaction after taking the cow's turn, then checks the discharge the user saw before updating.
 */
#include "schedule/InformeTratamientos.h"

#include "data/Concurrencia.h"
#include "data/Contadores.h"
#include "data/Database.h"
#include "data/Dominio.h"
#include "data/Estado.h"
#include "data/SavedQueries.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"
#include "data/Turnos.h"
#include "data/UnionProtocolo.h"
#include "schedule/ReglasTurno.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <functional>
#include <utility>
#include <variant>

#include <cmath>

namespace ubrenova {

namespace {

// These texts are matched by exact value later: esTextoAplicacion and the per-cow merge tell dose
// texts from discard and verify texts by them, so editing one changes how rows combine.
const QString kTextoDescarte = QStringLiteral("Descarte de leche");
const QString kTextoVerificar = QStringLiteral("Verificar para dar el ALTA");
const QString kTextoHastaAlta = QStringLiteral("Descarte hasta ALTA");

// The shift's place in the day used to pick a cow's latest case: not the stored fractions.
double fraccionSeleccion(const QString& turno)
{
    // These fractions match the CASE in consultaSeleccion's subquery, so both sides of its BETWEEN
    // use the same scale. Example: for shift "I" on day D the bound is D+0.3, so an "M" case on D
    // (D+0) is kept and a "T" case on D (D+0.5) is not. Any code other than "M" or "I" counts as
    // 0.5.
    if (turno == QStringLiteral("M")) return 0;
    if (turno == QStringLiteral("I")) return 0.3;
    return 0.5;
}

// The protocols whose product discards the milk until a manual discharge.
QString protocolosHastaAlta()
{
    // Returns a bare subquery; callers wrap it in "IN (" and ")".
    return QStringLiteral(
               "SELECT TratamientoXProtocoloProtocoloID FROM TratamientosXProtocolo JOIN Tratamientos "
               "ON TratamientoXProtocoloTratamientoID = TratamientoID JOIN Productos ON "
               "TratamientoProductoID = ProductoID WHERE ProductoNombre IN ") +
           expr::ProductosHastaAlta();
}

// Cases that may be relevant on day D: those at most 21 days old, those of the open-ended system
// products not discharged before D, and the mastitis case of each cow last recorded up to that
// shift; none of a later day. A discharge day on or after D is also a reason, so the candidates reach back as
// far as the longest withdrawal any treatment can give (a span in shifts is never shorter in days); the exact
// test is made on them. An open-ended case discharged before D and older than that reach gives no
// line (its discard, counted in shifts, ended long before), so it is not read.
QString consultaSeleccion(const Dialecto& dialecto)
{
    // The eight placeholders, in order: the reach start and D for the date range; D for discharges
    // on or after it; the 21-day mark for recent cases; D for discharge day; then the 21-day mark,
    // D and the shift fraction for the latest-case subquery. GenerarReporte passes them in exactly
    // this order. The ORDER BY sorts by cow first, so each cow's first line comes from her
    // earliest row. It ends with the treatment link id, so rows of one case arrive in a fixed
    // order.
    return QStringLiteral(
               "SELECT RPs.RPRP, Mastitis.MastitisFecha, Mastitis.MastitisTurno, Mastitis.MastitisCuartoDI, "
               "Mastitis.MastitisCuartoDD, Mastitis.MastitisCuartoTI, Mastitis.MastitisCuartoTD, "
               "Mastitis.MastitisAviso7, Mastitis.MastitisAviso14, Mastitis.MastitisAviso21, "
               "Mastitis.MastitisTurnos, "
               "Tratamientos.TratamientoCantidad, Tratamientos.TratamientoDosis, "
               "Tratamientos.TratamientoFrecuencia, "
               "Tratamientos.TratamientoDescarte, Productos.ProductoNombre, Productos.ProductoTipo, "
               "Productos.ProductoSistema, "
               "Tratamientos_1.TratamientoCantidad AS TratamientoCantidad2, "
               "Tratamientos_1.TratamientoDosis AS TratamientoDosis2, "
               "Tratamientos_1.TratamientoFrecuencia AS TratamientoFrecuencia2, "
               "Tratamientos_1.TratamientoDescarte AS TratamientoDescarte2, "
               "Productos_1.ProductoNombre AS ProductoNombre2, Productos_1.ProductoTipo AS ProductoTipo2, "
               "Mastitis.MastitisObservaciones, ProtocolosXMastitis.ProtocoloXMastitisID, "
               "ProtocolosXMastitis.ProtocoloXMastitisAltaManual, "
               "ProtocolosXMastitis.ProtocoloXMastitisAltaManualTurno, Protocolos.ProtocoloMastitis, "
               "Mastitis.MastitisRPID, Mastitis.MastitisID, ") +
           expr::FechaAlta() +
           QStringLiteral(" AS FechaAlta, Mastitis.MastitisResultadoCultivo, Bacterias.BacteriaNombre, "
                          "Enfermedades.EnfermedadNombre "
                          "FROM Mastitis "
                          "LEFT JOIN ProtocolosXMastitis ON Mastitis.MastitisID = "
                          "ProtocolosXMastitis.ProtocoloXMastitisMastitisID") +
           sql::UnirTratamientosDeProtocolo(
               QStringLiteral("ProtocolosXMastitis.ProtocoloXMastitisProtocoloID")) +
           QStringLiteral(
               " LEFT JOIN RPs ON Mastitis.MastitisRPID = RPs.RPID "
               "LEFT JOIN Protocolos ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = "
               "Protocolos.ProtocoloID "
               "LEFT JOIN Bacterias ON Mastitis.MastitisBacteriaID = Bacterias.BacteriaID "
               "LEFT JOIN Enfermedades ON Mastitis.MastitisEnfermedadID = Enfermedades.EnfermedadID "
               "WHERE ") +
           dialecto.enLista(
               QStringLiteral("Mastitis.MastitisID"),
               QStringLiteral("SELECT MastitisID FROM Mastitis WHERE MastitisFecha BETWEEN ? AND ? "
                              "UNION SELECT ProtocoloXMastitisMastitisID FROM ProtocolosXMastitis "
                              "WHERE ProtocoloXMastitisAltaManual IS NULL AND ProtocoloXMastitisProtocoloID "
                              "IN (") +
                   protocolosHastaAlta() +
                   QStringLiteral(") UNION SELECT ProtocoloXMastitisMastitisID FROM ProtocolosXMastitis "
                                  "WHERE ProtocoloXMastitisAltaManual >= ? AND ProtocoloXMastitisProtocoloID "
                                  "IN (") +
                   protocolosHastaAlta() + QLatin1Char(')')) +
           QStringLiteral(" AND ((Mastitis.MastitisFecha >= ? OR ") + expr::FechaAlta() +
           QStringLiteral(" >= ?) OR "
                          "Productos.ProductoNombre IN ") +
           expr::ProductosHastaAlta() +
           QStringLiteral(
               " OR (Protocolos.ProtocoloMastitis AND (SELECT MAX(M.MastitisID) FROM Mastitis AS M "
               "WHERE M.MastitisRPID = Mastitis.MastitisRPID AND M.MastitisFecha + "
               "(CASE WHEN M.MastitisTurno = 'M' THEN 0 WHEN M.MastitisTurno = 'I' THEN 0.3 ELSE 0.5 END) "
               "BETWEEN ? AND ? + ?) = Mastitis.MastitisID)) "
               "ORDER BY ") +
           expr::ClaveOrden(QStringLiteral("RPs.RPRP")) +
           QStringLiteral(", RPs.RPRP, Mastitis.MastitisFecha, Mastitis.MastitisID, "
                          "TratamientosXProtocolo.TratamientoXProtocoloID");
}

// Prefix test used to classify list lines by their leading word.
bool empiezaCon(const QString& t, const char* prefijo)
{
    return t.startsWith(QLatin1String(prefijo));
}

// True only for a dose text, meaning one that is neither empty nor one of the two fixed discard
// and verify texts.
bool esTextoAplicacion(const QString& t)
{
    return !t.isEmpty() && t != kTextoDescarte && t != kTextoVerificar;
}

// How the names of the system's culture-and-wait discard products begin.
const QString kPrefijoCet = QStringLiteral("CET");

// Maps a NumeroAplicacion result to text. A dose number of 1 or more goes to `aplicar`, the two
// sentinels give their fixed texts, and any other value gives an empty string, meaning no work
// this shift.
QString textoAplicacion(int r, const std::function<QString(int)>& aplicar)
{
    if (r >= 1) return aplicar(r);
    if (r == kDescarte) return kTextoDescarte;
    if (r == kVerificar) return kTextoVerificar;
    return {};
}

// Unit-level in-course test: a case whose span from its day plus the shift fraction to its
// discharge day covers the moment.
bool tratamientoEnCursoLista(const Database& db, qint64 rpid, const QDate& fecha, float turno)
{
    // The same fraction is bound to both sides of the BETWEEN, so the lower bound reduces to the
    // case's day not being after `fecha`. Only the upper bound tests the moment against the
    // discharge day. Example: h = 0.5, case on D, discharged D: D+0.5 > D, so no row is returned.
    const double h = static_cast<double>(turno);
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral("WITH vHistorial AS NOT MATERIALIZED (") + HistorialSinRecidivas() +
            QStringLiteral(") SELECT MastitisRPID FROM vHistorial WHERE MastitisRPID = ? AND ? + ? BETWEEN "
                           "MastitisFecha + ? AND FechaAlta LIMIT 1"),
        {rpid, Dia(fecha), h, h});
    // One row is enough, since the query has LIMIT 1.
    return q.next();
}

} // namespace

bool ChequeoEnCurso(const Database& db, const Estado& estado, qint64 rpid, const QDate& fecha,
                    const QString& turno)
{
    // The shift after the selected one is tested, which may roll over to the next day; its
    // fraction comes from the farm's current shift count.
    const DiaTurno siguiente = TurnoSiguiente(fecha, turno, estado.prefTurnoIntermedio);
    const double h = TurnoHora(siguiente.turno, CantidadTurnos(estado));
    return tratamientoEnCursoLista(db, rpid, siguiente.dia, static_cast<float>(h));
}

QStringList VacasConOtrosTurnos(const Database& db, const QDate& dia, int turnosPorDia)
{
    // A case counts when it started on or before `dia` and its discharge day is on or after it.
    // GROUP BY returns each RP once, and the ordering matches the report's cow order.
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral("WITH vHistorial AS NOT MATERIALIZED (") + HistorialSinRecidivas() +
            QStringLiteral(") SELECT RPRP FROM vHistorial WHERE MastitisFecha <= ? AND FechaAlta >= ? "
                           "AND MastitisTurnos <> ? GROUP BY RPRP ORDER BY ") +
            expr::ClaveOrden(QStringLiteral("RPRP")) + QStringLiteral(", RPRP"),
        {Dia(dia), Dia(dia), turnosPorDia});
    QStringList rps;
    while (q.next())
        rps << q.value(0).toString();
    return rps;
}

QList<LineaInforme> GenerarReporte(const Database& db, const Estado& estado, const QDate& fecha,
                                   const QString& turno, const FiltrosInforme& filtros)
{
    const bool intermedio = estado.prefTurnoIntermedio;
    // The selected shift on the farm's own grid; it is used only to compare a manual discharge's
    // shift.
    const int sTambo = TurnoANumero(turno, intermedio);
    // The reach is never under 21 days, so the 21-day reminders' cases are always read. It grows
    // when AlcanceMaximo is larger.
    const int limite = qMax(21, AlcanceMaximo(db));

    // In the order they appear: the cases of the days read, the discharges from the day on, the
    // last three weeks.
    const QVariant dia = Dia(fecha), hace21 = Dia(fecha.addDays(-21));
    QSqlQuery q = AbrirConsulta(
        db, consultaSeleccion(db.dialecto()),
        {Dia(fecha.addDays(-limite)), dia, dia, hace21, dia, hace21, dia, fraccionSeleccion(turno)});

    QList<LineaInforme> informe;
    QList<LineaInforme> avisos;
    // Columns are looked up by name once, so the SELECT's column order may change. A name absent
    // from the query gives index -1.
    const QSqlRecord r = q.record();
    const auto col = [&](const char* nombre) { return r.indexOf(QLatin1String(nombre)); };
    const int cRP = col("RPRP"), cFecha = col("MastitisFecha"), cTurno = col("MastitisTurno"),
              cDI = col("MastitisCuartoDI"), cDD = col("MastitisCuartoDD"), cTI = col("MastitisCuartoTI"),
              cTD = col("MastitisCuartoTD"), cA7 = col("MastitisAviso7"), cA14 = col("MastitisAviso14"),
              cA21 = col("MastitisAviso21"), cTurnos = col("MastitisTurnos"),
              cCant = col("TratamientoCantidad"), cDosis = col("TratamientoDosis"),
              cFrec = col("TratamientoFrecuencia"), cDesc = col("TratamientoDescarte"),
              cProd = col("ProductoNombre"), cTipo = col("ProductoTipo"), cSistema = col("ProductoSistema"),
              cCant2 = col("TratamientoCantidad2"), cDosis2 = col("TratamientoDosis2"),
              cFrec2 = col("TratamientoFrecuencia2"), cDesc2 = col("TratamientoDescarte2"),
              cProd2 = col("ProductoNombre2"), cTipo2 = col("ProductoTipo2"),
              cObs = col("MastitisObservaciones"), cPxM = col("ProtocoloXMastitisID"),
              cAlta = col("ProtocoloXMastitisAltaManual"),
              cAltaTurno = col("ProtocoloXMastitisAltaManualTurno"), cRPID = col("MastitisRPID"),
              cCaso = col("MastitisID"), cFechaAlta = col("FechaAlta"),
              cCultivo = col("MastitisResultadoCultivo"), cBacteria = col("BacteriaNombre"),
              cEnfermedad = col("EnfermedadNombre");

    while (q.next()) {
        const QString rp = q.value(cRP).toString();
        const QDate fechaIni = FechaDe(q.value(cFecha));
        const QString turnoCaso = q.value(cTurno).toString();
        // A case of a later day or shift is no work for this shift, even one recorded with fewer
        // shifts a day than the farm milks now (whose shift count would otherwise reach back).
        if (fechaIni > fecha ||
            (fechaIni == fecha && TurnoANumero(turnoCaso, intermedio) > TurnoANumero(turno, intermedio)))
            continue;
        const int turnos = LeerEntero(q.value(cTurnos));
        // Each case runs on the grid of shifts it was recorded with.
        const TurnoEnCaso enCaso = TurnoDelCaso(turno, turnos, intermedio);
        const int s = enCaso.numero;
        const int s0 = TurnoANumero(turnoCaso, IntermedioDelCaso(turnos, intermedio));
        const bool di = q.value(cDI).toInt() != 0, dd = q.value(cDD).toInt() != 0,
                   ti = q.value(cTI).toInt() != 0, td = q.value(cTD).toInt() != 0;
        const QString obs = q.value(cObs).toString();
        const QString tipo = q.value(cTipo).toString();
        const QString producto = q.value(cProd).toString();
        const QVariant fechaAltaValor = q.value(cFechaAlta);
        // A null or non-positive discharge value leaves an invalid date, so the line shows no
        // discharge day.
        const QDate fechaAlta =
            (!fechaAltaValor.isNull() && fechaAltaValor.toDouble() > 0) ? FechaDe(fechaAltaValor) : QDate();

        QStringList nombres;
        // The flags follow the column order DI, DD, TI, TD and are indexed alongside kCuartos, so
        // both must list quarters in that order. The chosen names are joined with "/".
        const bool enCuarto[] = {di, dd, ti, td};
        for (int i = 0; i < kCuartos.size(); ++i)
            if (enCuarto[i]) nombres << kCuartos.at(i);
        const QString sCuartos = nombres.join(QLatin1Char('/'));

        // Reads quantity, frequency and discard from one of the two treatment column sets and
        // counts which dose, if any, falls on this shift.
        const auto numero = [&](int cCantidad, int cFrecuencia, int cDescarte) {
            const int r = NumeroAplicacion(fechaIni, fecha, s, s0, turnos, LeerEntero(q.value(cCantidad)),
                                           LeerEntero(q.value(cFrecuencia)), LeerEntero(q.value(cDescarte)));
            // Between two of the case's own shifts the cow is treated, not given a further dose, and
            // her check for discharge waits for her next own shift.
            if (enCaso.fuera) return r >= 1 ? kDescarte : (r == kVerificar ? 0 : r);
            return r;
        };

        QString sDetallePomo, sDetalleInyectable, sDetalleInyectable2, sDetalleCET, sDetalleDescarte;
        bool hastaAlta = false;
        // The first product's type picks exactly one of the four detail texts. The second product
        // adds a text only when it is injectable.
        if (tipo == kTipoPomo) {
            sDetallePomo = textoAplicacion(numero(cCant, cFrec, cDesc), [&](int n) {
                return TratamientoPomo(n, producto, di, dd, ti, td);
            });
        } else if (tipo == kTipoInyectable) {
            sDetalleInyectable = textoAplicacion(numero(cCant, cFrec, cDesc), [&](int n) {
                return TratamientoInyectable(n, producto, q.value(cDosis).toDouble());
            });
        } else if (tipo == kTipoCet) {
            sDetalleCET = AvisoCET(fechaIni, fecha, s, s0, turnos);
        } else if (tipo == kTipoDescarte) {
            const QVariant alta = q.value(cAlta);
            const QDate diaAlta = FechaDe(alta);
            hastaAlta = EsDescarteHastaAlta(producto, q.value(cSistema).toInt() != 0);
            if (hastaAlta) {
                // A recorded discharge ends the open-ended discard when it is before the day, or
                // on the day at or before the selected shift on the farm's grid. Example:
                // discharged on D at "M", list for D at "T": the discard is then counted like a
                // timed one from the case's start.
                const bool dadaDeAlta =
                    diaAlta.isValid() &&
                    (diaAlta < fecha || (diaAlta == fecha &&
                                         TurnoANumero(q.value(cAltaTurno).toString(), intermedio) <= sTambo));
                if (dadaDeAlta) hastaAlta = false;
            }
            if (hastaAlta)
                sDetalleDescarte = producto.startsWith(kPrefijoCet)
                                       ? producto + QStringLiteral(". ") + kTextoHastaAlta
                                       : kTextoHastaAlta;
            else
                sDetalleDescarte = AvisoDescarte(fechaIni, fecha, s, s0, turnos, LeerEntero(q.value(cDesc)));
            // Between two of the case's own shifts there is no verify line, as with the dose
            // texts.
            if (enCaso.fuera && sDetalleDescarte == kTextoVerificar) sDetalleDescarte.clear();
        }
        if (q.value(cTipo2).toString() == kTipoInyectable) {
            const QString producto2 = q.value(cProd2).toString();
            sDetalleInyectable2 = textoAplicacion(numero(cCant2, cFrec2, cDesc2), [&](int n) {
                // The first eight characters of the second injectable's text are dropped before it
                // is joined after " + ".
                return TratamientoInyectable(n, producto2, q.value(cDosis2).toDouble()).mid(8);
            });
        }

        // A line of this case; the culture, bacteria and disease go only on a cow's first line.
        const auto nuevaLinea = [&](const QString& detalle, bool conCultivo) {
            LineaInforme l;
            l.rp = rp;
            l.detalle = detalle;
            l.obs = obs;
            l.tipo = tipo;
            l.fechaAlta = fechaAlta;
            l.mastitisID = q.value(cCaso);
            if (conCultivo) {
                l.resultadoCultivo = q.value(cCultivo).toString();
                l.bacteria = q.value(cBacteria).toString();
                l.enfermedad = q.value(cEnfermedad).toString();
            }
            return l;
        };

        // Discard and culture-wait rows always get a line of their own with culture data. Only one
        // of the two texts can be set, since the product types exclude each other. The quarters
        // follow a discard text.
        if (!sDetalleCET.trimmed().isEmpty() || !sDetalleDescarte.trimmed().isEmpty()) {
            if (!sDetalleDescarte.trimmed().isEmpty()) sDetalleDescarte += QLatin1Char(' ') + sCuartos;
            LineaInforme l = nuevaLinea(sDetalleCET.trimmed() + sDetalleDescarte.trimmed(), true);
            // Only the open-ended discards take a manual discharge from the list.
            if (hastaAlta) l.protocoloXMastitisID = q.value(cPxM);
            informe.append(l);
        } else if (!sDetallePomo.trimmed().isEmpty() || !sDetalleInyectable.trimmed().isEmpty() ||
                   !sDetalleInyectable2.trimmed().isEmpty()) {
            // Combination rules: a dose in the first text wins, with the second appended if it is
            // also a dose. Otherwise any discard, or a dose still due in the second product, gives
            // the discard text, and anything else gives verify. Example: first is verify, second
            // is a dose, so the line reads "Descarte de leche".
            const QString a = !sDetallePomo.isEmpty() ? sDetallePomo : sDetalleInyectable;
            const QString b = sDetalleInyectable2;
            QString sDetalle;
            if (esTextoAplicacion(a)) {
                sDetalle = a;
                if (esTextoAplicacion(b)) sDetalle += QStringLiteral(" + ") + b;
            } else if (a == kTextoDescarte || b == kTextoDescarte || esTextoAplicacion(b)) {
                sDetalle = kTextoDescarte;
            } else {
                sDetalle = kTextoVerificar;
            }
            // Verify is upgraded to a warning only when another case of the cow still covers the
            // following shift.
            if (sDetalle == kTextoVerificar &&
                ChequeoEnCurso(db, estado, q.value(cRPID).toLongLong(), fecha, turno))
                sDetalle =
                    QStringLiteral("Verificar para dar ALTA ") + sCuartos +
                    QStringLiteral(". AVISO: Posee tratamientos en curso, verifique antes de dar el ALTA.");

            // The search covers every line already built, including discard lines, and finds the
            // cow's first one. A new cow gets a line with culture data, and only in this branch
            // are quarters appended to discard and verify texts. A further discard is dropped. An
            // existing discard line is overwritten by this row's text, observations and case,
            // while keeping its other fields. Anything else adds a line without culture data.
            auto existente = std::find_if(informe.begin(), informe.end(),
                                          [&](const LineaInforme& l) { return l.rp == rp; });
            if (existente == informe.end()) {
                if (empiezaCon(sDetalle, "Descarte") || empiezaCon(sDetalle, "Verificar"))
                    sDetalle += QLatin1Char(' ') + sCuartos;
                informe.append(nuevaLinea(sDetalle, true));
            } else if (empiezaCon(sDetalle, "Descarte")) {
                // The cow already has a line: a further discard adds nothing.
            } else if (empiezaCon(existente->detalle, "Descarte")) {
                existente->detalle = sDetalle;
                existente->obs = obs;
                existente->mastitisID = q.value(cCaso);
            } else {
                informe.append(nuevaLinea(sDetalle, false));
            }
        }

        // `k` is the reminder's day count, and 0 or less means none is due. Reminders bypass the
        // per-cow merge and are appended after every other line, so they always come last.
        const int k = Aviso(fechaIni, fecha, q.value(cA7), q.value(cA14), q.value(cA21));
        if (k > 0) {
            LineaInforme aviso;
            aviso.rp = rp;
            aviso.detalle = QStringLiteral("AVISO: ") + CuartosTratados(di, dd, ti, td) +
                            QStringLiteral(" a %1 días de iniciado su tratamiento").arg(k);
            aviso.fechaAlta = fechaAlta;
            aviso.mastitisID = q.value(cCaso);
            avisos.append(aviso);
        }
    }
    informe.append(avisos);
    AplicarFiltros(informe, filtros);
    return informe;
}

// With only `aplicar` set, just lines starting "Aplicar" stay; with only `verificarAlta`, just
// "Verificar" lines; with both, either kind; with neither, all. `ocultarCET` also drops
// culture-wait lines. Reminder lines start "AVISO" and have no type, so either of the first two
// filters removes them. Kept lines keep their relative order.
void AplicarFiltros(QList<LineaInforme>& lineas, const FiltrosInforme& f)
{
    const auto oculta = [&](const LineaInforme& l) {
        const bool aplicar = empiezaCon(l.detalle, "Aplicar");
        const bool verificar = empiezaCon(l.detalle, "Verificar");
        if (f.aplicar && !f.verificarAlta && !aplicar) return true;
        if (f.verificarAlta && !f.aplicar && !verificar) return true;
        if (f.aplicar && f.verificarAlta && !aplicar && !verificar) return true;
        return f.ocultarCET && l.tipo == kTipoCet;
    };
    lineas.erase(std::remove_if(lineas.begin(), lineas.end(), oculta), lineas.end());
}

namespace {

// A day and shift as the user reads them: "05/03/2024, turno Tarde".
QString momento(const Estado& estado, const QDate& dia, const QString& turno)
{
    // Falls back to the raw shift code when the farm gives it no name.
    const QString nombre = NombreTurno(estado, turno).trimmed();
    return QStringLiteral("%1, turno %2")
        .arg(dia.toString(QStringLiteral("dd/MM/yyyy")), nombre.isEmpty() ? turno : nombre);
}

} // namespace

namespace {

// What the discharge rules need to know of a link.
struct VinculoAlta
{
    // The case's day and shift, used to refuse a discharge that would come before the case.
    QDate diaCaso;
    QString turnoCaso;
    // The stored manual discharge as read (null or non-positive means none) and its shift, used by
    // RegistrarAltaManual's checks on an earlier discharge.
    QVariant altaPrevia;
    QString turnoPrevio;
};

// Reads the link and checks every rule but the one about an earlier discharge: the reason when one
// is not met.
std::variant<VinculoAlta, QString> revisarAlta(const Database& db, const Estado& estado,
                                               qint64 protocoloXMastitisID, const QDate& fecha,
                                               const QString& turno)
{
    const bool intermedio = estado.prefTurnoIntermedio;
    // Checks run in this order, and the first failure's text is returned: date, shift valid for
    // the farm, link exists, link's protocol has an open-ended discard product, discharge not
    // before the case.
    if (!fecha.isValid()) return QStringLiteral("Falta la fecha del alta.");
    if (!EsTurnoDelTambo(turno, intermedio))
        return QStringLiteral("Turno inválido para el alta: %1.").arg(turno);
    // The link, its case's day and shift, its current discharge, and whether its protocol holds
    // an open-ended discard: only those lines of the list carry the "Alta" action.
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT Mastitis.MastitisFecha, Mastitis.MastitisTurno, "
            "ProtocolosXMastitis.ProtocoloXMastitisAltaManual, "
            "ProtocolosXMastitis.ProtocoloXMastitisAltaManualTurno, "
            "EXISTS (SELECT 1 FROM TratamientosXProtocolo "
            "  JOIN Tratamientos ON TratamientoXProtocoloTratamientoID = TratamientoID "
            "  JOIN Productos ON TratamientoProductoID = ProductoID "
            "  WHERE TratamientoXProtocoloProtocoloID = ProtocolosXMastitis.ProtocoloXMastitisProtocoloID "
            "  AND ProductoTipo = ") +
            Texto2SQL(kTipoDescarte) + QStringLiteral(" AND ProductoNombre IN ") +
            expr::ProductosHastaAlta() +
            QStringLiteral(") FROM ProtocolosXMastitis JOIN Mastitis "
                           "ON Mastitis.MastitisID = ProtocolosXMastitis.ProtocoloXMastitisMastitisID "
                           "WHERE ProtocolosXMastitis.ProtocoloXMastitisID = ?"),
        {protocoloXMastitisID});
    if (!q.next())
        return QStringLiteral("No existe el tratamiento %1 (ProtocoloXMastitisID).")
            .arg(protocoloXMastitisID);
    const QDate diaCaso = FechaDe(q.value(0));
    const QString turnoCaso = q.value(1).toString();
    const QVariant altaPrevia = q.value(2);
    const QString turnoPrevio = q.value(3).toString();
    const bool hastaAlta = q.value(4).toInt() != 0;
    // Releases the result set before the remaining checks and any later statement in the same
    // transaction.
    q.finish();

    if (!hastaAlta)
        return QStringLiteral(
                   "El tratamiento %1 no es un descarte hasta el alta: el alta manual sólo se da a "
                   "un descarte permanente o a un CET del sistema.")
            .arg(protocoloXMastitisID);
    // Pairs compare lexicographically: day first, then shift number. Example: a discharge on the
    // case's own day at a lower-numbered shift than the case's is refused.
    const auto orden = [&](const QDate& d, const QString& t) {
        return std::pair(d.toJulianDay(), TurnoANumero(t, intermedio));
    };
    if (orden(fecha, turno) < orden(diaCaso, turnoCaso))
        return QStringLiteral("El alta (%1) no puede ser anterior al caso (%2).")
            .arg(momento(estado, fecha, turno), momento(estado, diaCaso, turnoCaso));
    return VinculoAlta{diaCaso, turnoCaso, altaPrevia, turnoPrevio};
}

} // namespace

std::optional<QString> MotivoParaNoDarAlta(const Database& db, qint64 protocoloXMastitisID,
                                           const QDate& fecha, const QString& turno)
{
    // Reads the settings itself and runs outside any transaction, so its answer can change before
    // a later RegistrarAltaManual, which repeats the checks.
    const auto r = revisarAlta(db, LeerEstado(db), protocoloXMastitisID, fecha, turno);
    if (const QString* motivo = std::get_if<QString>(&r)) return *motivo;
    return std::nullopt;
}

void RegistrarAltaManual(const Database& db, qint64 protocoloXMastitisID, const QDate& fecha,
                         const QString& turno, AltaPrevia previa, const QDate& altaVista)
{
    const Estado estado = LeerEstado(db);
    // Every check below throws before the UPDATE, and confirmar is the last step, so a refused
    // discharge reaches no write.
    Transaccion tx(db);
    const QVariant vaca = ValorUnico(db,
                                     QStringLiteral("SELECT Mastitis.MastitisRPID FROM ProtocolosXMastitis "
                                                    "JOIN Mastitis ON Mastitis.MastitisID = "
                                                    "ProtocolosXMastitis.ProtocoloXMastitisMastitisID "
                                                    "WHERE ProtocolosXMastitis.ProtocoloXMastitisID = ?"),
                                     {protocoloXMastitisID});
    // The cow's turn is taken before the link is re-read, so the checks see the state under it. An
    // unknown link leaves `vaca` invalid, and revisarAlta then reports that the link does not
    // exist.
    if (vaca.isValid()) TurnoDeVaca(db, vaca.toLongLong());
    const auto r = revisarAlta(db, estado, protocoloXMastitisID, fecha, turno);
    if (const QString* motivo = std::get_if<QString>(&r)) throw DbError(*motivo);
    const VinculoAlta& v = std::get<VinculoAlta>(r);
    const QVariant& altaPrevia = v.altaPrevia;
    const QString& turnoPrevio = v.turnoPrevio;

    // A stored discharge counts only when it is non-null and positive, the same test the report
    // uses for its discharge day.
    const bool tieneAlta = !altaPrevia.isNull() && altaPrevia.toDouble() > 0;
    // Only the day is compared, not the shift. Example: the user saw no discharge (invalid date)
    // while another PC stored one for D, so this throws and names D.
    if (previa == AltaPrevia::ReemplazarVista && (tieneAlta ? FechaDe(altaPrevia) : QDate()) != altaVista) {
        if (!tieneAlta)
            throw CambioAjeno(QStringLiteral("Otro usuario modificó el alta de este descarte mientras usted "
                                             "lo editaba: ya no tiene alta registrada. El alta no se "
                                             "guardó."));
        throw CambioAjeno(QStringLiteral("Otro usuario modificó el alta de este descarte mientras usted lo "
                                         "editaba: tiene ahora el alta del %1. El alta no se guardó.")
                              .arg(momento(estado, FechaDe(altaPrevia), turnoPrevio)));
    }
    // With Rechazar, an identical day and shift returns without writing and without confirming;
    // any other stored discharge throws. Reemplazar always falls through and overwrites.
    if (tieneAlta && previa == AltaPrevia::Rechazar) {
        const QDate diaPrevio = FechaDe(altaPrevia);
        if (diaPrevio == fecha && turnoPrevio == turno) return; // already recorded just so
        throw AltaYaRegistrada(QStringLiteral("El descarte ya tiene el alta registrada (%1).")
                                   .arg(momento(estado, diaPrevio, turnoPrevio)));
    }
    // Day and shift are written together, replacing any earlier discharge.
    EjecutarConsulta(db,
                     QStringLiteral("UPDATE ProtocolosXMastitis SET ProtocoloXMastitisAltaManual = ?, "
                                    "ProtocoloXMastitisAltaManualTurno = ? WHERE ProtocoloXMastitisID = ?"),
                     {Dia(fecha), turno, protocoloXMastitisID});
    tx.confirmar();
}

} // namespace ubrenova
