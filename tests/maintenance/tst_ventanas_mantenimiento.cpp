/*
 * Tests the maintenance windows as the user reaches them: saving and restoring a backup through
 * the main window's actions, offering a backup opened at start, the automatic backup on closing
 * and its settings dialog, the PDF manual viewer with paging and printing, and the about box.
 * Between init and cleanup, Dialogs is put in Guionar mode: each test queues its answers in order
 * with ResponderMensaje, ResponderArchivo or ResponderImpresion, then reads back what was shown
 * with Mostrados or TextosMostrados. The settings folder is pointed once at a temporary folder,
 * and its backup settings file is deleted before every test.
 */
#include "app/ui/Ventanas.h"
#include "data/DataModule.h"
#include "maintenance/CopiaSeguridad.h"
#include "maintenance/ui/UAcerca.h"
#include "maintenance/ui/UCopiaSeguridad.h"
#include "maintenance/ui/UManual.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;
using namespace ubrenova::ui;

namespace {

using Boton = Dialogs::Boton;

// Counts the rows of Mastitis, the one figure these tests use to see whether a restore brought
// back the farm in the backup.
int casos(const Database& db)
{
    return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Mastitis")).toInt();
}

// Replaces the whole backup settings file in the given folder. As the tests write it, the first
// line is the destination folder and the second is "1" for on or "0" for off, each ending in CRLF.
// A failed QVERIFY here returns only from this helper.
void escribirConfig(const QString& carpeta, const QByteArray& contenido)
{
    QFile f(QDir(carpeta).filePath(kArchivoConfigCopia));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
}

// A small manual whose pages are told apart by their colour.
const QList<QColor> kColores{Qt::red, Qt::green, Qt::blue};

// At 72 dpi a point is one device pixel, so filling width() by height() covers each page whole;
// page i gets kColores[i], giving red, green and blue pages.
void escribirManual(const QString& archivo)
{
    QPdfWriter w(archivo);
    w.setResolution(72);
    QPainter p(&w);
    for (int i = 0; i < kColores.size(); ++i) {
        if (i > 0) w.newPage();
        p.fillRect(QRect(0, 0, w.width(), w.height()), kColores.at(i));
    }
}

// The colour of a printed page, matched to the nearest page colour (rendering rounds a little).
QColor colorDePagina(const QString& archivo, int pagina)
{
    // Renders the page at 60x80 and samples pixel (20,20), well inside the filled area. A colour
    // whose summed channel differences from a page colour stay under 30 counts as that colour:
    // (250,3,2) against red gives 5+3+2 = 10. Otherwise the raw colour is returned, so a failing
    // comparison shows what was actually printed.
    QPdfDocument d;
    d.load(archivo);
    const QColor c = d.render(pagina, QSize(60, 80)).pixelColor(20, 20);
    for (const QColor& k : kColores)
        if (qAbs(c.red() - k.red()) + qAbs(c.green() - k.green()) + qAbs(c.blue() - k.blue()) < 30) return k;
    return c;
}

} // namespace

class TstVentanasMantenimiento : public QObject
{
    Q_OBJECT

    QTemporaryDir config_;

private slots:
    // Set before any window or dialog is built, so the program reads and writes its settings in
    // the temporary folder instead of the user's.
    void initTestCase() { qputenv("UBRENOVA_CONFIG_DIR", QFile::encodeName(config_.path())); }
    void init()
    {
        // Every test starts as if no automatic backup had ever been set up; tests that need
        // settings write their own.
        QFile::remove(QDir(config_.path()).filePath(kArchivoConfigCopia));
        Dialogs::Guionar(true);
    }
    void cleanup() { Dialogs::Guionar(false); }

