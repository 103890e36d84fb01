#include "data/SavedQueries.h"

#include "data/Dialecto.h"
#include "data/Dominio.h"
#include "data/SqlValues.h"
#include "data/UnionProtocolo.h"

#include <QStringList>

namespace ubrenova {

namespace {

// Jet's "&": NULL counts as empty text.
QString amp(const QStringList& partes)
{
    QStringList p;
    for (const QString& x : partes)
        p << QStringLiteral("COALESCE(") + x + QStringLiteral(", '')");
    return QStringLiteral("(") + p.join(QStringLiteral(" || ")) + QStringLiteral(")");
}

// A treatment's interval in shifts as every computation reads it: a stored interval below one
// shift (0, empty, an old file's mistake) counts as one, so a treated cow never drops out of the
// shift list nor gets an earlier discharge day than her last application.
QString frecuencia(const QString& t)
{
    return QStringLiteral("MAX(1, COALESCE(%1.TratamientoFrecuencia, 1))").arg(t);
}

// Length of a treatment's withdrawal span in days: the verify-for-discharge shift counted from the
// case's shift as 1, i.e. (1 + (quantity - 1) x interval + withdrawal) shifts, over shifts per day.
QString span(const QString& t)
{
    return QStringLiteral("((%1.TratamientoCantidad + %1.TratamientoDescarte + (%2 - 1) * "
                          "(%1.TratamientoCantidad - 1)) * 1.0 / Mastitis.MastitisTurnos)")
        .arg(t, frecuencia(t));
}

// The longer of the two treatments' spans (the first when there is no second or it is strictly longer).
QString spanMayor()
{
    return QStringLiteral(
               "(CASE WHEN Tratamientos_1.TratamientoCantidad IS NULL OR %1 > %2 THEN %1 ELSE %2 END)")
        .arg(span(QStringLiteral("Tratamientos")), span(QStringLiteral("Tratamientos_1")));
}

} // namespace

// The first withdrawal over shifts per day for a "Descarte" or "CET" product, else the longer of the
// two treatments' spans.
QString expr::DescarteBase()
{
    return QStringLiteral(
               "(CASE WHEN Productos.ProductoTipo IN (%1,%2) "
               "THEN Tratamientos.TratamientoDescarte * 1.0 / Mastitis.MastitisTurnos ELSE %3 END)")
        .arg(Texto2SQL(kTipoDescarte), Texto2SQL(kTipoCet), spanMayor());
}

namespace {

// Withdrawal length in days from the case day, as vHistorial's "Descarte".
QString descarteDias()
{
    return QStringLiteral("(CASE WHEN vProtocolos.ProtocoloNombre IN %1 AND "
                          "ProtocolosXMastitis.ProtocoloXMastitisAltaManual IS NOT NULL "
                          "THEN ProtocolosXMastitis.ProtocoloXMastitisAltaManual - Mastitis.MastitisFecha "
                          "ELSE %2 END)")
        .arg(expr::ProductosHastaAlta(), expr::DescarteBase());
}

// The last test repeats the day range in whole days around it (implied by the test before it, so it
// changes nothing): the end of treatment is a fraction of a day, and a server looks a cow's cases
// up by their whole-number day only when the bounds are whole numbers too. Without it the server
// reads every case of the cow, a longer list each year.
QString curado(const QString& cuarto, int dias)
{
    const QString fin = QStringLiteral("COALESCE(Mastitis.FechaFinTratamiento, Mastitis.MastitisFecha)");
    return QStringLiteral(
               "(CASE WHEN Mastitis.MastitisCuarto%1 THEN (CASE WHEN EXISTS (SELECT 1 FROM Mastitis AS %1 "
               "WHERE %1.MastitisRPID = Mastitis.MastitisRPID AND %1.MastitisCuarto%1 "
               "AND %1.MastitisFecha BETWEEN %2 + 1 AND %2 + %3 AND %1.MastitisFecha BETWEEN CAST(%2 AS "
               "INTEGER) AND CAST(%2 AS INTEGER) + %4) THEN 0 ELSE 1 END) ELSE 0 END) "
               "AS %1Curado")
        .arg(cuarto, fin)
        .arg(dias)
        .arg(dias + 1);
}

// The joins of the case history (one row per case and protocol link, as the saved query reads).
QString desdeHistorial()
{
    return QStringLiteral("FROM vMastitis AS Mastitis "
                          "LEFT JOIN RPs ON Mastitis.MastitisRPID = RPs.RPID "
                          "LEFT JOIN ProtocolosXMastitis ON Mastitis.MastitisID = "
                          "ProtocolosXMastitis.ProtocoloXMastitisMastitisID "
                          "LEFT JOIN vProtocolos ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = "
                          "vProtocolos.ProtocoloID") +
           sql::UnirTratamientosDeProtocolo(QStringLiteral("vProtocolos.ProtocoloID")) +
           QStringLiteral(
               " LEFT JOIN Bacterias ON Mastitis.MastitisBacteriaID = Bacterias.BacteriaID "
               "LEFT JOIN Enfermedades ON Mastitis.MastitisEnfermedadID = Enfermedades.EnfermedadID");
}

// Litres of milk a case's row withdraws: its withdrawal in days (the first withdrawal over shifts
// per day for a "Descarte" product, else the longer span) times the cow's litres, plus the days up to
// the manual discharge of a permanent discard.
QString litrosDescartados()
{
    const QString dias =
        QStringLiteral("(CASE WHEN Productos.ProductoTipo = %1 THEN "
                       "Tratamientos.TratamientoDescarte * 1.0 / Mastitis.MastitisTurnos ELSE %2 END)")
            .arg(Texto2SQL(kTipoDescarte), spanMayor());
    return QStringLiteral("COALESCE(%1 * RPs.RPLitros, 0) + (CASE WHEN vProtocolos.ProtocoloNombre = %2 "
                          "AND ProtocolosXMastitis.ProtocoloXMastitisAltaManual IS NOT NULL THEN "
                          "(ProtocolosXMastitis.ProtocoloXMastitisAltaManual - Mastitis.MastitisFecha) * "
                          "RPs.RPLitros ELSE 0 END)")
        .arg(dias, Texto2SQL(kDescartePermanente));
}

// Whether a case's row withdraws any milk at all (vDescartes lists only those rows).
QString conDescarte()
{
    const auto l = [](const QString& t) {
        return QStringLiteral("(%1.TratamientoCantidad * (%2 * 1.0 / Mastitis.MastitisTurnos) "
                              "+ %1.TratamientoDescarte)")
            .arg(t, frecuencia(t));
    };
    const QString a = l(QStringLiteral("Tratamientos")), b = l(QStringLiteral("Tratamientos_1"));
    return QStringLiteral(
               "(CASE WHEN Productos.ProductoTipo = %1 THEN Tratamientos.TratamientoDescarte "
               "WHEN Tratamientos_1.TratamientoCantidad IS NULL OR %2 > %3 THEN %2 ELSE %3 END) <> 0")
        .arg(Texto2SQL(kTipoDescarte), a, b);
}

// Litres withdrawn up to and including each case's day, per cow: a running sum, in date order (peers
// of the same day included), of what each row of the history withdraws as vDescartes counts it;
// NULL while no such row precedes. The history has the same rows per case as vDescartes before its
// filter, so one pass over the history gives the sum without reading the withdrawals again.
QString descarteAcumulado()
{
    return QStringLiteral(
               "CASE WHEN Mastitis.MastitisRPID IS NULL OR Mastitis.MastitisFecha IS NULL THEN NULL "
               "ELSE SUM(CASE WHEN Mastitis.MastitisFecha IS NOT NULL AND %1 THEN %2 END) "
               "OVER (PARTITION BY Mastitis.MastitisRPID ORDER BY Mastitis.MastitisFecha) END "
               "AS DescarteAcumulado")
        .arg(conDescarte(), litrosDescartados());
}

QString historial(int diasRecidiva, bool completo, bool recidivas)
{
    const QString descarte = descarteDias();
    QStringList c = {
        QStringLiteral("Mastitis.MastitisID"),
        QStringLiteral("RPs.RPRP"),
        QStringLiteral("Mastitis.MastitisFecha"),
        QStringLiteral("Mastitis.MastitisCuartoDI"),
        QStringLiteral("Mastitis.MastitisCuartoDD"),
        QStringLiteral("Mastitis.MastitisCuartoTI"),
        QStringLiteral("Mastitis.MastitisCuartoTD"),
        expr::Cuartos() + QStringLiteral(" AS Cuartos"),
        QStringLiteral("Mastitis.MastitisGrado"),
        QStringLiteral("Tratamientos.TratamientoCantidad"),
        QStringLiteral("Tratamientos.TratamientoDosis"),
        QStringLiteral("Tratamientos.TratamientoFrecuencia"),
        QStringLiteral("Tratamientos.TratamientoDescarte"),
        QStringLiteral("vProtocolos.ProtocoloNombre"),
        QStringLiteral("vProtocolos.ProtocoloMastitis"),
        QStringLiteral("Productos.ProductoTipo AS \"Productos.ProductoTipo\""),
        QStringLiteral("Productos_1.ProductoTipo AS \"Productos_1.ProductoTipo\""),
        QStringLiteral("Tratamientos_1.TratamientoCantidad AS \"Tratamientos_1.TratamientoCantidad\""),
        QStringLiteral("Tratamientos_1.TratamientoDosis AS \"Tratamientos_1.TratamientoDosis\""),
        QStringLiteral("Tratamientos_1.TratamientoFrecuencia AS \"Tratamientos_1.TratamientoFrecuencia\""),
        QStringLiteral("Tratamientos_1.TratamientoDescarte AS \"Tratamientos_1.TratamientoDescarte\""),
        descarte + QStringLiteral(" AS Descarte"),
        QStringLiteral("Mastitis.FechaFinTratamiento"),
        expr::FechaAlta() + QStringLiteral(" AS FechaAlta"),
        QStringLiteral("Mastitis.MastitisRPID"),
        QStringLiteral("Mastitis.MastitisBacteriaID"),
        QStringLiteral("Bacterias.BacteriaNombre"),
        QStringLiteral("RPs.RPLitros"),
        QStringLiteral(
            "Tratamientos.TratamientoCantidad * Tratamientos.TratamientoDosis * Productos.ProductoPrecio "
            "AS Costo"),
        QStringLiteral("Tratamientos_1.TratamientoCantidad * Tratamientos_1.TratamientoDosis * "
                       "Productos_1.ProductoPrecio AS Costo1"),
    };
    if (recidivas)
        for (const char* q : {"DI", "DD", "TI", "TD"})
            c << curado(QString::fromLatin1(q), diasRecidiva);
    c << QStringLiteral("Mastitis.MastitisTurnos") << QStringLiteral("Mastitis.MastitisTurnoHora")
      << QStringLiteral(
             "Tratamientos.TratamientoCantidad * (%1 * 1.0 / Mastitis.MastitisTurnos) AS Duracion1")
             .arg(frecuencia(QStringLiteral("Tratamientos")))
      << QStringLiteral(
             "Tratamientos_1.TratamientoCantidad * (%1 * 1.0 / Mastitis.MastitisTurnos) AS Duracion2")
             .arg(frecuencia(QStringLiteral("Tratamientos_1")))
      << QStringLiteral("Mastitis.MastitisObservaciones");
    if (completo) c << descarteAcumulado();
    c << QStringLiteral("RPs.RPBajaFecha") << QStringLiteral("Enfermedades.EnfermedadNombre")
      << QStringLiteral("Mastitis.MastitisResultadoCultivo");

    return QStringLiteral("SELECT ") + c.join(QStringLiteral(", ")) + QLatin1Char(' ') + desdeHistorial();
}

QString consumoTotal()
{
    return QStringLiteral(
               "(CASE WHEN Productos.ProductoTipo = %1 THEN 1 ELSE Tratamientos.TratamientoCantidad * "
               "Tratamientos.TratamientoDosis * (CASE WHEN Productos.ProductoTipo = %2 THEN "
               "(CASE WHEN Mastitis.MastitisCuartoDI THEN 1 ELSE 0 END + CASE WHEN Mastitis.MastitisCuartoDD "
               "THEN 1 ELSE 0 END "
               "+ CASE WHEN Mastitis.MastitisCuartoTI THEN 1 ELSE 0 END + CASE WHEN "
               "Mastitis.MastitisCuartoTD "
               "THEN 1 ELSE 0 "
               "END) ELSE 1 END) END) AS Total, "
               "(CASE WHEN Productos.ProductoTipo = %2 THEN 'pomos' WHEN Productos.ProductoTipo = %1 THEN "
               "'unidad' "
               "ELSE 'cc' END) AS Unidad")
        .arg(Texto2SQL(kTipoCet), Texto2SQL(kTipoPomo));
}

} // namespace

namespace expr {

QString ProductosHastaAlta()
{
    QStringList nombres;
    for (const QString& n : kProductosHastaAlta)
        nombres << Texto2SQL(n);
    return QLatin1Char('(') + nombres.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString NumeroATexto(const QString& x, const QString& separadorDecimal)
{
    return QStringLiteral("(CASE WHEN (%1) = CAST((%1) AS INTEGER) THEN CAST(CAST((%1) AS INTEGER) AS TEXT) "
                          "ELSE REPLACE(CAST((%1) AS TEXT), '.', %2) END)")
        .arg(x, separadorDecimal.isEmpty() ? QStringLiteral("ubr_separador_decimal()")
                                           : Texto2SQL(separadorDecimal));
}

QString Cuartos()
{
    return QStringLiteral("(CASE WHEN Mastitis.MastitisCuartoDI THEN 'DI ' ELSE '' END || "
                          "CASE WHEN Mastitis.MastitisCuartoDD THEN 'DD ' ELSE '' END || "
                          "CASE WHEN Mastitis.MastitisCuartoTI THEN 'TI ' ELSE '' END || "
                          "CASE WHEN Mastitis.MastitisCuartoTD THEN 'TD ' ELSE '' END)");
}

QString Techo(const QString& x)
{
    return QStringLiteral("(CAST(%1 AS INTEGER) + CASE WHEN %1 > CAST(%1 AS INTEGER) THEN 1 ELSE 0 END)")
        .arg(x);
}

// The open-ended products end on their manual discharge. Otherwise their protocol name is none of
// the four open-ended names, so the withdrawal is DescarteBase() and the discharge day its last day.
QString FechaAlta()
{
    return QStringLiteral(
               "(CASE WHEN Productos.ProductoNombre IN %1 THEN "
               "ProtocolosXMastitis.ProtocoloXMastitisAltaManual ELSE Mastitis.MastitisFecha + %2 - 1 END)")
        .arg(expr::ProductosHastaAlta(), Techo(expr::DescarteBase()));
}

} // namespace expr

namespace vistas {

VistaGuardada vProtocolos(const QString& sep)
{
    const auto num = [&](const QString& x) { return expr::NumeroATexto(x, sep); };
    const QString segunda =
        QStringLiteral("(CASE WHEN TratamientosXProtocolo.TratamientoXProtocoloTratamientoID2 "
                       "IS NULL THEN '' ELSE %1 END)")
            .arg(amp(
                {Texto2SQL(QStringLiteral(" + ")), num(QStringLiteral("Tratamientos_1.TratamientoCantidad")),
                 Texto2SQL(QStringLiteral(" x ")), num(QStringLiteral("Tratamientos_1.TratamientoDosis")),
                 Texto2SQL(QStringLiteral(" cc ")), QStringLiteral("Productos_1.ProductoNombre")}));
    QString nombre = QStringLiteral("(CASE ");
    nombre +=
        QStringLiteral("WHEN Productos.ProductoNombre = %1 THEN %1 ").arg(Texto2SQL(kDescartePermanente));
    nombre +=
        QStringLiteral("WHEN Productos.ProductoTipo = %1 AND Productos.ProductoSistema = 0 THEN ")
            .arg(Texto2SQL(kTipoDescarte)) +
        amp({QStringLiteral("Productos.ProductoNombre"), Texto2SQL(QStringLiteral(" - ")),
             num(QStringLiteral("Tratamientos.TratamientoDescarte")),
             QStringLiteral(
                 "(CASE WHEN Tratamientos.TratamientoDescarte = 1 THEN ' turno' ELSE ' turnos' END)")}) +
        QLatin1Char(' ');
    nombre += QStringLiteral("WHEN Productos.ProductoTipo = %1 AND Productos.ProductoSistema = 0 "
                             "THEN 'CET espera resultado' ")
                  .arg(Texto2SQL(kTipoCet));
    nombre +=
        QStringLiteral("WHEN Productos.ProductoTipo = %1 THEN ").arg(Texto2SQL(kTipoPomo)) +
        amp({num(QStringLiteral("Tratamientos.TratamientoCantidad")), Texto2SQL(QStringLiteral(" pomo")),
             QStringLiteral("(CASE WHEN Tratamientos.TratamientoCantidad > 1 THEN 's ' ELSE ' ' END)"),
             QStringLiteral("Productos.ProductoNombre"), segunda}) +
        QLatin1Char(' ');
    nombre += QStringLiteral("WHEN Productos.ProductoTipo = %1 THEN ").arg(Texto2SQL(kTipoInyectable)) +
              amp({num(QStringLiteral("Tratamientos.TratamientoCantidad")), Texto2SQL(QStringLiteral(" x ")),
                   num(QStringLiteral("Tratamientos.TratamientoDosis")), Texto2SQL(QStringLiteral(" cc ")),
                   QStringLiteral("Productos.ProductoNombre"), segunda}) +
              QLatin1Char(' ');
    for (const QString& cet : {kCetSinTratamiento, kCetGramNegativo, kCetSinDesarrollo})
        nombre += QStringLiteral("WHEN Productos.ProductoNombre = %1 AND Productos.ProductoSistema = 1 "
                                 "THEN Productos.ProductoNombre ")
                      .arg(Texto2SQL(cet));
    nombre += QStringLiteral("END)");

    const QString select =
        QStringLiteral(
            "SELECT Protocolos.ProtocoloID, Protocolos.ProtocoloMastitis, Protocolos.ProtocoloVisible, ") +
        nombre + QStringLiteral(" AS ProtocoloNombre FROM Protocolos") +
        sql::UnirTratamientosDeProtocolo(QStringLiteral("Protocolos.ProtocoloID")) +
        // Mastitis protocols first: true (1) before false (0).
        QStringLiteral(" ORDER BY Protocolos.ProtocoloMastitis DESC");
    return {QStringLiteral("vProtocolos"), select};
}

VistaGuardada vMastitis()
{
    const QString select =
        QStringLiteral("SELECT Mastitis.MastitisID, Mastitis.MastitisFecha, Mastitis.MastitisTurno, "
                       "Mastitis.MastitisRPID, "
                       "Mastitis.MastitisCuartoDI, Mastitis.MastitisCuartoDD, Mastitis.MastitisCuartoTI, "
                       "Mastitis.MastitisCuartoTD, "
                       "Mastitis.MastitisGrado, Mastitis.MastitisAviso, Mastitis.MastitisNotas, "
                       "Mastitis.MastitisAviso7, "
                       "Mastitis.MastitisAviso14, Mastitis.MastitisAviso21, Mastitis.MastitisTurnos, "
                       "Mastitis.MastitisBacteriaID, "
                       "Mastitis.MastitisObservaciones, Mastitis.MastitisTurnoHora, "
                       "(CASE WHEN vProtocolos.ProtocoloMastitis THEN (CASE WHEN "
                       "ProtocolosXMastitis.ProtocoloXMastitisAltaManual IS NOT NULL THEN "
                       "ProtocolosXMastitis.ProtocoloXMastitisAltaManual ELSE Mastitis.MastitisFecha + "
                       "Tratamientos.TratamientoCantidad * (MAX(1, "
                       "COALESCE(Tratamientos.TratamientoFrecuencia, 1)) * 1.0 / "
                       "Mastitis.MastitisTurnos) - 1 END) ELSE NULL END) AS FechaFinTratamiento, "
                       "Mastitis.MastitisEnfermedadID, Mastitis.MastitisResultadoCultivo "
                       "FROM Mastitis "
                       "LEFT JOIN ProtocolosXMastitis ON Mastitis.MastitisID = "
                       "ProtocolosXMastitis.ProtocoloXMastitisMastitisID "
                       "LEFT JOIN vProtocolos ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = "
                       "vProtocolos.ProtocoloID") +
        sql::UnirTratamientosDeProtocolo(QStringLiteral("vProtocolos.ProtocoloID"),
                                         {.producto = false, .segundoProducto = false});
    return {QStringLiteral("vMastitis"), select};
}

VistaGuardada vDescartes()
{
    const QString select =
        QStringLiteral("SELECT Mastitis.MastitisID, Mastitis.MastitisRPID AS DescarteRP, "
                       "Mastitis.MastitisFecha AS DescarteFecha, ") +
        litrosDescartados() +
        QStringLiteral(" AS Descarte "
                       "FROM vMastitis AS Mastitis "
                       "LEFT JOIN RPs ON Mastitis.MastitisRPID = RPs.RPID "
                       "LEFT JOIN ProtocolosXMastitis ON Mastitis.MastitisID = "
                       "ProtocolosXMastitis.ProtocoloXMastitisMastitisID "
                       "LEFT JOIN vProtocolos ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = "
                       "vProtocolos.ProtocoloID") +
        sql::UnirTratamientosDeProtocolo(QStringLiteral("vProtocolos.ProtocoloID"), false) +
        QStringLiteral(" WHERE ") + conDescarte();
    return {QStringLiteral("vDescartes"), select};
}

VistaGuardada vHistorial()
{
    return {QStringLiteral("vHistorial"), historial(21, true, true)};
}
VistaGuardada vHistorial14()
{
    return {QStringLiteral("vHistorial14"), historial(14, true, true)};
}

VistaGuardada vConsumos()
{
    // Each case's products, the first treatments' and then the second ones', without the discards.
    const QString desdeCasos =
        QStringLiteral("SELECT Mastitis.MastitisFecha, Productos.ProductoID, Productos.ProductoNombre, ") +
        consumoTotal() +
        QStringLiteral(", Productos.ProductoPrecio, Protocolos.ProtocoloMastitis "
                       "FROM Mastitis "
                       "LEFT JOIN ProtocolosXMastitis ON Mastitis.MastitisID = "
                       "ProtocolosXMastitis.ProtocoloXMastitisMastitisID");
    const QString sinDescartes = QStringLiteral("Productos.ProductoTipo <> ") + Texto2SQL(kTipoDescarte);
    const QString select =
        desdeCasos +
        sql::UnirTratamientosDeProtocolo(QStringLiteral("ProtocolosXMastitis.ProtocoloXMastitisProtocoloID"),
                                         {.segundoTratamiento = false}) +
        QStringLiteral(" LEFT JOIN Protocolos ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = "
                       "Protocolos.ProtocoloID WHERE ") +
        sinDescartes + QStringLiteral(" UNION ALL ") + desdeCasos +
        // The second treatment takes the first one's table names here, so the columns read alike.
        QStringLiteral(
            " LEFT JOIN TratamientosXProtocolo ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = "
            "TratamientosXProtocolo.TratamientoXProtocoloProtocoloID "
            "LEFT JOIN Protocolos ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = "
            "Protocolos.ProtocoloID "
            "LEFT JOIN Tratamientos ON TratamientosXProtocolo.TratamientoXProtocoloTratamientoID2 = "
            "Tratamientos.TratamientoID "
            "LEFT JOIN Productos ON Tratamientos.TratamientoProductoID = Productos.ProductoID "
            "WHERE TratamientosXProtocolo.TratamientoXProtocoloTratamientoID2 IS NOT NULL AND ") +
        sinDescartes;
    return {QStringLiteral("vConsumos"), select};
}

} // namespace vistas

QString HistorialSinRecidivas()
{
    return historial(0, false, false);
}
QString HistorialConRecidivas(int dias)
{
    return historial(dias, false, true);
}
QString HistorialSinRecidivasDe(const QString& casos, const Dialecto& dialecto)
{
    return historial(0, false, false) + QStringLiteral(" WHERE ") +
           dialecto.enLista(QStringLiteral("Mastitis.MastitisID"), casos);
}

} // namespace ubrenova
