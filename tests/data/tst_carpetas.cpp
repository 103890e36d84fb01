#include "app/CarpetaMaquina.h"
#include "data/DataModule.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace ubrenova;

namespace {

// A folder's or file's permission bits; -1 when it is not there.
int modo(const QString& ruta)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Sets (or, for an empty value, removes) an environment variable for the life of the object.
class Variable
{
public:
    Variable(const char* nombre, const QString& valor)
        : nombre_(nombre), antes_(qgetenv(nombre)), habia_(qEnvironmentVariableIsSet(nombre))
    {
        if (valor.isEmpty())
            qunsetenv(nombre);
        else
            qputenv(nombre, valor.toUtf8());
    }
    ~Variable()
    {
        if (habia_)
            qputenv(nombre_, antes_);
        else
            qunsetenv(nombre_);
    }

private:
    const char* nombre_;
    QByteArray antes_;
    bool habia_;
};

} // namespace

// Where the farm and the manual are, for the same program placed as a package installs it, as
// the build leaves it and as a copy in a folder of its own.
class TstCarpetas : public QObject
{
    Q_OBJECT

    QTemporaryDir raiz;

    QString en(const QString& relativa) const { return QDir::cleanPath(raiz.filePath(relativa)); }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(kNombrePrograma);
        QVERIFY(raiz.isValid());
        // Installed: <prefix>/bin beside <prefix>/share/ubrenova. The build folder and a copy of
        // its own have no shared folder (the copy's folder is not even a bin).
        for (const char* carpeta : {"usr/bin", "usr/share/ubrenova", "build/bin", "copia",
                                    "copia/share/ubrenova", "datos", "elegida"})
            QVERIFY(QDir().mkpath(raiz.filePath(QString::fromLatin1(carpeta))));
    }

    void reglaDeCarpetas_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("variable"); // UBRENOVA_DB_DIR; empty: not set
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("manual");
        QTest::newRow("instalado") << "usr/bin"
                                   << ""
                                   << "datos/UbreNova/db/ubrenova.db"
                                   << "usr/share/ubrenova/Manual_UbreNova.pdf";
        QTest::newRow("compilado") << "build/bin"
                                   << ""
                                   << "build/bin/db/ubrenova.db"
                                   << "build/bin/Manual_UbreNova.pdf";
        QTest::newRow("copia propia") << "copia"
                                      << ""
                                      << "copia/db/ubrenova.db"
                                      << "copia/Manual_UbreNova.pdf";
        QTest::newRow("instalado con variable") << "usr/bin"
                                                << "elegida"
                                                << "elegida/ubrenova.db"
                                                << "usr/share/ubrenova/Manual_UbreNova.pdf";
        QTest::newRow("compilado con variable") << "build/bin"
                                                << "elegida"
                                                << "elegida/ubrenova.db"
                                                << "build/bin/Manual_UbreNova.pdf";
    }

    void reglaDeCarpetas()
    {
        QFETCH(QString, programa);
        QFETCH(QString, variable);
        QFETCH(QString, base);
        QFETCH(QString, manual);
        const Variable datos("XDG_DATA_HOME", en(QStringLiteral("datos")));
        const Variable elegida("UBRENOVA_DB_DIR", variable.isEmpty() ? QString() : en(variable));
        QCOMPARE(ArchivoBaseDeDatos(en(programa)), en(base));
        QCOMPARE(UbicacionManual(en(programa)), en(manual));
    }

    void carpetaDeConfiguracion_data()
    {
        QTest::addColumn<QString>("variable"); // UBRENOVA_CONFIG_DIR; empty: not set
        QTest::addColumn<QString>("carpeta");
        QTest::newRow("del usuario") << ""
                                     << "config/UbreNova/";
        QTest::newRow("variable") << "otra"
                                  << "otra/";
    }

    void carpetaDeConfiguracion()
    {
        QFETCH(QString, variable);
        QFETCH(QString, carpeta);
        const Variable config("XDG_CONFIG_HOME", en(QStringLiteral("config")));
        const Variable elegida("UBRENOVA_CONFIG_DIR", variable.isEmpty() ? QString() : en(variable));
        QCOMPARE(ui::CarpetaPorMaquina(), en(carpeta) + QLatin1Char('/'));
        QVERIFY(QFileInfo(en(carpeta)).isDir());
    }

    // The real command line placed as a package installs it creates the farm in the user's data
    // folder under HOME and says so in its help.
    void programaInstaladoUsaLaCarpetaDelUsuario()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("usr/bin"))));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("usr/share/ubrenova"))));
        const QString cli = dir.filePath(QStringLiteral("usr/bin/ubrenova-cli"));
        QVERIFY(QFile::copy(
            QDir(qEnvironmentVariable("UBRENOVA_BIN_DIR")).filePath(QStringLiteral("ubrenova-cli")), cli));
        const QString casa = dir.filePath(QStringLiteral("casa"));
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("HOME"), casa);
        for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "UBRENOVA_DB_DIR", "UBRENOVA_CONFIG_DIR"})
            entorno.remove(QString::fromLatin1(v));
        const auto correr = [&](const QStringList& args) {
            QProcess p;
            p.setProcessEnvironment(entorno);
            p.start(cli, args);
            if (!p.waitForFinished(60000)) qFatal("ubrenova-cli no terminó");
            return std::make_pair(p.exitCode(),
                                  QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
        };
        const QString esperado = casa + QStringLiteral("/.local/share/UbreNova/db/ubrenova.db");
        const auto [codigo, salida] = correr({QStringLiteral("init")});
        QCOMPARE(codigo, 0);
        QCOMPARE(salida, QStringLiteral("Base de datos creada: %1\n").arg(esperado));
        QVERIFY(QFileInfo(esperado).isFile());
        QVERIFY(QDir(dir.filePath(QStringLiteral("usr/bin")))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
        QVERIFY(correr({QStringLiteral("--help")}).second.contains(QStringLiteral("En uso: ") + esperado));
        // Another user of the computer cannot read the farm: the folders made for it are private.
        QCOMPARE(modo(casa + QStringLiteral("/.local/share/UbreNova")), 0700);
        QCOMPARE(modo(casa + QStringLiteral("/.local/share/UbreNova/db")), 0700);

        // A data folder an earlier version left open is closed; a folder the user chose keeps the
        // permissions the user gave it.
        QCOMPARE(
            ::chmod(QFile::encodeName(casa + QStringLiteral("/.local/share/UbreNova")).constData(), 0755), 0);
        QCOMPARE(correr({QStringLiteral("upgrade")}).first, 0);
        QCOMPARE(modo(casa + QStringLiteral("/.local/share/UbreNova")), 0700);
        const QString elegida = dir.filePath(QStringLiteral("elegida"));
        QVERIFY(QDir().mkpath(elegida));
        QCOMPARE(::chmod(QFile::encodeName(elegida).constData(), 0750), 0);
        entorno.insert(QStringLiteral("UBRENOVA_DB_DIR"), elegida);
        QCOMPARE(correr({QStringLiteral("init")}).first, 0);
        QVERIFY(QFileInfo(elegida + QStringLiteral("/ubrenova.db")).isFile());
        QCOMPARE(modo(elegida), 0750);
    }

    // The settings folder of the user is private too (it keeps the chosen connection); one named by
    // UBRENOVA_CONFIG_DIR that exists is left as it is.
    void carpetaDeConfiguracionPrivada()
    {
        QTemporaryDir dir;
        const QString elegida = dir.filePath(QStringLiteral("elegida"));
        QVERIFY(QDir().mkpath(elegida));
        QCOMPARE(::chmod(QFile::encodeName(elegida).constData(), 0755), 0);
        QString propia;
        {
            Variable sinElegida("UBRENOVA_CONFIG_DIR", QString());
            Variable xdg("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
            propia = ui::CarpetaPorMaquina();
        }
        {
            Variable conElegida("UBRENOVA_CONFIG_DIR", elegida);
            QCOMPARE(ui::CarpetaPorMaquina(), elegida + QLatin1Char('/'));
        }
        QCOMPARE(propia, dir.filePath(QStringLiteral("config/UbreNova/")));
        QCOMPARE(modo(propia), 0700);
        QCOMPARE(modo(elegida), 0755);
    }
};

QTEST_GUILESS_MAIN(TstCarpetas)
#include "tst_carpetas.moc"
