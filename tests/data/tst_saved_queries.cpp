/*
 * Checks the values the saved views compute, on a temporary database that each slot builds through
 * the fixture helpers. A slot adds products, treatments, protocols, cows and cases. It then reads
 * one case's view row with fila, or counts rows with filas, and compares names, withdrawal days,
 * dates, costs, consumption, relapse flags and per-cow accumulated totals. Each slot owns its
 * BaseTemporal, so only the default locale set in initTestCase carries between slots. That locale
 * is what makes decimals in view text come out with a comma.
 */
#include "data/Database.h"
#include "data/SqlValues.h"
#include "support/Fixture.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// Reads the first row the view gives for one case as a map keyed by the driver's field names,
// which is why callers look up qualified names such as Productos.ProductoTipo. A repeated name
// keeps the later column's value. No matching row yields an empty map, so every lookup then comes
// back null.
QVariantMap fila(const Database& db, const QString& vista, qint64 mastitisId)
{
    QSqlQuery q = AbrirConsulta(
        db, QStringLiteral("SELECT * FROM ") + vista + QStringLiteral(" WHERE MastitisID = ?"), {mastitisId});
    QVariantMap m;
    if (!q.next()) return m;
    for (int i = 0; i < q.record().count(); ++i)
        m.insert(q.record().fieldName(i), q.value(i));
    return m;
}

// Counts the rows of any SELECT by nesting it as a subquery, so sql must be a single statement
// with no trailing semicolon.
int filas(const Database& db, const QString& sql, const QVariantList& p = {})
{
    return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(")"), p).toInt();
}

} // namespace

class TstSavedQueries : public QObject
{
    Q_OBJECT

private slots:
    // A comma-decimal region, so the view names below expect 2,5 rather than 2.5.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void nombresDeProtocolos()
    {
        BaseTemporal b;
        const Database& db = b.db;
        const qint64 pomo = AgregarProducto(db, QStringLiteral("Mastitar"), QStringLiteral("Pomo"));
        const qint64 iny = AgregarProducto(db, QStringLiteral("Oxi"), QStringLiteral("Inyectable"));
        const qint64 seg = AgregarProducto(db, QStringLiteral("Flunix"), QStringLiteral("Inyectable"));
        const qint64 desc = AgregarProducto(db, QStringLiteral("Desc"), QStringLiteral("Descarte"));
        const qint64 cet = AgregarProducto(db, QStringLiteral("Cultivo"), QStringLiteral("CET"));
        // The name the view builds for one protocol; the product's type picks the pattern each
        // comparison below checks.
        const auto nombre = [&](qint64 prot) {
            return ValorUnico(db,
                              QStringLiteral("SELECT ProtocoloNombre FROM vProtocolos WHERE ProtocoloID = ?"),
                              {prot})
                .toString();
        };
        // Made apart so that the first protocol has two treatments, which the view joins with " +
        // ".
        const qint64 segundo = AgregarTratamiento(db, seg, 1, 10, 2, 4);
        QCOMPARE(nombre(AgregarProtocolo(db, {}, true, AgregarTratamiento(db, pomo, 3, 1, 2, 4), segundo)),
                 QStringLiteral("3 pomos Mastitar + 1 x 10 cc Flunix"));
        // Quantity 1 gives the singular pomo, while 3 in the first protocol gives pomos.
        QCOMPARE(nombre(AgregarProtocolo(db, {}, true, AgregarTratamiento(db, pomo, 1, 1, 1, 6))),
                 QStringLiteral("1 pomo Mastitar"));
        // An injectable renders as quantity x dose cc, with the locale's comma in 2,5.
        QCOMPARE(nombre(AgregarProtocolo(db, {}, true, AgregarTratamiento(db, iny, 2, 2.5, 2, 8))),
                 QStringLiteral("2 x 2,5 cc Oxi"));
        // A withdrawal-type product shows its last argument as shifts, singular for 1 and plural
        // for 4.
        QCOMPARE(nombre(AgregarProtocolo(db, {}, false, AgregarTratamiento(db, desc, {}, {}, {}, 1))),
                 QStringLiteral("Desc - 1 turno"));
        QCOMPARE(nombre(AgregarProtocolo(db, {}, false, AgregarTratamiento(db, desc, {}, {}, {}, 4))),
                 QStringLiteral("Desc - 4 turnos"));
        // A culture-type product ignores its numbers and shows a fixed waiting text.
        QCOMPARE(nombre(AgregarProtocolo(db, {}, false, AgregarTratamiento(db, cet, {}, {}, {}, 2))),
                 QStringLiteral("CET espera resultado"));
        // Mastitis protocols come first.
        QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT ProtocoloMastitis FROM vProtocolos"));
        QList<int> orden;
        while (q.next())
            orden << q.value(0).toInt();
        // With greater<int>, is_sorted accepts a non-increasing list, so every 1 must precede
        // every 0 while ties are allowed.
        QVERIFY(std::is_sorted(orden.begin(), orden.end(), std::greater<int>()));
    }

