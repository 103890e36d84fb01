#include "data/Estado.h"
#include "data/SqlValues.h"
#include "platform/ui/report/VistaPrevia.h"
#include "schedule/ui/UInformeTratamientos.h"
#include "support/Fixture.h"
#include "support/Gui.h"
#include "support/Pdf.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// codigo stays -1 unless the process result replaces it; salida and error are standard output and
// standard error decoded as UTF-8.
struct Resultado
{
    int codigo = -1;
    QString salida;
    QString error;
};

// ubrenova-cli as a systemd timer runs it: no display at all, and the user's runtime folder that
// systemd always sets (without one Qt warns about it on standard error).
Resultado cli(const QString& base, const QStringList& args)
{
    // Static, so one folder serves every call for the whole run; it is made owner-only before use.
    static QTemporaryDir ejecucion;
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The display variables are removed, so the child has no display to connect to.
    entorno.remove(QStringLiteral("QT_QPA_PLATFORM"));
    entorno.remove(QStringLiteral("DISPLAY"));
    entorno.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // An XDG_RUNTIME_DIR that the caller already has is kept as it is.
    if (!entorno.contains(QStringLiteral("XDG_RUNTIME_DIR"))) {
        QFile::setPermissions(ejecucion.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), ejecucion.path());
    }
    p.setProcessEnvironment(entorno);
    p.start(qEnvironmentVariable("UBRENOVA_BIN_DIR") + QStringLiteral("/ubrenova-cli"),
            QStringList{QStringLiteral("--db"), base} + args);
    // Waits up to 120 seconds; a timeout stops the whole test run with qFatal.
    if (!p.waitForFinished(120000)) qFatal("ubrenova-cli no terminó");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns the SHA-256 of the file's contents, or an empty array if it cannot be opened, which is
// why callers check the result is not empty before comparing.
QByteArray huella(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A morning with an application, an observation, a culture, a bacteria and a disease, and a
// second cow whose line is long enough to wrap.
void mananaConTodo(const Database& db)
{
    CasoPrueba c(AgregarVaca(db, QStringLiteral("7")), dia(2));
    c.dd = true;
    c.observaciones = QStringLiteral("revisar");
    c.protocolo = ProtocoloPomo(db, QStringLiteral("Mastitar"), 3, 2, 4);
    const qint64 id = AgregarCaso(db, c);
    // Culture result, bacteria and disease are written directly on the new case's row.
    EjecutarConsulta(
        db,
        QStringLiteral("UPDATE Mastitis SET MastitisResultadoCultivo = 'G +', MastitisBacteriaID = 1, "
                       "MastitisEnfermedadID = 2 WHERE MastitisID = ?"),
        {id});
    // The second cow's case starts on day 1, so it is still under treatment on day 2 together with
    // cow 7.
    CasoPrueba otro(AgregarVaca(db, QStringLiteral("1234")), dia(1));
    otro.marcarCuartos(QStringLiteral("DI TI TD"));
    otro.observaciones =
        QStringLiteral("vaca de la punta, ordeñar a mano al final de la fila y avisar al encargado");
    otro.protocolo = ProtocoloPomo(db, QStringLiteral("Cefalexina intramamaria"), 4, 1, 5);
    AgregarCaso(db, otro);
}

} // namespace

