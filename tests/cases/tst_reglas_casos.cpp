/*
 * Tests the case-entry rules without windows: shift letters and their stored fraction of the day,
 * correcting a case, validating a cull, checking a new cow's number, and changing many cows at
 * once. Each test builds its own database with BaseTemporal, seeds cows, products and protocols
 * through the fixture helpers, calls the rule directly, and checks the stored rows with plain SQL.
 * The two multiple-change tests share rechazoYDI as the change to apply; the last one also
 * installs a trigger, written for the server or the local engine, to make one update fail.
 */
#include "cases/Casos.h"
#include "cases/Rodeo.h"
#include "data/Dominio.h"
#include "data/Estado.h"
#include "support/Fixture.h"

#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// Returns the single value of a query as an int; used here for COUNT(*) queries.
int contar(const Database& db, const QString& sql)
{
    return ValorUnico(db, sql).toInt();
}

// Takes the highest RPID with the given RP, so when a culled and a new cow share a number the
// newer one wins; the tests compare against 0 for a number with no cow.
qint64 idDe(const Database& db, const QString& rp)
{
    return ValorUnico(db, QStringLiteral("SELECT RPID FROM RPs WHERE RPRP = ? ORDER BY RPID DESC"), {rp})
        .toLongLong();
}

// The change applied by both multiple-change tests: rejection plus the first quarter lost, the two
// flags checked afterwards.
CambioMultiple rechazoYDI()
{
    CambioMultiple c;
    c.rechazo = true;
    c.perdido[0] = true;
    return c;
}

} // namespace

// The rules of case entry, its correction and the herd, without their windows.
class TstReglasCasos : public QObject
{
    Q_OBJECT

private slots:
    void turnoOTarde_data()
    {
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<QString>("turno");
        // With no shift chosen, the afternoon letter is used.
        QTest::newRow("ninguno") << QString() << QStringLiteral("T");
        QTest::newRow("mañana") << QStringLiteral("M") << QStringLiteral("M");
        QTest::newRow("intermedio") << QStringLiteral("I") << QStringLiteral("I");
        QTest::newRow("tarde") << QStringLiteral("T") << QStringLiteral("T");
    }
    void turnoOTarde()
    {
        QFETCH(QString, elegido);
        QFETCH(QString, turno);
        QCOMPARE(TurnoOTarde(elegido), turno);
    }

    // A corrected case's shift is stored as a fraction of the day under the farm's settings, not
    // under what some window happens to show.
    void correccionSegunTurnosDelTambo_data()
    {
        QTest::addColumn<bool>("intermedio");
        QTest::addColumn<QString>("turno");
        QTest::addColumn<double>("hora");
        // The afternoon is 0.5 of the day on a two-shift farm but 0.66 on a three-shift farm,
        // where the intermediate shift takes 0.33.
        QTest::newRow("tarde de dos turnos") << false << QStringLiteral("T") << 0.5;
        QTest::newRow("tarde de tres turnos") << true << QStringLiteral("T") << 0.66;
        QTest::newRow("intermedio") << true << QStringLiteral("I") << 0.33;
        QTest::newRow("mañana") << false << QStringLiteral("M") << 0.0;
    }
    void correccionSegunTurnosDelTambo()
    {
        QFETCH(bool, intermedio);
        QFETCH(QString, turno);
        QFETCH(double, hora);
        BaseTemporal b;
        const qint64 prot = ProtocoloPomo(b.db, QStringLiteral("P"), 1, 1, 2);
        CasoPrueba caso(AgregarVaca(b.db, QStringLiteral("1")), dia(0));
        caso.protocolo = prot;
        const qint64 id = AgregarCaso(b.db, caso);
        Estado estado = LeerEstado(b.db);
        // Only the in-memory Estado passed to CorregirCaso carries the setting; nothing in the
        // database changes, so the stored fraction follows this argument.
        estado.prefTurnoIntermedio = intermedio;
        Correccion c;
        c.mastitisId = id;
        c.fecha = dia(1);
        c.turno = turno;
        c.rpid = caso.vaca;
        c.protocolo = prot;
        CorregirCaso(b.db, estado, c);
        QCOMPARE(ValorUnico(b.db,
                            QStringLiteral("SELECT MastitisTurnoHora FROM Mastitis WHERE MastitisID = ?"),
                            {id})
                     .toDouble(),
                 hora);
        // Reading the case back turns the stored fraction into the same shift letter that was
        // chosen.
        QCOMPARE(LeerCaso(b.db, id)->turno, turno);
    }

