#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "maintenance/CopiaSeguridad.h"
#include "support/Fixture.h"

#include <QFile>
#include <QtTest>

#include <zip.h>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

int casos(const Database& db) { return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Mastitis")).toInt(); }

// An archive written by hand: each entry name with its bytes.
void escribirZip(const QString& archivo, const QList<QPair<QByteArray, QByteArray>>& entradas)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    for (const auto& [nombre, datos] : entradas) {
        auto* copia = static_cast<char*>(malloc(size_t(datos.size())));
        memcpy(copia, datos.constData(), size_t(datos.size()));
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(datos.size()), 1);
        QVERIFY(zip_file_add(z, nombre.constData(), s, ZIP_FL_OVERWRITE) >= 0);
    }
    QCOMPARE(zip_close(z), 0);
}

QByteArray leer(const QString& archivo)
{
    QFile f(archivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TstCopiaSeguridad : public QObject
{
    Q_OBJECT

private slots:
    void copiaYRecuperacionDevuelvenLosMismosDatos()
    {
        BaseTemporal b;
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("1234"));
        AgregarCaso(b.db, CasoPrueba(vaca, dia(0)));
        AgregarCaso(b.db, CasoPrueba(vaca, dia(5)));
        const QString archivo = b.carpeta.filePath(QStringLiteral("copia.ubrenova"));
        CrearCopiaSeguridad(b.db, archivo);

        EjecutarConsulta(b.db, QStringLiteral("DELETE FROM Mastitis"));
        QCOMPARE(casos(b.db), 0);
        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, archivo), std::nullopt);
        QVERIFY(b.db.abierta());
        QCOMPARE(casos(b.db), 2);

        // The replaced database is kept beside it as the safety copy.
        Database bak;
        bak.abrir(b.archivo + QStringLiteral(".bak"), true);
        QCOMPARE(casos(bak), 0);
    }

    void archivoViejoSeActualizaAlRecuperar()
    {
        QTemporaryDir d;
        const QString viejo = d.filePath(QStringLiteral("vieja.db"));
        {
            Database db;
            db.crear(viejo);
            CrearArchivoInicial(db);
            CrearCopiaSeguridad(db, d.filePath(QStringLiteral("vieja.ubrenova")));
        }
        BaseTemporal b;
        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, d.filePath(QStringLiteral("vieja.ubrenova"))), std::nullopt);
        // Reopened through the usual connection: the saved queries exist again and the system
        // products were seeded.
        QVERIFY(ExisteObjeto(b.db, QStringLiteral("vHistorial")));
        QVERIFY(ProtocoloDelSistema(b.db, QStringLiteral("CET sin tratamiento")) > 0);
    }

    void archivoTemporalViejoNoSeLee()
    {
        BaseTemporal origen;
        AgregarCaso(origen.db, CasoPrueba(AgregarVaca(origen.db, QStringLiteral("7")), dia(0)));
        const QString elegida = origen.carpeta.filePath(QStringLiteral("elegida.ubrenova"));
        CrearCopiaSeguridad(origen.db, elegida);

        // Leftovers of an earlier run in the temporary folder hold an empty farm.
        BaseTemporal otra;
        QTemporaryDir temporal;
        CrearCopiaSeguridad(otra.db, temporal.filePath(QStringLiteral("tmp.zip")));
        QFile::copy(otra.archivo, temporal.filePath(kEntradaCopia));
        const QByteArray antes = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporal.path()));
        BaseTemporal b;
        const auto error = RestaurarCopiaSeguridad(b.db, b.archivo, elegida);
        qputenv("TMPDIR", antes);
        QCOMPARE(error, std::nullopt);
        QCOMPARE(casos(b.db), 1);
    }

    void archivosNoRestaurables_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("entrada con carpetas") << "carpetas";
        QTest::newRow("sin la entrada") << "sin";
        QTest::newRow("base corrupta") << "corrupta";
        QTest::newRow("base de otro programa") << "otra";
        QTest::newRow("no es un zip") << "nozip";
    }
    void archivosNoRestaurables()
    {
        QFETCH(QString, tipo);
        BaseTemporal b;
        AgregarCaso(b.db, CasoPrueba(AgregarVaca(b.db, QStringLiteral("1")), dia(0)));

        QTemporaryDir d;
        const QString archivo = d.filePath(QStringLiteral("mala.ubrenova"));
        const QByteArray buena = leer(b.archivo);
        if (tipo == QStringLiteral("carpetas")) {
            escribirZip(archivo, {{"../../x/ubrenova.db", buena}});
        } else if (tipo == QStringLiteral("sin")) {
            escribirZip(archivo, {{"otra.db", buena}});
        } else if (tipo == QStringLiteral("corrupta")) {
            QByteArray rota = buena;
            for (qsizetype i = 100; i < rota.size(); i += 7) rota[i] = char(0x5A);
            escribirZip(archivo, {{"ubrenova.db", rota}});
        } else if (tipo == QStringLiteral("otra")) {
            Database otra;
            const QString ruta = d.filePath(QStringLiteral("otra.db"));
            otra.crear(ruta);
            EjecutarConsulta(otra, QStringLiteral("CREATE TABLE Clientes (id INTEGER)"));
            otra.cerrar();
            escribirZip(archivo, {{"ubrenova.db", leer(ruta)}});
        } else {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("esto no es un archivo zip");
        }

        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, archivo), std::optional<QString>(kCopiaNoRestaurable));
        QVERIFY(b.db.abierta());
        QCOMPARE(casos(b.db), 1);
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT RPRP FROM RPs")).toString(), QStringLiteral("1"));
        QVERIFY(!QFile::exists(b.archivo + QStringLiteral(".bak")));
        QVERIFY(!QFile::exists(d.filePath(QStringLiteral("x/ubrenova.db"))));
    }

    void configuracion()
    {
        QTemporaryDir d;
        QCOMPARE(LeerConfigCopia(d.path()), std::nullopt);

        QVERIFY(GuardarConfigCopia(d.path(), {QStringLiteral("/mnt/pendrive/copias"), true}));
        QCOMPARE(leer(d.filePath(kArchivoConfigCopia)), QByteArray("/mnt/pendrive/copias\r\n1\r\n"));
        const auto c = LeerConfigCopia(d.path());
        QVERIFY(c && c->activa);
        QCOMPARE(c->carpeta, QStringLiteral("/mnt/pendrive/copias"));

        // A file of one line counts as switched off.
        QFile f(d.filePath(kArchivoConfigCopia));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("/mnt/pendrive/copias\r\n");
        f.close();
        QVERIFY(!LeerConfigCopia(d.path())->activa);
    }
};

QTEST_GUILESS_MAIN(TstCopiaSeguridad)
#include "tst_copia_seguridad.moc"
