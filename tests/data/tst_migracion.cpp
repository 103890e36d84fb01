// Moving a farm from its file to a server and back with `ubrenova-cli migrar`.
#include "cli/ConsolaPrueba.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "maintenance/Migracion.h"
#include "maintenance/SqliteDirecto.h"
#include "support/Fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

QStringList demo(const QString& vacas, const QString& anios)
{
    return {"demo", "--vacas", vacas, "--anios", anios, "--hasta", kFinDemo};
}

// Every value of every table of a farm file, with its type (quote() writes 20 and 20.0 apart), and
// where each table's numbering stands: two files with the same lines hold the same farm.
QStringList contenidoExacto(const QString& archivo)
{
    SqliteDirecto c;
    if (c.abrir(archivo, SqliteDirecto::Modo::Existente) != 0) return {QStringLiteral("no se abre")};
    QStringList r;
    for (const QStringList& t : c.filas("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> "
                                        "'sqlite_sequence' ORDER BY name")) {
        QStringList columnas;
        for (const QStringList& col : c.filas(QStringLiteral("SELECT name FROM pragma_table_info('%1')")
                                                  .arg(t.first())
                                                  .toUtf8()
                                                  .constData()))
            columnas << QStringLiteral("quote(\"%1\")").arg(col.first());
        r << QStringLiteral("tabla ") + t.first();
        const QByteArray sql = QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid")
                                   .arg(columnas.join(QStringLiteral(" || '|' || ")), t.first())
                                   .toUtf8();
        for (const QStringList& fila : c.filas(sql.constData()))
            r << fila.first();
    }
    for (const QStringList& s : c.filas("SELECT name || ' ' || seq FROM sqlite_sequence ORDER BY name"))
        r << QStringLiteral("numeración ") + s.first();
    return r;
}

qint64 mayorClave(const QString& archivo)
{
    Database db;
    db.abrir(archivo, true);
    return ValorUnico(db, QStringLiteral("SELECT MAX(MastitisID) FROM Mastitis")).toLongLong();
}

} // namespace