    void correccionSinProtocolo()
    {
        Correccion c;
        // A default Correccion has no protocol and is refused with this message.
        QCOMPARE(ValidarCorreccion(c), std::optional<QString>(QStringLiteral(
                                           "Debe seleccionar un protocolo para poder modificar el caso.")));
        c.protocolo = 4;
        // Any protocol ID passes; ValidarCorreccion is given no database, so the ID is not looked
        // up.
        QCOMPARE(ValidarCorreccion(c), std::nullopt);
    }

    // A correction offers the case's own cow and protocol even when culled or hidden since, once.
    void correccionOfreceLoDelCaso()
    {
        BaseTemporal b;
        const qint64 p = AgregarProducto(b.db, QStringLiteral("Oculto"), kTipoPomo);
        const qint64 oculto = AgregarProtocolo(b.db, QStringLiteral("Oculto"), true,
                                               AgregarTratamiento(b.db, p, 1, 1, 1, 2), std::nullopt, false);
        const qint64 visible = ProtocoloPomo(b.db, QStringLiteral("Visible"), 1, 1, 2);
        Vaca baja;
        baja.rp = QStringLiteral("B1");
        // Culled on day 3, after the day 1 case below, so the case belongs to a cow no longer in
        // the herd.
        baja.bajaFecha = dia(3);
        baja.bajaCondicion = QStringLiteral("Venta");
        const qint64 culled = AgregarVacaRodeo(b.db, baja, dia(0));
        const qint64 enRodeo = AgregarVaca(b.db, QStringLiteral("A1"));

        CasoPrueba deBaja(culled, dia(1));
        deBaja.protocolo = oculto;
        const FilaCasoDia caso = *LeerCaso(b.db, AgregarCaso(b.db, deBaja));
        const auto ids = [](const auto& lista) {
            QList<qint64> r;
            for (const auto& x : lista)
                r << x.id;
            return r;
        };
        QVERIFY(!ids(ProtocolosVisibles(b.db)).contains(oculto));
        QList<qint64> protocolos = ids(ProtocolosParaCorreccion(b.db, caso));
        // The hidden protocol of the case is offered exactly once, next to the visible ones.
        QCOMPARE(protocolos.count(oculto), 1);
        QCOMPARE(protocolos.count(visible), 1);
        // Herd cows come first and the case's culled cow is appended after them.
        QCOMPARE(ids(VacasParaCorreccion(b.db, caso)), QList<qint64>({enRodeo, culled}));

        CasoPrueba listado(enRodeo, dia(1));
        listado.protocolo = visible;
        const FilaCasoDia otro = *LeerCaso(b.db, AgregarCaso(b.db, listado));
        // For a case whose protocol and cow are already listed, nothing is added and nothing is
        // repeated.
        QCOMPARE(ids(ProtocolosParaCorreccion(b.db, otro)), ids(ProtocolosVisibles(b.db)));
        QCOMPARE(ids(VacasParaCorreccion(b.db, otro)), QList<qint64>({enRodeo}));
    }

    void bajaSinMotivo_data()
    {
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("en el rodeo") << QDate() << QString() << QString();
        // A cull date without a reason is refused; no date, or a date with a reason, passes.
        QTest::newRow("de baja sin motivo")
            << dia(2) << QString() << QStringLiteral("Debe ingresar un motivo para la baja.");
        QTest::newRow("de baja con motivo") << dia(2) << QStringLiteral("Venta") << QString();
    }
    void bajaSinMotivo()
    {
        QFETCH(QDate, fecha);
        QFETCH(QString, condicion);
        QFETCH(QString, mensaje);
        Vaca v;
        v.rp = QStringLiteral("1");
        v.bajaFecha = fecha;
        v.bajaCondicion = condicion;
        QCOMPARE(ValidarBaja(v).value_or(QString()), mensaje);
    }

