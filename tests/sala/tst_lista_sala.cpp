/*
 * Tests the milking-parlour shift list, the ticks that mark a dose as applied, the report of
 * unticked doses, the clock-to-shift rule and phone pairing, each against its own temporary
 * database. Most tests build a Tambo (one cow, one case, one tube protocol), write ticks with
 * MarcarAplicado and read them back through ListaDelTurno, TratamientosNoAplicados or plain SQL
 * counts on Aplicados. Each call takes a fresh Estado read from the same database, so the
 * functions see the farm's current preferences. The pairing tests use a bare BaseTemporal and run
 * NuevoCodigo, Emparejar, DispositivoDeToken and RevocarDispositivo in that order.
 */
#include "data/Database.h"
#include "data/Estado.h"
#include "data/SqlValues.h"
#include "data/Upgrade.h"
#include "maintenance/Migracion.h"
#include "sala/Dispositivos.h"
#include "sala/ListaSala.h"
#include "sala/TurnoSala.h"
#include "schedule/InformeTratamientos.h"
#include "support/Fixture.h"

#include <QLocale>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// A moment of day n in the morning or afternoon shift.
QDateTime momento(int n, const QString& turno)
{
    // "M" maps to 06:00 and any other shift string maps to 17:00, so momento(0, "M") is day 0 at
    // 06:00 and momento(0, "T") is day 0 at 17:00.
    return QDateTime(dia(n), turno == QStringLiteral("M") ? QTime(6, 0) : QTime(17, 0));
}

qint64 cantidad(const Database& db, const QString& tabla)
{
    // The table name is joined straight into the SQL, so pass only the fixed table names used in
    // these tests.
    return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toLongLong();
}

// A cow with a three-application tube treatment started on day 0's morning.
struct Tambo
{
    // The members are built before this body runs, so b.db already holds an open temporary
    // database when the cow and the case are added.
    Tambo()
    {
        vaca = AgregarVaca(b.db, QStringLiteral("10"));
        CasoPrueba c(vaca, dia(0));
        c.marcarCuartos(QStringLiteral("DI"));
        c.protocolo = ProtocoloPomo(b.db, QStringLiteral("Mastitar"), 3, 2, 4);
        caso = AgregarCaso(b.db, c);
    }
    // Estado is read again on every call rather than cached, so each call sees what the database
    // holds at that moment.
    Estado estado() const { return LeerEstado(b.db); }
    BaseTemporal b;
    qint64 vaca = 0, caso = 0;
};

// MarcarAplicado matches a line by this exact text, ordinal included; the "texto falso" row shows
// that a changed ordinal is rejected.
const QString kPrimera = QStringLiteral("Aplicar (1º) Mastitar cuarto DI");

} // namespace

class TstListaSala : public QObject
{
    Q_OBJECT

private slots:
    // Spanish (Argentina) is made the default locale so that any locale-dependent text the code
    // builds is the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void listaIgualALaDelInformeConSuMarca()
    {
        Tambo t;
        // Before any tick, day 0 morning has exactly one line, the first dose, which can be
        // applied and is not yet applied.
        const QList<LineaSala> antes = ListaDelTurno(t.b.db, t.estado(), dia(0), QStringLiteral("M"));
        QCOMPARE(antes.size(), 1);
        QCOMPARE(antes.first().linea.detalle, kPrimera);
        QVERIFY(antes.first().aplicable);
        QVERIFY(!antes.first().aplicado);

        // The first tick fixes the device and the time that the list reports.
        MarcarAplicado(t.b.db, t.estado(), dia(0), QStringLiteral("M"), t.caso, kPrimera, true,
                       QStringLiteral("Teléfono de Juan"), momento(0, QStringLiteral("M")));
        // A second tick keeps the first one's device and time.
        MarcarAplicado(t.b.db, t.estado(), dia(0), QStringLiteral("M"), t.caso, kPrimera, true,
                       QStringLiteral("Otro"), momento(0, QStringLiteral("M")).addSecs(60));
        // After both ticks the line still shows the first device and 06:00, and Aplicados holds a
        // single row, so a repeated tick does not add or overwrite anything.
        const QList<LineaSala> despues = ListaDelTurno(t.b.db, t.estado(), dia(0), QStringLiteral("M"));
        QVERIFY(despues.first().aplicado);
        QCOMPARE(despues.first().aplicado->dispositivo, QStringLiteral("Teléfono de Juan"));
        QCOMPARE(despues.first().aplicado->momento, momento(0, QStringLiteral("M")));
        QCOMPARE(cantidad(t.b.db, QStringLiteral("Aplicados")), 1);
        // The afternoon's discard line is no application; the next morning's dose is not ticked.
        const QList<LineaSala> tarde = ListaDelTurno(t.b.db, t.estado(), dia(0), QStringLiteral("T"));
        // Day 1 morning is checked too, to show that a tick belongs to one day and shift and not
        // to the whole case.
        QVERIFY(!tarde.first().aplicable);
        QVERIFY(!ListaDelTurno(t.b.db, t.estado(), dia(1), QStringLiteral("M")).first().aplicado);

        // Passing false removes the tick; the count drops back to 0.
        MarcarAplicado(t.b.db, t.estado(), dia(0), QStringLiteral("M"), t.caso, kPrimera, false,
                       QStringLiteral("Teléfono de Juan"), momento(0, QStringLiteral("M")));
        QCOMPARE(cantidad(t.b.db, QStringLiteral("Aplicados")), 0);
    }

