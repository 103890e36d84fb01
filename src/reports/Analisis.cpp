/*
 * Builds the data of the analysis reports from SQL over vConsumos, the Mastitis table and the
 * histories given by HistorialConRecidivas and HistorialSinRecidivasDe. It covers medicine use per
 * product and per month, protocol efficacy, counts of culture results, bacteria and diseases, and
 * the start and discharge events of the export file. Each function binds the period's days as
 * positional parameters through AbrirConsulta and copies the rows into plain structs. Text columns
 * sort through ordenTexto and the optional protocol filter comes from condicionTipo.
 * EventosExportacion yields the events that TextoExportacion then formats; the two share no state.
 */
#include "reports/Analisis.h"

#include "data/Contadores.h"
#include "data/Database.h"
#include "data/Region.h"
#include "data/SavedQueries.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"

#include <QLocale>
#include <QSqlQuery>

namespace ubrenova {

namespace {

// Text columns sort in Spanish order, letter case ignored; values equal but for case stay together.
QString ordenTexto(const QString& columna)
{
    // Gives two comma-separated ORDER BY terms, the collation key first and the raw column as
    // tie-break; callers put it after "ORDER BY " and may append more terms.
    return expr::ClaveOrden(columna) + QStringLiteral(", ") + columna;
}

// Returns an AND clause ending in a blank, or an empty string for any other type so the query
// stays unfiltered; callers splice it before the next clause, which is why each piece ends in a
// space.
QString condicionTipo(TipoProtocolo t)
{
    if (t == TipoProtocolo::Mastitis) return QStringLiteral("AND ProtocoloMastitis ");
    if (t == TipoProtocolo::NoMastitis) return QStringLiteral("AND NOT ProtocoloMastitis ");
    return {};
}

} // namespace

QList<FilaConsumo> Consumos(const Database& db, const QDate& desde, const QDate& hasta, TipoProtocolo tipo)
{
    // The period's bounds are the two positional parameters; products with an empty name are
    // dropped, and rows are grouped by id, name and unit, so one name with two units gives two
    // rows.
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral("SELECT vConsumos.ProductoID, vConsumos.ProductoNombre, SUM(vConsumos.Total) AS "
                       "SumaDeTotal, vConsumos.Unidad, "
                       "SUM(Total * ProductoPrecio) AS Costo, AVG(ProductoPrecio) AS Unitario FROM vConsumos "
                       "WHERE MastitisFecha BETWEEN ? AND ? ") +
            condicionTipo(tipo) +
            QStringLiteral("AND ProductoNombre <> '' GROUP BY vConsumos.ProductoID, "
                           "vConsumos.ProductoNombre, vConsumos.Unidad "
                           "ORDER BY ") +
            ordenTexto(QStringLiteral("ProductoNombre")),
        {Dia(desde), Dia(hasta)});
    QList<FilaConsumo> r;
    // The select lists Costo before Unitario while FilaConsumo puts the unit price first, hence
    // columns 5 then 4; both stay QVariant, so a null price stays null.
    while (q.next())
        r.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(),
                  q.value(3).toString(), q.value(5), q.value(4)});
    return r;
}

ConsumoMensual ConsumoUltimosSeisMeses(const Database& db, const QDate& hoy, TipoProtocolo tipo)
{
    ConsumoMensual r;
    // Anchoring on the 15th keeps each 30-day step below in a different month: for hoy =
    // 2024-07-20, e is 2024-07-15 and s is 2024-01-17, and the steps land on 17 Jan, 16 Feb, 17
    // Mar, 16 Apr, 16 May and 15 Jun.
    QDate e(hoy.year(), hoy.month(), 15);
    QDate s = e.addDays(-180);
    QList<int> meses;
    for (int k = 1; k <= 6; ++k) {
        const QDate m = s.addDays(30 * (k - 1));
        // Only the month number is kept; the six months are consecutive, so their numbers differ
        // even across a new year and serve as the lookup key for the query's rows.
        meses << m.month();
        QString mes = QLocale().monthName(m.month(), QLocale::ShortFormat);
        mes.remove(QLatin1Char('.'));
        // A title is the locale's short month name without dots, a hyphen and the year modulo 100
        // with no padding.
        r.titulos << mes + QLatin1Char('-') + QString::number(m.year() % 100);
    }
    // The query covers whole months, from the first day of the oldest to the last day of the month
    // before hoy: 2024-01-01 to 2024-06-30 in the example.
    s = QDate(s.year(), s.month(), 1);
    e = QDate(hoy.year(), hoy.month(), 1).addDays(-1);
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT ProductoNombre, Unidad, CAST(strftime('%Y', MastitisFecha) AS INTEGER) AS anio, "
            "CAST(strftime('%m', MastitisFecha) AS INTEGER) AS mes, SUM(Total) AS Tot "
            "FROM vConsumos WHERE MastitisFecha BETWEEN ? AND ? ") +
            condicionTipo(tipo) + QStringLiteral("GROUP BY ProductoNombre, Unidad, anio, mes ORDER BY ") +
            ordenTexto(QStringLiteral("ProductoNombre")) + QStringLiteral(", anio, mes"),
        {Dia(s), Dia(e)});
    QString anterior;
    // Needed because anterior starts empty and this query keeps empty product names: a first
    // product named '' would otherwise start no row, and last() below would run on an empty list.
    bool primera = true;
    while (q.next()) {
        const QString producto = q.value(0).toString();
        // A new row starts when the name changes, which relies on the ORDER BY putting the product
        // name first; the unit kept is the one on the product's first row.
        if (primera || producto != anterior) {
            r.filas.append({producto, q.value(1).toString(), {}});
            anterior = producto;
            primera = false;
        }
        // A month number outside the six is skipped; a month with no rows keeps a null QVariant.
        const int p = static_cast<int>(meses.indexOf(q.value(3).toInt()));
        if (p >= 0) r.filas.last().meses[p] = q.value(4).toDouble();
    }
    return r;
}

