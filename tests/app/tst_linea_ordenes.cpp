#include "app/ui/IconoPrograma.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ubrenova::ui;

// The desktop program's command line, answered on the terminal before any window: without a
// display, as from a text console or a script.
class TstLineaOrdenes : public QObject
{
    Q_OBJECT

private slots:
    void sinPantalla_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("salida"); // how standard output begins
        QTest::addColumn<QString>("error");
        const QString uso = QStringLiteral("Uso: ubrenova [--help] [--version] [ARCHIVO.ubrenova]\n");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << uso << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << uso << QString();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "ubrenova 2.1.9\n" << QString();
        QTest::newRow("-V") << QStringList{"-V"} << 0 << "ubrenova 2.1.9\n" << QString();
        QTest::newRow("opción desconocida")
            << QStringList{"--bogus"} << 2 << QString()
            << "Opción desconocida: --bogus. Las opciones se ven con ubrenova --help.\n";
        QTest::newRow("opción desconocida con un archivo")
            << QStringList{"-x", "copia.ubrenova"} << 2 << QString()
            << "Opción desconocida: -x. Las opciones se ven con ubrenova --help.\n";
        QTest::newRow("dos copias") << QStringList{"a.ubrenova", "b.ubrenova"} << 2 << QString()
                                    << "Se indicó más de una copia de seguridad: a.ubrenova, b.ubrenova. Se "
                                       "recupera una por vez.\n";
    }
    void sinPantalla()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, salida);
        QFETCH(QString, error);
        QTemporaryDir config;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            entorno.remove(QString::fromLatin1(v));
        entorno.insert(QStringLiteral("UBRENOVA_CONFIG_DIR"), config.path());
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.start(qEnvironmentVariable("UBRENOVA_BIN_DIR") + QStringLiteral("/ubrenova"), args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), error);
        QCOMPARE(p.exitCode(), codigo);
        QVERIFY2(salida.isEmpty() ? out.isEmpty() : out.startsWith(salida), qPrintable(out));
    }

    // The window icon is the program's own drawing at every size a desktop asks for: the green tile
    // with the drop, not Qt's logo or an empty square.
    void iconoPropio()
    {
        const QIcon icono = IconoPrograma();
        QVERIFY(!icono.isNull());
        QList<int> lados;
        for (const QSize& s : icono.availableSizes())
            lados << s.width();
        QCOMPARE(lados, QList<int>({16, 24, 32, 48, 64, 128, 256}));
        const QImage imagen = icono.pixmap(QSize(256, 256)).toImage();
        QCOMPARE(imagen.pixelColor(2, 2).alpha(), 0);                            // outside the rounded tile
        QCOMPARE(imagen.pixelColor(30, 128).name(), QStringLiteral("#2e7d32"));  // the green tile
        QCOMPARE(imagen.pixelColor(124, 120).name(), QStringLiteral("#fdfdf8")); // the drop
    }
};

QTEST_MAIN(TstLineaOrdenes)
#include "tst_linea_ordenes.moc"
