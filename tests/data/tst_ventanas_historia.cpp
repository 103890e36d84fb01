// The figures of a day read only the cases that can still matter on it; on a farm with a long
// history they must equal the same rules applied to the saved case history read whole.
#include "data/Contadores.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/DemoFarm.h"
#include "data/Estado.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"
#include "data/Upgrade.h"
#include "reports/ExportacionTratamientos.h"
#include "schedule/InformeTratamientos.h"
#include "support/Fixture.h"

#include <QSqlQuery>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// Returns how many days before the period's first day the new-case and discount checks look back:
// 15 when b14 is set, 22 otherwise. Both callers subtract it from desde for the window's first
// day, and the window always ends the day before desde.
int ventana(bool b14)
{
    return b14 ? 15 : 22;
}

// The counters' rules over the saved query vHistorial, every case of the history.
int vacasEnTratamientoCompleto(const Database& db, const QDate& d)
{
    // Counts distinct RPRP, so a cow with several matching cases counts once. A cow counts when
    // the day falls between a case's MastitisFecha and FechaAlta, both ends included, on a case
    // with quarters. It also counts when a case has no discharge and began on or before the day,
    // and that branch asks nothing of Cuartos. The same day is bound three times because the
    // statement has three positional markers.
    return ValorUnico(
               db,
               QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT RPRP FROM vHistorial WHERE "
                              "(? BETWEEN MastitisFecha AND FechaAlta AND Cuartos <> '') OR "
                              "(ProtocoloNombre = 'Descarte permanente' AND Cuartos <> '' AND ? BETWEEN "
                              "MastitisFecha AND FechaAlta) OR (FechaAlta IS NULL AND MastitisFecha <= ?))"),
               {Dia(d), Dia(d), Dia(d)})
        .toInt();
}

// Lists each cow once, with its earliest case day in desde..hasta, among cases with quarters. A
// case is left out when its MastitisRPID also appears on a row with quarters that was discharged
// or began inside the look-back window. It is also left out when that MastitisRPID appears on a
// permanent discard discharged there. Because AND binds tighter than OR, the last subquery also
// drops any MastitisRPID having an undischarged case begun before desde, whatever its protocol or
// quarters.
QStringList nuevosCompleto(const Database& db, const QDate& desde, const QDate& hasta, bool b14)
{
    // Bounds of the look-back window. For example, desde 2022-07-16 with b14 set gives l =
    // 2022-07-01 and u = 2022-07-15.
    const QVariant l = Dia(desde.addDays(-ventana(b14))), u = Dia(desde.addDays(-1));
    // The nine values follow the markers in order: the period, then three (l, u) pairs for the
    // three subqueries, then desde for the undischarged-case test. Rows are sorted by
    // expr::ClaveOrden of RPRP, then by RPRP itself to break ties.
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT RPRP, MIN(MastitisFecha) FROM vHistorial WHERE MastitisFecha BETWEEN ? AND ? "
            "AND Cuartos <> '' AND MastitisRPID NOT IN (SELECT MastitisRPID FROM vHistorial WHERE "
            "Cuartos <> '' AND FechaAlta BETWEEN ? AND ?) AND MastitisRPID NOT IN (SELECT MastitisRPID "
            "FROM vHistorial WHERE Cuartos <> '' AND MastitisFecha BETWEEN ? AND ?) AND MastitisRPID "
            "NOT IN (SELECT MastitisRPID FROM vHistorial WHERE ProtocoloNombre = 'Descarte permanente' "
            "AND Cuartos <> '' AND FechaAlta BETWEEN ? AND ? OR (FechaAlta IS NULL AND MastitisFecha "
            "< ?)) GROUP BY RPRP ORDER BY ") +
            expr::ClaveOrden(QStringLiteral("RPRP")) + QStringLiteral(", RPRP"),
        {Dia(desde), Dia(hasta), l, u, l, u, l, u, Dia(desde)});
    // Each row becomes "RP yyyy-MM-dd", the same shape texto gives NuevoCaso, so the two lists
    // compare string for string.
    QStringList r;
    while (q.next())
        r << q.value(0).toString() + QLatin1Char(' ') + FechaDe(q.value(1)).toString(Qt::ISODate);
    return r;
}

// Counts the distinct MastitisRPID values that have at least one case with quarters begun in the
// look-back window. The window is desde minus ventana through the day before desde, e.g.
// 2026-06-16..2026-06-30 for desde 2026-07-01 with b14 set.
int descontarCompleto(const Database& db, const QDate& desde, bool b14)
{
    return ValorUnico(
               db,
               QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT MastitisRPID FROM vHistorial WHERE "
                              "Cuartos <> '' AND MastitisRPID IN (SELECT MastitisRPID FROM vHistorial "
                              "WHERE Cuartos <> '' AND MastitisFecha BETWEEN ? AND ?))"),
               {Dia(desde.addDays(-ventana(b14))), Dia(desde.addDays(-1))})
        .toInt();
}

