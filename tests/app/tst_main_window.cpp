/*
 * Tests the main window TFMain against a farm database kept in one temporary folder: its title,
 * status bar, menus and shortcuts; the helpers that keep one MDI window per class; the message
 * helper that takes button captions; the single-copy guard; the lock beside the database; a failed
 * connection; the preferences dialog; and the report header. Each test builds its own TFMain on
 * the stack. Its destructor releases the farm at the end of the test. Around each test, init and
 * cleanup switch Dialogs to scripted mode. Answers are queued with ResponderMensaje, and each
 * shown message is read back through Mostrados. The environment set in initTestCase has to be in
 * place before the first window is created.
 */
#include "app/GuardiaInstancia.h"
#include "app/ui/CopiaUnica.h"
#include "app/ui/UMain.h"
#include "app/ui/UPreferencias.h"
#include "data/CandadoBase.h"
#include "data/DataModule.h"
#include "data/Estado.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Membrete.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLockFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::ui;

// A bare window that counts its constructions in creadas, so a test can tell a reused instance
// from a newly created one.
class VentanaPrueba : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool kMaximizada = false;
    // Inline static, so it needs no definition outside the class; the test sets it to zero before
    // it counts.
    static inline int creadas = 0;
    VentanaPrueba() { ++creadas; }
};

// Adds nothing to its base; it only checks that FindForm of the base class also matches a window
// of a subclass.
class VentanaDerivada : public VentanaPrueba
{
    Q_OBJECT
};

class TstMainWindow : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so every test that uses base() shares one database file. A
    // farm name saved by one test is still there in later tests. Tests that need a fresh farm make
    // their own QTemporaryDir.
    QTemporaryDir dir_;
    // The db subfolder does not exist beforehand; menuYVentanaPrincipal checks that the file
    // exists after the window opens it.
    QString base() const { return dir_.filePath(QStringLiteral("db/ubrenova.db")); }