class TstMigracion : public QObject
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
        QCOMPARE(Cli(demo_, demo("300", "2")).codigo, 0);
        cifrasDemo_ = Cifras(demo_);
    }

    // The farm copied to a server shows the same figures there, and copied back into a new file it
    // is the same farm, value by value.
    void archivoAServidorYDeVuelta()
    {
        BaseVaciaEnServidor servidor;
        const ResultadoCli ida = Cli(demo_, {"migrar", "--a", servidor.direccion});
        QCOMPARE(ida.error, QString());
        QCOMPARE(ida.codigo, 0);
        QCOMPARE(Diferencias(cifrasDemo_, Cifras(servidor.direccion)), QStringList());

        const QString vuelta = dir_.filePath(QStringLiteral("vuelta.db"));
        const ResultadoCli r = Cli(servidor.direccion, {"migrar", "--a", vuelta});
        QCOMPARE(r.error, QString());
        QCOMPARE(r.codigo, 0);
        QCOMPARE(Diferencias(cifrasDemo_, Cifras(vuelta)), QStringList());
        QCOMPARE(contenidoExacto(vuelta), contenidoExacto(demo_));
    }

    // A case deleted before the move keeps its number out of use: the next case recorded on the
    // server gets a number no case of the farm ever had.
    void losNumerosSiguenDondeIban()
    {
        const QString origen = dir_.filePath(QStringLiteral("borrado.db"));
        QVERIFY(QFile::copy(demo_, origen));
        const qint64 ultima = mayorClave(origen);
        {
            Database db;
            db.abrir(origen);
            EjecutarConsulta(db,
                             QStringLiteral("DELETE FROM ProtocolosXMastitis WHERE "
                                            "ProtocoloXMastitisMastitisID = ?"),
                             {ultima});
            EjecutarConsulta(db, QStringLiteral("DELETE FROM Mastitis WHERE MastitisID = ?"), {ultima});
        }
        BaseVaciaEnServidor servidor;
        QCOMPARE(Cli(origen, {"migrar", "--a", servidor.direccion}).codigo, 0);
        Database db;
        QString detalle;
        QVERIFY2(ConectaBase(db, servidor.direccion, SiFalta::Fallar, &detalle), qPrintable(detalle));
        const qint64 vaca = AgregarVaca(db, QStringLiteral("R-nueva"));
        QCOMPARE(AgregarCaso(db, CasoPrueba(vaca, dia(0))), ultima + 1);
    }

    void destinoConTambo_data()
    {
        QTest::addColumn<bool>("enServidor");
        QTest::newRow("archivo") << false;
        QTest::newRow("servidor") << true;
    }

    // A destination that holds a farm keeps it unless the user asks to replace it.
    void destinoConTambo()
    {
        QFETCH(bool, enServidor);
        std::optional<BaseVaciaEnServidor> servidor;
        QTemporaryDir carpeta;
        QString destino = carpeta.filePath(QStringLiteral("otro.db"));
        if (enServidor) destino = servidor.emplace().direccion;
        QCOMPARE(
            Cli(destino, {"demo", "--vacas", "40", "--anios", "1", "--semilla", "7", "--hasta", kFinDemo})
                .codigo,
            0);
        const QMap<QString, QString> antes = Cifras(destino);
        QVERIFY(!Diferencias(antes, cifrasDemo_).isEmpty());

        const ResultadoCli rechazo = Cli(demo_, {"migrar", "--a", destino});
        QCOMPARE(rechazo.codigo, 1);
        QCOMPARE(rechazo.error,
                 QStringLiteral("La base de datos %1 ya contiene un tambo. Para reemplazarlo use "
                                "--reemplazar.\n")
                     .arg(DescribirDestino(destino)));
        QCOMPARE(Diferencias(antes, Cifras(destino)), QStringList());

        const ResultadoCli reemplazo = Cli(demo_, {"migrar", "--a", destino, "--reemplazar"});
        QCOMPARE(reemplazo.error, QString());
        QCOMPARE(reemplazo.codigo, 0);
        QCOMPARE(Diferencias(cifrasDemo_, Cifras(destino)), QStringList());
    }

    // A copy the server refuses halfway (a file may keep a text in a number column, the server's
    // typed column does not) leaves the destination as it was: a farm untouched, an empty database
    // empty, ready for another try.
    void copiaFallidaNoDejaNadaAMedias()
    {
        const QString malo = dir_.filePath(QStringLiteral("texto-en-numero.db"));
        QVERIFY(QFile::copy(demo_, malo));
        {
            Database db;
            db.abrir(malo);
            EjecutarConsulta(
                db, QStringLiteral("UPDATE RPs SET RPLitros = 'mucho' WHERE RPID = (SELECT MAX(RPID) "
                                   "FROM RPs)"));
        }
        BaseVaciaEnServidor conTambo, vacia;
        QCOMPARE(Cli(conTambo.direccion, {"init"}).codigo, 0);
        const QMap<QString, QString> antes = Cifras(conTambo.direccion);

        const ResultadoCli reemplazo = Cli(malo, {"migrar", "--a", conTambo.direccion, "--reemplazar"});
        QCOMPARE(reemplazo.codigo, 1);
        QVERIFY2(reemplazo.error.startsWith(QStringLiteral("No se pudo copiar la tabla RPs: ")),
                 qPrintable(reemplazo.error));
        QCOMPARE(Diferencias(antes, Cifras(conTambo.direccion)), QStringList());

        QCOMPARE(Cli(malo, {"migrar", "--a", vacia.direccion}).codigo, 1);
        QCOMPARE(Cli(vacia.direccion, {"sql", "SELECT COUNT(*) FROM information_schema.tables WHERE "
                                              "table_schema = current_schema()"})
                     .lineas()
                     .value(1),
                 QStringLiteral("0"));
        QCOMPARE(Cli(demo_, {"migrar", "--a", vacia.direccion}).codigo, 0);
        QCOMPARE(Diferencias(cifrasDemo_, Cifras(vacia.direccion)), QStringList());
    }

    // A move to a server killed halfway leaves no farm for another PC to open; a plain retry
    // makes the whole farm.
    void copiaInterrumpidaNoDejaTambo()
    {
        BaseVaciaEnServidor servidor;
        QProcess copia;
        IniciarCli(copia, demo_, {"migrar", "--a", servidor.direccion});
        // Another PC holds one of the farm's tables as soon as it exists: the copy waits there,
        // with the farm's tables made and its rows not all in, and is killed.
        Database otraPc;
        otraPc.abrir(servidor.direccion);
        QElapsedTimer t;
        t.start();
        bool detenida = false;
        while (!detenida && t.elapsed() < 60000 && copia.state() != QProcess::NotRunning) {
            if (ValorUnico(otraPc,
                           kSqlNativo + QStringLiteral("SELECT to_regclass('\"Mastitis\"') IS NOT NULL"))
                    .toBool()) {
                EjecutarConsulta(otraPc, kSqlNativo + QStringLiteral("BEGIN"));
                EjecutarConsulta(
                    otraPc, kSqlNativo + QStringLiteral("LOCK TABLE \"Mastitis\" IN ACCESS EXCLUSIVE MODE"));
                detenida = TamboIncompleto(otraPc);
                if (!detenida) EjecutarConsulta(otraPc, kSqlNativo + QStringLiteral("ROLLBACK"));
                break;
            }
            QThread::msleep(5);
        }
        if (!detenida) QSKIP("La copia terminó antes de poder detenerla");
        QTest::qWait(300);
        copia.kill();
        copia.waitForFinished(10000);
        EjecutarConsulta(otraPc, kSqlNativo + QStringLiteral("ROLLBACK"));
        otraPc.cerrar();

        Database otra;
        QString detalle;
        QVERIFY(!ConectaBase(otra, servidor.direccion, SiFalta::Fallar, &detalle));
        QVERIFY2(detalle.contains(QStringLiteral("no contiene ningún tambo")), qPrintable(detalle));
        QVERIFY(!DestinoTieneTambo(servidor.direccion));
        const ResultadoCli otraVez = Cli(demo_, {"migrar", "--a", servidor.direccion});
        QCOMPARE(otraVez.error, QString());
        QCOMPARE(otraVez.codigo, 0);
        QCOMPARE(Diferencias(cifrasDemo_, Cifras(servidor.direccion)), QStringList());
    }

    // The farm the program's figures are measured on moves in seconds.
    void tamboDeReferencia()
    {
        QTemporaryDir carpeta;
        const QString grande = carpeta.filePath(QStringLiteral("referencia.db"));
        QCOMPARE(Cli(grande, demo("3000", "10")).codigo, 0);
        BaseVaciaEnServidor servidor;
        QElapsedTimer t;
        t.start();
        QCOMPARE(Cli(grande, {"migrar", "--a", servidor.direccion}).codigo, 0);
        const qint64 ida = t.restart();
        const QString vuelta = carpeta.filePath(QStringLiteral("vuelta.db"));
        QCOMPARE(Cli(servidor.direccion, {"migrar", "--a", vuelta}).codigo, 0);
        const qint64 regreso = t.elapsed();
        qInfo("Tambo de referencia: al servidor en %lld ms, de vuelta a un archivo en %lld ms", ida, regreso);
        QVERIFY2(ida < 60000 && regreso < 60000, "copiar el tambo de referencia tomó más de un minuto");
        QCOMPARE(contenidoExacto(vuelta), contenidoExacto(grande));
    }
};

QTEST_GUILESS_MAIN(TstMigracion)
#include "tst_migracion.moc"