// The export lines of a period over the saved history read whole: start lines by case day,
// discharge lines by discharge day, for mastitis protocols and for the permanent discard.
QStringList exportacionCompleta(const Database& db, const QDate& desde, const QDate& hasta)
{
    // The discharge day as exported: FechaAlta itself when MastitisTurnoHora is 0, otherwise
    // FechaAlta + 1. It is used both as the Alta column of start lines and as the filter and date
    // of discharge lines.
    const QString alta =
        QStringLiteral("(CASE WHEN MastitisTurnoHora = 0 THEN FechaAlta ELSE FechaAlta + 1 END)");
    // Builds the quarter code from digits 1 to 4 for DI, DD, TI and TD, in that order. For
    // example, a case on DI and TD gives "14".
    const QString cuartos =
        QStringLiteral("(CASE WHEN MastitisCuartoDI THEN '1' ELSE '' END || CASE WHEN "
                       "MastitisCuartoDD THEN '2' ELSE '' END || CASE WHEN MastitisCuartoTI THEN '3' "
                       "ELSE '' END || CASE WHEN MastitisCuartoTD THEN '4' ELSE '' END)");
    // The left joins keep cases without a protocol link row. On them ProtocoloCodigo is null,
    // which the mastitis start lines turn into an empty code through COALESCE.
    const QString de =
        QStringLiteral(" FROM vHistorial LEFT JOIN ProtocolosXMastitis ON vHistorial.MastitisID = "
                       "ProtocoloXMastitisMastitisID LEFT JOIN Protocolos ON "
                       "ProtocoloXMastitisProtocoloID = Protocolos.ProtocoloID WHERE ");
    const QString mastitis = QStringLiteral("vHistorial.ProtocoloMastitis");
    const QString dp = QStringLiteral("vHistorial.ProtocoloNombre = 'Descarte permanente'");
    // Start-line template with type '20'. Its DC305 column is the code prefix (%1) followed by the
    // quarters (%2), and %3 is the exported discharge day.
    const QString inicio =
        QStringLiteral("SELECT RPRP AS RP, MastitisFecha AS Inicio, '20' AS Tipo, %1 || %2 AS DC305, "
                       "%3 AS Alta");
    // Discharge-line template with type '50': the exported discharge day sits where start lines
    // have Inicio, with an empty DC305 and a null Alta.
    const QString fin = QStringLiteral("SELECT RPRP, %1, '50', '', NULL").arg(alta);
    // Four branches joined by UNION ALL: mastitis starts, mastitis discharges, permanent-discard
    // starts and permanent-discard discharges, each bound by one BETWEEN. The union takes its
    // column names from the first branch, so ORDER BY Inicio interleaves start and discharge lines
    // by date. Ties go to ClaveOrden of RP, then RP.
    const QString sql = QStringLiteral("SELECT * FROM (") +
                        inicio.arg(QStringLiteral("COALESCE(ProtocoloCodigo, '') || '.'"), cuartos, alta) +
                        de + mastitis + QStringLiteral(" AND MastitisFecha BETWEEN ? AND ? UNION ALL ") +
                        fin + de + mastitis + QStringLiteral(" AND %1 BETWEEN ? AND ? UNION ALL ").arg(alta) +
                        inicio.arg(QStringLiteral("'DP.'"), cuartos, alta) + de + dp +
                        QStringLiteral(" AND MastitisFecha BETWEEN ? AND ? UNION ALL ") + fin + de + dp +
                        QStringLiteral(" AND %1 BETWEEN ? AND ?) ORDER BY Inicio, ").arg(alta) +
                        expr::ClaveOrden(QStringLiteral("RP")) + QStringLiteral(", RP");
    const QVariant d = Dia(desde), h = Dia(hasta);
    // One (desde, hasta) pair for each of the four BETWEEN filters, in branch order.
    QSqlQuery q = AbrirConsulta(db, sql, {d, h, d, h, d, h, d, h});
    QStringList r;
    while (q.next())
        r << QStringList{q.value(0).toString(), FechaDe(q.value(1)).toString(Qt::ISODate),
                         q.value(2).toString(), q.value(3).toString(),
                         FechaDe(q.value(4)).toString(Qt::ISODate)}
                 .join(QLatin1Char('|'));
    return r;
}