    // Each row is a call MarcarAplicado must refuse with DbError: a day-1 line with a day-0
    // morning clock, a morning line with an afternoon clock, a discard line, a dose ordinal the
    // protocol does not have, an unknown case, shift "I", and the first-dose text on day 4.
    void marcaRechazada_data()
    {
        QTest::addColumn<int>("diaLinea");
        QTest::addColumn<QString>("turno");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QDateTime>("reloj");
        QTest::addColumn<bool>("casoAjeno");
        const QDateTime manana = momento(0, QStringLiteral("M")), tarde = momento(0, QStringLiteral("T"));
        QTest::newRow("otro día") << 1 << "M"
                                  << "Aplicar (2º) Mastitar cuarto DI" << manana << false;
        QTest::newRow("turno que no es el del reloj") << 0 << "M" << kPrimera << tarde << false;
        QTest::newRow("línea de descarte") << 0 << "T"
                                           << "Descarte de leche DI" << tarde << false;
        QTest::newRow("texto falso") << 0 << "M"
                                     << "Aplicar (9º) Mastitar cuarto DI" << manana << false;
        QTest::newRow("caso ajeno") << 0 << "M" << kPrimera << manana << true;
        QTest::newRow("turno inexistente") << 0 << "I" << kPrimera << manana << false;
        QTest::newRow("aplicación ya terminada")
            << 4 << "M" << kPrimera << momento(4, QStringLiteral("M")) << false;
    }
    void marcaRechazada()
    {
        QFETCH(int, diaLinea);
        QFETCH(QString, turno);
        QFETCH(QString, detalle);
        QFETCH(QDateTime, reloj);
        QFETCH(bool, casoAjeno);
        // Each row gets a fresh farm, so a zero count afterwards proves that the refused call
        // wrote nothing.
        Tambo t;
        // The farm holds only one case, so adding 100 to its id names a case that does not exist.
        QVERIFY_THROWS_EXCEPTION(DbError, MarcarAplicado(t.b.db, t.estado(), dia(diaLinea), turno,
                                                         casoAjeno ? t.caso + 100 : t.caso, detalle, true,
                                                         QStringLiteral("x"), reloj));
        QCOMPARE(cantidad(t.b.db, QStringLiteral("Aplicados")), 0);
    }

    void noAplicadosDeUnPeriodo()
    {
        Tambo t;
        // Only the second dose (day 1) is ticked, so it must be missing from every result below.
        MarcarAplicado(t.b.db, t.estado(), dia(1), QStringLiteral("M"), t.caso,
                       QStringLiteral("Aplicar (2º) Mastitar cuarto DI"), true, QStringLiteral("x"),
                       momento(1, QStringLiteral("M")));
        // Each NoAplicado becomes "date shift rp detail", so a whole result can be checked with
        // one QCOMPARE. The window runs from day -1 to day 5.
        const auto texto = [&](const QDateTime& ahora) {
            QStringList r;
            for (const NoAplicado& n : TratamientosNoAplicados(t.b.db, t.estado(), dia(-1), dia(5), ahora))
                r << n.fecha.toString(Qt::ISODate) + QLatin1Char(' ') + n.turno + QLatin1Char(' ') + n.rp +
                         QLatin1Char(' ') + n.detalle;
            return r;
        };
        const QString d0 = dia(0).toString(Qt::ISODate), d2 = dia(2).toString(Qt::ISODate);
        // At day 10 afternoon the day 0 and day 2 doses are both due and unticked; day 1 is left
        // out because it was ticked.
        QCOMPARE(texto(momento(10, QStringLiteral("T"))),
                 (QStringList{d0 + QStringLiteral(" M 10 ") + kPrimera,
                              d2 + QStringLiteral(" M 10 Aplicar (3º) Mastitar cuarto DI")}));
        // A shift not yet begun is not due.
        QCOMPARE(texto(QDateTime(dia(0), QTime(23, 0))),
                 QStringList{d0 + QStringLiteral(" M 10 ") + kPrimera});
        // Before day 0 no dose is due, so the list is empty.
        QCOMPARE(texto(QDateTime(dia(-1), QTime(23, 0))), QStringList());
    }

