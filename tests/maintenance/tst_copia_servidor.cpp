// Backups of a farm on a server, and restores into one: the same archive moves a farm between a
// file and a server.
#include "cli/ConsolaPrueba.h"
#include "data/DataModule.h"
#include "maintenance/CopiaSeguridad.h"
#include "support/Fixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

class TstCopiaServidor : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString demo_;
    QMap<QString, QString> cifrasDemo_;

private slots:
    void initTestCase()
    {
        UBRENOVA_SIN_SERVIDOR_SALTAR();
        demo_ = dir_.filePath(QStringLiteral("demo.db"));
        QCOMPARE(Cli(demo_, {"demo", "--vacas", "300", "--anios", "2", "--hasta", kFinDemo}).codigo, 0);
        cifrasDemo_ = Cifras(demo_);
    }

    // A file's backup restored into a server, that server's backup restored into a new file: the
    // figures stay those of the first file all along.
    void archivoServidorArchivo()
    {
        const QString copiaArchivo = dir_.filePath(QStringLiteral("archivo.ubrenova"));
        QCOMPARE(Cli(demo_, {"backup", "--salida", copiaArchivo}).codigo, 0);

        BaseVaciaEnServidor servidor;
        const ResultadoCli alServidor = Cli(servidor.direccion, {"restore", "--archivo", copiaArchivo});
        QCOMPARE(alServidor.error, QString());
        QCOMPARE(alServidor.salida, QStringLiteral("Copia de seguridad recuperada.\n"));
        QCOMPARE(Diferencias(cifrasDemo_, Cifras(servidor.direccion)), QStringList());

        const QString copiaServidor = dir_.filePath(QStringLiteral("servidor.ubrenova"));
        const ResultadoCli guardada = Cli(servidor.direccion, {"backup", "--salida", copiaServidor});
        QCOMPARE(guardada.error, QString());
        QCOMPARE(guardada.codigo, 0);

        const QString archivo = dir_.filePath(QStringLiteral("recuperada.db"));
        QCOMPARE(Cli(archivo, {"init"}).codigo, 0);
        const ResultadoCli alArchivo = Cli(archivo, {"restore", "--archivo", copiaServidor});
        QCOMPARE(alArchivo.error, QString());
        QCOMPARE(alArchivo.codigo, 0);
        QVERIFY(QFile::exists(archivo + QStringLiteral(".bak")));
        QCOMPARE(Diferencias(cifrasDemo_, Cifras(archivo)), QStringList());
    }

    // The program restores while it has the farm open, as the desktop does: its own connection
    // reads the restored farm afterwards, and another farm that was there is gone.
    void recuperarConLaBaseAbierta()
    {
        const QString copia = dir_.filePath(QStringLiteral("abierta.ubrenova"));
        QCOMPARE(Cli(demo_, {"backup", "--salida", copia}).codigo, 0);
        BaseVaciaEnServidor servidor;
        QCOMPARE(Cli(servidor.direccion, {"init"}).codigo, 0);
        Database db;
        QString detalle;
        QVERIFY2(ConectaBase(db, servidor.direccion, SiFalta::Fallar, &detalle), qPrintable(detalle));
        AgregarVaca(db, QStringLiteral("sólo-en-el-servidor"));

        const std::optional<QString> error = RestaurarCopiaSeguridad(db, servidor.direccion, copia);
        QCOMPARE(error.value_or(QString()), QString());
        QVERIFY(db.abierta());
        QCOMPARE(ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM RPs WHERE RPRP = ?"),
                            {QStringLiteral("sólo-en-el-servidor")})
                     .toInt(),
                 0);
        QCOMPARE(ValorUnico(db, QStringLiteral("SELECT EstadoTambo FROM Estado")).toString(),
                 QStringLiteral("Tambo de demostración"));
        db.cerrar();
        QCOMPARE(Diferencias(cifrasDemo_, Cifras(servidor.direccion)), QStringList());
    }

    // An archive that is no backup leaves the server's farm exactly as it was.
    void copiaInvalidaNoTocaElServidor()
    {
        BaseVaciaEnServidor servidor;
        QCOMPARE(
            Cli(servidor.direccion, {"demo", "--vacas", "40", "--anios", "1", "--hasta", kFinDemo}).codigo,
            0);
        const QMap<QString, QString> antes = Cifras(servidor.direccion);
        const ResultadoCli r = Cli(servidor.direccion, {"restore", "--archivo", demo_});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.error, kCopiaNoRestaurable + QLatin1Char('\n'));
        QCOMPARE(Diferencias(antes, Cifras(servidor.direccion)), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstCopiaServidor)
#include "tst_copia_servidor.moc"
