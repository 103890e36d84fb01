#include "cli/ConsolaPrueba.h"
#include "control/ControlesPrueba.h"
#include "control/FigurasControl.h"
#include "control/TendenciaControl.h"
#include "control/VacasAMirar.h"
#include "data/Database.h"
#include "data/SqlValues.h"
#include "support/Fixture.h"

#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

class TstFigurasControl : public QObject
{
    Q_OBJECT

private slots:
    void cifrasDelDia_data()
    {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QStringList>("esperado"); // name=value, in the reports' order
        QTest::addColumn<bool>("ponderado");
        QTest::addColumn<int>("sinLitros");
        // Second day. Mean of the 12 counts (J has no litres): 3269 / 12 = 272.4. Linear scores:
        // A 4.585, B 5, C 3.585, D 4.322, E 3.263, F 2, G 4, H 4, I 3.993, J 6.322, K 3, M 4.585:
        // mean 4.05.
        QTest::newRow("segundo control") << kSegundo
                                         << QStringList{"Vacas controladas=12",
                                                        "Vacas sobre el umbral=7",
                                                        "% sobre el umbral=58.3",
                                                        "Nuevas infecciones=3",
                                                        "% nuevas infecciones=60.0",
                                                        "Crónicas=3",
                                                        "% crónicas=30.0",
                                                        "Curadas=2",
                                                        "Sin control anterior=2",
                                                        "RCS ponderado=272",
                                                        "Puntaje lineal promedio=4.05"}
                                         << false << 1;
        // First day: nobody has a test before it. Weighted: 43680 / 205 litres = 213.1. Linear
        // scores A 3, B 4.322, C 5.322, F 2, G 4, H 3.993, I 4.585, J 2.678, K 3.585, L 6.322: 3.98.
        QTest::newRow("primer control") << kPrimero
                                        << QStringList{"Vacas controladas=10",
                                                       "Vacas sobre el umbral=5",
                                                       "% sobre el umbral=50.0",
                                                       "Nuevas infecciones=0",
                                                       "% nuevas infecciones=",
                                                       "Crónicas=0",
                                                       "% crónicas=",
                                                       "Curadas=0",
                                                       "Sin control anterior=10",
                                                       "RCS ponderado=213",
                                                       "Puntaje lineal promedio=3.98"}
                                        << true << 0;
    }
    void cifrasDelDia()
    {
        QFETCH(QDate, dia);
        QFETCH(QStringList, esperado);
        QFETCH(bool, ponderado);
        QFETCH(int, sinLitros);
        BaseTemporal b;
        armar(b.db);
        const FigurasControl f = FigurasDelDia(b.db, dia, LeerAjustesControl(b.db).umbral);
        QStringList obtenido;
        for (const LineaFigura& l : LineasFiguras(f))
            obtenido << l.nombre + QLatin1Char('=') +
                            (l.valor ? QString::number(*l.valor, 'f', l.decimales) : QString());
        QCOMPARE(obtenido, esperado);
        QCOMPARE(f.ponderado, ponderado);
        QCOMPARE(f.sinLitros, sinLitros);
        QCOMPARE(NotaPonderacion(f).isEmpty(), ponderado);

        // The command line prints the same figures, one per line, with a decimal point.
        const ResultadoCli r = Cli(b.archivo, {"control", "informe", "--fecha", dia.toString(Qt::ISODate)});
        QCOMPARE(r.codigo, 0);
        QStringList cli;
        for (const QString& linea : r.lineas())
            cli << linea.section(QLatin1Char('\t'), 0, 0) + QLatin1Char('=') +
                       linea.section(QLatin1Char('\t'), 1);
        QCOMPARE(cli.mid(2, esperado.size()), esperado);
        QCOMPARE(cli.value(0), QStringLiteral("Fecha=") + dia.toString(Qt::ISODate));
        QCOMPARE(cli.value(1), QStringLiteral("Umbral=200"));
        QVERIFY(cli.contains(QStringLiteral("Ponderado por litros=") + (ponderado ? "1" : "0")));
    }

    // The exact weighted and unweighted means, before rounding for the report.
    void mediasExactas()
    {
        BaseTemporal b;
        armar(b.db);
        QCOMPARE(*FigurasDelDia(b.db, kPrimero, 200).rcsPonderado, 43680.0 / 205);
        QCOMPARE(*FigurasDelDia(b.db, kSegundo, 200).rcsPonderado, 3269.0 / 12);
    }