    void descarteYAltaDeUnTratamiento()
    {
        BaseTemporal b;
        const Database& db = b.db;
        const qint64 prot = ProtocoloPomo(db, QStringLiteral("Pomo"), 3, 2, 4, 100.0);
        const qint64 vaca = AgregarVaca(db, QStringLiteral("10"), 20);
        CasoPrueba c{vaca, dia(0)};
        // Two quarters, which vHistorial lists as "DI TD " and which double the tube consumption
        // checked below.
        c.di = c.td = true;
        c.protocolo = prot;
        const qint64 id = AgregarCaso(db, c);

        const QVariantMap h = fila(db, QStringLiteral("vHistorial"), id);
        // (3 + 4 + 1 x 2) / 2 = 4.5 days of withdrawal; the last day is the case day + 4.
        QCOMPARE(h.value(QStringLiteral("Descarte")).toDouble(), 4.5);
        QCOMPARE(FechaDe(h.value(QStringLiteral("FechaAlta"))), dia(4));
        QCOMPARE(FechaDe(h.value(QStringLiteral("FechaFinTratamiento"))), dia(2));
        QCOMPARE(h.value(QStringLiteral("Cuartos")).toString(), QStringLiteral("DI TD "));
        QCOMPARE(h.value(QStringLiteral("Duracion1")).toDouble(), 3.0);
        // A one-treatment protocol leaves the second duration null.
        QVERIFY(h.value(QStringLiteral("Duracion2")).isNull());
        QCOMPARE(h.value(QStringLiteral("ProtocoloNombre")).toString(), QStringLiteral("3 pomos Pomo"));
        QCOMPARE(h.value(QStringLiteral("Productos.ProductoTipo")).toString(), QStringLiteral("Pomo"));
        // Cost has no quarter factor; tube consumption has.
        QCOMPARE(h.value(QStringLiteral("Costo")).toDouble(), 300.0);
        QSqlQuery consumo = AbrirConsulta(db, QStringLiteral("SELECT Total, Unidad FROM vConsumos"));
        QVERIFY(consumo.next());
        // 3 tubes over 2 quarters give 6, while Costo above is 3 × 100 = 300 with no quarter
        // factor.
        QCOMPARE(consumo.value(0).toDouble(), 6.0);
        QCOMPARE(consumo.value(1).toString(), QStringLiteral("pomos"));
        // 4.5 withdrawal days times the cow's 20 gives 90.
        QCOMPARE(fila(db, QStringLiteral("vDescartes"), id).value(QStringLiteral("Descarte")).toDouble(),
                 90.0);
    }

    // An interval stored below one shift (an old file's 0 or an empty one) counts as one: the
    // discharge day is the one of an interval of 1, never earlier than the last application.
    void intervaloMenorQueUno_data()
    {
        QTest::addColumn<QVariant>("intervalo");
        QTest::newRow("cero") << QVariant(0);
        // A null QVariant of int type models an empty cell.
        QTest::newRow("vacío") << QVariant(QMetaType(QMetaType::Int));
        QTest::newRow("negativo") << QVariant(-2);
    }

