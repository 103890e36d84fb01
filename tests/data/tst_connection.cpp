/*
 * Tests the data layer against temporary databases. It checks that values written into SQL and
 * dates read back do not depend on the locale, that quotes and semicolons survive parameters, and
 * that text compares case-insensitively. It also checks how ConectaBase refuses missing, garbage,
 * foreign, empty or folder paths, that a failed or killed creation leaves either nothing or a
 * whole farm, and that writers on separate connections serialize through transactions. Each slot
 * makes its own directory or BaseTemporal; creacionInterrumpida also needs the command line under
 * UBRENOVA_BIN_DIR.
 */
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Estado.h"
#include "data/SqlValues.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace ubrenova;
using namespace ubrenova::prueba;

class TstConnection : public QObject
{
    Q_OBJECT

private slots:
    void valoresIndependientesDeLaRegion()
    {
        // The default locale is set to one with a decimal comma and stays set for later slots in
        // this process.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        // SQL numbers keep the point under that locale, while NumeroRegional on the next lines
        // uses the comma.
        QCOMPARE(Float2SQL(0.5), QStringLiteral("0.5"));
        QCOMPARE(Float2SQL(2), QStringLiteral("2"));
        QCOMPARE(Float2SQL(0.33), QStringLiteral("0.33"));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        QCOMPARE(NumeroRegional(2.5), QStringLiteral("2,5"));
        QCOMPARE(NumeroRegional(10), QStringLiteral("10"));
        const QDate d(2026, 3, 5);
        // Dates go into SQL as their Julian day number written as text.
        QCOMPARE(Date2SQL(d), QString::number(d.toJulianDay()));
        QCOMPARE(FechaDe(Dia(d)), d);
        // A fractional part, such as a shift's fraction of the day, is dropped: the day plus 0.66
        // is still the same date, and a null QVariant gives a null date.
        QCOMPARE(FechaDe(QVariant(d.toJulianDay() + 0.66)), d);
        QVERIFY(FechaDe(QVariant()).isNull());
    }