// Joins each event with '|' in the same field order as exportacionCompleta. An invalid alta date
// prints as an empty field, since QDate::toString gives an empty string for it.
QStringList texto(const QList<EventoExportacion>& eventos)
{
    QStringList r;
    for (const EventoExportacion& e : eventos)
        r << QStringList{e.rp, e.inicio.toString(Qt::ISODate), e.tipo, e.dc305, e.alta.toString(Qt::ISODate)}
                 .join(QLatin1Char('|'));
    return r;
}

// Same "RP yyyy-MM-dd" shape as nuevosCompleto.
QStringList texto(const QList<NuevoCaso>& casos)
{
    QStringList r;
    for (const NuevoCaso& c : casos)
        r << c.rp + QLatin1Char(' ') + c.fecha.toString(Qt::ISODate);
    return r;
}

} // namespace

// The temporary base is shared by every slot: initTestCase fills it once, and both the figure
// checks and the shift-list checks only read it.
class TstVentanasHistoria : public QObject
{
    Q_OBJECT

    BaseTemporal base;

private slots:
    // Builds a demo farm of 300 cows over 9 years up to 2026-06-30. The fixed seed makes the data
    // the same on each run. Five cases dated years back are added on top: one undischarged, one
    // discharged by hand in 2026, one discharged in 2018, one added without setting a protocol and
    // one with protocol 0.
    void initTestCase()
    {
        const Database& db = base.db;
        OpcionesDemo op;
        op.vacas = 300;
        op.anios = 9;
        op.semilla = 7;
        op.hasta = QDate(2026, 6, 30);
        LlenarTamboDemo(db, op);
        // Cases from years before that still count: one kept out of the milk until today, one
        // discharged by hand years later, one an old file left without a protocol link and one
        // linked to none.
        const qint64 descarte = ProtocoloDelSistema(db, QStringLiteral("Descarte permanente"));
        CasoPrueba abierto(AgregarVaca(db, QStringLiteral("V-ABIERTA")), QDate(2019, 3, 5));
        abierto.di = true;
        abierto.protocolo = descarte;
        AgregarCaso(db, abierto);
        CasoPrueba tardio(AgregarVaca(db, QStringLiteral("V-TARDIA")), QDate(2018, 8, 20));
        tardio.td = true;
        tardio.protocolo = descarte;
        // V-TARDIA is discharged on 2026-06-02 at shift M; several data rows below sit on that day
        // and the day before.
        DarAltaManual(db, AgregarCaso(db, tardio), QDate(2026, 6, 2), QStringLiteral("M"));
        CasoPrueba viejo(AgregarVaca(db, QStringLiteral("V-VIEJA")), QDate(2018, 1, 10));
        viejo.dd = true;
        viejo.protocolo = descarte;
        // V-VIEJA's case ends on 2018-02-01, before the first day the figures are checked on.
        DarAltaManual(db, AgregarCaso(db, viejo), QDate(2018, 2, 1), QStringLiteral("T"));
        CasoPrueba sinProtocolo(AgregarVaca(db, QStringLiteral("V-SIN")), QDate(2020, 1, 10));
        sinProtocolo.dd = true;
        AgregarCaso(db, sinProtocolo);
        CasoPrueba sinElegir(AgregarVaca(db, QStringLiteral("V-CERO")), QDate(2019, 9, 1));
        sinElegir.ti = true;
        sinElegir.protocolo = 0; // case entry links "no protocol" as protocol 0
        AgregarCaso(db, sinElegir);
        // The farm is opened again as an old one would be: nothing marks it as this version's.
        OlvidarEsquemaAlDia(base.db);
        // Closes and reconnects so the opening goes through the check for a farm not marked
        // current; SiFalta::Fallar makes the test stop here if the connection fails.
        base.db.cerrar();
        QVERIFY(ConectaBase(base.db, base.archivo, SiFalta::Fallar));
    }