    // Saves a backup with one case, deletes the case, then restores from the main window and
    // checks that the case is back.
    void guardarYRecuperar()
    {
        EntornoGui e;
        RegistrarVentanas(*e.principal);
        AgregarCaso(e.db(), CasoPrueba(AgregarVaca(e.db(), QStringLiteral("501")), dia(0)));
        // Named without an extension; the check below shows the save adds ".ubrenova".
        const QString archivo = e.carpeta.filePath(QStringLiteral("respaldo"));

        Dialogs::ResponderArchivo(archivo);
        QVERIFY(e.principal->ejecutar(QStringLiteral("actGuardar")));
        QVERIFY(QFile::exists(archivo + QStringLiteral(".ubrenova")));
        QVERIFY(TextosMostrados().contains(QStringLiteral("Copia de seguridad finalizada.")));

        // The cases are deleted only after the backup was taken, so a count of 1 afterwards can
        // only come from the restore.
        EjecutarConsulta(e.db(), QStringLiteral("DELETE FROM Mastitis"));
        // Clears the record of shown dialogs so the next count holds only the restore's own
        // questions.
        Dialogs::OlvidarMostrados();
        // A "No" to the first question stops before any file is chosen.
        Dialogs::ResponderMensaje(Boton::No);
        e.principal->ejecutar(QStringLiteral("actRecuperar"));
        // Only the first question was shown: no file dialog or second question followed the "No".
        QCOMPARE(Dialogs::Mostrados().size(), 1);
        QCOMPARE(casos(e.db()), 0);

        // The restore closes the open windows; the window's own hold on the farm does not stop it.
        QVERIFY(e.principal->ejecutar(QStringLiteral("actHistorial")));
        QVERIFY(!e.principal->mdi()->subWindowList().isEmpty());
        // Three answers, used in order: yes to the first question, the file to restore, yes to the
        // second confirmation.
        Dialogs::ResponderMensaje(Boton::Si);
        Dialogs::ResponderArchivo(archivo + QStringLiteral(".ubrenova"));
        Dialogs::ResponderMensaje(Boton::Si);
        e.principal->ejecutar(QStringLiteral("actRecuperar"));
        // QTRY_VERIFY polls until the condition holds or its timeout runs out, since the windows
        // may close after ejecutar returns.
        QTRY_VERIFY(e.principal->mdi()->subWindowList().isEmpty());
        QCOMPARE(casos(e.db()), 1);
        QCOMPARE(TextosMostrados().last(), QStringLiteral("Copia de seguridad recuperada."));
        QVERIFY(e.principal->textoBarraEstado().startsWith(QStringLiteral("Tambo: ")));
        // Windows opened afterwards work on the restored farm.
        QVERIFY(e.principal->ejecutar(QStringLiteral("actHistorial")));
        // One cow from the restored farm plus this one gives 2, so the program's connection writes
        // into the restored farm.
        AgregarVaca(e.db(), QStringLiteral("502"));
        QCOMPARE(ValorUnico(e.db(), QStringLiteral("SELECT COUNT(*) FROM RPs")).toInt(), 2);
    }

