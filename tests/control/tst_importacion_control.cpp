// Importing a test day into the farm: what the preview promises is what is written, in one
// transaction, on either engine.
#include "cases/Rodeo.h"
#include "cli/ConsolaPrueba.h"
#include "control/ImportacionControl.h"
#include "control/UltimoControl.h"
#include "data/SqlValues.h"
#include "support/Fixture.h"

#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// A fixed "today" keeps the date checks off the real clock: the 10/03/2026 rows of kMarzo are in
// the past, while 10/03/2029 in archivoRechazadoNoEscribe is refused as a future date.
const QDate kHoy(2026, 3, 20);

// No column mapping and no fallback date are set, so every row must carry its own date and the
// file's own headers must be recognised.
ArchivoControl leer(const QByteArray& contenido)
{
    OpcionesLectura o;
    o.hoy = kHoy;
    return LeerArchivoControl(contenido, o);
}

// Every stored result as "RP|day|count|litres|fat", by RP and day.
QStringList controles(const Database& db)
{
    // Ordering by RP and then day makes the list comparable as a whole. QString::number drops
    // trailing zeros, so a stored 20.0 prints as "20" and 30.5 as "30.5"; a NULL litres or fat
    // value prints as "-".
    QSqlQuery q =
        AbrirConsulta(db, QStringLiteral("SELECT RPRP, ControlFecha, ControlRCS, ControlLitros, ControlGrasa "
                                         "FROM Controles JOIN RPs ON RPID = ControlRPID "
                                         "ORDER BY RPRP, ControlFecha"));
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(q.value(0).toString(), FechaDe(q.value(1)).toString(Qt::ISODate), q.value(2).toString(),
                      q.value(3).isNull() ? QStringLiteral("-") : QString::number(q.value(3).toDouble()),
                      q.value(4).isNull() ? QStringLiteral("-") : QString::number(q.value(4).toDouble()));
    return r;
}

// Writes straight into Controles, bypassing the import. The default fat is a null QVariant typed
// as double, so the column gets NULL rather than 0.
void guardar(const Database& db, qint64 vaca, const QDate& fecha, int rcs, const QVariant& litros,
             const QVariant& grasa = QVariant(QMetaType(QMetaType::Double)))
{
    EjecutarConsulta(
        db,
        QStringLiteral("INSERT INTO Controles (ControlRPID, ControlFecha, ControlRCS, ControlLitros, "
                       "ControlGrasa) VALUES (?, ?, ?, ?, ?)"),
        {vaca, Dia(fecha), rcs, litros, grasa});
}

// Counting RPs rows shows whether an import created cows: tambo leaves 5, and creating 999 makes
// 6.
int vacas(const Database& db)
{
    return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM RPs")).toInt();
}

// Against tambo each row has its own outcome. 101 is new (Agregar). 102 matches the stored 200 and
// 20 (SinCambios). 103's stored 450 becomes 900 (Reemplazar). 999 has no cow (VacaNueva). a12
// matches A12 (Agregar). The second 101 is a repeat and -1 is negative, so both are refused.
const QByteArray kMarzo("Caravana;Fecha control;RCS;Litros\n"
                        "101;10/03/2026;150;30,5\n"
                        "102;10/03/2026;200;20\n"
                        "103;10/03/2026;900;18\n"
                        "999;10/03/2026;300;25\n"
                        "a12;10/03/2026;80;22\n"
                        "101;10/03/2026;160;30\n"
                        "104;10/03/2026;-1;20\n");

} // namespace

class TstImportacionControl : public QObject
{
    Q_OBJECT

    // Cows 101 to 104 and A12; 102 has this very result of the day, 103 another count that day.
    void tambo(const Database& db)
    {
        // Only 102 and 103 get results, so 101, 104 and A12 start with none.
        AgregarVaca(db, QStringLiteral("101"));
        const qint64 v102 = AgregarVaca(db, QStringLiteral("102"));
        const qint64 v103 = AgregarVaca(db, QStringLiteral("103"));
        AgregarVaca(db, QStringLiteral("104"));
        AgregarVaca(db, QStringLiteral("A12"));
        // 102 gets exactly what kMarzo brings, and 103 gets a different count for the same day.
        // 103's February result is a second day the import must leave untouched.
        guardar(db, v102, QDate(2026, 3, 10), 200, 20.0);
        guardar(db, v103, QDate(2026, 3, 10), 450, 18.0);
        guardar(db, v103, QDate(2026, 2, 8), 380, 19.0);
    }

private slots:
    void vistaPrevia()
    {
        BaseTemporal b;
        tambo(b.db);
        const QStringList antes = controles(b.db);
        const VistaPreviaControl v = PrepararImportacion(b.db, leer(kMarzo));
        QCOMPARE(v.cuenta(AccionControl::Agregar), 2); // 101 and a12 (A12 by its RP in other letters)
        QCOMPARE(v.cuenta(AccionControl::SinCambios), 1);
        QCOMPARE(v.cuenta(AccionControl::Reemplazar), 1);
        QCOMPARE(v.cuenta(AccionControl::VacaNueva), 1);
        QCOMPARE(v.cuenta(AccionControl::Rechazada), 2); // 101 a second time, 104 negative
        QCOMPARE(v.vacasNoEncontradas, QStringList{"999"});
        QCOMPARE(v.filas.at(2).rcsAnterior, std::optional<int>(450));
        QVERIFY(v.filas.at(5).fila.motivo.contains(QStringLiteral("fila 2")));
        QCOMPARE(controles(b.db), antes);
    }