    void intervaloMenorQueUno()
    {
        QFETCH(QVariant, intervalo);
        BaseTemporal b;
        const Database& db = b.db;
        const qint64 uno = ProtocoloPomo(db, QStringLiteral("Pomo"), 3, 1, 4);
        const qint64 raro = ProtocoloPomo(db, QStringLiteral("Otro"), 3, 1, 4);
        // Writes the odd interval straight into the table for raro's only treatment, so the
        // subquery yields one row; uno is built the same way and gives the expected row.
        EjecutarConsulta(
            db,
            QStringLiteral("UPDATE Tratamientos SET TratamientoFrecuencia = ? WHERE TratamientoID = "
                           "(SELECT TratamientoXProtocoloTratamientoID FROM TratamientosXProtocolo "
                           "WHERE TratamientoXProtocoloProtocoloID = ?)"),
            {intervalo, raro});
        const qint64 vaca = AgregarVaca(db, QStringLiteral("10"));
        CasoPrueba c{vaca, dia(0)};
        c.di = true;
        c.protocolo = uno;
        const QVariantMap esperado = fila(db, QStringLiteral("vHistorial"), AgregarCaso(db, c));
        c.protocolo = raro;
        const QVariantMap h = fila(db, QStringLiteral("vHistorial"), AgregarCaso(db, c));
        // Each derived column must match the interval-1 protocol exactly, null or not.
        for (const char* columna : {"Descarte", "FechaAlta", "FechaFinTratamiento", "Duracion1"})
            QCOMPARE(h.value(QString::fromLatin1(columna)), esperado.value(QString::fromLatin1(columna)));
        // The shared result itself: discharge on day 3.
        QCOMPARE(FechaDe(h.value(QStringLiteral("FechaAlta"))), dia(3));
    }

    void segundoTratamientoMasLargo()
    {
        BaseTemporal b;
        const Database& db = b.db;
        const qint64 t1 = AgregarTratamiento(
            db, AgregarProducto(db, QStringLiteral("A"), QStringLiteral("Inyectable"), false, 2.0), 1, 10, 1,
            2);
        const qint64 t2 = AgregarTratamiento(
            db, AgregarProducto(db, QStringLiteral("B"), QStringLiteral("Inyectable"), false, 3.0), 3, 5, 2,
            6);
        const qint64 prot = AgregarProtocolo(db, {}, true, t1, t2);
        CasoPrueba c{AgregarVaca(db, QStringLiteral("1")), dia(0)};
        c.dd = true;
        c.protocolo = prot;
        const qint64 id = AgregarCaso(db, c);
        const QVariantMap h = fila(db, QStringLiteral("vHistorial"), id);
        // First: (1 + 2) / 2 = 1.5 days; second: (3 + 6 + 1 x 2) / 2 = 5.5 days.
        QCOMPARE(h.value(QStringLiteral("Descarte")).toDouble(), 5.5);
        QCOMPARE(FechaDe(h.value(QStringLiteral("FechaAlta"))), dia(5));
        // 3 applications × 5 cc × the product's 3.0 = 45 for the second treatment.
        QCOMPARE(h.value(QStringLiteral("Costo1")).toDouble(), 45.0);
        QCOMPARE(h.value(QStringLiteral("Tratamientos_1.TratamientoCantidad")).toDouble(), 3.0);
        // One consumption row per treatment on a single quarter: 1 × 10 + 3 × 5 = 25.
        QCOMPARE(filas(db, QStringLiteral("SELECT * FROM vConsumos")), 2);
        QCOMPARE(ValorUnico(db, QStringLiteral("SELECT SUM(Total) FROM vConsumos")).toDouble(), 25.0);
    }