    // The threshold comes from the farm's settings unless the command line gives one.
    void umbral()
    {
        BaseTemporal b;
        armar(b.db);
        EjecutarConsulta(b.db, QStringLiteral("UPDATE Estado SET EstadoUmbralRCS = 300"));
        QCOMPARE(LeerAjustesControl(b.db).umbral, 300);
        // At 300: above now A, B, J, M; above before C, I, M.
        const FigurasControl f = FigurasDelDia(b.db, kSegundo, 300);
        QCOMPARE(f.sobreUmbral, 4);
        QCOMPARE(f.cronicas, 1); // M 400 -> 300
        QCOMPARE(f.nuevas, 3);   // A, B, J
        QCOMPARE(f.curadas, 2);  // C, I
        const ResultadoCli r = Cli(b.archivo, {"control", "informe", "--fecha", "2024-06-01"});
        QVERIFY(r.salida.contains(QStringLiteral("Umbral\t300\n")));
        QVERIFY(r.salida.contains(QStringLiteral("Vacas sobre el umbral\t4\n")));
        const ResultadoCli r2 =
            Cli(b.archivo, {"control", "informe", "--fecha", "2024-06-01", "--umbral", "200"});
        QVERIFY(r2.salida.contains(QStringLiteral("Vacas sobre el umbral\t7\n")));
    }