    // A file with the backup extension but other contents is refused with kCopiaNoRestaurable, and
    // the one case already in the farm stays.
    void recuperarArchivoInvalido()
    {
        EntornoGui e;
        RegistrarVentanas(*e.principal);
        AgregarCaso(e.db(), CasoPrueba(AgregarVaca(e.db(), QStringLiteral("501")), dia(0)));
        const QString malo = e.carpeta.filePath(QStringLiteral("malo.ubrenova"));
        QFile f(malo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no es una copia");
        f.close();
        Dialogs::ResponderMensaje(Boton::Si);
        Dialogs::ResponderArchivo(malo);
        Dialogs::ResponderMensaje(Boton::Si);
        e.principal->ejecutar(QStringLiteral("actRecuperar"));
        QCOMPARE(TextosMostrados().last(), kCopiaNoRestaurable);
        QCOMPARE(casos(e.db()), 1);
    }

    // A backup opened from the file manager ("ubrenova ARCHIVO.ubrenova") is offered for restoring
    // once the farm and the case-entry window are open: asked first ("No" unless the user says
    // otherwise), then restored with every check of "Recuperar".
    void recuperarAlAbrir_data()
    {
        QTest::addColumn<QString>("archivo"); // buena, mala or falta
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<QString>("ultimoMensaje"); // how the last message shown begins
        QTest::addColumn<int>("casos");
        // "buena" is a real backup of the farm with one case, so accepting it brings the count
        // from 0 back to 1.
        QTest::newRow("aceptada") << "buena" << true << "Copia de seguridad recuperada." << 1;
        // With no answer queued the question is left at its default, so it is the last message
        // shown and nothing is restored.
        QTest::newRow("rechazada") << "buena" << false << "¿Desea recuperar la copia de seguridad " << 0;
        QTest::newRow("no es una copia") << "mala" << true << kCopiaNoRestaurable << 0;
        // For a missing file the not-found message is shown; the test does not look for the
        // restore question in this row.
        QTest::newRow("no existe") << "falta" << true << "No se encontró la copia de seguridad " << 0;
    }
    void recuperarAlAbrir()
    {
        QFETCH(QString, archivo);
        QFETCH(bool, acepta);
        QFETCH(QString, ultimoMensaje);
        QFETCH(int, casos);
        EntornoGui e;
        RegistrarVentanas(*e.principal);
        AgregarCaso(e.db(), CasoPrueba(AgregarVaca(e.db(), QStringLiteral("501")), dia(0)));
        // The "falta" row creates nothing at this path.
        const QString ruta = e.carpeta.filePath(archivo + QStringLiteral(".ubrenova"));
        if (archivo == QStringLiteral("buena")) {
            // The backup holds the case, which is deleted right after, so only a completed restore
            // makes casos 1.
            CrearCopiaSeguridad(e.db(), ruta);
        } else if (archivo == QStringLiteral("mala")) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no es una copia");
        }
        EjecutarConsulta(e.db(), QStringLiteral("DELETE FROM Mastitis"));
        if (acepta) Dialogs::ResponderMensaje(Boton::Si);
        OfrecerRecuperarAlAbrir(*e.principal, ruta);
        // The offer runs once the farm and the case-entry window are open, so the test waits for
        // the expected last message.
        QTRY_VERIFY(!Dialogs::Mostrados().isEmpty() && TextosMostrados().last().startsWith(ultimoMensaje));
        QCOMPARE(::casos(e.db()), casos);
        if (archivo != QStringLiteral("falta")) {
            const Dialogs::Mostrado pregunta = Dialogs::Mostrados().first();
            // The question names the backup by its full path in the platform's separators, and its
            // default button is "No".
            QVERIFY(pregunta.texto.contains(QDir::toNativeSeparators(ruta)));
            QCOMPARE(pregunta.botonPorDefecto, QStringLiteral("No"));
        }
        // The case-entry window opened first, as at every start; a restore that goes ahead closes it.
        const bool restaurando = acepta && archivo != QStringLiteral("falta");
        QCOMPARE(e.principal->mdi()->subWindowList().size(), restaurando ? 0 : 1);
    }

    // Two sessions each close with the automatic backup switched on and accepted; the destination
    // must end up with one file, holding the later farm.
    void dosCopiasAutomaticasDejanUnArchivo()
    {
        QTemporaryDir destino;
        // Destination folder on the first line, "1" switching the automatic copy on.
        escribirConfig(config_.path(), QFile::encodeName(destino.path()) + "\r\n1\r\n");
        for (const QString& rp : {QStringLiteral("1"), QStringLiteral("2")}) {
            EntornoGui e;
            RegistrarVentanas(*e.principal);
            AgregarVaca(e.db(), rp);
            Dialogs::ResponderMensaje(Boton::Si);
            e.principal->close();
            QCOMPARE(TextosMostrados(),
                     QStringList({QStringLiteral("¿Desea realizar la copia de seguridad automática?"),
                                  QStringLiteral("Copia de seguridad automática terminada.")}));
        }
        // Both copies were written under the same name kCopiaAutomatica, so the second replaced
        // the first.
        QCOMPARE(QDir(destino.path()).entryList(QDir::Files), QStringList{kCopiaAutomatica});
        // The later one: it holds the second cow.
        EntornoGui otro;
        RegistrarVentanas(*otro.principal);
        // RestaurarCopiaSeguridad returns an empty optional when it succeeds, hence the negation.
        QVERIFY(!RestaurarCopiaSeguridad(otro.db(), otro.db().archivo(),
                                         QDir(destino.path()).filePath(kCopiaAutomatica)));
        // Only "2", the cow added in the second session, so the remaining file is the later copy.
        QCOMPARE(ValorUnico(otro.db(), QStringLiteral("SELECT GROUP_CONCAT(RPRP) FROM RPs")).toString(),
                 QStringLiteral("2"));
    }