QList<FilaEficacia> Eficacia(const Database& db, const QDate& desde, const QDate& hasta, int dias)
{
    // The cost of one treatment is AVG(Costo) plus the average of Costo1 with nulls counted as
    // zero; only mastitis protocols are read, and `dias` is the relapse window passed to
    // HistorialConRecidivas.
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral("WITH vHistorial AS NOT MATERIALIZED (") + HistorialConRecidivas(dias) +
            QStringLiteral(") SELECT ProtocoloNombre, AVG(Costo) + AVG(CASE WHEN Costo1 IS NULL THEN 0 ELSE "
                           "Costo1 END) AS TotalCosto, "
                           "SUM(length(Cuartos) / 3.0) AS NroTrat, SUM(DICurado + DDCurado + TICurado + "
                           "TDCurado) AS Curados "
                           "FROM vHistorial WHERE ProtocoloMastitis AND MastitisFecha BETWEEN ? AND ? "
                           "GROUP BY ProtocoloNombre ORDER BY ") +
            ordenTexto(QStringLiteral("ProtocoloNombre")),
        {Dia(desde), Dia(hasta)});
    QList<FilaEficacia> r;
    while (q.next()) {
        FilaEficacia f;
        f.protocolo = q.value(0).toString();
        f.totalCosto = q.value(1);
        f.nroTrat = q.value(2).toDouble();
        f.curados = q.value(3).toDouble();
        // Relapses are the treated quarters not cured. For example, 10 treated, 8 cured and a cost
        // of 50 give 2 relapses, 80% and 20%, and 10 × 50 / 8 = 62.5 per cure.
        f.recidivas = f.nroTrat - f.curados;
        // With nothing treated, both percentages stay empty instead of dividing by zero.
        if (f.nroTrat != 0) {
            f.cCurados = f.curados / f.nroTrat * 100;
            f.cRecidivas = f.recidivas / f.nroTrat * 100;
        }
        // The cost per cure also stays empty when no quarter was cured or the cost came back null.
        if (f.curados != 0 && !f.totalCosto.isNull())
            f.cCostoCura = f.nroTrat * f.totalCosto.toDouble() / f.curados;
        r.append(f);
    }
    return r;
}

namespace {

// Every share stays empty when total is zero or negative; 3 of 12 gives 25.
void repartir(QList<FilaResultado>& filas, int total)
{
    for (FilaResultado& f : filas)
        if (total > 0) f.porcentaje = f.cantidad * 100.0 / total;
}

} // namespace