    void errores_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin controles") << QStringList{"control", "informe", "--fecha", "2024-07-01"}
                                       << "No hay resultados de control lechero del 2024-07-01";
        QTest::newRow("vacas sin controles") << QStringList{"control", "vacas", "--fecha", "2024-05-03"}
                                             << "No hay resultados de control lechero del 2024-05-03";
        QTest::newRow("fecha mala") << QStringList{"control", "informe", "--fecha", "1/6/2024"} << "1/6/2024";
        QTest::newRow("umbral 0") << QStringList{"control", "vacas", "--fecha", "2024-06-01", "--umbral", "0"}
                                  << "umbral";
        QTest::newRow("subcomando") << QStringList{"control", "informes"} << "¿Quiso decir informe?";
    }
    void errores()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, mensaje);
        BaseTemporal b;
        armar(b.db);
        const ResultadoCli r = Cli(b.archivo, args);
        QCOMPARE(r.codigo, 1);
        QVERIFY2(r.error.contains(mensaje), qPrintable(r.error));
        QVERIFY(r.salida.isEmpty());
    }

    // Twelve monthly test days, each against its own previous one, with the month's clinical cases.
    void tendencia()
    {
        BaseTemporal b;
        const qint64 x = AgregarVaca(b.db, QStringLiteral("X"));
        const qint64 y = AgregarVaca(b.db, QStringLiteral("Y"));
        // Fifteen monthly tests: Y goes above on every second one.
        for (int k = 0; k < 15; ++k) {
            const QDate d = QDate(2023, 1, 10).addMonths(k);
            control(b.db, x, d, 100, 20);
            control(b.db, y, d, k % 2 ? 400 : 100, 20);
        }
        // Quarter cases in March 2024 (two) and in January 2023 (out of the twelve days); a case
        // without a quarter is not a clinical mastitis.
        CasoPrueba c1(x, QDate(2024, 3, 1));
        c1.marcarCuartos(QStringLiteral("DI"));
        AgregarCaso(b.db, c1);
        CasoPrueba c2(y, QDate(2024, 3, 31), QStringLiteral("T"));
        c2.marcarCuartos(QStringLiteral("TD"));
        AgregarCaso(b.db, c2);
        AgregarCaso(b.db, CasoPrueba(y, QDate(2024, 3, 15)));
        CasoPrueba c3(y, QDate(2023, 1, 5));
        c3.marcarCuartos(QStringLiteral("DD"));
        AgregarCaso(b.db, c3);

        const TendenciaControl t = CalcularTendencia(b.db, QDate(2024, 2, 28), LeerAjustesControl(b.db));
        // Up to 28 Feb 2024: the tests of Mar 2023 .. Feb 2024 are the last twelve.
        QCOMPARE(t.filas.size(), 12);
        QCOMPARE(t.filas.first().figuras.fecha, QDate(2023, 3, 10));
        QCOMPARE(t.filas.last().figuras.fecha, QDate(2024, 2, 10));
        QCOMPARE(t.ajustes.metaNuevasInfecciones, 5.0);
        QCOMPARE(t.ajustes.metaCronicas, 10.0);
        for (const FilaTendencia& f : t.filas) {
            const bool alta = (f.figuras.fecha.month() - 1 + (f.figuras.fecha.year() - 2023) * 12) % 2;
            QCOMPARE(f.figuras.controladas, 2);
            QCOMPARE(f.figuras.sinAnterior, 0);
            QCOMPARE(f.figuras.nuevas, alta ? 1 : 0);
            QCOMPARE(*f.figuras.porcentajeNuevas(), alta ? 50.0 : 0.0);
            QCOMPARE(f.figuras.curadas, alta ? 0 : 1);
            QCOMPARE(f.casosClinicos, 0);
        }
        const TendenciaControl t2 = CalcularTendencia(b.db, QDate(2024, 3, 10), LeerAjustesControl(b.db));
        QCOMPARE(t2.filas.last().figuras.fecha, QDate(2024, 3, 10));
        QCOMPARE(t2.filas.last().casosClinicos, 2);
        QCOMPARE(t2.filas.first().figuras.fecha, QDate(2023, 4, 10));
    }

    // The cows to look at: chronic cows and new infections only, culling candidates first, each
    // with its last three counts, its clinical cases of the year and its lost quarters.
    void vacasAMirar()
    {
        BaseTemporal b;
        const QHash<QString, qint64> v = armar(b.db);
        const qint64 pomo = ProtocoloPomo(b.db, QStringLiteral("Pomo"), 3, 2, 4);
        const qint64 strep =
            Insertar(b.db, QStringLiteral("INSERT INTO Bacterias (BacteriaNombre) VALUES (?)"),
                     {QStringLiteral("Strep. uberis")});
        // H (a new infection at the threshold) had two clinical cases this year: a culling
        // candidate. B (chronic) had one, and one too old to count. M lost a quarter.
        for (const QDate& d : {QDate(2023, 9, 1), QDate(2024, 5, 20)}) {
            CasoPrueba c(v.value(QStringLiteral("H")), d);
            c.marcarCuartos(QStringLiteral("TI"));
            c.protocolo = pomo;
            const qint64 id = AgregarCaso(b.db, c);
            EjecutarConsulta(
                b.db, QStringLiteral("UPDATE Mastitis SET MastitisBacteriaID = ? WHERE MastitisID = ?"),
                {strep, id});
        }
        CasoPrueba cb(v.value(QStringLiteral("B")), QDate(2024, 2, 1));
        cb.marcarCuartos(QStringLiteral("DI DD"));
        AgregarCaso(b.db, cb);
        CasoPrueba viejo(v.value(QStringLiteral("B")), QDate(2023, 6, 1));
        viejo.marcarCuartos(QStringLiteral("DI"));
        AgregarCaso(b.db, viejo);
        EjecutarConsulta(b.db, QStringLiteral("UPDATE RPs SET RPPerdidoTD = 1 WHERE RPID = ?"),
                         {v.value(QStringLiteral("M"))});

        const QList<VacaAMirar> vacas = VacasAMirar(b.db, kSegundo, 200);
        QStringList orden;
        for (const VacaAMirar& x : vacas)
            orden << x.rp;
        // H: candidate. B: one case. Then chronic before new infections, higher count first.
        QCOMPARE(orden, (QStringList{"H", "B", "M", "G", "J", "A"}));
        const VacaAMirar& h = vacas.at(0);
        QVERIFY(h.candidataDescarte);
        QCOMPARE(h.estado, EstadoVaca::NuevaInfeccion);
        QCOMPARE(h.casos.size(), 2);
        QCOMPARE(h.casos.at(0).fecha, QDate(2023, 9, 1));
        QCOMPARE(h.casos.at(0).cuartos, QStringLiteral("TI"));
        QCOMPARE(h.casos.at(0).protocolo, QStringLiteral("Pomo"));
        QCOMPARE(h.casos.at(0).bacteria, QStringLiteral("Strep. uberis"));
        QCOMPARE(h.ultimas.size(), 2);
        QCOMPARE(h.ultimas.at(0).rcs, 200);
        QCOMPARE(h.ultimas.at(1).rcs, 199);
        const VacaAMirar& bb = vacas.at(1);
        QVERIFY(!bb.candidataDescarte);
        QCOMPARE(bb.casos.size(), 1);
        QCOMPARE(bb.casos.at(0).cuartos, QStringLiteral("DI DD"));
        const VacaAMirar& m = vacas.at(2);
        QCOMPARE(m.cuartosPerdidos, QStringLiteral("TD"));
        QCOMPARE(m.ultimas.size(), 2);
        QCOMPARE(m.ultimas.at(1).fecha, kLimite);

        // The command line lists the same cows in the same order.
        const ResultadoCli r = Cli(b.archivo, {"control", "vacas", "--fecha", "2024-06-01"});
        QCOMPARE(r.codigo, 0);
        const QStringList filas = r.lineas();
        QCOMPARE(filas.size(), 7);
        QCOMPARE(filas.at(1),
                 QStringLiteral("H\tNueva infección\t1\t200\t2024-05-02 199\t2\t"
                                "2023-09-01 TI Pomo Strep. uberis; 2024-05-20 TI Pomo Strep. uberis\t"));
        QVERIFY(filas.at(3).startsWith(QStringLiteral("M\tCrónica\t0\t300\t2024-04-02 400\t0\t\tTD")));
    }

    // A test day without an earlier one, and the linear score at its reference points.
    void reglas()
    {
        QCOMPARE(PuntajeLineal(100), 3.0);
        QCOMPARE(PuntajeLineal(200), 4.0);
        QCOMPARE(PuntajeLineal(50), 2.0);
        QCOMPARE(PuntajeLineal(0), PuntajeLineal(1));
        QCOMPARE(UnDecimal(100.0 * 1 / 3), 33.3);
        QCOMPARE(UnDecimal(100.0 * 2 / 3), 66.7);
        AcumuladorFiguras a(kSegundo, 200);
        QVERIFY(!a.figuras().rcsPonderado);
        QVERIFY(!a.figuras().porcentajeSobreUmbral());
    }
};

QTEST_GUILESS_MAIN(TstFigurasControl)
#include "tst_figuras_control.moc"
