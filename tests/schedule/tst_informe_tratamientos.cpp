/*
 * Tests the treatment report against a temporary database. Each test adds cows, products,
 * protocols and mastitis cases through the fixture helpers. It then calls GenerarReporte for one
 * day and shift and compares the result as "rp|detalle" strings. Days are offsets passed to dia()
 * and shifts are "M", "I" and "T". The intermediate shift only counts once prefTurnoIntermedio has
 * been saved with GuardarEstado. Discharges are registered against the protocol link returned by
 * vinculo, and later reports are checked for their effect, including dates on lines of earlier
 * shifts.
 */
#include "data/Database.h"
#include "data/Estado.h"
#include "schedule/InformeTratamientos.h"
#include "support/Fixture.h"

#include <QLocale>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// Reads the saved state again on every call, so a GuardarEstado between two calls shows in the
// next report. Each line is flattened to "rp|detalle" in the order the report returns it, so a
// whole report compares as one string list. The default filters are value-initialised.
QStringList lineas(const Database& db, int d, const char* turno, const FiltrosInforme& f = {})
{
    QStringList r;
    for (const LineaInforme& l : GenerarReporte(db, LeerEstado(db), dia(d), QString::fromLatin1(turno), f))
        r << l.rp + QLatin1Char('|') + l.detalle;
    return r;
}

// Creates a product of the given type and a treatment for it, and returns the treatment id.
// Quantity, dose, frequency and discard travel as QVariant so tests can store null, zero, negative
// or fractional values.
qint64 tratamiento(const Database& db, const QString& producto, const QString& tipo, QVariant cantidad,
                   QVariant dosis, QVariant frecuencia, QVariant descarte)
{
    return AgregarTratamiento(db, AgregarProducto(db, producto, tipo), cantidad, dosis, frecuencia, descarte);
}

// Records a case for the cow on day d at the given shift, marks the quarters and attaches the
// protocol. The defaults are quarter "DI", the morning shift and two shifts a day, and most
// expected texts such as " cuarto DI" rely on them.
qint64 caso(const Database& db, qint64 vaca, int d, qint64 protocolo,
            const QString& cuartos = QStringLiteral("DI"), const QString& turno = QStringLiteral("M"),
            int turnos = 2)
{
    CasoPrueba c(vaca, dia(d), turno, turnos);
    c.marcarCuartos(cuartos);
    c.protocolo = protocolo;
    return AgregarCaso(db, c);
}

// Returns the case's ProtocolosXMastitis row id, which RegistrarAltaManual and MotivoParaNoDarAlta
// take. toLongLong yields 0 when the query returns no value.
qint64 vinculo(const Database& db, qint64 mastitisId)
{
    return ValorUnico(db,
                      QStringLiteral("SELECT ProtocoloXMastitisID FROM ProtocolosXMastitis "
                                     "WHERE ProtocoloXMastitisMastitisID = ?"),
                      {mastitisId})
        .toLongLong();
}

} // namespace