    void salidaSinCopiaAutomatica_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("mensajes");
        // An empty QByteArray means no settings file is written at all, see the check in the test
        // below.
        QTest::newRow("sin config.dat") << QByteArray() << QStringList();
        QTest::newRow("desactivada") << QByteArray("/tmp\r\n0\r\n") << QStringList();
        // With no second line the copy is not treated as switched on: closing shows nothing.
        QTest::newRow("una sola línea") << QByteArray("/tmp\r\n") << QStringList();
        // Switched on but impossible: no question, one line saying why no copy was made.
        const QString revise =
            QStringLiteral(" Revise la configuración en Sistema > Copia de seguridad > Configuración "
                           "copia de seguridad automática.");
        // Switched on with an empty folder line: no question, only the reason and where to change
        // the setting.
        QTest::newRow("carpeta vacía")
            << QByteArray("\r\n1\r\n")
            << QStringList{
                   QStringLiteral(
                       "No se hizo la copia de seguridad automática. No se indicó la carpeta destino.") +
                   revise};
        QTest::newRow("carpeta inexistente")
            << QByteArray("%1/no-existe\r\n1\r\n")
            << QStringList{
                   QStringLiteral(
                       "No se hizo la copia de seguridad automática. La carpeta destino \"%1/no-existe\" "
                       "no existe.") +
                   revise};
        QTest::newRow("un archivo en lugar de carpeta")
            << QByteArray("%1/config.dat\r\n1\r\n")
            << QStringList{
                   QStringLiteral(
                       "No se hizo la copia de seguridad automática. La carpeta destino \"%1/config.dat\" "
                       "no es una carpeta sino un archivo.") +
                   revise};
    }
    // Closes the main window under each kind of settings file and compares the exact list of
    // messages shown.
    void salidaSinCopiaAutomatica()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, mensajes);
        // %1 stands for this run's own settings folder.
        const QString carpeta = QDir::toNativeSeparators(config_.path());
        // The same folder replaces %1 in the file and in the expected messages, so both name it
        // identically.
        config.replace("%1", QFile::encodeName(carpeta));
        for (QString& m : mensajes)
            m.replace(QStringLiteral("%1"), carpeta);
        if (!config.isEmpty()) escribirConfig(config_.path(), config);
        EntornoGui e;
        RegistrarVentanas(*e.principal);
        // A "Si" is queued as in a normal close; in every row the expected list has no question,
        // so it is never asked.
        Dialogs::ResponderMensaje(Boton::Si);
        e.principal->close();
        QCOMPARE(TextosMostrados(), mensajes);
    }

    void configuracionAutomatica()
    {
        escribirConfig(config_.path(), "/media/pendrive\r\n1\r\n");
        {
            // The dialog shows the saved settings as they are in the file.
            TFCopiaSeguridad d(config_.path());
            QCOMPARE(d.edtCopia->text(), QStringLiteral("/media/pendrive"));
            QVERIFY(d.chkCopia->isChecked());
            // A cancelled folder browse keeps the text; a chosen folder replaces it.
            d.elegirCarpeta();
            QCOMPARE(d.edtCopia->text(), QStringLiteral("/media/pendrive"));
            Dialogs::ResponderArchivo(QStringLiteral("/srv/copias"));
            d.elegirCarpeta();
            d.chkCopia->setChecked(false);
            // Rejecting discards both the new folder and the unchecked box; the file below keeps
            // the first settings.
            d.reject();
        }
        QCOMPARE(LeerConfigCopia(config_.path())->carpeta,
                 QStringLiteral("/media/pendrive")); // closed without OK
        TFCopiaSeguridad d(config_.path());
        Dialogs::ResponderArchivo(QStringLiteral("/srv/copias"));
        d.elegirCarpeta();
        d.chkCopia->setChecked(false);
        d.accept();
        const auto c = LeerConfigCopia(config_.path());
        // The chosen folder is saved in the platform's separators; the box switched off is saved
        // as inactive.
        QCOMPARE(c->carpeta, QDir::toNativeSeparators(QStringLiteral("/srv/copias")));
        QVERIFY(!c->activa);
    }

    // From the menu: the settings shown, a folder typed, "Aceptar" (the default button) saves them.
    void configuracionDesdeElMenu()
    {
        QTemporaryDir destino;
        EntornoGui e;
        RegistrarVentanas(*e.principal);
        bool abierto = false;
        // Conducir runs the lambda on the dialog when the menu action opens it; abierto proves it
        // ran.
        Conducir<TFCopiaSeguridad>([&](TFCopiaSeguridad& d) {
            abierto = true;
            QCOMPARE(d.windowTitle(), QStringLiteral("Copia de seguridad automática"));
            QVERIFY(d.edtCopia->text().isEmpty());
            QVERIFY(!d.chkCopia->isChecked());
            QCOMPARE(d.butAceptar->text(), QStringLiteral("Aceptar"));
            QVERIFY(d.butAceptar->isDefault());
            d.edtCopia->setText(destino.path());
            d.chkCopia->setChecked(true);
            d.butAceptar->click();
            QVERIFY(!d.isVisible());
        });
        QVERIFY(e.principal->ejecutar(QStringLiteral("actConfiguracionCopia")));
        QVERIFY(abierto);
        const auto c = LeerConfigCopia(config_.path());
        QVERIFY(c);
        // The typed path is stored as typed, with no separator conversion.
        QCOMPARE(c->carpeta, destino.path());
        QVERIFY(c->activa);
    }

    // Switched on, the copy needs a folder it can write into; switched off, the text is kept as typed.
    void configuracionCompruebaLaCarpeta_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<bool>("activa");
        QTest::addColumn<QString>("mensaje"); // empty: accepted
        // Each row gives the folder, whether the copy is on, and the expected refusal; an empty
        // message means the dialog accepts.
        QTest::newRow("vacía") << QString() << true << QStringLiteral("No se indicó la carpeta destino.");
        QTest::newRow("inexistente") << QStringLiteral("%1/no-existe") << true
                                     << QStringLiteral("La carpeta destino \"%1/no-existe\" no existe.");
        // A relative path is refused even if such a folder might exist, with a hint to pick it
        // with the "..." button.
        QTest::newRow("relativa")
            << QStringLiteral("copias") << true
            << QStringLiteral("La carpeta destino \"copias\" no es una ruta completa: elíjala con el "
                              "botón \"...\".");
        QTest::newRow("existente") << QStringLiteral("%1") << true << QString();
        // Switched off, the folder is not checked at all, so a nonexistent one is saved as typed.
        QTest::newRow("inexistente pero desactivada") << QStringLiteral("%1/no-existe") << false << QString();
    }
    void configuracionCompruebaLaCarpeta()
    {
        QFETCH(QString, carpeta);
        QFETCH(bool, activa);
        QFETCH(QString, mensaje);
        QTemporaryDir destino;
        const QString raiz = QDir::toNativeSeparators(destino.path());
        carpeta.replace(QStringLiteral("%1"), raiz);
        mensaje.replace(QStringLiteral("%1"), raiz);
        // A previous setting that a refused accept must leave untouched.
        escribirConfig(config_.path(), "/anterior\r\n0\r\n");

        TFCopiaSeguridad d(config_.path());
        d.edtCopia->setText(carpeta);
        d.chkCopia->setChecked(activa);
        // accept() runs the folder checks; a refusal leaves the dialog rejected and the file
        // unchanged.
        d.accept();
        const auto guardada = LeerConfigCopia(config_.path());
        if (mensaje.isEmpty()) {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QVERIFY(Dialogs::Mostrados().isEmpty());
            QCOMPARE(guardada->carpeta, carpeta);
            QCOMPARE(guardada->activa, activa);
            // The check writes a trial file into the folder and must remove it, leaving the folder
            // empty.
            QVERIFY(QDir(destino.path()).entryList(QDir::Files).isEmpty()); // the trial file is gone
        } else {
            QCOMPARE(d.result(), int(QDialog::Rejected));
            // The refusal is one message: the reason followed by a fixed advice sentence.
            QCOMPARE(
                TextosMostrados(),
                QStringList{mensaje +
                            QStringLiteral(" Elija una carpeta en la que se pueda escribir o desactive la "
                                           "copia de seguridad automática.")});
            QCOMPARE(guardada->carpeta, QStringLiteral("/anterior")); // nothing written
        }
    }

    void manualPaginasEImpresion()
    {
        QTemporaryDir d;
        const QString archivo = d.filePath(QStringLiteral("manual.pdf"));
        escribirManual(archivo);
        TFManual m(archivo);
        m.show();
        // The label reads current page over page count, counting from 1.
        QCOMPARE(m.lblPagina->text(), QStringLiteral("1 / 3"));
        m.siguiente();
        m.siguiente();
        // Three steps from page 1 would reach a fourth page; the label stays at "3 / 3".
        m.siguiente(); // past the last page it stays there
        QCOMPARE(m.lblPagina->text(), QStringLiteral("3 / 3"));
        m.anterior();
        QCOMPARE(m.lblPagina->text(), QStringLiteral("2 / 3"));

        const QString impreso = d.filePath(QStringLiteral("impreso.pdf"));
        // Printing to a PDF file lets the test open the printed pages.
        m.impresora().setOutputFormat(QPrinter::PdfFormat);
        m.impresora().setOutputFileName(impreso);
        // Page 2 is shown at this point and the printed page is green, so "Seleccion" prints the
        // page on screen and not page 1 from the numbers.
        Dialogs::ResponderImpresion({true, Dialogs::Impresion::Rango::Seleccion, 1, 1});
        m.imprimir();
        QPdfDocument salida;
        salida.load(impreso);
        QCOMPARE(salida.pageCount(), 1);
        QCOMPARE(colorDePagina(impreso, 0), QColor(Qt::green));

        // Pages 2 to 3 give two printed pages, the second blue as page 3 of the manual.
        Dialogs::ResponderImpresion({true, Dialogs::Impresion::Rango::Paginas, 2, 3});
        m.imprimir();
        // The same output file was overwritten, so it is loaded again.
        salida.load(impreso);
        QCOMPARE(salida.pageCount(), 2);
        QCOMPARE(colorDePagina(impreso, 1), QColor(Qt::blue));
        m.primera();
        QCOMPARE(m.lblPagina->text(), QStringLiteral("1 / 3"));
    }

    // Pages print at the printer's own resolution (up to 600 dpi), not as a coarse picture: every
    // image of the printed page is placed at that many pixels per inch and together they cover it.
    void manualImpresoALaResolucionDeLaImpresora_data()
    {
        QTest::addColumn<int>("dpiImpresora");
        QTest::addColumn<int>("dpiImagen");
        // At 300 and 600 dpi the images follow the printer; at 1200 they stop at 600.
        QTest::newRow("300 dpi") << 300 << 300;
        QTest::newRow("600 dpi") << 600 << 600;
        QTest::newRow("1200 dpi") << 1200 << 600;
    }
    // Prints page 1 at the given printer resolution and reads the printed file's images with
    // pdfimages, which must be installed and exit with 0.
    void manualImpresoALaResolucionDeLaImpresora()
    {
        QFETCH(int, dpiImpresora);
        QFETCH(int, dpiImagen);
        QTemporaryDir d;
        const QString archivo = d.filePath(QStringLiteral("manual.pdf"));
        escribirManual(archivo);
        TFManual m(archivo);
        m.show();
        const QString impreso = d.filePath(QStringLiteral("impreso.pdf"));
        m.impresora().setOutputFormat(QPrinter::PdfFormat);
        m.impresora().setOutputFileName(impreso);
        m.impresora().setResolution(dpiImpresora);
        Dialogs::ResponderImpresion({true, Dialogs::Impresion::Rango::Seleccion, 1, 1});
        m.imprimir();

        QProcess lista;
        lista.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), impreso});
        QVERIFY(lista.waitForFinished(60000));
        QCOMPARE(lista.exitCode(), 0);
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        const QStringList lineas = QString::fromUtf8(lista.readAllStandardOutput())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(2);
        QVERIFY(!lineas.isEmpty());
        const QSizeF pagina = m.documento->pagePointSize(0);
        int alto = 0;
        for (const QString& l : lineas) {
            // Columns used: 3 width, 4 height, 12 x-ppi, 13 y-ppi.
            const QStringList c = l.simplified().split(QLatin1Char(' '));
            // Image width in pixels is the page width in points times dpi over 72: a page 612
            // points wide at 300 dpi gives 612 * 300 / 72 = 2550.
            QCOMPARE(c.at(3).toInt(), qRound(pagina.width() * dpiImagen / 72));
            // One ppi either way is allowed for rounding.
            QVERIFY2(qAbs(c.at(12).toInt() - dpiImagen) <= 1, qPrintable(l));
            QVERIFY2(qAbs(c.at(13).toInt() - dpiImagen) <= 1, qPrintable(l));
            // The page may print as several stacked images; their heights must add up to the
            // page's full height in pixels.
            alto += c.at(4).toInt();
        }
        QCOMPARE(alto, qRound(pagina.height() * dpiImagen / 72));
        // The first page is red; the sampled colour shows the page content survived printing.
        QCOMPARE(colorDePagina(impreso, 0), kColores.at(0));
    }

    void manualFaltante()
    {
        // A missing manual shows the installation error and leaves the page label empty.
        TFManual m(QStringLiteral("/no/existe/Manual_UbreNova.pdf"));
        m.show();
        QCOMPARE(TextosMostrados(),
                 QStringList{QStringLiteral(
                     "Hay un error de instalación, no se encontró el archivo del manual de uso")});
        QCOMPARE(m.lblPagina->text(), QString());
    }

    // "Acerca de UbreNova" names the farm the program has open; "Aceptar" closes it.
    void acercaDesdeElMenu()
    {
        EntornoGui e;
        RegistrarVentanas(*e.principal);
        bool abierto = false;
        Conducir<TFAcerca>([&](TFAcerca& a) {
            abierto = true;
            // The tooltip names the farm file the main window has open, in the platform's
            // separators.
            QCOMPARE(a.lblBase->toolTip(), QStringLiteral("Base de datos: ") +
                                               QDir::toNativeSeparators(e.principal->archivoBase()));
            QVERIFY(a.butAceptar->isDefault());
            a.butAceptar->click();
            QVERIFY(!a.isVisible());
        });
        QVERIFY(e.principal->ejecutar(QStringLiteral("actAcerca")));
        QVERIFY(abierto);
    }

    void acerca()
    {
        TFAcerca a(QStringLiteral("/home/tambo/.local/share/UbreNova/db/ubrenova.db"));
        // The version is fixed text.
        QCOMPARE(a.lblVersion->text(), QStringLiteral("UbreNova - Versión 2.1.9"));
        // The farm in use is named, whole in the tooltip however long the path.
        QCOMPARE(a.lblBase->toolTip(),
                 QStringLiteral("Base de datos: /home/tambo/.local/share/UbreNova/db/ubrenova.db"));
    }

    // A long path is shown whole, on as many lines as it needs within the box, never cut.
    void acercaConRutaLarga()
    {
        const QString ruta = QStringLiteral("/home/usuario.con.un.nombre.largo/.local/share/UbreNova/db/"
                                            "una/carpeta/elegida/con/muchos/niveles/ubrenova.db");
        TFAcerca a(ruta);
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        QCOMPARE(a.lblBase->text(), QStringLiteral("Base de datos: ") + ruta);
        const QFontMetrics fm(a.lblBase->font());
        // The path is wider than the label on one line, so it must wrap.
        QVERIFY(fm.horizontalAdvance(a.lblBase->text()) > a.lblBase->width());
        // Tall enough for every line and within the box's width.
        QVERIFY(a.lblBase->height() >= 2 * fm.lineSpacing());
        QVERIFY(a.lblBase->height() >= a.lblBase->heightForWidth(a.lblBase->width()));
        // The label does not reach past the dialog's right edge.
        QVERIFY(a.lblBase->geometry().right() <= a.rect().right());
    }
};

// QTEST_MAIN builds a full application object, which the windows and printing tests need.
QTEST_MAIN(TstVentanasMantenimiento)
#include "tst_ventanas_mantenimiento.moc"
