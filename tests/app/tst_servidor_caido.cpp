// The desktop when the server is away: at start it says why and offers to try again, to choose
// another connection or to leave; while it runs, a server that stops and starts again costs no
// open window and nothing typed; and no database failure ends the program.
#include "app/ui/UConexion.h"
#include "app/ui/UMain.h"
#include "app/ui/Ventanas.h"
#include "cases/ui/UCargarVacas.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Estado.h"
#include "platform/ui/Aplicacion.h"
#include "support/Gui.h"
#include "support/ServidorPropio.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;
using namespace ubrenova::ui;

namespace {

const QStringList kOpciones = {QStringLiteral("Reintentar"), QStringLiteral("Cambiar la conexión…"),
                               QStringLiteral("Salir")};

} // namespace

class TstServidorCaido : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    // A server address where nobody answers: a socket folder without a server.
    QString sinServidor() const
    {
        return QStringLiteral("postgresql:///tambo?host=%1&user=juan")
            .arg(dir_.filePath(QStringLiteral("nadie")));
    }

private slots:
    void initTestCase()
    {
        QDir().mkpath(dir_.filePath(QStringLiteral("nadie")));
        qputenv("UBRENOVA_LOCK_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("candados"))));
        qputenv("UBRENOVA_CONFIG_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
        qputenv("UBRENOVA_DB_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("db"))));
    }
    void init()
    {
        Dialogs::Guionar(true);
        Dialogs::OlvidarMostrados();
    }
    void cleanup() { Dialogs::Guionar(false); }

    // "Salir" leaves; the message said why, in Spanish, with the three ways out.
    void servidorCaidoAlIniciar()
    {
        Dialogs::ResponderMensaje(Dialogs::Boton::Cancelar);
        TFMain m(sinServidor());
        m.show();
        QTRY_VERIFY(!m.isVisible());
        QVERIFY(!m.conectado());
        QCOMPARE(Dialogs::Mostrados().size(), 1);
        const Dialogs::Mostrado aviso = Dialogs::Mostrados().first();
        QVERIFY2(aviso.texto.startsWith(QStringLiteral("No se pudo abrir el tambo del servidor")),
                 qPrintable(aviso.texto));
        QVERIFY2(aviso.texto.contains(QStringLiteral("No se pudo conectar con el servidor: no responde")),
                 qPrintable(aviso.texto));
        QCOMPARE(aviso.botones, kOpciones);
        QCOMPARE(aviso.botonPorDefecto, kOpciones.first());
    }

    // "Cambiar la conexión…" opens the connection dialog: this PC's file opens the farm there.
    void cambiarAlArchivoAlIniciar()
    {
        Dialogs::ResponderMensaje(Dialogs::Boton::Si); // "Reintentar": still nobody
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        Conducir<TFConexion>([](TFConexion& d) {
            QVERIFY(d.rdServidor->isChecked());
            d.rdArchivo->click();
            d.butAceptar->click();
            QVERIFY(!d.isVisible());
        });
        TFMain m(sinServidor());
        m.show();
        QVERIFY(m.conectado());
        QVERIFY(m.isVisible());
        QVERIFY(!m.enServidor());
        QCOMPARE(m.archivoBase(),
                 QFileInfo(dir_.filePath(QStringLiteral("db/ubrenova.db"))).absoluteFilePath());
        QCOMPARE(Dialogs::Mostrados().size(), 2); // asked twice
        CerrarTodo();
    }

    // Checking the server's certificate needs the authority that signed it: the box is offered for
    // those modes only, and the address carries it.
    void certificadoDeLaAutoridad()
    {
        EntornoGui g;
        TFConexion d(*g.principal);
        d.rdServidor->click();
        d.edtBase->setText(QStringLiteral("tambo"));
        QVERIFY(!d.edtCertificado->isEnabled());
        d.cmbCifrado->setCurrentIndex(d.cmbCifrado->findData(QStringLiteral("verify-full")));
        QVERIFY(d.edtCertificado->isEnabled());
        d.edtCertificado->setText(QStringLiteral("/etc/ubrenova/ca.crt"));
        const std::optional<DatosServidor> elegido = LeerDireccion(d.destinoElegido());
        QVERIFY(elegido);
        QCOMPARE(elegido->opciones.value(QStringLiteral("sslmode")), QStringLiteral("verify-full"));
        QCOMPARE(elegido->opciones.value(QStringLiteral("sslrootcert")),
                 QStringLiteral("/etc/ubrenova/ca.crt"));
        d.cmbCifrado->setCurrentIndex(d.cmbCifrado->findData(QStringLiteral("require")));
        QVERIFY(!d.edtCertificado->isEnabled());
        QVERIFY(!LeerDireccion(d.destinoElegido())->opciones.contains(QStringLiteral("sslrootcert")));
    }

    // A database failure in a slot nobody guarded: the message is shown, the window and what was
    // typed in it stay, and the next click works.
    void fallaEnUnaRanura()
    {
        QWidget ventana;
        auto* rp = new QLineEdit(&ventana);
        auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), &ventana);
        auto* capa = new QVBoxLayout(&ventana);
        capa->addWidget(rp);
        capa->addWidget(aceptar);
        int clics = 0;
        connect(aceptar, &QPushButton::clicked, &ventana, [&] {
            if (++clics == 1) throw DbError(QStringLiteral("Se perdió la conexión con el servidor."));
        });
        ventana.show();
        QTest::keyClicks(rp, QStringLiteral("4711"));
        QTest::mouseClick(aceptar, Qt::LeftButton);
        QTRY_COMPARE(TextosMostrados(), QStringList({"Se perdió la conexión con el servidor."}));
        QVERIFY(ventana.isVisible());
        QCOMPARE(rp->text(), QStringLiteral("4711"));
        QTest::mouseClick(aceptar, Qt::LeftButton);
        QCOMPARE(clics, 2);
    }

    // The server stops and starts again under an open case entry: the status bar says since when
    // it is away, the window keeps what was typed, and the program connects again by itself.
    void servidorReiniciado()
    {
        ServidorPropio servidor;
        QVERIFY(!servidor.direccion.isEmpty());
        auto m = std::make_unique<TFMain>(servidor.direccion);
        RegistrarVentanas(*m);
        m->show();
        QVERIFY(m->conectado());
        QTRY_VERIFY(FindForm<TFCargarVacas>());
        TFCargarVacas* carga = FindForm<TFCargarVacas>();
        carga->cmbRPs->setEditText(QStringLiteral("4711"));
        const QString conectado = QStringLiteral("Servidor: ") + DescribirDestino(servidor.direccion);
        QCOMPARE(m->textoBarraDestino(), conectado);

        QVERIFY(servidor.parar());
        m->actualizarBarraEstado(); // any read finds it out
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^Sin conexión con el servidor desde \\d\\d:\\d\\d — reintentando…$"))
                     .match(m->textoBarraDestino())
                     .hasMatch(),
                 qPrintable(m->textoBarraDestino()));
        QVERIFY(servidor.reanudar());
        QTRY_COMPARE_WITH_TIMEOUT(m->textoBarraDestino(), conectado, 30000);
        QCOMPARE(FindForm<TFCargarVacas>(), carga);
        QCOMPARE(carga->cmbRPs->currentText(), QStringLiteral("4711"));
        QCOMPARE(m->textoBarraEstado(), QStringLiteral("Tambo: ") + LeerEstado(m->base()).tambo);
        CerrarTodo();
        QApplication::processEvents();
    }
};

int main(int argc, char** argv)
{
    Aplicacion app(argc, argv);
    TstServidorCaido t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_servidor_caido.moc"