ResultadoCultivos Cultivos(const Database& db, const QDate& desde, const QDate& hasta)
{
    ResultadoCultivos r;
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT MastitisResultadoCultivo AS resultado, COUNT(MastitisID) AS cantidad FROM Mastitis "
            "WHERE MastitisFecha BETWEEN ? AND ? AND TRIM(MastitisResultadoCultivo) <> '' "
            "GROUP BY MastitisResultadoCultivo HAVING MastitisResultadoCultivo IS NOT NULL"),
        {Dia(desde), Dia(hasta)});
    // total sums every non-blank result, including any outside the four named below, so the four
    // shares can add up to less than 100.
    int total = 0;
    QList<QPair<QString, int>> leidos;
    while (q.next()) {
        leidos.append({q.value(0).toString(), q.value(1).toInt()});
        total += q.value(1).toInt();
    }
    // With no culture read, the table stays empty instead of showing four zero rows.
    if (!leidos.isEmpty()) {
        r.hayCultivos = true;
        // Always the four results, in this order; other values count in the total only.
        for (const char* nombre : {"Contaminada", "G -", "G +", "Sin desarrollo"}) {
            FilaResultado f{QString::fromLatin1(nombre), 0, 0.0};
            // A result absent from the period keeps count 0 and, with a positive total, share 0.
            // For example, Contaminada 2, G + 5 and some other result 3 give a total of 10 and
            // shares 20, 0, 50 and 0.
            for (const auto& [res, n] : leidos)
                if (res == f.resultado) f.cantidad = n;
            if (total > 0) f.porcentaje = f.cantidad * 100.0 / total;
            r.cultivos.append(f);
        }
    }
    // The WHERE on the bacterium name drops cases with no matching bacterium despite the LEFT
    // JOIN, so only named bacteria are counted and shared.
    QSqlQuery b = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT Bacterias.BacteriaNombre AS bacteria, COUNT(Mastitis.MastitisID) AS cantidad "
            "FROM Mastitis LEFT JOIN Bacterias ON Mastitis.MastitisBacteriaID = Bacterias.BacteriaID "
            "WHERE TRIM(BacteriaNombre) <> '' AND MastitisFecha BETWEEN ? AND ? "
            "GROUP BY Bacterias.BacteriaNombre HAVING Bacterias.BacteriaNombre IS NOT NULL "
            "ORDER BY ") +
            ordenTexto(QStringLiteral("Bacterias.BacteriaNombre")),
        {Dia(desde), Dia(hasta)});
    int totalBacterias = 0;
    while (b.next()) {
        // Shares are set after the loop, since the total is known only once every row is read.
        r.bacterias.append({b.value(0).toString() + QStringLiteral("  "), b.value(1).toInt(), std::nullopt});
        totalBacterias += b.value(1).toInt();
    }
    repartir(r.bacterias, totalBacterias);
    return r;
}

QList<FilaResultado> Enfermedades(const Database& db, const QDate& desde, const QDate& hasta)
{
    // COUNT on the disease id skips cases without one, and HAVING drops ids with no named disease;
    // with no rows the list is empty and no share is set.
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT Enfermedades.EnfermedadNombre AS resultado, COUNT(Mastitis.MastitisEnfermedadID) "
            "AS cantidad FROM Mastitis LEFT JOIN Enfermedades ON Mastitis.MastitisEnfermedadID = "
            "Enfermedades.EnfermedadID WHERE MastitisFecha BETWEEN ? AND ? "
            "GROUP BY Enfermedades.EnfermedadNombre HAVING Enfermedades.EnfermedadNombre IS NOT NULL "
            "ORDER BY ") +
            ordenTexto(QStringLiteral("EnfermedadNombre")),
        {Dia(desde), Dia(hasta)});
    QList<FilaResultado> r;
    int total = 0;
    while (q.next()) {
        r.append({q.value(0).toString(), q.value(1).toInt(), std::nullopt});
        total += q.value(1).toInt();
    }
    repartir(r, total);
    return r;
}