    void vacasNoEncontradas_data()
    {
        // Each data row runs the same import with cows not found either skipped or created.
        QTest::addColumn<bool>("crear");
        QTest::newRow("omitidas") << false;
        QTest::newRow("creadas") << true;
    }

    // Without creating, 999 is omitted and only 101 and a12 are added (2). With creating, 999
    // becomes a sixth cow and its result is a third addition. Either way 103 keeps its February
    // row and its 10/03 count becomes 900 with 18 litres. 101 keeps the first row's 150 and 30,5.
    void vacasNoEncontradas()
    {
        QFETCH(bool, crear);
        BaseTemporal b;
        tambo(b.db);
        const ResultadoImportacion r = ImportarControles(b.db, leer(kMarzo), crear);
        QCOMPARE(r.agregadas, crear ? 3 : 2);
        QCOMPARE(r.reemplazadas, 1);
        QCOMPARE(r.sinCambios, 1);
        QCOMPARE(r.rechazadas, 2);
        QCOMPARE(r.omitidas, crear ? 0 : 1);
        QCOMPARE(r.vacasCreadas, crear ? 1 : 0);
        QCOMPARE(vacas(b.db), crear ? 6 : 5);
        QStringList esperado = {"101|2026-03-10|150|30.5|-", "102|2026-03-10|200|20|-",
                                "103|2026-02-08|380|19|-", "103|2026-03-10|900|18|-",
                                "A12|2026-03-10|80|22|-"};
        // "999" sorts after the two 103 rows and before "A12", so it goes at index 4.
        if (crear) esperado.insert(4, QStringLiteral("999|2026-03-10|300|25|-"));
        QCOMPARE(controles(b.db), esperado);
    }

    // The same file a second time: every row is as it is.
    void reimportarNoCambiaNada()
    {
        // After the first import 999 exists, so all five accepted rows of kMarzo now match what is
        // stored (sinCambios 5). The two refused rows stay refused and add nothing.
        BaseTemporal b;
        tambo(b.db);
        ImportarControles(b.db, leer(kMarzo), true);
        const QStringList primera = controles(b.db);
        const int cuantas = vacas(b.db);
        const VistaPreviaControl v = PrepararImportacion(b.db, leer(kMarzo));
        QCOMPARE(v.cuenta(AccionControl::Agregar) + v.cuenta(AccionControl::Reemplazar) +
                     v.cuenta(AccionControl::VacaNueva),
                 0);
        const ResultadoImportacion r = ImportarControles(b.db, leer(kMarzo), true);
        QCOMPARE(r.agregadas + r.reemplazadas + r.vacasCreadas, 0);
        QCOMPARE(r.sinCambios, 5);
        QCOMPARE(controles(b.db), primera);
        QCOMPARE(vacas(b.db), cuantas);
    }