    void motivoParaNoAgregarVaca_data()
    {
        QTest::addColumn<QString>("rp");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("vacío") << QString() << QStringLiteral("Falta el RP.");
        // A number of blanks alone counts as missing.
        QTest::newRow("espacios") << QStringLiteral("   ") << QStringLiteral("Falta el RP.");
        // A culled cow's number may name a new cow, as case entry allows; a cow in the herd's may not.
        QTest::newRow("de una vaca de baja") << QStringLiteral("a12") << QString();
        // The comparison ignores case, and the message repeats the number as typed.
        QTest::newRow("de una vaca del rodeo, en minúsculas")
            << QStringLiteral("c3") << QStringLiteral("El RP c3 ya existe.");
        QTest::newRow("nuevo") << QStringLiteral("B7") << QString();
    }
    void motivoParaNoAgregarVaca()
    {
        QFETCH(QString, rp);
        QFETCH(QString, motivo);
        BaseTemporal b;
        Vaca baja;
        baja.rp = QStringLiteral("A12");
        baja.bajaFecha = dia(0);
        baja.bajaCondicion = QStringLiteral("Venta");
        // A12 is culled on the day it is added, so only C3 is in the herd.
        AgregarVacaRodeo(b.db, baja, dia(0));
        AgregarVaca(b.db, QStringLiteral("C3"));
        QCOMPARE(MotivoParaNoAgregarVaca(b.db, rp).value_or(QString()), motivo);
    }

    // Blank lines are skipped; a number names the cow in the herd with it, even when a culled cow
    // with it is shown, else the cow shown, else any;
    // a new number is asked about once its cow is accepted, again while it is refused.
    void modificacionMultipleNombraLasVacas()
    {
        BaseTemporal b;
        Vaca baja;
        baja.rp = QStringLiteral("X");
        baja.bajaFecha = dia(0);
        baja.bajaCondicion = QStringLiteral("Venta");
        const qint64 xBaja = AgregarVacaRodeo(b.db, baja, dia(0));
        const qint64 xRodeo = AgregarVaca(b.db, QStringLiteral("x"));
        const qint64 uno = AgregarVaca(b.db, QStringLiteral("1"));
        Vaca cronica;
        cronica.rp = QStringLiteral("2");
        cronica.cronica = true;
        const qint64 dos = AgregarVacaRodeo(b.db, cronica, dia(0));

        // Records every number the callback is asked about; numbers other than 4 are accepted.
        QStringList preguntas;
        const auto darAlta = [&](const QString& rp) {
            preguntas << rp;
            return rp != QStringLiteral("4");
        };
        // Trace: " 1 " is trimmed to cow uno; the two blank lines are skipped; "3" is asked about
        // and created; "4" is asked about, refused and skipped; "x" names the herd cow even though
        // culled X is shown; "3 " now exists and is not asked about; "4" is asked about again; "2"
        // names the chronic cow.
        const QList<VacaModificada> r = ModificacionMultiple(
            b.db,
            {QStringLiteral(" 1 "), QString(), QStringLiteral("  "), QStringLiteral("3"), QStringLiteral("4"),
             QStringLiteral("x"), QStringLiteral("3 "), QStringLiteral("4"), QStringLiteral("2")},
            {{xBaja, QStringLiteral("X")}}, rechazoYDI(), dia(5), darAlta);
        QCOMPARE(preguntas, QStringList({"3", "4", "4"}));
        const qint64 tres = idDe(b.db, QStringLiteral("3"));
        QVERIFY(tres > 0);
        // A refused number leaves no cow behind.
        QCOMPARE(idDe(b.db, QStringLiteral("4")), 0);
        QList<QPair<qint64, bool>> escritas;
        for (const VacaModificada& m : r)
            escritas << qMakePair(m.id, m.nueva);
        // One entry per written line in input order, with the new flag true only on the line that
        // created cow 3.
        QCOMPARE(escritas, (QList<QPair<qint64, bool>>{
                               {uno, false}, {tres, true}, {xRodeo, false}, {tres, false}, {dos, false}}));
        for (qint64 id : {uno, tres, xRodeo, dos}) {
            const Vaca v = *LeerVaca(b.db, id);
            QVERIFY(v.rechazo);
            QVERIFY(v.perdido[0]);
            QCOMPARE(v.cronica, id == dos); // flags are only ever added
        }
        // The culled cow X was shown but never written.
        QVERIFY(!LeerVaca(b.db, xBaja)->rechazo);
        // A line logs only the quarters its cow newly loses: the second line of 3 logs nothing.
        QCOMPARE(HistorialCuartosPerdidos(b.db, tres).size(), 1);
        // The one logged entry for cow 3 is the one made when it was created.
        QCOMPARE(HistorialCuartosPerdidos(b.db, tres).last().cuartos[0], QStringLiteral("Alta"));
        // Cow 1 logs its newly lost quarter once.
        QCOMPARE(HistorialCuartosPerdidos(b.db, uno).size(), 1);
    }