class TstInformeTratamientos : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once before every slot, so later tests expect decimals with a comma, as
    // "2,5cc".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    // Worked example: 3 tubes every 2 shifts with 4 shifts of discard, started at "M" of day 0 on
    // a two-shift farm. Numbering shifts as n = 2*day + (T ? 1 : 0) gives applications at n = 0, 2
    // and 4. The shifts between applications are discard, and so are n = 5 to 7 after the last
    // one. Verification falls at n = 4 + 4 = 8, which is "M" of day 4.
    void ejemploTrabajado()
    {
        BaseTemporal b;
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("10"));
        caso(b.db, vaca, 0, ProtocoloPomo(b.db, QStringLiteral("Mastitar"), 3, 2, 4));
        const QString aplicar = QStringLiteral("10|Aplicar (%1º) Mastitar cuarto DI");
        const QString descarte = QStringLiteral("10|Descarte de leche DI");
        // Day -1 is before the case, so there are no lines.
        QCOMPARE(lineas(b.db, -1, "T"), QStringList());
        QCOMPARE(lineas(b.db, 0, "M"), QStringList{aplicar.arg(1)});
        QCOMPARE(lineas(b.db, 0, "T"), QStringList{descarte});
        QCOMPARE(lineas(b.db, 1, "M"), QStringList{aplicar.arg(2)});
        QCOMPARE(lineas(b.db, 1, "T"), QStringList{descarte});
        QCOMPARE(lineas(b.db, 2, "M"), QStringList{aplicar.arg(3)});
        for (int d : {2, 3})
            QCOMPARE(lineas(b.db, d, "T"), QStringList{descarte});
        QCOMPARE(lineas(b.db, 3, "M"), QStringList{descarte});
        QCOMPARE(lineas(b.db, 4, "M"), QStringList{QStringLiteral("10|Verificar para dar el ALTA DI")});
        // After the verify shift the case leaves the report altogether.
        QCOMPARE(lineas(b.db, 4, "T"), QStringList());

        // A line from day 0 already carries the discharge date of day 4 and the product's type. A
        // fixed-length treatment leaves the protocol link null.
        const LineaInforme l = GenerarReporte(b.db, LeerEstado(b.db), dia(0), QStringLiteral("M")).first();
        QCOMPARE(l.fechaAlta, dia(4));
        QCOMPARE(l.tipo, QStringLiteral("Pomo"));
        QVERIFY(l.protocoloXMastitisID.isNull());
    }

    // An interval below one shift, written by an older program or by hand, is read as one: the
    // cow keeps every line of her treatment.
    void intervaloGuardadoMenorQueUno_data()
    {
        QTest::addColumn<QVariant>("intervalo");
        QTest::newRow("0") << QVariant(0);
        // A null int QVariant, standing for an empty database column.
        QTest::newRow("vacío") << QVariant(QMetaType(QMetaType::Int));
        QTest::newRow("negativo") << QVariant(-2);
        QTest::newRow("0,4") << QVariant(0.4);
    }
    void intervaloGuardadoMenorQueUno()
    {
        QFETCH(QVariant, intervalo);
        BaseTemporal b;
        const qint64 t =
            tratamiento(b.db, QStringLiteral("Mastitar"), QStringLiteral("Pomo"), 3, 1, intervalo, 2);
        caso(b.db, AgregarVaca(b.db, QStringLiteral("105")), 0,
             AgregarProtocolo(b.db, QStringLiteral("P"), true, t));
        const QString aplicar = QStringLiteral("105|Aplicar (%1º) Mastitar cuarto DI");
        QCOMPARE(lineas(b.db, 0, "M"), QStringList{aplicar.arg(1)});
        QCOMPARE(lineas(b.db, 0, "T"), QStringList{aplicar.arg(2)});
        QCOMPARE(lineas(b.db, 1, "M"), QStringList{aplicar.arg(3)});
        QCOMPARE(lineas(b.db, 1, "T"), QStringList{QStringLiteral("105|Descarte de leche DI")});
        QCOMPARE(lineas(b.db, 2, "M"), QStringList{QStringLiteral("105|Verificar para dar el ALTA DI")});
        QCOMPARE(lineas(b.db, 2, "T"), QStringList());
    }

    // Both cases belong to the same cow. The first verifies at day 4 M, which is n = 8. The second
    // starts at day 3 M (n = 6) and, every 2 shifts, gives its 2nd application at n = 8. Both
    // lines stay, verification first and with the warning text.
    void verificarConOtroTratamientoEnCurso()
    {
        BaseTemporal b;
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("10"));
        caso(b.db, vaca, 0, ProtocoloPomo(b.db, QStringLiteral("Mastitar"), 3, 2, 4));
        caso(b.db, vaca, 3, ProtocoloPomo(b.db, QStringLiteral("Otro"), 2, 2, 4), QStringLiteral("DD"));
        QCOMPARE(lineas(b.db, 4, "M"),
                 QStringList(
                     {"10|Verificar para dar ALTA DI. AVISO: Posee tratamientos en curso, verifique antes de "
                      "dar el ALTA. DI",
                      "10|Aplicar (2º) Otro cuarto DD"}));
    }

    void unaVacaConVariasLineas()
    {
        BaseTemporal b;
        // Largo: 3 every 2 shifts with 4 of discard. Unico: 1 application then discard until 1 +
        // 6. Dos: 2 every 2 with 4 of discard.
        const qint64 largo = ProtocoloPomo(b.db, QStringLiteral("Largo"), 3, 2, 4);
        const qint64 unico = ProtocoloPomo(b.db, QStringLiteral("Unico"), 1, 1, 6);
        const qint64 dos = ProtocoloPomo(b.db, QStringLiteral("Dos"), 2, 2, 4);
        // An application replaces the cow's discard line.
        const qint64 a = AgregarVaca(b.db, QStringLiteral("A"));
        caso(b.db, a, 0, unico);
        const qint64 segundo = caso(b.db, a, 1, dos, QStringLiteral("DD"));
        EjecutarConsulta(
            b.db, QStringLiteral("UPDATE Mastitis SET MastitisObservaciones = 'nuevo' WHERE MastitisID = ?"),
            {segundo});
        // Cow A's first case is in discard at day 1 M, but the expected report holds only the new
        // application.
        QCOMPARE(lineas(b.db, 1, "M"), QStringList{QStringLiteral("A|Aplicar (1º) Dos cuarto DD")});
        // The line's observations come from the case whose application is shown, here the second
        // one.
        QCOMPARE(GenerarReporte(b.db, LeerEstado(b.db), dia(1), QStringLiteral("M")).first().obs,
                 QStringLiteral("nuevo"));
        // A further discard of a cow that has a line is dropped.
        const qint64 c = AgregarVaca(b.db, QStringLiteral("C"));
        caso(b.db, c, 0, largo);
        // On day 2 M this Unico case is in discard, while the Largo case gives the 3rd
        // application. Only the application line is expected.
        caso(b.db, c, 1, unico, QStringLiteral("TD"));
        // Another application is a second line, without culture data.
        const qint64 d = AgregarVaca(b.db, QStringLiteral("D"));
        caso(b.db, d, 0, largo);
        // At day 2 M the Largo case gives its 3rd application and this Dos case its 1st, so cow D
        // has two lines.
        const qint64 conCultivo = caso(b.db, d, 2, dos, QStringLiteral("TI"));
        EjecutarConsulta(
            b.db, QStringLiteral("UPDATE Mastitis SET MastitisResultadoCultivo = 'G +' WHERE MastitisID = ?"),
            {conCultivo});
        const QList<LineaInforme> l = GenerarReporte(b.db, LeerEstado(b.db), dia(2), QStringLiteral("M"));
        QStringList textos;
        for (const LineaInforme& x : l)
            textos << x.rp + QLatin1Char('|') + x.detalle;
        // Cow D's lines are listed with the earlier case first.
        QCOMPARE(textos, QStringList({"A|Aplicar (2º) Dos cuarto DD", "C|Aplicar (3º) Largo cuarto DI",
                                      "D|Aplicar (3º) Largo cuarto DI", "D|Aplicar (1º) Dos cuarto TI"}));
        // The second line of cow D has no culture result, although its case has one stored.
        QVERIFY(l.last().resultadoCultivo.isEmpty());
    }

    void descartePermanenteYAlta()
    {
        BaseTemporal b;
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("7"));
        const qint64 id =
            caso(b.db, vaca, 0, ProtocoloDelSistema(b.db, QStringLiteral("Descarte permanente")),
                 QStringLiteral("DI TD"));
        // "Descarte permanente" never ends by itself. The quarters "DI TD" print as "DI/TD", and
        // on day 90 the line is still there.
        QCOMPARE(lineas(b.db, 0, "M"), QStringList{QStringLiteral("7|Descarte hasta ALTA DI/TD")});
        QCOMPARE(lineas(b.db, 90, "T"), QStringList{QStringLiteral("7|Descarte hasta ALTA DI/TD")});
        const LineaInforme l = GenerarReporte(b.db, LeerEstado(b.db), dia(30), QStringLiteral("M")).first();
        // Open-ended discards expose the protocol link so a discharge can be registered, and they
        // have no discharge date until one exists.
        QCOMPARE(l.protocoloXMastitisID.toLongLong(), vinculo(b.db, id));
        QCOMPARE(l.tipo, QStringLiteral("Descarte"));
        QVERIFY(!l.fechaAlta.isValid());

        RegistrarAltaManual(b.db, vinculo(b.db, id), dia(30), QStringLiteral("T"));
        // The discharge at day 30 T leaves day 30 M in discard. From the discharge shift itself
        // onward there are no lines.
        QCOMPARE(lineas(b.db, 30, "M"), QStringList{QStringLiteral("7|Descarte hasta ALTA DI/TD")});
        QCOMPARE(lineas(b.db, 30, "T"), QStringList());
        QCOMPARE(lineas(b.db, 31, "M"), QStringList());
        // Once a discharge exists, reports for earlier shifts carry its date.
        QCOMPARE(GenerarReporte(b.db, LeerEstado(b.db), dia(29), QStringLiteral("M")).first().fechaAlta,
                 dia(30));
        // A link id with no row is refused with DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, RegistrarAltaManual(b.db, 999, dia(1), QStringLiteral("M")));
        // A second discharge replaces the first only when asked to.
        QVERIFY_THROWS_EXCEPTION(AltaYaRegistrada,
                                 RegistrarAltaManual(b.db, vinculo(b.db, id), dia(20), QStringLiteral("M")));
        QCOMPARE(lineas(b.db, 25, "M"), QStringList{QStringLiteral("7|Descarte hasta ALTA DI/TD")});
        // AltaPrevia::Reemplazar moves the discharge back to day 20 M, so day 25 now has no line.
        RegistrarAltaManual(b.db, vinculo(b.db, id), dia(20), QStringLiteral("M"), AltaPrevia::Reemplazar);
        QCOMPARE(lineas(b.db, 25, "M"), QStringList());

        // A discharge before the case's shift is refused; one stored by an older version is read as
        // over before the case began, so the withdrawal runs its course.
        const qint64 otra = AgregarVaca(b.db, QStringLiteral("8"));
        const qint64 id2 =
            caso(b.db, otra, 50, ProtocoloDelSistema(b.db, QStringLiteral("Descarte permanente")),
                 QStringLiteral("DD"), QStringLiteral("T"));
        // The case starts at day 50 T, so a discharge at day 50 M falls before it and is refused.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 RegistrarAltaManual(b.db, vinculo(b.db, id2), dia(50), QStringLiteral("M")));
        // DarAltaManual takes the case id and writes the same earlier shift without raising. The
        // report then runs a one-shift discard at day 50 T and verification at day 51 M.
        DarAltaManual(b.db, id2, dia(50), QStringLiteral("M"));
        QCOMPARE(lineas(b.db, 50, "T"), QStringList{QStringLiteral("8|Descarte de leche 1 turno DD")});
        QCOMPARE(lineas(b.db, 51, "M"), QStringList{QStringLiteral("8|Verificar para dar el ALTA DD")});
    }

    void productosCETDelSistema()
    {
        BaseTemporal b;
        int n = 0;
        // The three system CET products go to cows "1", "2" and "3" through ++n. Each gives an
        // open-ended discard whose text is prefixed with the product name, and each has a protocol
        // link.
        for (const char* p : {"CET sin tratamiento", "CET gram-negativo", "CET sin desarrollo"})
            caso(b.db, AgregarVaca(b.db, QString::number(++n)), 0,
                 ProtocoloDelSistema(b.db, QString::fromLatin1(p)));
        QCOMPARE(lineas(b.db, 3, "T"), QStringList({"1|CET sin tratamiento. Descarte hasta ALTA DI",
                                                    "2|CET gram-negativo. Descarte hasta ALTA DI",
                                                    "3|CET sin desarrollo. Descarte hasta ALTA DI"}));
        for (const LineaInforme& l : GenerarReporte(b.db, LeerEstado(b.db), dia(3), QStringLiteral("T")))
            QVERIFY(l.protocoloXMastitisID.toLongLong() > 0);
    }

    // A farm's own discard product named like a culture is a fixed withdrawal: discarded for its
    // shifts, then verified, with no manual discharge; only the system's products are open-ended.
    void descartePropioConNombreCET()
    {
        BaseTemporal b;
        const qint64 prot = AgregarProtocolo(
            b.db, QStringLiteral("cultivo casero"), false,
            tratamiento(b.db, QStringLiteral("CET casero"), QStringLiteral("Descarte"), {}, {}, {}, 4));
        const qint64 id = caso(b.db, AgregarVaca(b.db, QStringLiteral("6")), 0, prot);
        // Shifts n = 0 to 3 are discard, n = 4 (day 2 M) is verification, and n = 5 is empty.
        for (const auto& [d, turno] :
             {std::pair(0, "M"), std::pair(0, "T"), std::pair(1, "M"), std::pair(1, "T")})
            QCOMPARE(lineas(b.db, d, turno), QStringList{QStringLiteral("6|Descarte de leche 4 turnos DI")});
        QCOMPARE(lineas(b.db, 2, "M"), QStringList{QStringLiteral("6|Verificar para dar el ALTA DI")});
        QCOMPARE(lineas(b.db, 2, "T"), QStringList());
        QVERIFY(!GenerarReporte(b.db, LeerEstado(b.db), dia(1), QStringLiteral("M"))
                     .first()
                     .protocoloXMastitisID.isValid());
        // The fixed withdrawal has a null protocol link, so registering a discharge through
        // vinculo's id fails with DbError.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 RegistrarAltaManual(b.db, vinculo(b.db, id), dia(1), QStringLiteral("M")));
    }

    // No line of a case appears on a shift before the case, open-ended or not.
    void nadaAntesDelCaso_data()
    {
        QTest::addColumn<QString>("producto");
        QTest::newRow("descarte permanente") << QStringLiteral("Descarte permanente");
        QTest::newRow("CET del sistema") << QStringLiteral("CET sin tratamiento");
    }
    void nadaAntesDelCaso()
    {
        QFETCH(QString, producto);
        BaseTemporal b;
        const qint64 id =
            caso(b.db, AgregarVaca(b.db, QStringLiteral("9")), 3, ProtocoloDelSistema(b.db, producto),
                 QStringLiteral("DI"), QStringLiteral("T"));
        // The case is at day 3 T, so neither day 2 T nor day 3 M shows it.
        QCOMPARE(lineas(b.db, 2, "T"), QStringList());
        QCOMPARE(lineas(b.db, 3, "M"), QStringList());
        QCOMPARE(lineas(b.db, 3, "T").size(), 1);
        QVERIFY(lineas(b.db, 3, "T").first().endsWith(QStringLiteral("Descarte hasta ALTA DI")));
        // A discharge before the case is refused before the user is asked anything.
        const std::optional<QString> motivo =
            MotivoParaNoDarAlta(b.db, vinculo(b.db, id), dia(3), QStringLiteral("M"));
        QVERIFY(motivo);
        QVERIFY(motivo->contains(QStringLiteral("no puede ser anterior al caso")));
        QVERIFY(!MotivoParaNoDarAlta(b.db, vinculo(b.db, id), dia(3), QStringLiteral("T")));
    }

    // A discharge is recorded only on a shift the farm milks.
    void altaSoloEnTurnosDelTambo()
    {
        BaseTemporal b;
        const qint64 id = caso(b.db, AgregarVaca(b.db, QStringLiteral("7")), 0,
                               ProtocoloDelSistema(b.db, QStringLiteral("Descarte permanente")));
        // On a two-shift farm "I" is not milked. "X" and the empty string are not shifts either,
        // and all three are refused.
        for (const char* turno : {"I", "X", ""})
            QVERIFY_THROWS_EXCEPTION(
                DbError, RegistrarAltaManual(b.db, vinculo(b.db, id), dia(2), QString::fromLatin1(turno)));
        QCOMPARE(lineas(b.db, 3, "M"), QStringList{QStringLiteral("7|Descarte hasta ALTA DI")});

        Estado e = LeerEstado(b.db);
        e.prefTurnoIntermedio = true;
        GuardarEstado(b.db, e);
        // Once the intermediate shift is enabled, "I" is accepted. Day 2 M still shows the
        // discard, and day 2 T, after the discharge, shows nothing.
        RegistrarAltaManual(b.db, vinculo(b.db, id), dia(2), QStringLiteral("I"));
        QCOMPARE(lineas(b.db, 2, "M"), QStringList{QStringLiteral("7|Descarte hasta ALTA DI")});
        QCOMPARE(lineas(b.db, 2, "T"), QStringList());
    }

    void protocoloCET()
    {
        BaseTemporal b;
        const qint64 prot = AgregarProtocolo(
            b.db, QStringLiteral("cultivo"), false,
            tratamiento(b.db, QStringLiteral("Cultivo"), QStringLiteral("CET"), {}, {}, {}, 2));
        caso(b.db, AgregarVaca(b.db, QStringLiteral("5")), 0, prot, QStringLiteral("DD"),
             QStringLiteral("T"));
        QCOMPARE(lineas(b.db, 0, "M"), QStringList());
        // The case is at day 0 T. Its own shift and the next show the wait, the same shift one day
        // later asks for the result, and after that there is nothing.
        QCOMPARE(lineas(b.db, 0, "T"), QStringList{QStringLiteral("5|CET espera resultado")});
        QCOMPARE(lineas(b.db, 1, "M"), QStringList{QStringLiteral("5|CET espera resultado")});
        QCOMPARE(lineas(b.db, 1, "T"),
                 QStringList{QStringLiteral("5|CET leer resultado y cargar protocolo")});
        QCOMPARE(lineas(b.db, 2, "M"), QStringList());
        QCOMPARE(GenerarReporte(b.db, LeerEstado(b.db), dia(0), QStringLiteral("T")).first().tipo,
                 QStringLiteral("CET"));
    }

    void recordatorios()
    {
        BaseTemporal b;
        // Protocol P: 1 application, then discard until shift 0 + 2.
        const qint64 prot = ProtocoloPomo(b.db, QStringLiteral("P"), 1, 1, 2);
        const qint64 conCuarto = caso(b.db, AgregarVaca(b.db, QStringLiteral("1")), 0, prot);
        const qint64 sinCuarto = caso(b.db, AgregarVaca(b.db, QStringLiteral("2")), 0, prot, QString());
        // The reminder flags for 7 and 21 days are set on the case with quarter DI. The flag for
        // 14 days is set on the case with no quarters, whose text then has no quarter part.
        EjecutarConsulta(
            b.db,
            QStringLiteral(
                "UPDATE Mastitis SET MastitisAviso7 = 1, MastitisAviso21 = 1 WHERE MastitisID = ?"),
            {conCuarto});
        EjecutarConsulta(b.db, QStringLiteral("UPDATE Mastitis SET MastitisAviso14 = 1 WHERE MastitisID = ?"),
                         {sinCuarto});
        // A later case of cow 2 gives a treatment line, listed before every reminder.
        caso(b.db, AgregarVaca(b.db, QStringLiteral("3")), 7, prot);
        QCOMPARE(lineas(b.db, 7, "T"),
                 QStringList(
                     {"3|Descarte de leche DI", "1|AVISO:  cuarto DI a 7 días de iniciado su tratamiento"}));
        QCOMPARE(lineas(b.db, 14, "M"),
                 QStringList{QStringLiteral("2|AVISO:  a 14 días de iniciado su tratamiento")});
        QCOMPARE(lineas(b.db, 21, "M"),
                 QStringList{QStringLiteral("1|AVISO:  cuarto DI a 21 días de iniciado su tratamiento")});
        // Day 22 matches none of 7, 14 or 21, so no reminder appears.
        QCOMPARE(lineas(b.db, 22, "M"), QStringList());
    }

    void segundoInyectable()
    {
        BaseTemporal b;
        const qint64 t1 = tratamiento(b.db, QStringLiteral("X"), QStringLiteral("Pomo"), 3, 1, 2, 4);
        const qint64 t2 = tratamiento(b.db, QStringLiteral("Y"), QStringLiteral("Inyectable"), 1, 10, 2, 2);
        // Pomo X is 3 every 2 shifts. Injectable Y is a single 10cc dose. On day 0 M both are
        // joined on one line with " + ".
        caso(b.db, AgregarVaca(b.db, QStringLiteral("1")), 0, AgregarProtocolo(b.db, {}, true, t1, t2));
        QCOMPARE(lineas(b.db, 0, "M"),
                 QStringList{QStringLiteral("1|Aplicar (1º) X cuarto DI + (1º) 10cc Y inyectable")});
        QCOMPARE(lineas(b.db, 0, "T"), QStringList{QStringLiteral("1|Descarte de leche DI")});
        // At day 1 M X gives its 2nd application. Y has no dose left, so it is absent from the
        // line.
        QCOMPARE(lineas(b.db, 1, "M"), QStringList{QStringLiteral("1|Aplicar (2º) X cuarto DI")});
    }

    void inyectableConComaDecimal()
    {
        BaseTemporal b;
        const qint64 t = tratamiento(b.db, QStringLiteral("Oxi"), QStringLiteral("Inyectable"), 2, 2.5, 2, 4);
        caso(b.db, AgregarVaca(b.db, QStringLiteral("1")), 0, AgregarProtocolo(b.db, {}, true, t));
        // The dose 2.5 prints as "2,5" because of the locale set in initTestCase.
        QCOMPARE(lineas(b.db, 0, "M"), QStringList{QStringLiteral("1|Aplicar (1º) 2,5cc Oxi inyectable")});
    }

    void turnoIntermedio()
    {
        BaseTemporal b;
        Estado e = LeerEstado(b.db);
        e.prefTurnoIntermedio = true;
        GuardarEstado(b.db, e);
        caso(b.db, AgregarVaca(b.db, QStringLiteral("1")), 0,
             ProtocoloPomo(b.db, QStringLiteral("P"), 2, 1, 2), QStringLiteral("TD"), QStringLiteral("T"), 3);
        QCOMPARE(lineas(b.db, 0, "I"), QStringList());
        QCOMPARE(lineas(b.db, 0, "T"), QStringList{QStringLiteral("1|Aplicar (1º) P cuarto TD")});
        QCOMPARE(lineas(b.db, 1, "M"), QStringList{QStringLiteral("1|Aplicar (2º) P cuarto TD")});
        QCOMPARE(lineas(b.db, 1, "I"), QStringList{QStringLiteral("1|Descarte de leche TD")});
        QCOMPARE(lineas(b.db, 1, "T"), QStringList{QStringLiteral("1|Verificar para dar el ALTA TD")});
    }

    // A case recorded on a two-shift farm that later milks three: next morning's case is no work
    // for tonight's shift.
    void casoDelDiaSiguienteNoEntraEnLaLista()
    {
        BaseTemporal b;
        caso(b.db, AgregarVaca(b.db, QStringLiteral("1")), 1,
             ProtocoloPomo(b.db, QStringLiteral("P"), 2, 1, 2), QStringLiteral("DD"), QStringLiteral("M"), 2);
        Estado e = LeerEstado(b.db);
        e.prefTurnoIntermedio = true;
        GuardarEstado(b.db, e);
        // Day 0 T comes before the case's shift at day 1 M, even with the third shift now enabled.
        QCOMPARE(lineas(b.db, 0, "T"), QStringList());
        QCOMPARE(lineas(b.db, 1, "M"), QStringList{QStringLiteral("1|Aplicar (1º) P cuarto DD")});
    }

    // A case recorded on two shifts keeps its own schedule when the farm starts milking the
    // intermediate shift: one dose per own shift, the milk discarded at the intermediate milking.
    void casoConservaSusTurnos()
    {
        BaseTemporal b;
        caso(b.db, AgregarVaca(b.db, QStringLiteral("1")), 0,
             ProtocoloPomo(b.db, QStringLiteral("P"), 3, 1, 2), QStringLiteral("DI"), QStringLiteral("M"), 2);
        caso(b.db, AgregarVaca(b.db, QStringLiteral("2")), 40,
             ProtocoloPomo(b.db, QStringLiteral("Q"), 2, 1, 2), QStringLiteral("DD"), QStringLiteral("M"), 3);
        // The cows a change of the shifts concerns: treated that day, recorded with the other count.
        QCOMPARE(VacasConOtrosTurnos(b.db, dia(1), 3), QStringList{QStringLiteral("1")});
        QCOMPARE(VacasConOtrosTurnos(b.db, dia(1), 2), QStringList());
        QCOMPARE(VacasConOtrosTurnos(b.db, dia(40), 2), QStringList{QStringLiteral("2")});
        QCOMPARE(VacasConOtrosTurnos(b.db, dia(30), 3), QStringList());
        Estado e = LeerEstado(b.db);
        e.prefTurnoIntermedio = true;
        GuardarEstado(b.db, e);
        // Cow 1 keeps its M/T schedule: applications at day 0 M, day 0 T and day 1 M, then discard
        // at day 1 T and verification at day 2 M. The "I" milkings in between only get a discard
        // line, and after verification "I" is empty.
        QCOMPARE(lineas(b.db, 0, "M"), QStringList{QStringLiteral("1|Aplicar (1º) P cuarto DI")});
        QCOMPARE(lineas(b.db, 0, "I"), QStringList{QStringLiteral("1|Descarte de leche DI")});
        QCOMPARE(lineas(b.db, 0, "T"), QStringList{QStringLiteral("1|Aplicar (2º) P cuarto DI")});
        QCOMPARE(lineas(b.db, 1, "M"), QStringList{QStringLiteral("1|Aplicar (3º) P cuarto DI")});
        QCOMPARE(lineas(b.db, 1, "I"), QStringList{QStringLiteral("1|Descarte de leche DI")});
        QCOMPARE(lineas(b.db, 1, "T"), QStringList{QStringLiteral("1|Descarte de leche DI")});
        QCOMPARE(lineas(b.db, 2, "M"), QStringList{QStringLiteral("1|Verificar para dar el ALTA DI")});
        QCOMPARE(lineas(b.db, 2, "I"), QStringList());
        QCOMPARE(lineas(b.db, 2, "T"), QStringList());
    }

    void filtros()
    {
        BaseTemporal b;
        const qint64 largo = ProtocoloPomo(b.db, QStringLiteral("L"), 3, 2, 4);
        // At day 4 M: cow 1 gets its 1st application. Cow 2, from day 3 T, is on the discard shift
        // after its 1st application. Cow 3 reaches verification at n = 8. Cow 4's CET case is
        // waiting for its result.
        caso(b.db, AgregarVaca(b.db, QStringLiteral("1")), 4, largo); // application
        caso(b.db, AgregarVaca(b.db, QStringLiteral("2")), 3, largo, QStringLiteral("DI"),
             QStringLiteral("T"));                                    // discard
        caso(b.db, AgregarVaca(b.db, QStringLiteral("3")), 0, largo); // verify
        caso(b.db, AgregarVaca(b.db, QStringLiteral("4")), 4,
             AgregarProtocolo(b.db, {}, false,
                              tratamiento(b.db, QStringLiteral("C"), QStringLiteral("CET"), {}, {}, {}, 2)));
        const auto con = [&](bool aplicar, bool verificar, bool cet) {
            FiltrosInforme f;
            f.aplicar = aplicar;
            f.verificarAlta = verificar;
            f.ocultarCET = cet;
            return lineas(b.db, 4, "M", f);
        };
        // With every flag off, nothing is filtered and all four lines appear.
        QCOMPARE(con(false, false, false).size(), 4);
        QCOMPARE(con(true, false, false), QStringList{QStringLiteral("1|Aplicar (1º) L cuarto DI")});
        QCOMPARE(con(false, true, false), QStringList{QStringLiteral("3|Verificar para dar el ALTA DI")});
        QCOMPARE(con(true, true, false),
                 QStringList({"1|Aplicar (1º) L cuarto DI", "3|Verificar para dar el ALTA DI"}));
        // aplicar and verificarAlta each keep only their kind of line and combine as a union.
        // ocultarCET only removes the CET line.
        QCOMPARE(con(false, false, true), QStringList({"1|Aplicar (1º) L cuarto DI", "2|Descarte de leche DI",
                                                       "3|Verificar para dar el ALTA DI"}));
    }
};

QTEST_GUILESS_MAIN(TstInformeTratamientos)
#include "tst_informe_tratamientos.moc"