    // A file without litres replaces the count and keeps the litres and fat recorded before.
    void reemplazoConservaLoQueElArchivoNoTrae()
    {
        // The file has no litres or fat column, so the replacement changes only the count: 100
        // becomes 350, while 21.5 and 3.9 stay. The second import shows that the comparison looks
        // only at columns the file brings.
        BaseTemporal b;
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("7"));
        guardar(b.db, vaca, QDate(2026, 3, 1), 100, 21.5, 3.9);
        const ResultadoImportacion r =
            ImportarControles(b.db, leer("RP;Fecha;RCS\n7;01/03/2026;350\n"), false);
        QCOMPARE(r.reemplazadas, 1);
        QCOMPARE(controles(b.db), QStringList{"7|2026-03-01|350|21.5|3.9"});
        // And the same counts again change nothing, whatever litres are stored.
        QCOMPARE(ImportarControles(b.db, leer("RP;Fecha;RCS\n7;01/03/2026;350\n"), false).sinCambios, 1);
    }

    void archivoRechazadoNoEscribe_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        // "Celulas" is not a header read as RCS without a mapping, so the required column is
        // missing.
        QTest::newRow("sin columna de RCS") << QByteArray("RP;Fecha;Celulas\n101;10/03/2026;100\n");
        // "x" is not a number and 10/03/2029 is after kHoy, so no row is left to import.
        QTest::newRow("todas las filas rechazadas")
            << QByteArray("RP;Fecha;RCS\n101;10/03/2026;x\n102;10/03/2029;100\n");
    }

    // Both kinds of rejection throw ArchivoRechazado before any write. The five cows and their
    // results stay as they were, even with cow creation on.
    void archivoRechazadoNoEscribe()
    {
        QFETCH(QByteArray, contenido);
        BaseTemporal b;
        tambo(b.db);
        const QStringList antes = controles(b.db);
        QVERIFY_THROWS_EXCEPTION(ArchivoRechazado, ImportarControles(b.db, leer(contenido), true));
        QCOMPARE(controles(b.db), antes);
        QCOMPARE(vacas(b.db), 5);
    }

    // A test day of more cows than one statement carries: every row written, then every row
    // replaced, each where it belongs.
    void muchasFilas()
    {
        // The first pass stores count i with i % 40 litres for RP i. The second pass adds 5 to
        // every count, so all 613 rows are replaced and none are added.
        BaseTemporal b;
        const auto archivo = [](int suma) {
            QByteArray r("RP;Fecha;RCS;Litros\n");
            for (int i = 1; i <= 613; ++i)
                r += QByteArray::number(i) + ";10/03/2026;" + QByteArray::number(i + suma) + ";" +
                     QByteArray::number(i % 40) + "\n";
            return r;
        };
        QCOMPARE(ImportarControles(b.db, leer(archivo(0)), true).agregadas, 613);
        const ResultadoImportacion r = ImportarControles(b.db, leer(archivo(5)), true);
        QCOMPARE(r.reemplazadas, 613);
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT COUNT(*) FROM Controles")).toInt(), 613);
        // Each count must equal its cow's RP plus 5, so a count written to the wrong cow fails the
        // match. For example, RP 37 must hold 42.
        QCOMPARE(
            ValorUnico(b.db, QStringLiteral("SELECT COUNT(*) FROM Controles JOIN RPs ON RPID = ControlRPID "
                                            "WHERE ControlRCS = CAST(RPRP AS INTEGER) + 5"))
                .toInt(),
            613);
        // The litres are the same in both passes, so a third import finds nothing to change.
        QCOMPARE(ImportarControles(b.db, leer(archivo(5)), true).sinCambios, 613);
    }

    // A write that fails half way leaves neither results nor new cows behind.
    void unaSolaTransaccion()
    {
        // The index is created before tambo, whose counts 200, 450 and 380 are all distinct, so
        // those inserts pass. The trigger makes SQLite refuse the first 300; the index makes the
        // server refuse the second. Either way 101's 150 has already been inserted, and on the
        // server 999 has also been created.
        BaseTemporal b;
        if (PruebaEnServidor())
            EjecutarConsulta(
                b.db, QStringLiteral("CREATE UNIQUE INDEX ControlFallaPrueba ON Controles (ControlRCS)"));
        else
            EjecutarConsulta(
                b.db, QStringLiteral("CREATE TRIGGER ControlFallaPrueba BEFORE INSERT ON Controles "
                                     "WHEN NEW.ControlRCS = 300 BEGIN SELECT RAISE(ABORT, 'falla'); END"));
        tambo(b.db);
        const QStringList antes = controles(b.db);
        // On the server the second 300 breaks the index made for this test.
        const QByteArray contenido(
            "RP;Fecha;RCS\n101;10/03/2026;150\n999;10/03/2026;300\n104;10/03/2026;300\n");
        // The failure arrives as DbError, not ArchivoRechazado. Unchanged results and five cows
        // show the earlier inserts were undone too.
        QVERIFY_THROWS_EXCEPTION(DbError, ImportarControles(b.db, leer(contenido), true));
        QCOMPARE(controles(b.db), antes);
        QCOMPARE(vacas(b.db), 5);
    }

    // Deleting a cow in the herd takes its test days with it; other cows keep theirs.
    void borrarVacaBorraSusControles()
    {
        // 103's two results go with it, and 102's single result remains.
        BaseTemporal b;
        tambo(b.db);
        const qint64 v103 =
            ValorUnico(b.db, QStringLiteral("SELECT RPID FROM RPs WHERE RPRP = '103'")).toLongLong();
        BorrarVaca(b.db, v103, 0);
        QCOMPARE(controles(b.db), QStringList{"102|2026-03-10|200|20|-"});
    }

    void ultimoControlDeCadaVaca()
    {
        // Only cows with at least one result appear, so the size is 2, not 5. For 103 the latest
        // day is 10/03 with 450, not February's 380. The call that takes a cow id returns that cow
        // alone.
        BaseTemporal b;
        tambo(b.db);
        const qint64 v103 =
            ValorUnico(b.db, QStringLiteral("SELECT RPID FROM RPs WHERE RPRP = '103'")).toLongLong();
        const QHash<qint64, UltimoControl> todos = UltimosControles(b.db);
        QCOMPARE(todos.size(), 2);
        QCOMPARE(todos.value(v103).fecha, QDate(2026, 3, 10));
        QCOMPARE(todos.value(v103).rcs, std::optional<int>(450));
        const QHash<qint64, UltimoControl> una = UltimosControles(b.db, v103);
        QCOMPARE(una.keys(), QList<qint64>{v103});
    }

    // From the command line: the preview writes nothing; a mapping given once is used again.
    void lineaDeOrdenes()
    {
        // The header names no date and none of its titles is recognised, so the mapping and
        // --fecha must supply what is missing. "1.500.000" uses dots for thousands and is read as
        // cells/mL: 1500000 / 1000 gives 1500, and 90000 gives 90.
        BaseTemporal b;
        tambo(b.db);
        const QString archivo = b.carpeta.filePath(QStringLiteral("control.txt"));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Animal\tCelulas\tProduccion\n101\t1.500.000\t30\n555\t90000\t20\n");
        f.close();
        const QStringList antes = controles(b.db);

        // Without --columnas the command exits with code 1, and the message lists the three
        // required fields it could not find.
        const ResultadoCli sinMapeo = Cli(b.archivo, {"control", "importar", "--archivo", archivo});
        QCOMPARE(sinMapeo.codigo, 1);
        QVERIFY2(sinMapeo.error.contains(QStringLiteral("rp, fecha, rcs")), qPrintable(sinMapeo.error));

        // rp is matched by header name, rcs by a name in other letter case, and litros by column
        // number 3 (Produccion).
        const QStringList mapeo = {"--columnas", "rp=Animal,rcs=celulas,litros=3"};
        const ResultadoCli previa = Cli(b.archivo, QStringList{"control", "importar", "--archivo", archivo,
                                                               "--fecha", "2026-03-12", "--vista-previa"} +
                                                       mapeo);
        QCOMPARE(previa.error, QString());
        QVERIFY(previa.lineas().contains(QStringLiteral("RCS\ten células/mL: se divide por 1000")));
        QVERIFY(previa.lineas().contains(QStringLiteral("Agregar\t1")));
        QVERIFY(previa.lineas().contains(QStringLiteral("2\t101\t2026-03-12\t1500\t30\tAgregar\t")));
        QVERIFY(previa.lineas().contains(QStringLiteral("3\t555\t2026-03-12\t90\t20\tVaca no encontrada\t")));
        QCOMPARE(controles(b.db), antes);

        const ResultadoCli escrita =
            Cli(b.archivo,
                QStringList{"control", "importar", "--archivo", archivo, "--fecha", "2026-03-12"} + mapeo);
        QCOMPARE(escrita.codigo, 0);
        QVERIFY(escrita.lineas().contains(QStringLiteral("Omitidas (vaca no encontrada)\t1")));
        // The mapping is stored exactly as it was given, in the database of the farm.
        QCOMPARE(ColumnasRecordadas(b.db), QStringLiteral("rp=Animal,rcs=celulas,litros=3"));

        // The next file of the same organisation needs no mapping.
        const ResultadoCli otra = Cli(b.archivo, {"control", "importar", "--archivo", archivo, "--fecha",
                                                  "2026-03-12", "--crear-vacas"});
        QCOMPARE(otra.error, QString());
        QVERIFY(otra.lineas().contains(QStringLiteral("Sin cambios\t1")));
        QVERIFY(otra.lineas().contains(QStringLiteral("Vacas creadas\t1")));
        QVERIFY(controles(b.db).contains(QStringLiteral("555|2026-03-12|90|20|-")));
    }
};

QTEST_GUILESS_MAIN(TstImportacionControl)
#include "tst_importacion_control.moc"