    void textoConComillasYPuntoYComa()
    {
        BaseTemporal b;
        // Quotes, a semicolon and an SQL comment sign, passed as a parameter, must be stored
        // verbatim and leave the RPs table in place.
        const QString rp = QStringLiteral("12\"; DROP TABLE RPs; --'");
        const QString obs = QStringLiteral("dijo \"ojo\"; 'no' ; fin");
        const qint64 vaca = AgregarVaca(b.db, rp);
        CasoPrueba c{vaca, dia(0)};
        c.observaciones = obs;
        c.di = true;
        const qint64 caso = AgregarCaso(b.db, c);
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT RPRP FROM RPs WHERE RPID = ?"), {vaca}).toString(),
                 rp);
        QCOMPARE(
            ValorUnico(b.db,
                       QStringLiteral("SELECT MastitisObservaciones FROM vHistorial WHERE MastitisID = ?"),
                       {caso})
                .toString(),
            obs);
        // Text compares as the farm types it, whatever the letter case.
        AgregarVaca(b.db, QStringLiteral("A12"));
        // "a12" finds "A12": the count is 1.
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT COUNT(*) FROM RPs WHERE RPRP = ?"),
                            {QStringLiteral("a12")})
                     .toInt(),
                 1);
        // The vHistorial view compares case-insensitively as well.
        QCOMPARE(
            ValorUnico(b.db, QStringLiteral("SELECT COUNT(*) FROM vHistorial WHERE RPRP = ?"), {rp.toLower()})
                .toInt(),
            1);

        Estado e = LeerEstado(b.db);
        // Farm settings with quotes and a semicolon must be read back as written.
        e.tambo = QStringLiteral("La \"Esperanza\"; S.A.");
        GuardarEstado(b.db, e);
        QCOMPARE(LeerEstado(b.db).tambo, e.tambo);
    }

    void fallasDeConexion()
    {
        QTemporaryDir dir;
        {
            Database db;
            QString detalle;
            // SiFalta::Fallar on a missing path fails, leaves the connection closed and creates no
            // file.
            QVERIFY(!ConectaBase(db, dir.filePath(QStringLiteral("falta.db")), SiFalta::Fallar, &detalle));
            QVERIFY(!db.abierta());
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("falta.db"))));
        }
        {
            const QString basura = dir.filePath(QStringLiteral("basura.db"));
            QFile f(basura);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' make a file that is not a database; even SiFalta::Crear refuses
            // it, gives a reason and leaves its size unchanged.
            f.write(QByteArray(4096, 'x'));
            f.close();
            Database db;
            QString detalle;
            QVERIFY(!ConectaBase(db, basura, SiFalta::Crear, &detalle));
            QVERIFY(!detalle.isEmpty());
            QVERIFY(!db.abierta());
            QCOMPARE(QFileInfo(basura).size(), 4096);
        }
        {
            // A database that is not the farm's (no settings row) is refused too.
            const QString ajena = dir.filePath(QStringLiteral("ajena.db"));
            {
                Database db;
                // The inner block closes this connection before ConectaBase opens the same file.
                db.crear(ajena);
                EjecutarConsulta(db, QStringLiteral("CREATE TABLE Cosa (x)"));
            }
            Database db;
            QVERIFY(!ConectaBase(db, ajena, SiFalta::Fallar));
            QVERIFY(!db.abierta());
        }
    }

    // A file that holds nothing (empty, or a database without tables: a creation killed early)
    // counts as missing: it is made into a farm where creating is allowed, and left untouched where not.
    void archivoSinTablasCuentaComoFaltante_data()
    {
        QTest::addColumn<bool>("sinBytes");
        QTest::newRow("cero bytes") << true;
        QTest::newRow("base sin tablas") << false;
    }

    void archivoSinTablasCuentaComoFaltante()
    {
        QFETCH(bool, sinBytes);
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("ubrenova.db"));
        if (sinBytes) {
            QFile f(archivo);
            // Opening for writing creates a zero-byte file, which is closed when f goes out of
            // scope.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            Database db;
            db.crear(archivo);
        }
        // The size is kept so that the refusal can be shown to leave the file unchanged.
        const qint64 tamanio = QFileInfo(archivo).size();
        {
            Database db;
            QString detalle;
            QVERIFY(!ConectaBase(db, archivo, SiFalta::Fallar, &detalle));
            QVERIFY2(detalle.contains(QStringLiteral("vacío")), qPrintable(detalle));
            QCOMPARE(QFileInfo(archivo).size(), tamanio);
        }
        Database db;
        // With SiFalta::Crear the same empty file becomes a farm under the default name "Mi
        // tambo", and no file matching "*.nuevo-*" is left beside it.
        QVERIFY(ConectaBase(db, archivo, SiFalta::Crear));
        QCOMPARE(LeerEstado(db).tambo, QStringLiteral("Mi tambo"));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.nuevo-*")}, QDir::Files), QStringList());
    }

    void carpetaEnLugarDelArchivo()
    {
        QTemporaryDir dir;
        Database db;
        QString detalle;
        // A folder is refused even when creating is allowed.
        QVERIFY(!ConectaBase(db, dir.path(), SiFalta::Crear, &detalle));
        QVERIFY2(detalle.contains(QStringLiteral("es una carpeta")), qPrintable(detalle));
    }

    // A creation that fails half way leaves nothing at the target nor beside it.
    void creacionFallidaNoDejaNada()
    {
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("ubrenova.db"));
        // The setup callback throws DbError because the table does not exist; CrearBaseNueva must
        // let it through and leave the folder with no files.
        QVERIFY_THROWS_EXCEPTION(DbError, CrearBaseNueva(archivo, [](Database& db) {
                                     EjecutarConsulta(db, QStringLiteral("INSERT INTO NoExiste VALUES (1)"));
                                 }));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // The command line killed at any moment of a creation: afterwards the file is either absent or
    // a whole farm, and a new creation works.
    void creacionInterrumpida()
    {
        const QString cli =
            QDir(qEnvironmentVariable("UBRENOVA_BIN_DIR")).filePath(QStringLiteral("ubrenova-cli"));
        QVERIFY(QFileInfo::exists(cli));
        const QList<QStringList> ordenes = {{QStringLiteral("init")},
                                            {QStringLiteral("demo"), QStringLiteral("--vacas"),
                                             QStringLiteral("200"), QStringLiteral("--anios"),
                                             QStringLiteral("2")}};
        // The kill delays run from 0 to 150 ms, for both init and a 200-cow, two-year demo, so the
        // kill lands at different points of a creation.
        for (int espera : {0, 5, 10, 20, 30, 45, 60, 90, 150})
            for (const QStringList& orden : ordenes) {
                QTemporaryDir dir;
                const QString archivo = dir.filePath(QStringLiteral("ubrenova.db"));
                QProcess p;
                p.start(cli, QStringList{QStringLiteral("--db"), archivo} + orden);
                QVERIFY(p.waitForStarted());
                QThread::msleep(espera);
                // QProcess::kill gives the child no chance to clean up.
                p.kill();
                p.waitForFinished();
                // A file that exists must open under SiFalta::Fallar and count as a whole farm; it
                // needs no new init.
                if (QFileInfo::exists(archivo)) {
                    Database db;
                    QString detalle;
                    QVERIFY2(ConectaBase(db, archivo, SiFalta::Fallar, &detalle), qPrintable(detalle));
                    // A demo farm is there with its cows or not at all.
                    if (orden.first() == QStringLiteral("demo"))
                        QVERIFY(ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM RPs")).toInt() > 0);
                    continue;
                }
                // With no file left behind, a new init must finish with exit code 0.
                QProcess otra;
                otra.start(cli, {QStringLiteral("--db"), archivo, QStringLiteral("init")});
                QVERIFY(otra.waitForFinished());
                QCOMPARE(otra.exitCode(), 0);
            }
    }

    // Writers on separate connections that read before they write all get their turn.
    void escritoresConcurrentes()
    {
        BaseTemporal b;
        // Four threads, 40 rounds each, every thread on its own connection.
        constexpr int hilos = 4, vueltas = 40;
        std::atomic<int> fallas{0};
        QString primerError;
        std::mutex m;
        std::vector<std::thread> trabajo;
        for (int h = 0; h < hilos; ++h)
            trabajo.emplace_back([&] {
                Database db;
                try {
                    db.abrir(b.archivo);
                } catch (const DbError&) {
                    ++fallas;
                    return;
                }
                for (int i = 0; i < vueltas; ++i) {
                    try {
                        // Each transaction reads the count and inserts it as the new RP, so two
                        // writers that read the same count would store the same RP.
                        Transaccion tx(db);
                        const int n = ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM RPs")).toInt();
                        EjecutarConsulta(db, QStringLiteral("INSERT INTO RPs (RPRP) VALUES (?)"),
                                         {QString::number(n)});
                        tx.confirmar();
                    } catch (const DbError& e) {
                        ++fallas;
                        // The lock guards only primerError; fallas is atomic.
                        const std::lock_guard<std::mutex> l(m);
                        if (primerError.isEmpty()) primerError = e.mensaje();
                    }
                }
            });
        for (std::thread& t : trabajo)
            t.join();
        QVERIFY2(fallas == 0, qPrintable(primerError));
        // Each writer saw the others' rows: every count was taken once.
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT COUNT(DISTINCT RPRP) FROM RPs")).toInt(),
                 hilos * vueltas);
    }
};

QTEST_GUILESS_MAIN(TstConnection)
#include "tst_connection.moc"