QList<EventoExportacion> EventosExportacion(const Database& db, const QDate& desde, const QDate& hasta)
{
    // The discharge day is FechaAlta when MastitisTurnoHora is 0 and the day after it otherwise.
    const QString alta =
        QStringLiteral("(CASE WHEN MastitisTurnoHora = 0 THEN FechaAlta ELSE FechaAlta + 1 END)");
    // Puts one digit per treated quarter in the fixed order DI, DD, TI, TD, so a case in DI and TD
    // gives "14".
    const QString cuartos = QStringLiteral(
        "(CASE WHEN MastitisCuartoDI THEN '1' ELSE '' END || CASE WHEN MastitisCuartoDD THEN '2' "
        "ELSE '' END || CASE WHEN MastitisCuartoTI THEN '3' ELSE '' END || CASE WHEN "
        "MastitisCuartoTD THEN '4' ELSE '' END)");
    // These joins give each case its protocol code in all four parts. The parts are the starts of
    // mastitis protocols dated in the period, their discharges falling in it, and the same two for
    // 'Descarte permanente', whose code is DP. A start's DC305 is the code, a point and the
    // quarters. The outer SELECT lets the ORDER BY sort the whole union.
    const QString desdeHist =
        QStringLiteral("FROM vHistorial LEFT JOIN ProtocolosXMastitis ON vHistorial.MastitisID = "
                       "ProtocolosXMastitis.ProtocoloXMastitisMastitisID LEFT JOIN Protocolos ON "
                       "ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = Protocolos.ProtocoloID ");
    // The four kinds of line are sorted together, so the key of the RP is taken over their union.
    // Only the cases that can start or end in the period are read: a discharge line on or after
    // `desde` belongs to a case dated at most the longest treatment span before it (or to an
    // open-ended one).
    const QString sql =
        QStringLiteral("WITH Vigentes AS MATERIALIZED (") + CasosVigentesDesde() +
        QStringLiteral("), vHistorial AS NOT MATERIALIZED (") +
        HistorialSinRecidivasDe(QStringLiteral("SELECT MastitisID FROM Vigentes")) + QStringLiteral(") ") +
        QStringLiteral(
            "SELECT * FROM (SELECT vHistorial.RPRP AS RP, vHistorial.MastitisFecha AS Inicio, '20' AS Tipo, "
            "COALESCE(ProtocoloCodigo, '') || '.' || %1 AS DC305, %2 AS Alta ")
            .arg(cuartos, alta) +
        desdeHist + QStringLiteral("WHERE vHistorial.ProtocoloMastitis AND MastitisFecha BETWEEN ? AND ? ") +
        QStringLiteral(
            "UNION ALL SELECT vHistorial.RPRP AS RP, %1 AS Inicio, '50' AS Tipo, '' AS DC305, NULL AS Alta ")
            .arg(alta) +
        desdeHist + QStringLiteral("WHERE vHistorial.ProtocoloMastitis AND %1 BETWEEN ? AND ? ").arg(alta) +
        QStringLiteral("UNION ALL SELECT vHistorial.RPRP AS RP, vHistorial.MastitisFecha AS Inicio, '20' AS "
                       "Tipo, 'DP.' || %1 AS DC305, "
                       "%2 AS Alta ")
            .arg(cuartos, alta) +
        desdeHist +
        QStringLiteral(
            "WHERE vHistorial.ProtocoloNombre = 'Descarte permanente' AND MastitisFecha BETWEEN ? AND ? ") +
        QStringLiteral(
            "UNION ALL SELECT vHistorial.RPRP AS RP, %1 AS Inicio, '50' AS Tipo, '' AS DC305, NULL AS Alta ")
            .arg(alta) +
        desdeHist +
        QStringLiteral("WHERE vHistorial.ProtocoloNombre = 'Descarte permanente' AND %1 BETWEEN ? AND ? ")
            .arg(alta) +
        QStringLiteral(") ORDER BY Inicio, ") + ordenTexto(QStringLiteral("RP"));
    // Values bind in placeholder order: l twice for the CasosVigentesDesde text, then desde and
    // hasta for each of the four parts, so reordering the parts means reordering this list; l lies
    // AlcanceMaximo(db) + 1 days before desde.
    const QVariant d = Dia(desde), h = Dia(hasta), l = Dia(desde.addDays(-AlcanceMaximo(db) - 1));
    QSqlQuery q = AbrirConsulta(db, sql, {l, l, d, h, d, h, d, h, d, h});
    QList<EventoExportacion> r;
    // Discharge rows carry a NULL Alta, which goes through FechaDe like any other day.
    while (q.next())
        r.append({q.value(0).toString(), FechaDe(q.value(1)), q.value(2).toString(), q.value(3).toString(),
                  FechaDe(q.value(4))});
    return r;
}

QByteArray TextoExportacion(const QList<EventoExportacion>& eventos, const QString& separador)
{
    QString texto;
    // Four-digit years: a two-digit one may be read as 19xx by the herd-management program.
    const auto linea = [&](const EventoExportacion& e, const QString& dc305) {
        // Both days go through FechaCorta, the fields are joined by the chosen separator, and each
        // line ends in CR LF.
        const QStringList campos = {e.rp, FechaCorta(e.inicio), e.tipo, dc305, FechaCorta(e.alta)};
        texto += campos.join(separador) + QStringLiteral("\r\n");
    };
    for (const EventoExportacion& e : eventos) {
        // A long code is split over two lines with the same RP, days and type: "ABCDE.1234" gives
        // "ABCDE.12" and "ABCDE.34".
        if (e.dc305.size() > 8) {
            linea(e, e.dc305.left(8));
            linea(e, e.dc305.left(6) + e.dc305.mid(8, 2));
        } else {
            linea(e, e.dc305);
        }
    }
    // The text is returned as UTF-8 bytes.
    return texto.toUtf8();
}

} // namespace ubrenova