    // A failure on one cow leaves every cow of the list as it was, the new ones not added.
    void modificacionMultipleTodoONada()
    {
        BaseTemporal b;
        for (const char* rp : {"1", "2", "3"})
            AgregarVaca(b.db, QString::fromLatin1(rp));
        // The trigger that rejects any update of cow 2 is written as a function plus a trigger for
        // the server and as a temporary trigger for the local engine.
        if (PruebaEnServidor()) {
            EjecutarConsulta(b.db, kSqlNativo +
                                       QStringLiteral("CREATE FUNCTION falla() RETURNS trigger LANGUAGE "
                                                      "plpgsql AS $$ BEGIN IF NEW.\"RPRP\" = '2' THEN "
                                                      "RAISE EXCEPTION 'falla'; END IF; RETURN NEW; END $$"));
            EjecutarConsulta(b.db,
                             kSqlNativo + QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON \"RPs\" FOR "
                                                         "EACH ROW EXECUTE FUNCTION falla()"));
        } else {
            EjecutarConsulta(
                b.db, QStringLiteral("CREATE TEMP TRIGGER falla BEFORE UPDATE ON RPs WHEN NEW.RPRP = '2' "
                                     "BEGIN SELECT RAISE(ABORT, 'falla'); END"));
        }
        const QString vacas = QStringLiteral("SELECT COUNT(*) FROM RPs");
        const QString marcadas = QStringLiteral("SELECT COUNT(*) FROM RPs WHERE RPRechazo OR RPPerdidoDI");
        const QString registro = QStringLiteral("SELECT COUNT(*) FROM CuartosPerdidos");
        // The log count before the call, since the seeded cows may already have entries.
        const int antes = contar(b.db, registro);
        // N is new and accepted, 1 is updated, then the update of 2 fails and the error must reach
        // the caller.
        QVERIFY_THROWS_EXCEPTION(DbError, ModificacionMultiple(b.db,
                                                               {QStringLiteral("N"), QStringLiteral("1"),
                                                                QStringLiteral("2"), QStringLiteral("3")},
                                                               {}, rechazoYDI(), dia(5),
                                                               [](const QString&) { return true; }));
        // Still three cows, so the insert of N was undone.
        QCOMPARE(contar(b.db, vacas), 3);
        // No cow is flagged, so the change already written to cow 1 was undone as well.
        QCOMPARE(contar(b.db, marcadas), 0);
        QCOMPARE(contar(b.db, registro), antes);
        QCOMPARE(idDe(b.db, QStringLiteral("N")), 0);
    }
};

QTEST_GUILESS_MAIN(TstReglasCasos)
#include "tst_reglas_casos.moc"