    // Two shifts: 03:30 gives M and 12:00 gives T. Three shifts: 09:59 is still M and 10:00 is
    // already I, which puts the boundary exactly at 10:00; 16:00 gives T.
    void turnoPorReloj_data()
    {
        QTest::addColumn<bool>("intermedio");
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("turno");
        QTest::newRow("madrugada") << false << QTime(3, 30) << "M";
        QTest::newRow("tarde") << false << QTime(12, 0) << "T";
        QTest::newRow("tres turnos, mañana") << true << QTime(9, 59) << "M";
        QTest::newRow("tres turnos, intermedio") << true << QTime(10, 0) << "I";
        QTest::newRow("tres turnos, tarde") << true << QTime(16, 0) << "T";
    }
    void turnoPorReloj()
    {
        QFETCH(bool, intermedio);
        QFETCH(QTime, hora);
        QFETCH(QString, turno);
        // A default Estado with only the shift preference set is enough, because TurnoPorReloj is
        // given no database.
        Estado e;
        e.prefTurnoIntermedio = intermedio;
        QCOMPARE(TurnoPorReloj(e, QDateTime(dia(0), hora)).turno, turno);
    }

    void emparejarUnaVezYRevocar()
    {
        BaseTemporal b;
        const QDateTime ahora = momento(0, QStringLiteral("M"));
        const CodigoEmparejar c = NuevoCodigo(b.db, ahora);
        // The code has 8 characters; a lowercase copy of it is accepted below.
        QCOMPARE(c.codigo.size(), 8);
        // A name made only of spaces is refused, and the code can still be used afterwards, since
        // the next call with it succeeds.
        QVERIFY_THROWS_EXCEPTION(DbError, Emparejar(b.db, c.codigo, QStringLiteral("  "), ahora));
        const QString token = Emparejar(b.db, c.codigo.toLower(), QStringLiteral("Teléfono 1"), ahora);
        // The test requires the token to be at least 40 characters long.
        QVERIFY(token.size() >= 40);
        // Neither the token nor the code is kept in the clear.
        QCOMPARE(ValorUnico(b.db,
                            QStringLiteral("SELECT COUNT(*) FROM DispositivosSala WHERE "
                                           "DispositivoSalaHash = ?"),
                            {token})
                     .toInt(),
                 0);
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT COUNT(*) FROM CodigosSala WHERE CodigoSalaHash = ?"),
                            {c.codigo})
                     .toInt(),
                 0);
        // The same code is refused a second time, so each code pairs one phone only.
        QVERIFY_THROWS_EXCEPTION(DbError, Emparejar(b.db, c.codigo, QStringLiteral("Teléfono 2"), ahora));
        const auto d = DispositivoDeToken(b.db, token);
        QVERIFY(d);
        QCOMPARE(d->nombre, QStringLiteral("Teléfono 1"));
        // A token with one extra character does not match any device.
        QVERIFY(!DispositivoDeToken(b.db, token + QLatin1Char('x')));
        RevocarDispositivo(b.db, d->id);
        QVERIFY(!DispositivoDeToken(b.db, token));
        // Revoking keeps the device row and marks it revoked; it does not delete it.
        QCOMPARE(ListarDispositivos(b.db).size(), 1);
        QVERIFY(ListarDispositivos(b.db).first().revocado);
    }

    void codigoVencido()
    {
        BaseTemporal b;
        const QDateTime ahora = momento(0, QStringLiteral("M"));
        const CodigoEmparejar c = NuevoCodigo(b.db, ahora);
        // A code is refused one second after kMinutosCodigo minutes have passed since it was
        // created.
        QVERIFY_THROWS_EXCEPTION(DbError, Emparejar(b.db, c.codigo, QStringLiteral("Tarde"),
                                                    ahora.addSecs(kMinutosCodigo * 60 + 1)));
        // The refused pairing leaves DispositivosSala empty.
        QCOMPARE(cantidad(b.db, QStringLiteral("DispositivosSala")), 0);
    }

    void lasMarcasViajanConElTamboYLaActualizacionLasConserva()
    {
        Tambo t;
        MarcarAplicado(t.b.db, t.estado(), dia(0), QStringLiteral("M"), t.caso, kPrimera, true,
                       QStringLiteral("Teléfono"), momento(0, QStringLiteral("M")));
        // The tick must survive ActualizarEsquema and then CopiarTamboA into a new file.
        ActualizarEsquema(t.b.db, QStringLiteral(","));
        QCOMPARE(cantidad(t.b.db, QStringLiteral("Aplicados")), 1);
        const QString destino = t.b.carpeta.filePath(QStringLiteral("mudado.db"));
        CopiarTamboA(t.b.db, destino, false);
        Database otra;
        // The copy is opened as a separate Database, so the device name is read from the new file
        // and not from the open connection.
        otra.abrir(destino);
        QCOMPARE(ValorUnico(otra, QStringLiteral("SELECT AplicadoDispositivo FROM Aplicados")).toString(),
                 QStringLiteral("Teléfono"));
    }
};

// Built without a GUI application, because these tests never create widgets.
QTEST_GUILESS_MAIN(TstListaSala)
#include "tst_lista_sala.moc"
