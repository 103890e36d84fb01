/*
 * Tests shift and counter calculations. TurnoANumero and TurnoHora are table-driven: a shift
 * letter and the farm's number of shifts map to an order number or a fraction of the day. The
 * other slots build cows, protocols and cases with fixture helpers in a fresh BaseTemporal. They
 * then check, day by day through dia(n), which cows TratamientoEnCurso and VacasEnTratamiento
 * count as treated and which cases NuevosCasos and DescontarSanas count as new.
 */
#include "data/Contadores.h"
#include "data/Database.h"
#include "data/Turnos.h"
#include "support/Fixture.h"

#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

class TstCounters : public QObject
{
    Q_OBJECT

private slots:
    void turnoANumero_data()
    {
        QTest::addColumn<QString>("turno");
        QTest::addColumn<bool>("intermedio");
        QTest::addColumn<int>("numero");
        QTest::newRow("M dos") << "M" << false << 1;
        QTest::newRow("T dos") << "T" << false << 2;
        QTest::newRow("I dos") << "I" << false << 2;
        QTest::newRow("M tres") << "M" << true << 1;
        QTest::newRow("I tres") << "I" << true << 2;
        QTest::newRow("T tres") << "T" << true << 3;
        // Lowercase "m" is not read as M: it gives 2.
        QTest::newRow("minúscula") << "m" << false << 2;
    }
    void turnoANumero()
    {
        QFETCH(QString, turno);
        QFETCH(bool, intermedio);
        QFETCH(int, numero);
        QCOMPARE(TurnoANumero(turno, intermedio), numero);
    }

    void turnoHora_data()
    {
        QTest::addColumn<QString>("turno");
        QTest::addColumn<int>("turnos");
        QTest::addColumn<double>("fraccion");
        // Fractions of the day: M 0, T 0.5 with two shifts or 0.66 with three, I 0.33 with two.
        QTest::newRow("M") << "M" << 2 << 0.0;
        QTest::newRow("T dos") << "T" << 2 << 0.5;
        QTest::newRow("T tres") << "T" << 3 << 0.66;
        QTest::newRow("I dos") << "I" << 2 << 0.33;
    }
    void turnoHora()
    {
        QFETCH(QString, turno);
        QFETCH(int, turnos);
        QFETCH(double, fraccion);
        QCOMPARE(TurnoHora(turno, turnos), fraccion);
    }

    void tratamientoEnCurso()
    {
        BaseTemporal b;
        const Database& db = b.db;
        // Three applications every three shifts on a three-shift farm, from day 10 "I": ends day 12.
        const qint64 vaca = AgregarVaca(db, QStringLiteral("1"));
        CasoPrueba c{vaca, dia(10), QStringLiteral("I"), 3};
        c.di = true;
        c.protocolo = ProtocoloPomo(db, QStringLiteral("P"), 3, 3, 4);
        AgregarCaso(db, c);
        // Day 10 "I" is the first application and day 12 "I" is the last; day 10 "M" comes before
        // and day 12 "T" after.
        QVERIFY(TratamientoEnCurso(db, vaca, dia(10), TurnoHora(QStringLiteral("I"), 3)));
        QVERIFY(TratamientoEnCurso(db, vaca, dia(12), TurnoHora(QStringLiteral("I"), 3)));
        QVERIFY(!TratamientoEnCurso(db, vaca, dia(10), TurnoHora(QStringLiteral("M"), 3)));
        QVERIFY(!TratamientoEnCurso(db, vaca, dia(12), TurnoHora(QStringLiteral("T"), 3)));

        // A non-mastitis protocol never counts; an undischarged culture-and-wait case always does.
        const qint64 otra = AgregarVaca(db, QStringLiteral("2"));
        CasoPrueba d{otra, dia(10)};
        d.protocolo = ProtocoloDelSistema(db, QStringLiteral("Descarte permanente"));
        AgregarCaso(db, d);
        // A permanent discard on its own day is not in treatment, even at time 0.
        QVERIFY(!TratamientoEnCurso(db, otra, dia(10), 0));
        CasoPrueba e{otra, dia(20)};
        e.dd = true;
        e.protocolo = ProtocoloDelSistema(db, QStringLiteral("CET sin tratamiento"));
        const qint64 cet = AgregarCaso(db, e);
        // Seventy days on, an undischarged culture-and-wait case still counts.
        QVERIFY(TratamientoEnCurso(db, otra, dia(90), 0));
        // After a manual discharge on day 25 "M", the cow counts through day 25 and no longer on
        // day 26.
        DarAltaManual(db, cet, dia(25), QStringLiteral("M"));
        QVERIFY(TratamientoEnCurso(db, otra, dia(25), 0));
        QVERIFY(!TratamientoEnCurso(db, otra, dia(26), 0));
    }