private slots:
    // The single-copy guard and the settings of this run stay in its own folder.
    void initTestCase()
    {
        // Must be set before any window or guard is built; segundaCopiaRechazada checks that the
        // lock file lands under this folder.
        qputenv("UBRENOVA_LOCK_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("candados"))));
        qputenv("UBRENOVA_CONFIG_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
    }
    void init() { Dialogs::Guionar(true); }
    void cleanup() { Dialogs::Guionar(false); }

    void menuYVentanaPrincipal()
    {
        // A fresh farm is named "Mi tambo"; this test runs before preferencias renames the shared
        // farm.
        TFMain m(base());
        m.show();
        QCOMPARE(m.windowTitle(), QStringLiteral("UbreNova 2.1.9"));
        QVERIFY(m.conectado());
        QCOMPARE(m.textoBarraEstado(), QStringLiteral("Tambo: Mi tambo"));
        QVERIFY(QFile::exists(base()));

        QStringList menus;
        for (QAction* a : m.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, QStringList({"Datos", "Informes", "Tratamientos", "Tablas", "Sistema", "&Ayuda"}));
        // Lists the entries of top-level menu i. Separators become "-", and hidden actions get "
        // (oculto)", so visibility is part of each comparison.
        const auto items = [&](int i) {
            QStringList r;
            for (QAction* a : m.menuBar()->actions().at(i)->menu()->actions())
                r << (a->isSeparator()
                          ? QStringLiteral("-")
                          : a->text() + (a->isVisible() ? QString() : QStringLiteral(" (oculto)")));
            return r;
        };
        QCOMPARE(items(0), QStringList({"Cargar Vacas", "Importar control lechero…"}));
        QCOMPARE(items(1),
                 QStringList({"Tratamientos", "Tratamientos no aplicados", "Historial",
                              "Consumos de medicamentos", "Prevalencia - Incidencia",
                              "Eficacia de los tratamientos", "Resultado de cultivos", "Enfermedades",
                              "Recuento de células", "-", "Exportar tratamientos", "Exportación ICAR…"}));
        // Two treatment entries exist in the menu but are hidden.
        QCOMPARE(items(2), QStringList({"Listado de productos", "Carga de tratamientos (oculto)",
                                        "Protocolos (oculto)", "Listado de protocolos"}));
        QCOMPARE(items(3), QStringList({"Administración de vacas", "-", "Lista de bacterias",
                                        "Lista de enfermedades"}));
        QCOMPARE(items(4), QStringList({"Preferencias", "Conexión a la base de datos…",
                                        "Lista en la sala de ordeño…", "&Copia de seguridad", "-", "Salir"}));
        QCOMPARE(items(5), QStringList({"Manual instructivo UbreNova", "-", "Acerca de UbreNova"}));
        QCOMPARE(m.accion(QStringLiteral("actGuardar"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
        QCOMPARE(m.accion(QStringLiteral("actRecuperar"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+R")));
        QCOMPARE(m.accion(QStringLiteral("actSalir"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Alt+X")));
        QVERIFY(m.accion(QStringLiteral("actPreferencias"))->isEnabled());
        QVERIFY(m.accion(QStringLiteral("actConexion"))->isEnabled());
        // Opening a working database shows no message at all.
        QVERIFY(Dialogs::Mostrados().isEmpty());
    }

    void unaVentanaPorClase()
    {
        TFMain m(base());
        m.show();
        VentanaPrueba::creadas = 0;
        // The second EjecutaForm call returns the window that is already open instead of creating
        // another, so only one subwindow exists.
        VentanaPrueba* a = EjecutaForm<VentanaPrueba>();
        QCOMPARE(EjecutaForm<VentanaPrueba>(), a);
        QCOMPARE(m.mdi()->subWindowList().size(), 1);
        QCOMPARE(FindForm<VentanaPrueba>(), a);
        a->close();
        // The closed subwindow leaves the list only once events are processed, so the check polls.
        QTRY_VERIFY(m.mdi()->subWindowList().isEmpty());
        QVERIFY(!FindForm<VentanaPrueba>());
        EjecutaForm<VentanaPrueba>();
        // Two constructions in total: the first window and the one created after it was closed.
        QCOMPARE(VentanaPrueba::creadas, 2);
        CerrarTodo();
        QTRY_VERIFY(m.mdi()->subWindowList().isEmpty());
        // FindForm also finds a window of a derived class.
        VentanaDerivada* d = EjecutaForm<VentanaDerivada>();
        QCOMPARE(FindForm<VentanaPrueba>(), d);
    }

    void mensajeConCaptions()
    {
        // The sixth argument picks the default button: per the checks below, 2 gives "No" and 0
        // gives "Sí".
        const QList<Dialogs::Boton> siNo = {Dialogs::Boton::Si, Dialogs::Boton::No};
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        QCOMPARE(MessageDlg(nullptr, QStringLiteral("¿Confirma?"), QStringLiteral("Atención"),
                            Dialogs::Icono::Pregunta, siNo, 2, {QStringLiteral("Sí"), QStringLiteral("No")}),
                 Dialogs::Boton::Si);
        // No answer is queued for this call and its result is ignored; only the recorded default
        // matters.
        MessageDlg(nullptr, QStringLiteral("¿Otra?"), QStringLiteral("Atención"), Dialogs::Icono::Pregunta,
                   siNo, 0, {QStringLiteral("Sí"), QStringLiteral("No")});
        const QList<Dialogs::Mostrado> m = Dialogs::Mostrados();
        QCOMPARE(m.at(0).botones, QStringList({"Sí", "No"}));
        QCOMPARE(m.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(m.at(0).botonPorDefecto, QStringLiteral("No"));
        QCOMPARE(m.at(1).botonPorDefecto, QStringLiteral("Sí"));
    }

    // Two copies meet at one guard even when each sees another temporary folder.
    void segundaCopiaRechazada()
    {
        // Each guard sees a different TMPDIR, yet the second is still refused, because the lock
        // lives under UBRENOVA_LOCK_DIR.
        QTemporaryDir tmpPrimera, tmpSegunda;
        const QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmpPrimera.path()));
        GuardiaInstancia primera;
        QVERIFY(ComprobarCopiaUnica(primera));
        qputenv("TMPDIR", QFile::encodeName(tmpSegunda.path()));
        GuardiaInstancia segunda;
        const bool segundaEntra = ComprobarCopiaUnica(segunda);
        // TMPDIR is restored before any check, so a failing QVERIFY cannot return early and leave
        // it pointing at a folder about to be deleted.
        qputenv("TMPDIR", tmpdir);
        QVERIFY(!segundaEntra);
        QCOMPARE(Dialogs::Mostrados().size(), 1);
        QCOMPARE(Dialogs::Mostrados().first().texto,
                 QStringLiteral("UbreNova ya está en marcha, por favor seleccione la aplicación abierta."));
        QVERIFY(GuardiaInstancia::ArchivoCandado().startsWith(dir_.filePath(QStringLiteral("candados"))));
    }

    // While the window has the farm open, another program cannot take the lock beside the
    // database (a restore from the command line is refused); closing it gives the farm up.
    void laVentanaRetieneLaBase()
    {
        // Uses the same lock path the window takes for this database; tryLock(0) fails at once
        // instead of waiting.
        QLockFile otroPrograma(ArchivoCandadoEnUso(base()));
        {
            TFMain m(base());
            m.show();
            QVERIFY(m.conectado());
            QCOMPARE(m.archivoBase(), QFileInfo(base()).absoluteFilePath());
            QVERIFY(!otroPrograma.tryLock(0));
            QCOMPARE(otroPrograma.error(), QLockFile::LockFailedError);
        }
        // The window's destructor at the end of the inner scope released the lock, so it can now
        // be taken.
        QVERIFY(otroPrograma.tryLock(0));
    }

    void conexionFallida()
    {
        QTemporaryDir d;
        const QString basura = d.filePath(QStringLiteral("ubrenova.db"));
        QFile f(basura);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 2048 bytes of 'z' are not a database the program can open, so the connection fails.
        f.write(QByteArray(2048, 'z'));
        f.close();
        TFMain m(basura);
        m.show();
        // The window hides itself after reporting the failure, which happens through the event
        // loop.
        QTRY_VERIFY(!m.isVisible());
        QVERIFY(!m.conectado());
        QCOMPARE(Dialogs::Mostrados().size(), 1);
        QCOMPARE(Dialogs::Mostrados().first().texto, kMensajeErrorConexion);
        QCOMPARE(Dialogs::Mostrados().first().titulo, QStringLiteral("Error"));
        QVERIFY(m.textoBarraEstado().isEmpty());
    }

    void preferencias()
    {
        TFMain m(base());
        m.show();
        // The script is registered before the action that opens the dialog is triggered, and it
        // runs on that dialog.
        prueba::Conducir<TFPreferencias>([](TFPreferencias& d) {
            QVERIFY(!d.edtTI->isEnabled());
            d.edtTambo->clear();
            // Typing 51 characters leaves 50, so the field caps the farm name at 50.
            QTest::keyClicks(d.edtTambo, QString(51, QLatin1Char('a')));
            QCOMPARE(d.edtTambo->text().size(), 50);
            d.edtTambo->setText(QStringLiteral("La Esperanza"));
            QTest::keyClicks(d.edtSep, QStringLiteral(",;"));
            d.edtSep->setText(QStringLiteral("|"));
            d.chkIntermedio->setChecked(true);
            QVERIFY(d.edtTI->isEnabled());
            d.edtTI->setText(QStringLiteral("Siesta"));
            // Unchecking disables the field but keeps its text: the saved state below still holds
            // "Siesta", with the option off.
            d.chkIntermedio->setChecked(false);
            QVERIFY(!d.edtTI->isEnabled());
            // A "No" to the confirmation keeps the dialog open with its edits, and the following
            // "Si" saves them.
            Dialogs::ResponderMensaje(Dialogs::Boton::No);
            d.butAceptar->click(); // "No" keeps the dialog open
            QVERIFY(d.isVisible());
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            d.butAceptar->click();
        });
        m.accion(QStringLiteral("actPreferencias"))->trigger();
        QCOMPARE(m.textoBarraEstado(), QStringLiteral("Tambo: La Esperanza"));
        const Estado e = LeerEstado(m.base());
        QCOMPARE(e.tambo, QStringLiteral("La Esperanza"));
        QCOMPARE(e.ti, QStringLiteral("Siesta"));
        QCOMPARE(e.prefTurnoIntermedio, false);
        QCOMPARE(e.separadorCSV, QStringLiteral("|"));
        // The first recorded message is the confirmation, and its default is the safer "No".
        const Dialogs::Mostrado pregunta = Dialogs::Mostrados().first();
        QCOMPARE(pregunta.texto, QStringLiteral("¿Confirma los cambios?"));
        QCOMPARE(pregunta.botonPorDefecto, QStringLiteral("No"));
        // Reports and exports printed from now on name the farm by its new name.
        QCOMPARE(Membrete::tambo(), std::optional<QString>(QStringLiteral("La Esperanza")));

        // "Cancelar" writes nothing.
        prueba::Conducir<TFPreferencias>([](TFPreferencias& d) {
            d.edtTambo->setText(QStringLiteral("Otro"));
            d.butCancelar->click();
            QVERIFY(!d.isVisible());
        });
        m.accion(QStringLiteral("actPreferencias"))->trigger();
        QCOMPARE(LeerEstado(m.base()).tambo, QStringLiteral("La Esperanza"));
        QCOMPARE(m.textoBarraEstado(), QStringLiteral("Tambo: La Esperanza"));
    }

    // Switching the intermediate shift on names the cows whose treatments in course were recorded
    // with two shifts; they keep their own shifts, and "No" changes nothing.
    void turnoIntermedioConTratamientosEnCurso()
    {
        // A folder of its own gives a fresh farm that preferencias has not touched.
        QTemporaryDir otra;
        TFMain m(otra.filePath(QStringLiteral("db/ubrenova.db")));
        m.show();
        prueba::CasoPrueba c(prueba::AgregarVaca(m.base(), QStringLiteral("77")), QDate::currentDate());
        c.di = true;
        c.protocolo = prueba::ProtocoloPomo(m.base(), QStringLiteral("P"), 3, 1, 2);
        const qint64 caso = prueba::AgregarCaso(m.base(), c);
        prueba::Conducir<TFPreferencias>([](TFPreferencias& d) {
            d.chkIntermedio->setChecked(true);
            // For each click on Aceptar, the first answer goes to the confirmation and the second
            // to the warning about cases in course.
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            Dialogs::ResponderMensaje(Dialogs::Boton::No);
            d.butAceptar->click(); // warned, and the user thinks again
            QVERIFY(d.isVisible());
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            d.butAceptar->click();
        });
        m.accion(QStringLiteral("actPreferencias"))->trigger();
        const QStringList textos = prueba::TextosMostrados();
        // Four messages: a confirmation and a warning for each of the two clicks. The warning is
        // second, with the title "Atención".
        QCOMPARE(textos.size(), 4);
        QVERIFY(textos.at(1).contains(QStringLiteral(": 77.")));
        QVERIFY(textos.at(1).contains(QStringLiteral("2 turnos por día")));
        QCOMPARE(Dialogs::Mostrados().at(1).titulo, QStringLiteral("Atención"));
        QVERIFY(LeerEstado(m.base()).prefTurnoIntermedio);
        // The case was recorded with two shifts and keeps them after the option is switched on.
        QCOMPARE(ValorUnico(m.base(),
                            QStringLiteral("SELECT MastitisTurnos FROM Mastitis WHERE MastitisID = ?"),
                            {caso})
                     .toInt(),
                 2);
    }

    // The page header of every report and the first lines of every export name the program with its
    // version and the farm the window has open; with no farm open, none.
    void membreteDeInformes()
    {
        {
            // While a window has a fresh farm open, the header names the program and "Mi tambo".
            QTemporaryDir otra;
            TFMain m(otra.filePath(QStringLiteral("db/ubrenova.db")));
            m.show();
            QCOMPARE(Membrete::programa(), QStringLiteral("UbreNova 2.1.9"));
            QCOMPARE(Membrete::tambo(), std::optional<QString>(QStringLiteral("Mi tambo")));
        }
        QCOMPARE(Membrete::programa(), QStringLiteral("UbreNova 2.1.9"));
        // Once the window is destroyed, the farm name is gone but the program name stays.
        QCOMPARE(Membrete::tambo(), std::nullopt);
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