    void descartePermanenteAntesYDespuesDelAlta()
    {
        BaseTemporal b;
        const Database& db = b.db;
        // The cow's 20 is the factor vDescartes applies, so 0.5 days give 10 before discharge.
        CasoPrueba c{AgregarVaca(db, QStringLiteral("7"), 20), dia(10)};
        c.ti = true;
        c.protocolo = ProtocoloDelSistema(db, QStringLiteral("Descarte permanente"));
        const qint64 id = AgregarCaso(db, c);

        QVariantMap h = fila(db, QStringLiteral("vHistorial"), id);
        // A permanent withdrawal has no discharge date until one is given by hand.
        QVERIFY(h.value(QStringLiteral("FechaAlta")).isNull());
        QCOMPARE(h.value(QStringLiteral("Descarte")).toDouble(), 0.5);
        QVERIFY(h.value(QStringLiteral("FechaFinTratamiento")).isNull());
        QCOMPARE(fila(db, QStringLiteral("vDescartes"), id).value(QStringLiteral("Descarte")).toDouble(),
                 10.0);

        // Discharge by hand on day 16 for a day-10 case makes Descarte 16 − 10 = 6.
        DarAltaManual(db, id, dia(16), QStringLiteral("T"));
        h = fila(db, QStringLiteral("vHistorial"), id);
        QCOMPARE(FechaDe(h.value(QStringLiteral("FechaAlta"))), dia(16));
        QCOMPARE(h.value(QStringLiteral("Descarte")).toDouble(), 6.0);
        QCOMPARE(fila(db, QStringLiteral("vDescartes"), id).value(QStringLiteral("Descarte")).toDouble(),
                 130.0);
        // The permanent-withdrawal protocol adds no consumption row.
        QCOMPARE(filas(db, QStringLiteral("SELECT * FROM vConsumos")), 0);
    }

    // Each row gives the day of a second case of the same cow, whether it hits DI, and the
    // expected DICurado under the 21-day and the 14-day view. The rows pin the window: +21 and +14
    // count as relapses in their own views, +22 and +15 do not, a second case on the end day
    // itself does not, and another quarter never does.
    void recidivas_data()
    {
        QTest::addColumn<int>("diasDespues");
        QTest::addColumn<bool>("mismoCuarto");
        QTest::addColumn<int>("curado21");
        QTest::addColumn<int>("curado14");
        QTest::newRow("E+21") << 21 << true << 0 << 1;
        QTest::newRow("E+22") << 22 << true << 1 << 1;
        QTest::newRow("E mismo") << 0 << true << 1 << 1;
        QTest::newRow("E+14") << 14 << true << 0 << 0;
        QTest::newRow("E+15") << 15 << true << 0 << 1;
        QTest::newRow("otro cuarto") << 5 << false << 1 << 1;
    }

    void recidivas()
    {
        QFETCH(int, diasDespues);
        QFETCH(bool, mismoCuarto);
        QFETCH(int, curado21);
        QFETCH(int, curado14);
        BaseTemporal b;
        const Database& db = b.db;
        // One application every 2 shifts: the treatment ends on the case day itself (E).
        const qint64 prot = ProtocoloPomo(db, QStringLiteral("P"), 1, 2, 2);
        const qint64 vaca = AgregarVaca(db, QStringLiteral("1"));
        CasoPrueba c{vaca, dia(0)};
        c.di = true;
        c.protocolo = prot;
        const qint64 id = AgregarCaso(db, c);
        // The same cow's second case, on DI or on DD depending on the row.
        CasoPrueba otro{vaca, dia(diasDespues)};
        otro.di = mismoCuarto;
        otro.dd = !mismoCuarto;
        otro.protocolo = prot;
        AgregarCaso(db, otro);
        // A case of another cow on the same quarter and day never counts.
        CasoPrueba ajeno{AgregarVaca(db, QStringLiteral("2")), dia(3)};
        ajeno.di = true;
        AgregarCaso(db, ajeno);

        QCOMPARE(
            FechaDe(fila(db, QStringLiteral("vHistorial"), id).value(QStringLiteral("FechaFinTratamiento"))),
            dia(0));
        QCOMPARE(fila(db, QStringLiteral("vHistorial"), id).value(QStringLiteral("DICurado")).toInt(),
                 curado21);
        QCOMPARE(fila(db, QStringLiteral("vHistorial14"), id).value(QStringLiteral("DICurado")).toInt(),
                 curado14);
        // DD is not a quarter of the first case, and every row expects 0 for it.
        QCOMPARE(fila(db, QStringLiteral("vHistorial"), id).value(QStringLiteral("DDCurado")).toInt(), 0);
    }