    void vacasEnTratamiento()
    {
        BaseTemporal b;
        const Database& db = b.db;
        const qint64 prot = ProtocoloPomo(db, QStringLiteral("P"), 3, 2, 4); // discharge day = case day + 4
        const qint64 vaca = AgregarVaca(db, QStringLiteral("1"));
        // Two cases on the same cow, on days 10 and 11: it counts once, until day 15 (11 + 4), and
        // not on day 16.
        for (int d : {10, 11}) {
            CasoPrueba c{vaca, dia(d)};
            c.di = true;
            c.protocolo = prot;
            AgregarCaso(db, c);
        }
        // A case without quarters does not count.
        CasoPrueba sinCuartos{AgregarVaca(db, QStringLiteral("2")), dia(10)};
        sinCuartos.protocolo = prot;
        AgregarCaso(db, sinCuartos);
        QCOMPARE(VacasEnTratamiento(db, dia(9)), 0);
        QCOMPARE(VacasEnTratamiento(db, dia(10)), 1);
        QCOMPARE(VacasEnTratamiento(db, dia(12)), 1);
        QCOMPARE(VacasEnTratamiento(db, dia(15)), 1);
        QCOMPARE(VacasEnTratamiento(db, dia(16)), 0);

        // Permanent withdrawal without discharge: in treatment from its own day on, for good.
        const qint64 parada = AgregarVaca(db, QStringLiteral("3"));
        CasoPrueba p{parada, dia(50)};
        p.td = true;
        p.protocolo = ProtocoloDelSistema(db, QStringLiteral("Descarte permanente"));
        AgregarCaso(db, p);
        // Before day 50 the discard cow is not counted; from then on it is, as late as day 500.
        QCOMPARE(VacasEnTratamiento(db, dia(0)), 0);
        QCOMPARE(VacasEnTratamiento(db, dia(49)), 0);
        QCOMPARE(VacasEnTratamiento(db, dia(50)), 1);
        QCOMPARE(VacasEnTratamiento(db, dia(500)), 1);
    }

    // A case left without a discharge day keeps its cow out of the new cases of a period only when
    // it is dated before the period; one recorded later changes nothing in the past.
    void nuevosCasosYCasoSinAlta_data()
    {
        QTest::addColumn<int>("diaSinAlta");
        QTest::addColumn<bool>("nuevo");
        // The period runs from day 40 to day 60 and the treated case is on day 45; discard days 10
        // and 39 keep it out, while days 50 and 90 let it count, dated 45.
        QTest::newRow("antes del período") << 10 << false;
        QTest::newRow("el día anterior al período") << 39 << false;
        QTest::newRow("en el período, después del caso") << 50 << true;
        QTest::newRow("después del período") << 90 << true;
    }
    void nuevosCasosYCasoSinAlta()
    {
        QFETCH(int, diaSinAlta);
        QFETCH(bool, nuevo);
        BaseTemporal b;
        const Database& db = b.db;
        const qint64 vaca = AgregarVaca(db, QStringLiteral("1"));
        CasoPrueba c{vaca, dia(45)};
        c.di = true;
        c.protocolo = ProtocoloPomo(db, QStringLiteral("P"), 3, 2, 4);
        AgregarCaso(db, c);
        // Without quarters, so that only its missing discharge day can keep the cow out.
        CasoPrueba p{vaca, dia(diaSinAlta)};
        p.protocolo = ProtocoloDelSistema(db, QStringLiteral("Descarte permanente"));
        AgregarCaso(db, p);
        const QList<NuevoCaso> n = NuevosCasos(db, dia(40), dia(60), true);
        QCOMPARE(n.size(), nuevo ? 1 : 0);
        if (nuevo) QCOMPARE(n.first().fecha, dia(45));
    }

    void nuevosCasosYDescontarSanas()
    {
        BaseTemporal b;
        const Database& db = b.db;
        const qint64 corto = ProtocoloPomo(db, QStringLiteral("Corto"), 3, 2, 4);  // discharge + 4 days
        const qint64 largo = ProtocoloPomo(db, QStringLiteral("Largo"), 3, 2, 10); // discharge + 7 days
        // Adds a case on one quarter, or on none when cuartos is false.
        const auto caso = [&](qint64 vaca, QDate fecha, qint64 prot, bool cuartos = true) {
            CasoPrueba c{vaca, fecha};
            c.di = cuartos;
            c.protocolo = prot;
            AgregarCaso(db, c);
        };
        const QDate junio(2024, 6, 1);
        const qint64 x = AgregarVaca(db, QStringLiteral("X"));
        // X's May case (discharge 22 May) keeps its 3 June case out of June's new cases.
        caso(x, QDate(2024, 5, 18), corto);
        caso(x, QDate(2024, 6, 3), corto);
        const qint64 y = AgregarVaca(db, QStringLiteral("Y"));
        caso(y, QDate(2024, 5, 5), largo); // discharged 12 May
        caso(y, QDate(2024, 6, 3), corto);
        const qint64 z = AgregarVaca(db, QStringLiteral("Z"));
        // Z's cases are out of order; it is reported once, at the earlier date, 4 June.
        caso(z, QDate(2024, 6, 8), corto);
        caso(z, QDate(2024, 6, 4), corto);
        const qint64 w = AgregarVaca(db, QStringLiteral("W"));
        caso(w, QDate(2024, 6, 4), corto, false); // no quarter: not a mastitis case here

        // New cases in 1–15 June come out ordered by RP: Y on 3 June, then Z on 4 June; W has no
        // quarter and does not count.
        const QList<NuevoCaso> nuevos = NuevosCasos(db, junio, junio.addDays(14), true);
        QCOMPARE(nuevos.size(), 2);
        QCOMPARE(nuevos.at(0).rp, QStringLiteral("Y"));
        QCOMPARE(nuevos.at(0).fecha, QDate(2024, 6, 3));
        QCOMPARE(nuevos.at(1).rp, QStringLiteral("Z"));
        QCOMPARE(nuevos.at(1).fecha, QDate(2024, 6, 4));
        QCOMPARE(DescontarSanas(db, junio, true), 1);

        // With the 21-day look-back (22 days before), Y's discharge on 12 May keeps it out.
        const QList<NuevoCaso> nuevos21 = NuevosCasos(db, junio, junio.addDays(14), false);
        QCOMPARE(nuevos21.size(), 1);
        QCOMPARE(nuevos21.at(0).rp, QStringLiteral("Z"));
        QCOMPARE(DescontarSanas(db, junio, false), 1);
    }
};

QTEST_GUILESS_MAIN(TstCounters)
#include "tst_counters.moc"
