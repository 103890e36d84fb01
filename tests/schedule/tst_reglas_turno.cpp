/*
 * Tests the shift arithmetic and texts of the treatment schedule, with no database. Dates are
 * offsets from kDia0, and shifts are numbered from 1 within the day. NumeroAplicacion returns an
 * application number, kDescarte, kVerificar or 0. The other helpers turn a case's start, the
 * current day and shift and the shifts per day into reminder or discard texts, quarter lists, the
 * neighbouring shift, or a rounded integer.
 */
#include "schedule/ReglasTurno.h"

#include <QLocale>
#include <QtTest>

using namespace ubrenova;

namespace {
// A fixed origin for every date. Only the day differences from it matter.
const QDate kDia0(2024, 3, 4);
}

class TstReglasTurno : public QObject
{
    Q_OBJECT

private slots:
    // 3 tubes every 2 shifts, 4 shifts of withdrawal, a case at "M" on a two-shift farm.
    void numeroAplicacion_data()
    {
        QTest::addColumn<int>("dia");
        QTest::addColumn<int>("turno");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<int>("frecuencia");
        QTest::addColumn<int>("descarte");
        QTest::addColumn<int>("esperado");
        // The row columns are the day offset, the shift (1 = M, 2 = T), the tube count, the
        // interval in shifts, the discard shifts and the expected value. A day before the case
        // gives 0.
        QTest::newRow("antes del caso") << -1 << 2 << 3 << 2 << 4 << 0;
        QTest::newRow("d0 M") << 0 << 1 << 3 << 2 << 4 << 1;
        QTest::newRow("d0 T") << 0 << 2 << 3 << 2 << 4 << kDescarte;
        QTest::newRow("d1 M") << 1 << 1 << 3 << 2 << 4 << 2;
        QTest::newRow("d1 T") << 1 << 2 << 3 << 2 << 4 << kDescarte;
        QTest::newRow("d2 M") << 2 << 1 << 3 << 2 << 4 << 3;
        QTest::newRow("d2 T") << 2 << 2 << 3 << 2 << 4 << kDescarte;
        QTest::newRow("d3 M") << 3 << 1 << 3 << 2 << 4 << kDescarte;
        QTest::newRow("d3 T") << 3 << 2 << 3 << 2 << 4 << kDescarte;
        // The last application is at n = 4. Verification falls at n = 4 + 4 = 8, day 4 M, and n =
        // 9 returns 0.
        QTest::newRow("d4 M") << 4 << 1 << 3 << 2 << 4 << kVerificar;
        QTest::newRow("d4 T") << 4 << 2 << 3 << 2 << 4 << 0;
        // One application every shift: applied at once, discard for descarte - 1 shifts, then verify.
        QTest::newRow("1x1 n0") << 0 << 1 << 1 << 1 << 3 << 1;
        QTest::newRow("1x1 n1") << 0 << 2 << 1 << 1 << 3 << kDescarte;
        QTest::newRow("1x1 n2") << 1 << 1 << 1 << 1 << 3 << kDescarte;
        QTest::newRow("1x1 n3") << 1 << 2 << 1 << 1 << 3 << kVerificar;
        // An interval below one shift is taken as one: the cow keeps all her lines.
        QTest::newRow("intervalo 0 n0") << 0 << 1 << 3 << 0 << 4 << 1;
        QTest::newRow("intervalo 0 n1") << 0 << 2 << 3 << 0 << 4 << 2;
        QTest::newRow("intervalo -1 n3") << 1 << 2 << 3 << -1 << 4 << kDescarte;
        QTest::newRow("intervalo 0 n6") << 3 << 1 << 3 << 0 << 4 << kVerificar;
    }
    void numeroAplicacion()
    {
        QFETCH(int, dia);
        QFETCH(int, turno);
        QFETCH(int, cantidad);
        QFETCH(int, frecuencia);
        QFETCH(int, descarte);
        QFETCH(int, esperado);
        QCOMPARE(NumeroAplicacion(kDia0, kDia0.addDays(dia), turno, 1, 2, cantidad, frecuencia, descarte),
                 esperado);
    }