    void casoSinProtocolo()
    {
        BaseTemporal b;
        const Database& db = b.db;
        CasoPrueba c{AgregarVaca(db, QStringLiteral("3")), dia(0)};
        c.dd = true;
        const qint64 id = AgregarCaso(db, c);
        // The case still has its row in vHistorial; only the protocol-derived columns are null.
        const QVariantMap h = fila(db, QStringLiteral("vHistorial"), id);
        QVERIFY(!h.isEmpty());
        for (const char* col :
             {"Descarte", "FechaAlta", "FechaFinTratamiento", "ProtocoloNombre", "TratamientoCantidad"})
            QVERIFY2(h.value(QString::fromLatin1(col)).isNull(), col);
        // With no end of treatment, the relapse window counts from the case day.
        QCOMPARE(h.value(QStringLiteral("DDCurado")).toInt(), 1);
        // A case without a protocol adds no rows to vDescartes or vConsumos.
        QCOMPARE(filas(db, QStringLiteral("SELECT * FROM vDescartes")), 0);
        QCOMPARE(filas(db, QStringLiteral("SELECT * FROM vConsumos")), 0);
    }

    void litrosAcumuladosPorVaca()
    {
        BaseTemporal b;
        const Database& db = b.db;
        const qint64 prot = ProtocoloPomo(db, QStringLiteral("P"), 3, 2, 4); // 4.5 days
        const qint64 vaca = AgregarVaca(db, QStringLiteral("1"), 20);
        const qint64 otra = AgregarVaca(db, QStringLiteral("2"), 10);
        const auto caso = [&](qint64 v, int d, bool conProtocolo) {
            CasoPrueba c{v, dia(d)};
            c.di = true;
            if (conProtocolo) c.protocolo = prot;
            return AgregarCaso(db, c);
        };
        const qint64 sinAntes = caso(vaca, -5, false);
        const qint64 primero = caso(vaca, 0, true);
        const qint64 sinProtocolo = caso(vaca, 5, false);
        const qint64 segundo = caso(vaca, 10, true);
        const qint64 mismoDia = caso(vaca, 10, true);
        const qint64 deOtra = caso(otra, 3, true);
        const auto acumulado = [&](qint64 id) {
            return fila(db, QStringLiteral("vHistorial"), id).value(QStringLiteral("DescarteAcumulado"));
        };
        // No earlier protocol case for this cow and no protocol of its own give null, not 0.
        QVERIFY(acumulado(sinAntes).isNull());
        // 4.5 days × 20 = 90.
        QCOMPARE(acumulado(primero).toDouble(), 90.0);
        // A case without a protocol carries the total of the same cow's earlier cases.
        QCOMPARE(acumulado(sinProtocolo).toDouble(), 90.0);
        // 90 from the first case plus 90 for each of the two day-10 cases, so cases on the same
        // day count each other.
        QCOMPARE(acumulado(segundo).toDouble(), 270.0);
        QCOMPARE(acumulado(mismoDia).toDouble(), 270.0);
        // Only the other cow's own case counts: 4.5 × 10 = 45.
        QCOMPARE(acumulado(deOtra).toDouble(), 45.0);
    }
};

QTEST_GUILESS_MAIN(TstSavedQueries)
#include "tst_saved_queries.moc"
