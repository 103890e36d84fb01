#include "data/ArchivoSalida.h"
#include "data/CandadoBase.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "maintenance/ArchivoZip.h"
#include "maintenance/CopiaSeguridad.h"
#include "support/Fixture.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

#include <zip.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

int casos(const Database& db)
{
    return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Mastitis")).toInt();
}

QString vacas(const Database& db)
{
    return ValorUnico(db,
                      QStringLiteral("SELECT GROUP_CONCAT(RPRP) FROM (SELECT RPRP FROM RPs ORDER BY RPRP)"))
        .toString();
}

// What a user sees of the farm in a file, read through a connection of its own.
QString contenido(const QString& archivo)
{
    Database d;
    d.abrir(archivo, true);
    return QString::number(casos(d)) + QLatin1Char(':') + vacas(d);
}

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

void escribir(const QString& archivo, const QByteArray& datos)
{
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

// The file of a small farm with one case of the cow `rp`, after the given statements.
QByteArray archivoDeTambo(const QString& rp, const QStringList& cambios = {})
{
    QTemporaryDir d;
    const QString archivo = d.filePath(QStringLiteral("tambo.db"));
    {
        Database db;
        if (!ConectaBase(db, archivo)) qFatal("No se pudo crear la base de prueba");
        AgregarCaso(db, CasoPrueba(AgregarVaca(db, rp), dia(0)));
        for (const QString& sql : cambios)
            EjecutarConsulta(db, sql);
    } // the last connection folds its log into the file
    return leer(archivo);
}

QString archivoConTambo(const QString& carpeta, const QString& rp, const QStringList& cambios = {})
{
    const QString archivo = QDir(carpeta).filePath(rp + QStringLiteral(".ubrenova"));
    escribirZip(archivo, {{"ubrenova.db", archivoDeTambo(rp, cambios)}});
    return archivo;
}

// The archive with another uncompressed size written in both of the entry's headers.
QByteArray conTamanoDeclarado(QByteArray zip, quint32 tamano)
{
    qToLittleEndian(tamano, zip.data() + zip.indexOf("PK\x03\x04") + 22);
    qToLittleEndian(tamano, zip.data() + zip.lastIndexOf("PK\x01\x02") + 24);
    return zip;
}

// A disk that takes no more, as the program meets it: while this lives, the system refuses to let
// any file of this process grow past `bytes` ("File too large"). A truly full disk cannot be
// made here without privileges; the refusal goes through the same checked writes.
class LimiteDeArchivos
{
public:
    explicit LimiteDeArchivos(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~LimiteDeArchivos()
    {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }

private:
    rlimit antes_{};
    void (*senal_)(int) = nullptr;
};

const char* kOpcionTenerAbierta = "--tener-abierta";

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
        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, d.filePath(QStringLiteral("vieja.ubrenova"))),
                 std::nullopt);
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
        // entry: the entry's name in the archive; content: "tambo" (a farm's file after the
        // statements), "texto", "dañada" (a farm's file with its pages overwritten), "otra" (another
        // program's database) or "nozip" (the archive itself is not one); declared: the size the
        // entry's headers claim, 0 to leave it.
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QString>("contenido");
        QTest::addColumn<QStringList>("cambios");
        QTest::addColumn<quint32>("declarado");
        const QStringList sinVistas = {"DROP VIEW vHistorial", "DROP VIEW vHistorial14",
                                       "DROP VIEW vMastitis",  "DROP VIEW vDescartes",
                                       "DROP VIEW vConsumos",  "DROP VIEW vProtocolos"};
        QTest::newRow("sin la entrada") << QByteArray("otra.db") << "tambo" << QStringList() << 0u;
        QTest::newRow("entrada en una carpeta")
            << QByteArray("x/ubrenova.db") << "tambo" << QStringList() << 0u;
        QTest::newRow("entrada fuera de la carpeta")
            << QByteArray("../../x/ubrenova.db") << "tambo" << QStringList() << 0u;
        QTest::newRow("no es una base") << QByteArray("ubrenova.db") << "texto" << QStringList() << 0u;
        QTest::newRow("páginas dañadas") << QByteArray("ubrenova.db") << "dañada" << QStringList() << 0u;
        QTest::newRow("base de otro programa") << QByteArray("ubrenova.db") << "otra" << QStringList() << 0u;
        QTest::newRow("no es un zip") << QByteArray() << "nozip" << QStringList() << 0u;
        QTest::newRow("sin Prevalencias")
            << QByteArray("ubrenova.db") << "tambo" << QStringList{"DROP TABLE Prevalencias"} << 0u;
        QTest::newRow("sin Bacterias")
            << QByteArray("ubrenova.db") << "tambo" << QStringList{"DROP TABLE Bacterias"} << 0u;
        QTest::newRow("sin MastitisTurnoHora")
            << QByteArray("ubrenova.db") << "tambo"
            << (sinVistas + QStringList{"ALTER TABLE Mastitis DROP COLUMN MastitisTurnoHora"}) << 0u;
        QTest::newRow("Mastitis es una vista")
            << QByteArray("ubrenova.db") << "tambo"
            << QStringList{"ALTER TABLE Mastitis RENAME TO MastitisDatos",
                           "CREATE VIEW Mastitis AS SELECT * FROM MastitisDatos"}
            << 0u;
        QTest::newRow("declara más de 2 GiB")
            << QByteArray("ubrenova.db") << "tambo" << QStringList() << 3000000000u;
        QTest::newRow("da más de lo que declara")
            << QByteArray("ubrenova.db") << "tambo" << QStringList() << 1000u;
    }
    void archivosNoRestaurables()
    {
        QFETCH(QByteArray, entrada);
        QFETCH(QString, contenido);
        QFETCH(QStringList, cambios);
        QFETCH(quint32, declarado);
        BaseTemporal b;
        AgregarCaso(b.db, CasoPrueba(AgregarVaca(b.db, QStringLiteral("1")), dia(0)));
        const QString antes = ::contenido(b.archivo);

        QTemporaryDir d;
        const QString archivo = d.filePath(QStringLiteral("mala.ubrenova"));
        QByteArray datos = archivoDeTambo(QStringLiteral("2"), cambios);
        if (contenido == QStringLiteral("texto")) {
            datos = "esto no es una base de datos";
        } else if (contenido == QStringLiteral("dañada")) {
            for (qsizetype i = 100; i < datos.size(); i += 7)
                datos[i] = char(0x5A);
        } else if (contenido == QStringLiteral("otra")) {
            Database otra;
            const QString ruta = d.filePath(QStringLiteral("otra.db"));
            otra.crear(ruta);
            EjecutarConsulta(otra, QStringLiteral("CREATE TABLE Clientes (id INTEGER)"));
            otra.cerrar();
            datos = leer(ruta);
        }
        if (contenido == QStringLiteral("nozip"))
            escribir(archivo, "esto no es un archivo zip");
        else
            escribirZip(archivo, {{entrada, datos}});
        if (declarado) escribir(archivo, conTamanoDeclarado(leer(archivo), declarado));

        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, archivo),
                 std::optional<QString>(kCopiaNoRestaurable));
        QVERIFY(b.db.abierta());
        QCOMPARE(::contenido(b.archivo), antes);
        QCOMPARE(casos(b.db), 1);
        QVERIFY(!QFile::exists(b.archivo + QStringLiteral(".bak")));
        QVERIFY(!QFile::exists(d.filePath(QStringLiteral("x/ubrenova.db"))));
    }

    // Triggers and tables under the names of the saved queries come out with the restore; a page
    // layout other than the live file's is taken over.
    void objetosAjenosSeQuitan()
    {
        BaseTemporal b;
        QTemporaryDir d;
        const QString archivo =
            archivoConTambo(d.path(), QStringLiteral("A1"),
                            {"CREATE TRIGGER borrar AFTER INSERT ON RPs BEGIN DELETE FROM Mastitis; END",
                             "DROP VIEW vDescartes", "CREATE TABLE vDescartes (DescarteRPID INTEGER)",
                             "INSERT INTO vDescartes VALUES (99)", "PRAGMA journal_mode = DELETE",
                             "PRAGMA page_size = 8192", "VACUUM"});
        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, archivo), std::nullopt);

        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"))
                     .toInt(),
                 0);
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT type FROM sqlite_master WHERE name = 'vDescartes'"))
                     .toString(),
                 QStringLiteral("view"));
        AgregarVaca(b.db, QStringLiteral("B2"));
        QCOMPARE(contenido(b.archivo), QStringLiteral("1:A1,B2"));
        // What it holds travels on in the next backup without them.
        const QString siguiente = d.filePath(QStringLiteral("siguiente.ubrenova"));
        CrearCopiaSeguridad(b.db, siguiente);
        BaseTemporal otra;
        QCOMPARE(RestaurarCopiaSeguridad(otra.db, otra.archivo, siguiente), std::nullopt);
        QCOMPARE(contenido(otra.archivo), QStringLiteral("1:A1,B2"));
    }

    void discoLleno_data()
    {
        QTest::addColumn<bool>("enLaCopiaDeSeguridad");
        QTest::newRow("al leer el archivo") << false;
        QTest::newRow("al guardar la base actual") << true;
    }
    void discoLleno()
    {
        QFETCH(bool, enLaCopiaDeSeguridad);
        BaseTemporal b;
        // A live farm much larger than the archive's.
        {
            Transaccion tx(b.db);
            for (int i = 0; i < 4000; ++i)
                AgregarVaca(b.db, QStringLiteral("RP-%1").arg(i, 6, 10, QLatin1Char('0')));
            tx.confirmar();
        }
        const QString antes = contenido(b.archivo);
        const QByteArray bakAnterior = "una copia de seguridad anterior";
        escribir(b.archivo + QStringLiteral(".bak"), bakAnterior);
        QTemporaryDir d;
        const QByteArray tambo = archivoDeTambo(QStringLiteral("A1"));
        const QString archivo = d.filePath(QStringLiteral("a.ubrenova"));
        escribirZip(archivo, {{"ubrenova.db", tambo}});
        const qint64 vivo =
            ValorUnico(b.db, QStringLiteral("SELECT page_count * page_size FROM pragma_page_count(), "
                                            "pragma_page_size()"))
                .toLongLong();
        QVERIFY2(tambo.size() + 65536 < vivo, "la base actual debe ser mayor que la del archivo");

        std::optional<QString> error;
        {
            LimiteDeArchivos limite(enLaCopiaDeSeguridad ? rlim_t((tambo.size() + vivo) / 2 + 123)
                                                         : rlim_t(tambo.size() / 2 + 123));
            error = RestaurarCopiaSeguridad(b.db, b.archivo, archivo);
        }
        // The system's own reason, naming the file it could not write: not a bad archive.
        QVERIFY(error);
        QVERIFY2(error->startsWith(QStringLiteral("No se pudo escribir ")), qPrintable(*error));
        QVERIFY2(error->contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(*error));
        QVERIFY2(
            error->contains(enLaCopiaDeSeguridad ? b.archivo + QStringLiteral(".bak:") : QDir::tempPath()),
            qPrintable(*error));
        QCOMPARE(contenido(b.archivo), antes);
        QCOMPARE(leer(b.archivo + QStringLiteral(".bak")), bakAnterior);
        QCOMPARE(QDir(b.carpeta.path()).entryList(QDir::Files).filter(QStringLiteral(".nuevo")),
                 QStringList());
        // Once there is room, the same archive is restored.
        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, archivo), std::nullopt);
        QCOMPARE(contenido(b.archivo), QStringLiteral("1:A1"));
    }

    // Another connection on the live file (another program) goes on with the restored farm: what it
    // writes afterwards is in the database that every later connection opens.
    void otraConexionSigueConLaBaseRecuperada()
    {
        BaseTemporal b;
        Database otra;
        otra.abrir(b.archivo);
        AgregarVaca(otra, QStringLiteral("antes")); // still in the write-ahead log
        QTemporaryDir d;
        const QString archivo = archivoConTambo(d.path(), QStringLiteral("A1"));

        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, archivo), std::nullopt);
        AgregarVaca(otra, QStringLiteral("B2"));
        QCOMPARE(vacas(otra), QStringLiteral("A1,B2"));
        QCOMPARE(contenido(b.archivo), QStringLiteral("1:A1,B2"));
        QCOMPARE(vacas(b.db), QStringLiteral("A1,B2"));
        // The safety copy holds what the log held.
        QCOMPARE(contenido(b.archivo + QStringLiteral(".bak")), QStringLiteral("0:antes"));
    }

    // A live file that is no database (its first bytes overwritten), with the log a program that
    // died left beside it: both are kept as the safety copy, and the log is not read into the
    // restored file.
    void baseDanadaSeRecupera()
    {
        BaseTemporal b;
        AgregarVaca(b.db, QStringLiteral("viejo"));
        const QString registro = b.carpeta.filePath(QStringLiteral("registro"));
        {
            Database otra;
            otra.abrir(b.archivo);
            AgregarVaca(otra, QStringLiteral("en el registro"));
            QVERIFY(QFile::copy(b.archivo + QStringLiteral("-wal"), registro));
        }
        b.db.cerrar();
        QFile f(b.archivo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(100, 'x'));
        f.close();
        QVERIFY(QFile::copy(registro, b.archivo + QStringLiteral("-wal")));
        const QByteArray danada = leer(b.archivo);
        QTemporaryDir d;
        const QString archivo = archivoConTambo(d.path(), QStringLiteral("A1"));

        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, archivo), std::nullopt);
        QVERIFY(b.db.abierta());
        QCOMPARE(vacas(b.db), QStringLiteral("A1"));
        QCOMPARE(ValorUnico(b.db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(leer(b.archivo + QStringLiteral(".bak")), danada);
        QCOMPARE(leer(b.archivo + QStringLiteral(".bak-wal")), leer(registro));
    }

    // A restore leaves the farm as private as it was: the restored file keeps the live file's mode
    // and the safety copy beside it is no more open, whether the content was replaced in place or
    // a damaged file was moved aside.
    void recuperacionConservaElModo_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("danada");
        QTest::newRow("0600") << 0600 << false;
        QTest::newRow("0640") << 0640 << false;
        QTest::newRow("0600 dañada") << 0600 << true;
    }
    void recuperacionConservaElModo()
    {
        QFETCH(int, modo);
        QFETCH(bool, danada);
        const mode_t anterior = ::umask(022);
        BaseTemporal b;
        AgregarVaca(b.db, QStringLiteral("viejo"));
        if (danada) {
            b.db.cerrar();
            QFile f(b.archivo);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(100, 'x'));
        }
        QCOMPARE(::chmod(QFile::encodeName(b.archivo).constData(), mode_t(modo)), 0);
        QTemporaryDir d;
        const std::optional<QString> error =
            RestaurarCopiaSeguridad(b.db, b.archivo, archivoConTambo(d.path(), QStringLiteral("A1")));
        ::umask(anterior);
        QCOMPARE(error, std::nullopt);
        QCOMPARE(vacas(b.db), QStringLiteral("A1"));
        const auto modoDe = [](const QString& archivo) {
            struct stat st
            {
            };
            return ::stat(QFile::encodeName(archivo).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        QCOMPARE(modoDe(b.archivo), modo);
        QCOMPARE(modoDe(b.archivo + QStringLiteral(".bak")), modo);
    }

    // The farm read out of an archive is its user's alone, whatever the umask.
    void copiaExtraidaEsPrivada()
    {
        const mode_t anterior = ::umask(022);
        QTemporaryDir d;
        const QString destino = d.filePath(QStringLiteral("extraida.db"));
        ExtraerBaseDeCopia(archivoConTambo(d.path(), QStringLiteral("A1")), destino);
        ::umask(anterior);
        QCOMPARE(QFile::permissions(destino), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    // While another program (the desktop) holds the farm open, a restore is refused; this
    // program's own hold does not stop it.
    void otroProgramaConLaBaseAbierta()
    {
        BaseTemporal b;
        AgregarVaca(b.db, QStringLiteral("1"));
        QTemporaryDir d;
        const QString archivo = archivoConTambo(d.path(), QStringLiteral("A1"));
        QProcess otro;
        otro.start(QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(kOpcionTenerAbierta), b.archivo});
        QVERIFY(otro.waitForReadyRead(10000));
        QCOMPARE(otro.readAllStandardOutput().trimmed(), QByteArray("tomado"));

        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, archivo),
                 std::optional<QString>(kMensajeBaseAbierta));
        QCOMPARE(contenido(b.archivo), QStringLiteral("0:1"));
        QVERIFY(!QFile::exists(b.archivo + QStringLiteral(".bak")));

        otro.closeWriteChannel();
        QVERIFY(otro.waitForFinished(10000));
        CandadoEnUso propio(b.archivo);
        QVERIFY(propio.tomar());
        QCOMPARE(RestaurarCopiaSeguridad(b.db, b.archivo, archivo), std::nullopt);
        QCOMPARE(contenido(b.archivo), QStringLiteral("1:A1"));
    }

    // Restores of one database wait for the backup or restore under way and run one after the
    // other; restoring again what the live database already holds keeps the safety copy of the farm
    // that was there before.
    void recuperacionesSeTurnan()
    {
        BaseTemporal b;
        AgregarVaca(b.db, QStringLiteral("1"));
        QTemporaryDir d;
        const QString archivo = archivoConTambo(d.path(), QStringLiteral("A1"));
        QLockFile enCurso(ArchivoTurnoCopias(b.archivo));
        QVERIFY(enCurso.tryLock(0));

        std::atomic<int> terminadas = 0;
        std::vector<std::optional<QString>> errores(3, QStringLiteral("sin terminar"));
        std::vector<std::thread> recuperaciones;
        for (int i = 0; i < 3; ++i)
            recuperaciones.emplace_back([&, i] {
                Database db;
                errores[i] = RestaurarCopiaSeguridad(db, b.archivo, archivo);
                ++terminadas;
            });
        QTest::qWait(600);
        const int antesDeSoltar = terminadas;
        const QString durante = contenido(b.archivo);
        enCurso.unlock();
        for (std::thread& t : recuperaciones)
            t.join();
        QCOMPARE(antesDeSoltar, 0);
        QCOMPARE(durante, QStringLiteral("0:1"));
        for (const std::optional<QString>& e : errores)
            QCOMPARE(e, std::nullopt);
        QCOMPARE(contenido(b.archivo), QStringLiteral("1:A1"));
        QCOMPARE(contenido(b.archivo + QStringLiteral(".bak")), QStringLiteral("0:1"));
    }

    void copiaRechazaSalidasPeligrosas_data()
    {
        QTest::addColumn<QString>("sufijo"); // after the database's path; "/" for the folder
        QTest::newRow("la base") << QString();
        QTest::newRow("su registro -wal") << "-wal";
        QTest::newRow("su -shm") << "-shm";
        QTest::newRow("su -journal") << "-journal";
        QTest::newRow("una carpeta") << "/";
    }
    void copiaRechazaSalidasPeligrosas()
    {
        QFETCH(QString, sufijo);
        BaseTemporal b;
        AgregarCaso(b.db, CasoPrueba(AgregarVaca(b.db, QStringLiteral("1")), dia(0)));
        const QString salida = sufijo == QStringLiteral("/") ? b.carpeta.path() : b.archivo + sufijo;
        const QStringList archivos = QDir(b.carpeta.path()).entryList(QDir::Files);
        const QString antes = contenido(b.archivo);
        try {
            CrearCopiaSeguridad(b.db, salida);
            QFAIL("La copia se escribió");
        } catch (const DbError& e) {
            QCOMPARE(e.mensaje(), *ProblemaArchivoSalida(salida, b.archivo));
        }
        QCOMPARE(contenido(b.archivo), antes);
        QCOMPARE(QDir(b.carpeta.path()).entryList(QDir::Files), archivos);
        QVERIFY(!QFile::exists(b.carpeta.path() + QStringLiteral(".parcial")));
    }

    void copiaSinEspacioNoDejaNada()
    {
        BaseTemporal b;
        QTemporaryDir d;
        const QString destino = d.filePath(QStringLiteral("copia.ubrenova"));
        escribir(destino, "la copia anterior");
        try {
            LimiteDeArchivos limite(4096 * 3 + 123);
            CrearCopiaSeguridad(b.db, destino);
            QFAIL("La copia se escribió");
        } catch (const DbError& e) {
            QVERIFY2(e.mensaje().startsWith(QStringLiteral("No se pudo escribir ")), qPrintable(e.mensaje()));
            QVERIFY2(e.mensaje().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                     qPrintable(e.mensaje()));
        }
        QCOMPARE(QDir(d.path()).entryList(QDir::Files), QStringList{QStringLiteral("copia.ubrenova")});
        QCOMPARE(leer(destino), QByteArray("la copia anterior"));
    }

    // What another tool put into the archive's schema stays behind: the farm restored records its
    // next case and its next cow. An archive that names its database twice is refused.
    void esquemaAjenoNoViajaConLaCopia_data()
    {
        QTest::addColumn<QStringList>("cambios");
        QTest::addColumn<bool>("dosEntradas");
        QTest::addColumn<QString>("error"); // empty: restored
        QTest::newRow("índice único agregado")
            << QStringList{"CREATE UNIQUE INDEX t ON Mastitis(MastitisTurnos) WHERE MastitisID > 0"} << false
            << QString();
        QTest::newRow("restricción CHECK agregada")
            << QStringList{"ALTER TABLE RPs ADD COLUMN Extra TEXT CHECK(length(RPRP) < 2)"} << false
            << QString();
        QTest::newRow("tabla ajena") << QStringList{"CREATE TABLE Ajena (x)", "INSERT INTO Ajena VALUES (1)"}
                                     << false << QString();
        QTest::newRow("dos entradas ubrenova.db") << QStringList() << true << kCopiaAmbigua;
    }
    void esquemaAjenoNoViajaConLaCopia()
    {
        QFETCH(QStringList, cambios);
        QFETCH(bool, dosEntradas);
        QFETCH(QString, error);
        BaseTemporal b;
        AgregarVaca(b.db, QStringLiteral("1"));
        QTemporaryDir d;
        const QString archivo = d.filePath(QStringLiteral("ajena.ubrenova"));
        if (dosEntradas) {
            // Two entries of one name, as some tools write them: the second one renamed in place.
            escribirZip(archivo, {{"ubrenova.db", archivoDeTambo(QStringLiteral("2"))},
                                  {"ubrenova.dX", archivoDeTambo(QStringLiteral("3"))}});
            escribir(archivo, leer(archivo).replace("ubrenova.dX", "ubrenova.db"));
        } else {
            escribirZip(archivo, {{"ubrenova.db", archivoDeTambo(QStringLiteral("2"), cambios)}});
        }

        const std::optional<QString> r = RestaurarCopiaSeguridad(b.db, b.archivo, archivo);
        if (!error.isEmpty()) {
            QCOMPARE(r, std::optional<QString>(error));
            QCOMPARE(contenido(b.archivo), QStringLiteral("0:1"));
            return;
        }
        QCOMPARE(r, std::nullopt);
        QCOMPARE(contenido(b.archivo), QStringLiteral("1:2"));
        AgregarCaso(b.db, CasoPrueba(AgregarVaca(b.db, QStringLiteral("B3")), dia(1)));
        AgregarCaso(b.db, CasoPrueba(AgregarVaca(b.db, QStringLiteral("B4")), dia(2)));
        QCOMPARE(contenido(b.archivo), QStringLiteral("3:2,B3,B4"));
        for (const char* ajeno : {"t", "Ajena"})
            QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"),
                                {QString::fromLatin1(ajeno)})
                         .toInt(),
                     0);
    }

    // Through a link to the database: the desktop's lock on the file itself is respected, and the
    // safety copy is written beside the file, not beside the link.
    void recuperacionPorUnEnlace()
    {
        BaseTemporal b;
        AgregarVaca(b.db, QStringLiteral("1"));
        QTemporaryDir d;
        const QString enlace = d.filePath(QStringLiteral("enlace.db"));
        QVERIFY(QFile::link(b.archivo, enlace));
        const QString archivo = archivoConTambo(d.path(), QStringLiteral("A1"));
        QProcess otro;
        otro.start(QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(kOpcionTenerAbierta), b.archivo});
        QVERIFY(otro.waitForReadyRead(10000));
        Database porEnlace;
        QCOMPARE(RestaurarCopiaSeguridad(porEnlace, enlace, archivo),
                 std::optional<QString>(kMensajeBaseAbierta));
        QCOMPARE(contenido(b.archivo), QStringLiteral("0:1"));
        otro.closeWriteChannel();
        QVERIFY(otro.waitForFinished(10000));

        QCOMPARE(RestaurarCopiaSeguridad(porEnlace, enlace, archivo), std::nullopt);
        QCOMPARE(contenido(b.archivo), QStringLiteral("1:A1"));
        QVERIFY(QFileInfo(enlace).isSymLink());
        QCOMPARE(contenido(b.archivo + QStringLiteral(".bak")), QStringLiteral("0:1"));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList({QStringLiteral("A1.ubrenova"), QStringLiteral("enlace.db")}));
    }

    // What backups and restores that were killed left (a half-written archive beside the
    // destination, the farm's copy in the work folder) goes at the next run; a whole archive that
    // only looks like a leftover stays.
    void restosDeEjecucionesMuertas()
    {
        QTemporaryDir temporal;
        const QByteArray tmpAntes = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporal.path()));
        const QString privada =
            QDir(temporal.path()).filePath(QStringLiteral("ubrenova-%1").arg(::geteuid()));
        QVERIFY(QDir().mkpath(privada + QStringLiteral("/trabajo-muerto")));
        escribir(privada + QStringLiteral("/trabajo-muerto/ubrenova.db"), "la granja de una corrida muerta");
        escribir(privada + QStringLiteral("/trabajo-muerto.lock"), "");
        QFile marca(privada + QStringLiteral("/trabajo-muerto.lock"));
        QVERIFY(marca.open(QIODevice::ReadWrite));
        QVERIFY(marca.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
        marca.close();
        QFile::setPermissions(privada, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);

        BaseTemporal b;
        AgregarVaca(b.db, QStringLiteral("1"));
        QTemporaryDir d;
        const QString destino = d.filePath(QStringLiteral("copia.ubrenova"));
        escribir(destino + QStringLiteral(".Ab12Cd"), "PK\x03\x04 una copia a medio escribir");
        escribirZip(destino + QStringLiteral(".backup"), {{"ubrenova.db", "una copia entera"}});
        CrearCopiaSeguridad(b.db, destino);
        qputenv("TMPDIR", tmpAntes);

        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("copia.ubrenova"), QStringLiteral("copia.ubrenova.backup")}));
        QCOMPARE(QDir(privada).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(QFileInfo(privada).permissions() &
                     (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                      QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup),
                 QFileDevice::Permissions());
        BaseTemporal otra;
        QCOMPARE(RestaurarCopiaSeguridad(otra.db, otra.archivo, destino), std::nullopt);
        QCOMPARE(contenido(otra.archivo), QStringLiteral("0:1"));
    }

    // A lock file counts only while a live process holds it: one left empty, unreadable or by a
    // process that is gone is taken over; one held by a running program is not.
    void candadosSinDuenio_data()
    {
        QTest::addColumn<QByteArray>("contenido"); // of the lock file left behind
        QTest::addColumn<bool>("ilegible");
        QTest::addColumn<bool>("tenidoPorOtro"); // a running program holds it
        QTest::newRow("vacío") << QByteArray() << false << false;
        QTest::newRow("ilegible") << QByteArray("basura") << true << false;
        QTest::newRow("de un proceso que terminó") << QByteArray("999999999\nubrenova\n\n") << false << false;
        QTest::newRow("tenido por otro programa") << QByteArray() << false << true;
    }
    void candadosSinDuenio()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(bool, ilegible);
        QFETCH(bool, tenidoPorOtro);
        BaseTemporal b;
        QProcess otro;
        const QStringList candados = {ArchivoCandadoEnUso(b.archivo), ArchivoTurnoCopias(b.archivo)};
        if (tenidoPorOtro) {
            otro.start(QCoreApplication::applicationFilePath(),
                       {QString::fromLatin1(kOpcionTenerAbierta), b.archivo});
            QVERIFY(otro.waitForReadyRead(10000));
        } else {
            for (const QString& c : candados) {
                escribir(c, contenido);
                QFile f(c);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                      QFileDevice::FileModificationTime));
                f.close();
                if (ilegible) QVERIFY(QFile::setPermissions(c, QFileDevice::Permissions()));
            }
        }
        CandadoEnUso enUso(b.archivo);
        QCOMPARE(enUso.tomar(), !tenidoPorOtro);
        if (!tenidoPorOtro) {
            TurnoCopias turno(b.archivo);
            QVERIFY(turno.esperar(std::chrono::milliseconds(500)));
        }
        QTemporaryDir d;
        const QString archivo = archivoConTambo(d.path(), QStringLiteral("A1"));
        enUso.soltar();
        Database otraConexion;
        QCOMPARE(RestaurarCopiaSeguridad(otraConexion, b.archivo, archivo),
                 tenidoPorOtro ? std::optional<QString>(kMensajeBaseAbierta) : std::nullopt);
        if (tenidoPorOtro) {
            otro.closeWriteChannel();
            QVERIFY(otro.waitForFinished(10000));
        }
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Run as a second program: holds the database's in-use lock, as the desktop program does while
    // it has the farm open, until its standard input closes.
    if (argc == 3 && qstrcmp(argv[1], kOpcionTenerAbierta) == 0) {
        CandadoEnUso candado(QString::fromLocal8Bit(argv[2]));
        if (!candado.tomar()) return 1;
        std::puts("tomado");
        std::fflush(stdout);
        char resto[64];
        while (std::fread(resto, 1, sizeof resto, stdin) > 0) {
        }
        return 0;
    }
    TstCopiaSeguridad t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_copia_seguridad.moc"