    void sinTurnosPorDiaNoHayNada()
    {
        // With zero shifts a day, nothing is scheduled and each helper returns 0 or an empty text.
        QCOMPARE(NumeroAplicacion(kDia0, kDia0, 1, 1, 0, 3, 2, 4), 0);
        QVERIFY(AvisoCET(kDia0, kDia0, 1, 1, 0).isEmpty());
        QVERIFY(AvisoDescarte(kDia0, kDia0, 1, 1, 0, 4).isEmpty());
    }

    void intermedio()
    {
        // A case at "T" (3rd shift) on a three-shift farm: next day "M" is one shift later.
        QCOMPARE(TurnosTranscurridos(kDia0, kDia0.addDays(1), 1, 3, 3), 1);
        QCOMPARE(NumeroAplicacion(kDia0, kDia0, 3, 3, 3, 2, 1, 2), 1);
        // With an interval of 1, the next morning gives the 2nd application.
        QCOMPARE(NumeroAplicacion(kDia0, kDia0.addDays(1), 1, 3, 3, 2, 1, 2), 2);
    }

    void avisoCET_data()
    {
        QTest::addColumn<int>("dia");
        QTest::addColumn<int>("turno");
        QTest::addColumn<QString>("texto");
        QTest::newRow("antes") << 0 << 1 << QString();
        QTest::newRow("propio turno") << 0 << 2 << "CET espera resultado";
        QTest::newRow("siguiente") << 1 << 1 << "CET espera resultado";
        QTest::newRow("un día después") << 1 << 2 << "CET leer resultado y cargar protocolo";
        QTest::newRow("después") << 2 << 1 << QString();
    }
    void avisoCET()
    {
        QFETCH(int, dia);
        QFETCH(int, turno);
        QFETCH(QString, texto);
        // The case is at shift 2 ("T") of a two-shift day. It waits on its own shift and the next,
        // asks for the result on the same shift a day later, and is empty otherwise.
        QCOMPARE(AvisoCET(kDia0, kDia0.addDays(dia), turno, 2, 2), texto);
    }