    // Six days times two windows gives twelve rows. The days sit around the added cases:
    // 2018-02-14 falls after V-VIEJA's discharge, 2019-03-05 is V-ABIERTA's case day, 2026-06-01
    // and 2026-06-02 frame V-TARDIA's discharge, and 2026-06-30 is the demo's last day.
    void figurasDelDia_data()
    {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<bool>("b14");
        for (const bool b14 : {true, false}) {
            // The suffix keeps row names unique across the two windows.
            const QString s = b14 ? QStringLiteral(" 14") : QStringLiteral(" 21");
            QTest::newRow(qPrintable(QStringLiteral("antes de los casos abiertos") + s))
                << QDate(2018, 2, 14) << b14;
            QTest::newRow(qPrintable(QStringLiteral("día del caso abierto") + s)) << QDate(2019, 3, 5) << b14;
            QTest::newRow(qPrintable(QStringLiteral("a mitad de la historia") + s))
                << QDate(2022, 7, 15) << b14;
            QTest::newRow(qPrintable(QStringLiteral("víspera del alta tardía") + s))
                << QDate(2026, 6, 1) << b14;
            QTest::newRow(qPrintable(QStringLiteral("día del alta tardía") + s)) << QDate(2026, 6, 2) << b14;
            QTest::newRow(qPrintable(QStringLiteral("último día") + s)) << QDate(2026, 6, 30) << b14;
        }
    }
    // Compares each figure of the day with the whole-history SQL. The new-case and discount period
    // is the 15 days after dia, e.g. dia 2026-06-30 gives 2026-07-01..2026-07-15.
    // ContarParaPrevalencia must reproduce the same three figures, and the export is compared over
    // the 30 days before dia through dia.
    void figurasDelDia()
    {
        QFETCH(QDate, dia);
        QFETCH(bool, b14);
        const Database& db = base.db;
        const int enTratamiento = vacasEnTratamientoCompleto(db, dia);
        // Requires at least one cow, so both sides returning zero cannot pass the comparison.
        QVERIFY(enTratamiento > 0);
        QCOMPARE(VacasEnTratamiento(db, dia), enTratamiento);
        const QDate desde = dia.addDays(1), hasta = dia.addDays(15);
        const QStringList nuevos = nuevosCompleto(db, desde, hasta, b14);
        QCOMPARE(texto(NuevosCasos(db, desde, hasta, b14)), nuevos);
        const int descontar = descontarCompleto(db, desde, b14);
        QCOMPARE(DescontarSanas(db, desde, b14), descontar);
        const ContadoresPrevalencia c = ContarParaPrevalencia(db, dia, b14);
        QCOMPARE(c.enTratamiento, enTratamiento);
        QCOMPARE(texto(c.nuevos), nuevos);
        QCOMPARE(c.descontar, descontar);
        const QStringList exportacion = exportacionCompleta(db, dia.addDays(-30), dia);
        // Requires a non-empty export for the same reason: two empty lists would compare equal.
        QVERIFY(!exportacion.isEmpty());
        QCOMPARE(texto(EventosExportacion(db, dia.addDays(-30), dia)), exportacion);
    }

    // The shift list reads the open-ended cases of years before only while they can still show:
    // undischarged, or discharged on that day or later.
    void listaDelTurno_data()
    {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("turno");
        QTest::addColumn<QString>("rp");
        QTest::addColumn<QString>("detalle"); // empty: the cow has no line

        // V-ABIERTA has no discharge, so its line still shows three years after its case day.
        QTest::newRow("caso abierto años después") << QDate(2022, 7, 15) << "M"
                                                   << "V-ABIERTA"
                                                   << "Descarte hasta ALTA DI";
        // V-VIEJA was discharged in 2018, so by 2022 it has no line.
        QTest::newRow("alta vieja") << QDate(2022, 7, 15) << "M"
                                    << "V-VIEJA"
                                    << "";
        QTest::newRow("víspera del alta tardía") << QDate(2026, 6, 1) << "T"
                                                 << "V-TARDIA"
                                                 << "Descarte hasta ALTA TD";
        // The expectations place V-TARDIA's last line at the afternoon before its discharge: on
        // the discharge day's morning shift it is already gone.
        QTest::newRow("turno del alta tardía") << QDate(2026, 6, 2) << "M"
                                               << "V-TARDIA"
                                               << "";
        QTest::newRow("después del alta tardía") << QDate(2026, 6, 3) << "T"
                                                 << "V-TARDIA"
                                                 << "";
        QTest::newRow("alta vieja, último día") << QDate(2026, 6, 30) << "T"
                                                << "V-VIEJA"
                                                << "";
        QTest::newRow("caso abierto, último día") << QDate(2026, 6, 30) << "T"
                                                  << "V-ABIERTA"
                                                  << "Descarte hasta ALTA DI";
    }
    // Collects every detalle listed for the cow. It then requires exactly the expected single
    // line, or none when detalle is empty, so a repeated line fails as well.
    void listaDelTurno()
    {
        QFETCH(QDate, dia);
        QFETCH(QString, turno);
        QFETCH(QString, rp);
        QFETCH(QString, detalle);
        QStringList lineas;
        for (const LineaInforme& l : GenerarReporte(base.db, LeerEstado(base.db), dia, turno))
            if (l.rp == rp) lineas << l.detalle;
        QCOMPARE(lineas, detalle.isEmpty() ? QStringList() : QStringList{detalle});
    }
};

// A GUI-less main, since these checks only read the database and the report.
QTEST_GUILESS_MAIN(TstVentanasHistoria)
#include "tst_ventanas_historia.moc"
