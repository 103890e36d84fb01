// One farm, one answer: small queries of the user's `sql` command and of the program give the same
// result on the file and on the server (this test runs on each), or the server refuses them
// naming what it has no equal of.
#include "cli/ConsolaPrueba.h"
#include "data/Database.h"
#include "support/Fixture.h"

#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

class TstDosMotores : public QObject
{
    Q_OBJECT

    BaseTemporal* base_ = nullptr;

private slots:
    void initTestCase()
    {
        base_ = new BaseTemporal;
        const Database& db = base_->db;
        // Plain text (compared letter for letter), text compared as the farm's names are, reals
        // and a day; NULLs among them.
        EjecutarConsulta(
            db, QStringLiteral("CREATE TABLE Prueba (id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER, "
                               "r REAL, t TEXT, c TEXT COLLATE NOCASE, d INTEGER)"));
        const QVariantList filas[] = {
            {1, 1.0, QStringLiteral("beta"), QStringLiteral("Beta"), 2460000},
            {QVariant(), 2.5, QStringLiteral("Alfa"), QStringLiteral("alfa"), 2460001},
            {3, QVariant(), QStringLiteral("gamma"), QStringLiteral("Gamma"), 2460002},
            {0, -0.5, QStringLiteral("Delta's"), QStringLiteral("delta"), QVariant()},
        };
        for (const QVariantList& f : filas)
            EjecutarConsulta(db, QStringLiteral("INSERT INTO Prueba (n, r, t, c, d) VALUES (?, ?, ?, ?, ?)"),
                             f);
    }
    void cleanupTestCase() { delete base_; }

    void consulta_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("salida");
        // SQLite's two-argument MAX is NULL when either value is.
        QTest::newRow("MAX con NULL") << "SELECT SUM(MAX(n, 1)) AS s, SUM(MIN(n, 2)) AS i FROM Prueba"
                                      << "s\ti\n5\t3\n";
        QTest::newRow("strftime") << "SELECT strftime('%Y-%m-%d %w %j', d) AS f FROM Prueba ORDER BY id"
                                  << "f\n2023-02-24 5 055\n2023-02-25 6 056\n2023-02-26 0 057\n\n";
        // A day starts at .5; years before 1000 keep four digits.
        QTest::newRow("strftime en los bordes")
            << "SELECT strftime('%Y-%m-%d %w %j %%', 2451544.5) AS a, strftime('%Y-%m-%d %w %j %%', "
               "2451544.49) "
               "AS b, strftime('%Y %j', 2086089) AS c, strftime('%Y-%m-%d %j', 2460676) AS e"
            << "a\tb\tc\te\n2000-01-01 6 001 %\t1999-12-31 5 365 %\t0999 152\t2024-12-31 366\n";
        QTest::newRow("real unido a texto") << "SELECT r || ' cc' AS dosis FROM Prueba ORDER BY id"
                                            << "dosis\n1.0 cc\n2.5 cc\n\n-0.5 cc\n";
        QTest::newRow("CAST de reales")
            << "SELECT CAST(r AS TEXT) AS x, CAST(r AS INTEGER) AS e FROM Prueba ORDER BY id"
            << "x\te\n1.0\t1\n2.5\t2\n\t\n-0.5\t0\n";
        QTest::newRow("LIKE en texto simple")
            << "SELECT COUNT(*) AS n FROM Prueba WHERE t LIKE 'B%' OR t LIKE '%''%'"
            << "n\n2\n";
        QTest::newRow("LIKE sin escape") << "SELECT 'a\\b' LIKE 'a\\b' AS x"
                                         << "x\n1\n";
        QTest::newRow("COLLATE NOCASE") << "SELECT t FROM Prueba ORDER BY t COLLATE NOCASE"
                                        << "t\nAlfa\nbeta\nDelta's\ngamma\n";
        QTest::newRow("orden exacto") << "SELECT t FROM Prueba ORDER BY t"
                                      << "t\nAlfa\nDelta's\nbeta\ngamma\n";
        QTest::newRow("comparación como valor")
            << "SELECT id, n > 1 AS mayor, (r IS NULL) || '' AS nulo FROM Prueba ORDER BY id"
            << "id\tmayor\tnulo\n1\t0\t0\n2\t\t0\n3\t1\t1\n4\t0\t0\n";
        QTest::newRow("suma de comparaciones") << "SELECT SUM(n > 0) AS s FROM Prueba"
                                               << "s\n2\n";
        QTest::newRow("comentarios con comillas")
            << "SELECT COUNT(*) AS n -- it's a count\nFROM Prueba /* don't */ WHERE t <> 'it''s'"
            << "n\n4\n";
        QTest::newRow("grupos en orden pedido") << "SELECT c, COUNT(*) AS k FROM Prueba GROUP BY c ORDER BY c"
                                                << "c\tk\nalfa\t1\nBeta\t1\ndelta\t1\nGamma\t1\n";
        QTest::newRow("redondeo de medios")
            << "SELECT round(r) AS x, round(r, 0) AS y FROM Prueba WHERE id = 2"
            << "x\ty\n3\t3\n";
        QTest::newRow("IFNULL y date") << "SELECT ifnull(n, -1) AS n, date(d) AS dia FROM Prueba ORDER BY id"
                                       << "n\tdia\n1\t2023-02-24\n-1\t2023-02-25\n3\t2023-02-26\n0\t\n";
    }

    // The user's `sql` command.
    void consulta()
    {
        QFETCH(QString, sql);
        QFETCH(QString, salida);
        const ResultadoCli r = Cli(base_->archivo, {QStringLiteral("sql"), sql});
        QVERIFY2(r.codigo == 0, qPrintable(r.error));
        QCOMPARE(r.salida, salida);
    }

    // What only the server lacks is refused there, naming it; the file answers.
    void rechazo()
    {
        const ResultadoCli r =
            Cli(base_->archivo,
                {QStringLiteral("sql"), QStringLiteral("SELECT strftime('%H', d) AS h FROM Prueba")});
        if (PruebaEnServidor()) {
            QCOMPARE(r.codigo, 1);
            QVERIFY2(r.error.contains(
                         QStringLiteral("La consulta usa strftime('%H'), que no está disponible en el "
                                        "servidor")),
                     qPrintable(r.error));
        } else {
            QCOMPARE(r.codigo, 0);
        }
    }

    // A bound value compared with IS: NULL matches NULL.
    void esConValor_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("filas");
        QTest::newRow("NULL") << QVariant() << 1;
        QTest::newRow("número") << QVariant(3) << 1;
        QTest::newRow("ninguno") << QVariant(7) << 0;
    }
    void esConValor()
    {
        QFETCH(QVariant, valor);
        QFETCH(int, filas);
        QCOMPARE(ValorUnico(base_->db, QStringLiteral("SELECT COUNT(*) FROM Prueba WHERE n IS ?"), {valor})
                     .toInt(),
                 filas);
        // Run again: a server runs the statement it prepared the first time.
        QCOMPARE(ValorUnico(base_->db, QStringLiteral("SELECT COUNT(*) FROM Prueba WHERE n IS ?"), {valor})
                     .toInt(),
                 filas);
    }
};

QTEST_GUILESS_MAIN(TstDosMotores)
#include "tst_dos_motores.moc"