    void avisoDescarte_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("descarte");
        QTest::addColumn<QString>("texto");
        QTest::newRow("antes") << -1 << 4 << QString();
        QTest::newRow("primer turno") << 0 << 4 << "Descarte de leche 4 turnos";
        QTest::newRow("último") << 3 << 4 << "Descarte de leche 4 turnos";
        // At n = descarte the withdrawal ends in verification.
        QTest::newRow("verificar") << 4 << 4 << "Verificar para dar el ALTA";
        QTest::newRow("después") << 5 << 4 << QString();
        QTest::newRow("un turno") << 0 << 1 << "Descarte de leche 1 turno";
    }
    void avisoDescarte()
    {
        QFETCH(int, n);
        QFETCH(int, descarte);
        QFETCH(QString, texto);
        // n shifts after a case at "M" of day 0, two shifts a day.
        QCOMPARE(
            AvisoDescarte(kDia0, kDia0.addDays(n >= 0 ? n / 2 : -1), n >= 0 ? n % 2 + 1 : 1, 1, 2, descarte),
            texto);
    }

    void textos()
    {
        // The quarters are listed in the order DI, DD, TI, TD, with commas between them and " y "
        // before the last.
        QCOMPARE(CuartosTratados(false, false, false, false), QString());
        QCOMPARE(CuartosTratados(true, false, false, false), QStringLiteral(" cuarto DI"));
        QCOMPARE(CuartosTratados(true, true, false, false), QStringLiteral(" cuarto DI y DD"));
        QCOMPARE(CuartosTratados(true, true, false, true), QStringLiteral(" cuarto DI, DD y TD"));
        QCOMPARE(CuartosTratados(true, true, true, true), QStringLiteral(" cuarto DI, DD, TI y TD"));
        QCOMPARE(TratamientoPomo(2, QStringLiteral("Mastitar"), true, false, false, true),
                 QStringLiteral("Aplicar (2º) Mastitar cuarto DI y TD"));
        // This class has no initTestCase, so the locale is set here, before the decimal dose is
        // formatted.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        QCOMPARE(TratamientoInyectable(1, QStringLiteral("Oxi"), 2.5),
                 QStringLiteral("Aplicar (1º) 2,5cc Oxi inyectable"));
        QCOMPARE(TratamientoInyectable(3, QStringLiteral("Oxi"), 10),
                 QStringLiteral("Aplicar (3º) 10cc Oxi inyectable"));
    }

    void avisos()
    {
        const QVariant uno(1), nulo;
        // Aviso returns 7, 14 or 21 when the date is exactly that many days after the start and
        // that reminder's flag is set. Otherwise it returns 0. A null flag or 0 counts as unset.
        QCOMPARE(Aviso(kDia0, kDia0.addDays(7), uno, nulo, nulo), 7);
        QCOMPARE(Aviso(kDia0, kDia0.addDays(8), uno, nulo, nulo), 0);
        QCOMPARE(Aviso(kDia0, kDia0.addDays(14), uno, uno, uno), 14);
        QCOMPARE(Aviso(kDia0, kDia0.addDays(21), nulo, nulo, uno), 21);
        QCOMPARE(Aviso(kDia0, kDia0.addDays(21), nulo, nulo, QVariant(0)), 0);
        QCOMPARE(Aviso(kDia0, kDia0.addDays(-7), uno, nulo, nulo), 0);
    }

    // "< Turno anterior" and "Turno siguiente >" of the treatment list, and the shift whose cases
    // tell whether a cow is still under treatment.
    void turnoSiguienteYAnterior_data()
    {
        QTest::addColumn<bool>("intermedio");
        QTest::addColumn<QString>("turno");
        QTest::addColumn<int>("diaSiguiente");
        QTest::addColumn<QString>("siguiente");
        QTest::addColumn<int>("diaAnterior");
        QTest::addColumn<QString>("anterior");
        QTest::newRow("dos turnos, mañana") << false << "M" << 0 << "T" << -1 << "T";
        QTest::newRow("dos turnos, tarde") << false << "T" << 1 << "M" << 0 << "M";
        // Without the intermediate shift an "I" is the afternoon.
        QTest::newRow("dos turnos, I es la tarde") << false << "I" << 1 << "M" << 0 << "M";
        QTest::newRow("tres turnos, mañana") << true << "M" << 0 << "I" << -1 << "T";
        QTest::newRow("tres turnos, intermedio") << true << "I" << 0 << "T" << 0 << "M";
        QTest::newRow("tres turnos, tarde") << true << "T" << 1 << "M" << 0 << "I";
    }
    void turnoSiguienteYAnterior()
    {
        QFETCH(bool, intermedio);
        QFETCH(QString, turno);
        QFETCH(int, diaSiguiente);
        QFETCH(QString, siguiente);
        QFETCH(int, diaAnterior);
        QFETCH(QString, anterior);
        const DiaTurno s = TurnoSiguiente(kDia0, turno, intermedio);
        QCOMPARE(s.dia, kDia0.addDays(diaSiguiente));
        QCOMPARE(s.turno, siguiente);
        const DiaTurno a = TurnoAnterior(kDia0, turno, intermedio);
        QCOMPARE(a.dia, kDia0.addDays(diaAnterior));
        QCOMPARE(a.turno, anterior);
    }

    // Stepping forward and back again returns to the same shift, across the turn of the day too.
    void turnoIdaYVuelta()
    {
        for (bool intermedio : {false, true}) {
            const QStringList turnos = intermedio ? QStringList{"M", "I", "T"} : QStringList{"M", "T"};
            for (const QString& t : turnos) {
                // Each shift stepped forward and then back must land on the same day and shift. On
                // the last shift this crosses midnight both ways.
                const DiaTurno s = TurnoSiguiente(kDia0, t, intermedio);
                const DiaTurno vuelta = TurnoAnterior(s.dia, s.turno, intermedio);
                QCOMPARE(vuelta.dia, kDia0);
                QCOMPARE(vuelta.turno, t);
            }
        }
    }

    void lecturaEntera()
    {
        // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A null QVariant
        // reads as 0.
        QCOMPARE(LeerEntero(QVariant(2.5)), 2);
        QCOMPARE(LeerEntero(QVariant(3.5)), 4);
        QCOMPARE(LeerEntero(QVariant(2.4)), 2);
        QCOMPARE(LeerEntero(QVariant()), 0);
    }
};

QTEST_GUILESS_MAIN(TstReglasTurno)
#include "tst_reglas_turno.moc"
