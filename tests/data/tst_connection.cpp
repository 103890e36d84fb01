#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Estado.h"
#include "data/SqlValues.h"
#include "support/Fixture.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

class TstConnection : public QObject
{
    Q_OBJECT

private slots:
    void valoresIndependientesDeLaRegion()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        QCOMPARE(Float2SQL(0.5), QStringLiteral("0.5"));
        QCOMPARE(Float2SQL(2), QStringLiteral("2"));
        QCOMPARE(Float2SQL(0.33), QStringLiteral("0.33"));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        QCOMPARE(NumeroRegional(2.5), QStringLiteral("2,5"));
        QCOMPARE(NumeroRegional(10), QStringLiteral("10"));
        const QDate d(2026, 3, 5);
        QCOMPARE(Date2SQL(d), QString::number(d.toJulianDay()));
        QCOMPARE(FechaDe(Dia(d)), d);
        QCOMPARE(FechaDe(QVariant(d.toJulianDay() + 0.66)), d);
        QVERIFY(FechaDe(QVariant()).isNull());
    }

    void textoConComillasYPuntoYComa()
    {
        BaseTemporal b;
        const QString rp = QStringLiteral("12\"; DROP TABLE RPs; --'");
        const QString obs = QStringLiteral("dijo \"ojo\"; 'no' ; fin");
        const qint64 vaca = AgregarVaca(b.db, rp);
        CasoPrueba c{vaca, dia(0)};
        c.observaciones = obs;
        c.di = true;
        const qint64 caso = AgregarCaso(b.db, c);
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT RPRP FROM RPs WHERE RPID = ?"), {vaca}).toString(), rp);
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT MastitisObservaciones FROM vHistorial WHERE MastitisID = ?"),
                            {caso})
                     .toString(),
                 obs);
        // Text compares as the farm types it, whatever the letter case.
        AgregarVaca(b.db, QStringLiteral("A12"));
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT COUNT(*) FROM RPs WHERE RPRP = ?"), {QStringLiteral("a12")}).toInt(),
                 1);
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT COUNT(*) FROM vHistorial WHERE RPRP = ?"), {rp.toLower()}).toInt(),
                 1);

        Estado e = LeerEstado(b.db);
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
            QVERIFY(!ConectaBase(db, dir.filePath(QStringLiteral("falta.db")), SiFalta::Fallar, &detalle));
            QVERIFY(!db.abierta());
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("falta.db"))));
        }
        {
            const QString basura = dir.filePath(QStringLiteral("basura.db"));
            QFile f(basura);
            QVERIFY(f.open(QIODevice::WriteOnly));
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
                db.crear(ajena);
                EjecutarConsulta(db, QStringLiteral("CREATE TABLE Cosa (x)"));
            }
            Database db;
            QVERIFY(!ConectaBase(db, ajena, SiFalta::Fallar));
            QVERIFY(!db.abierta());
        }
    }
};

QTEST_GUILESS_MAIN(TstConnection)
#include "tst_connection.moc"