class TstImpresoTratamientos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void pdfIgualAlDeLaVentana_data()
    {
        QTest::addColumn<bool>("completo");
        QTest::newRow("Reporte") << false;
        QTest::newRow("Reporte completo") << true;
    }
    void pdfIgualAlDeLaVentana()
    {
        QFETCH(bool, completo);
        EntornoGui g;
        mananaConTodo(g.db());
        auto* v = EjecutaForm<TFInformeTratamientos>();
        v->fijar(dia(2), QStringLiteral("M"));
        v->GenerarReporte();
        QTemporaryDir dir;
        const QString ventana = dir.filePath(QStringLiteral("ventana.pdf"));
        // The lambda drives the preview that reporte opens: it queues ventana.pdf as the answer to
        // the file dialog, then exports.
        Conducir<VistaPrevia>([&](VistaPrevia& p) {
            Dialogs::ResponderArchivo(ventana);
            p.exportarPdf();
        });
        v->reporte(completo);
        const QString deVentana = TextoPdf(ventana);
        QVERIFY(deVentana.contains(QStringLiteral("Aplicar (1º) Mastitar cuarto DD")));

        const QString linea = dir.filePath(QStringLiteral("cli.pdf"));
        QStringList args{QStringLiteral("tratamientos"),
                         QStringLiteral("--fecha"),
                         dia(2).toString(Qt::ISODate),
                         QStringLiteral("--turno"),
                         QStringLiteral("M"),
                         QStringLiteral("--pdf"),
                         linea};
        if (completo) args << QStringLiteral("--completo");
        // Same date, shift and layout as the window, so the two PDFs should match. Success means
        // exit code 0 and nothing on standard output.
        const Resultado r = cli(g.principal->archivoBase(), args);
        QVERIFY2(r.codigo == 0, qPrintable(r.error));
        QCOMPARE(r.salida, QString());
        // Word for word and page by page, where each word is drawn included.
        QCOMPARE(TextoPdf(linea), deVentana);
        const QList<PalabraPdf> a = PalabrasPdf(linea), b = PalabrasPdf(ventana);
        QCOMPARE(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(a.at(i).texto, b.at(i).texto);
            QCOMPARE(a.at(i).pagina, b.at(i).pagina);
            // A word counts as placed the same when its left and top edges differ by less than
            // 0.5.
            QVERIFY(qAbs(a.at(i).caja.left() - b.at(i).caja.left()) < 0.5);
            QVERIFY(qAbs(a.at(i).caja.top() - b.at(i).caja.top()) < 0.5);
        }
    }

    // Every row must fail. An empty message means only the general checks apply; "BASE" and
    // "CARPETA" are replaced with the database file and its folder before the run.
    void rechazosSinEscribirNada_data()
    {
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("impresora inexistente")
            << QStringList{"--imprimir", "impresora-que-no-existe"}
            << "No se pudo imprimir: no existe la impresora «impresora-que-no-existe».";
        QTest::newRow("PDF sobre la base") << QStringList{"--pdf", "BASE"} << "";
        QTest::newRow("PDF en una carpeta que no existe")
            << QStringList{"--pdf", "CARPETA/no/hay/x.pdf"} << "";
        QTest::newRow("--completo sin papel")
            << QStringList{"--completo"}
            << "--completo elige el diseño impreso: úselo con --pdf o --imprimir";
    }
    void rechazosSinEscribirNada()
    {
        QFETCH(QStringList, opciones);
        QFETCH(QString, mensaje);
        BaseTemporal b;
        if (PruebaEnServidor()) QSKIP("Los archivos de salida se comprueban junto a una base en archivo");
        mananaConTodo(b.db);
        opciones.replaceInStrings(QStringLiteral("BASE"), b.archivo);
        opciones.replaceInStrings(QStringLiteral("CARPETA"), b.carpeta.path());
        // The folder listing is taken before the run and compared afterwards, so a partial or
        // stray file would fail the test.
        const QStringList entradas =
            QDir(b.carpeta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const Resultado r =
            cli(b.archivo,
                QStringList{QStringLiteral("tratamientos"), QStringLiteral("--fecha"),
                            dia(2).toString(Qt::ISODate), QStringLiteral("--turno"), QStringLiteral("M")} +
                    opciones);
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.salida, QString());
        QVERIFY(!r.error.trimmed().isEmpty());
        // The error must be a single non-empty line.
        QVERIFY(!r.error.trimmed().contains(QLatin1Char('\n')));
        if (!mensaje.isEmpty()) QVERIFY2(r.error.startsWith(mensaje), qPrintable(r.error));
        // The farm is still the farm (not a PDF), with its cases.
        QFile base(b.archivo);
        QVERIFY(base.open(QIODevice::ReadOnly));
        // The first bytes still hold the SQLite header, so the file was not overwritten by a PDF,
        // and both cases are still there.
        QVERIFY(base.read(16).startsWith("SQLite format 3"));
        QCOMPARE(ValorUnico(b.db, QStringLiteral("SELECT COUNT(*) FROM Mastitis")).toInt(), 2);
        QCOMPARE(QDir(b.carpeta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entradas);
    }

    void sinFechaLaListaDeHoy()
    {
        // What a timer asks for: today's list of the shift.
        BaseTemporal b;
        CasoPrueba c(AgregarVaca(b.db, QStringLiteral("55")), QDate::currentDate());
        c.marcarCuartos(QStringLiteral("TI"));
        c.protocolo = ProtocoloPomo(b.db, QStringLiteral("Mastitar"), 3, 2, 4);
        AgregarCaso(b.db, c);
        // Without --fecha the command must print the same list as with today's date given
        // explicitly; each line is the rp, a tab, then the detail.
        const Resultado sinFecha =
            cli(b.archivo, {QStringLiteral("tratamientos"), QStringLiteral("--turno"), QStringLiteral("M")});
        const Resultado hoy = cli(b.archivo, {QStringLiteral("tratamientos"), QStringLiteral("--fecha"),
                                              QDate::currentDate().toString(Qt::ISODate),
                                              QStringLiteral("--turno"), QStringLiteral("M")});
        QCOMPARE(sinFecha.codigo, 0);
        QVERIFY(sinFecha.salida.contains(QStringLiteral("55\tAplicar (1º) Mastitar cuarto TI")));
        QCOMPARE(sinFecha.salida, hoy.salida);
    }

    void pdfQueFallaDejaElAnterior()
    {
        // A PDF that cannot be put in place leaves the earlier one whole.
        BaseTemporal b;
        if (PruebaEnServidor()) QSKIP("Los archivos de salida se comprueban junto a una base en archivo");
        mananaConTodo(b.db);
        const QString carpeta = b.carpeta.filePath(QStringLiteral("salida"));
        QVERIFY(QDir().mkpath(carpeta));
        const QString pdf = carpeta + QStringLiteral("/lista.pdf");
        const QStringList args{QStringLiteral("tratamientos"),
                               QStringLiteral("--fecha"),
                               dia(2).toString(Qt::ISODate),
                               QStringLiteral("--turno"),
                               QStringLiteral("M"),
                               QStringLiteral("--pdf"),
                               pdf};
        // The first run must succeed, so there is an earlier PDF to protect.
        QCOMPARE(cli(b.archivo, args).codigo, 0);
        const QByteArray antes = huella(pdf);
        QVERIFY(!antes.isEmpty());
        // Write permission is removed from the output folder, so the second run cannot put its
        // file in place.
        QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner);
        const bool escribible = QFileInfo(carpeta).isWritable();
        const Resultado r = cli(b.archivo, args + QStringList{QStringLiteral("--completo")});
        // Permissions are restored before any skip or check, because a failing check returns early
        // and the temporary folder must still be removable.
        QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // If the folder stays writable anyway, for example when the test runs as root, there is
        // nothing to check.
        if (escribible) QSKIP("Quien corre la prueba escribe en cualquier carpeta");
        QCOMPARE(r.codigo, 1);
        QVERIFY2(r.error.startsWith(QStringLiteral("No se pudo crear el archivo PDF.")), qPrintable(r.error));
        QCOMPARE(huella(pdf), antes);
    }
};

QTEST_MAIN(TstImpresoTratamientos)
#include "tst_impreso_tratamientos.moc"
