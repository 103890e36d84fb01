// Where the farm lives: the database file of this PC or a PostgreSQL database on a server, chosen
// in "Sistema" > "Conexión a la base de datos…", kept for the next start without any password,
// asked for a password at start when the server wants one, and the other PCs' work showing up.
#include "app/ConexionGuardada.h"
#include "app/ui/UConexion.h"
#include "app/ui/UContrasena.h"
#include "app/ui/Ventanas.h"
#include "cases/ui/UCargarVacas.h"
#include "data/AvisoCambios.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Estado.h"
#include "platform/ui/DataGrid.h"
#include "reports/ui/UInformeHistorial.h"
#include "schedule/ui/UInformeTratamientos.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <atomic>

using namespace ubrenova;
using namespace ubrenova::prueba;
using namespace ubrenova::ui;

namespace {

bool hayServidorDePrueba()
{
    return !qEnvironmentVariableIsEmpty("UBRENOVA_PRUEBA_SERVIDOR");
}

#define REQUIERE_SERVIDOR()                                                                                  \
    if (!hayServidorDePrueba())                                                                              \
    QSKIP("Sin servidor PostgreSQL de prueba: ejecute scripts/test, o antes "                                \
          "eval \"$(bash scripts/servidor-prueba iniciar)\"")

QString textoDe(const QString& archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Fills the server's boxes as the user types the server of `direccion`.
void llenarServidor(TFConexion& d, const QString& direccion, const QString& contrasena = QString())
{
    const std::optional<DatosServidor> s = LeerDireccion(direccion);
    QVERIFY(s);
    d.rdServidor->click();
    d.edtServidor->setText(s->host);
    d.spnPuerto->setValue(s->puerto > 0 ? s->puerto : 5432);
    d.edtBase->setText(s->base);
    d.edtUsuario->setText(s->usuario);
    d.edtContrasena->setText(contrasena);
}

// The farm's name on the database at `destino`, read as another program would.
QString tamboEn(const QString& destino)
{
    Database db;
    db.abrir(destino, true);
    return LeerEstado(db).tambo;
}

// A server that asks for the password in clear and refuses every one, as a PostgreSQL server
// with password authentication does with a wrong one. It notes the passwords it got.
class ServidorConContrasena : public QThread
{
public:
    ServidorConContrasena()
    {
        start();
        listo_.acquire();
    }
    ~ServidorConContrasena() override
    {
        fin_ = true;
        wait();
    }
    quint16 puerto() const { return puerto_; }
    QStringList recibidas() const
    {
        QMutexLocker l(&cerrojo_);
        return recibidas_;
    }

protected:
    void run() override
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        puerto_ = s.serverPort();
        listo_.release();
        while (!fin_) {
            if (!s.waitForNewConnection(50)) continue;
            std::unique_ptr<QTcpSocket> c(s.nextPendingConnection());
            atender(*c);
        }
    }

private:
    static bool leer(QTcpSocket& c, qint64 n, QByteArray& datos)
    {
        datos.clear();
        while (datos.size() < n) {
            if (!c.bytesAvailable() && !c.waitForReadyRead(5000)) return false;
            datos += c.read(n - datos.size());
        }
        return true;
    }
    static quint32 entero(const QByteArray& b, int i) { return qFromBigEndian<quint32>(b.constData() + i); }
    static void agregar(QByteArray& b, quint32 v)
    {
        char t[4];
        qToBigEndian(v, t);
        b.append(t, 4);
    }
    static void enviar(QTcpSocket& c, const QByteArray& b)
    {
        c.write(b);
        c.waitForBytesWritten(5000);
    }

    void atender(QTcpSocket& c)
    {
        QByteArray b, resto;
        for (;;) { // requests for an encrypted channel are declined, then the start message
            if (!leer(c, 8, b)) return;
            const quint32 largo = entero(b, 0), codigo = entero(b, 4);
            if (!leer(c, largo - 8, resto)) return;
            if (codigo != 80877103 && codigo != 80877104) break;
            enviar(c, QByteArrayLiteral("N"));
        }
        QByteArray pedido("R");
        agregar(pedido, 8);
        agregar(pedido, 3); // the password, in clear
        enviar(c, pedido);
        if (!leer(c, 5, b) || b.at(0) != 'p') return; // without a password the client hangs up
        if (!leer(c, entero(b, 1) - 4, resto)) return;
        {
            QMutexLocker l(&cerrojo_);
            recibidas_ << QString::fromUtf8(resto.chopped(1));
        }
        const QByteArray campos = QByteArrayLiteral("SFATAL\0VFATAL\0C28P01\0M") +
                                  QByteArrayLiteral("password authentication failed for user \"juan\"\0\0");
        QByteArray error("E");
        agregar(error, 4 + campos.size());
        error += campos;
        enviar(c, error);
        c.disconnectFromHost();
        if (c.state() != QAbstractSocket::UnconnectedState) c.waitForDisconnected(2000);
    }

    QSemaphore listo_;
    std::atomic<bool> fin_{false};
    std::atomic<quint16> puerto_{0};
    mutable QMutex cerrojo_;
    QStringList recibidas_;
};

} // namespace

class TstConexion : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString config() const { return dir_.filePath(QStringLiteral("config")); }
    QString ajustes() const { return QDir(config()).filePath(kArchivoConexion); }
    // The main window's file when it names none: this PC's database file.
    QString archivoPc() const { return dir_.filePath(QStringLiteral("db/ubrenova.db")); }

    // The main window on `destino`, with its windows bound as the program binds them.
    static std::unique_ptr<TFMain> ventanaEn(const QString& destino)
    {
        auto m = std::make_unique<TFMain>(destino);
        RegistrarVentanas(*m);
        m->show();
        QApplication::processEvents();
        return m;
    }
    static void cerrar(std::unique_ptr<TFMain>& m)
    {
        CerrarTodo();
        QApplication::processEvents();
        m.reset();
    }

private slots:
    void initTestCase()
    {
        qputenv("UBRENOVA_LOCK_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("candados"))));
        qputenv("UBRENOVA_CONFIG_DIR", QFile::encodeName(config()));
        qputenv("UBRENOVA_DB_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("db"))));
    }
    void init()
    {
        Dialogs::Guionar(true);
        QFile::remove(ajustes());
    }
    void cleanup() { Dialogs::Guionar(false); }

    // The choice is kept per machine; a password never reaches the file, whatever way it came.
    void conexionGuardada_data()
    {
        QTest::addColumn<QString>("elegida");
        QTest::addColumn<bool>("guardada");
        QTest::addColumn<QString>("leida"); // empty: the file
        QTest::newRow("archivo") << QString() << true << QString();
        QTest::newRow("servidor") << "postgresql://tambo.local:5433/tambo?user=juan&sslmode=require" << true
                                  << "postgresql://tambo.local:5433/tambo?user=juan&sslmode=require";
        QTest::newRow("contraseña en la dirección") << "postgresql://juan:secreta@tambo.local/tambo" << true
                                                    << "postgresql://tambo.local/tambo?user=juan";
        QTest::newRow("contraseña como opción") << "postgresql://tambo.local/tambo?user=juan&password=secreta"
                                                << true << "postgresql://tambo.local/tambo?user=juan";
        QTest::newRow("carpeta del servidor local") << "postgresql:///tambo?host=/run/postgresql" << true
                                                    << "postgresql:///tambo?host=/run/postgresql";
        QTest::newRow("sin base de datos: se queda el archivo")
            << "postgresql://tambo.local/" << false << QString();
    }
    void conexionGuardada()
    {
        QFETCH(QString, elegida);
        QFETCH(bool, guardada);
        QFETCH(QString, leida);
        QCOMPARE(LeerConexionGuardada(config()), QString());
        QCOMPARE(DestinoGuardado(config(), archivoPc()), archivoPc());
        QCOMPARE(GuardarConexion(config(), elegida), guardada);
        QCOMPARE(LeerConexionGuardada(config()), leida);
        QCOMPARE(DestinoGuardado(config(), archivoPc()), leida.isEmpty() ? archivoPc() : leida);
        QVERIFY(!textoDe(ajustes()).contains(QStringLiteral("secreta")));
        // Back to the file: nothing of the server is left.
        QVERIFY(GuardarConexion(config(), QString()));
        QCOMPARE(DestinoGuardado(config(), archivoPc()), archivoPc());
    }

    void pedidoDeContrasena_data()
    {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("pedido");
        QTest::newRow("servidor") << "postgresql://tambo.local/tambo?user=juan"
                                  << "Contraseña para juan en tambo.local:";
        QTest::newRow("otro puerto") << "postgresql://10.0.0.5:5433/tambo?user=ana"
                                     << "Contraseña para ana en 10.0.0.5:5433:";
        QTest::newRow("esta PC") << "postgresql:///tambo?host=/run/postgresql&user=juan"
                                 << "Contraseña para juan en este equipo:";
    }
    void pedidoDeContrasena()
    {
        QFETCH(QString, direccion);
        QFETCH(QString, pedido);
        QCOMPARE(PedidoContrasena(direccion), pedido);
    }

    // On the file: the file is shown and cannot be typed into, the server's boxes wait for the
    // server choice, and the dialog is worked from the keyboard.
    void dialogoSobreElArchivo()
    {
        EntornoGui g;
        bool visto = false;
        Conducir<TFConexion>([&](TFConexion& d) {
            visto = true;
            QCOMPARE(d.windowTitle(), QStringLiteral("Conexión a la base de datos"));
            QVERIFY(d.rdArchivo->isChecked());
            QCOMPARE(QDir::fromNativeSeparators(d.edtArchivo->text()), g.principal->archivoBase());
            QVERIFY(d.edtArchivo->isReadOnly());
            for (QWidget* w :
                 std::initializer_list<QWidget*>{d.edtServidor, d.spnPuerto, d.edtBase, d.edtUsuario,
                                                 d.cmbCifrado, d.edtContrasena, d.butProbar})
                QVERIFY2(!w->isEnabled(), w->metaObject()->className());
            QVERIFY(!d.chkCopiar->isVisible());

            d.rdServidor->click();
            QVERIFY(d.edtServidor->isEnabled() && d.butProbar->isEnabled());
            QCOMPARE(d.spnPuerto->value(), 5432);
            QCOMPARE(d.cmbCifrado->currentData().toString(), QStringLiteral("prefer"));
            QStringList modos;
            for (int i = 0; i < d.cmbCifrado->count(); ++i)
                modos << d.cmbCifrado->itemData(i).toString();
            QCOMPARE(modos, QStringList({"prefer", "require", "verify-full", "disable"}));
            QCOMPARE(d.edtContrasena->echoMode(), QLineEdit::Password);
            QCOMPARE(d.lblNotaContrasena->text(),
                     QStringLiteral("La contraseña no se guarda: se pide al iniciar, o se toma del archivo "
                                    "de contraseñas de PostgreSQL (.pgpass)."));
            QVERIFY(d.chkCopiar->isVisible()); // another place: the farm may go along
            QVERIFY(!d.chkCopiar->isChecked());

            // Enter takes Aceptar, Escape Cancelar (QDialog); Tab walks the boxes in reading order.
            QVERIFY(d.butAceptar->isDefault());
            const QList<QWidget*> orden = {d.rdServidor,    d.edtServidor, d.spnPuerto,      d.edtBase,
                                           d.edtUsuario,    d.cmbCifrado,  d.edtCertificado, d.butCertificado,
                                           d.edtContrasena, d.butProbar,   d.spnEspera,      d.chkCopiar,
                                           d.butAceptar,    d.butCancelar};
            QList<QWidget*> recorrido;
            QWidget* w = d.rdServidor;
            for (int i = 0; i < 60 && recorrido.size() < orden.size(); ++i, w = w->nextInFocusChain())
                if (orden.contains(w) && !recorrido.contains(w)) recorrido << w;
            QCOMPARE(recorrido, orden);

            // Incomplete: told, nothing done.
            d.butAceptar->click();
            QCOMPARE(TextosMostrados().last(),
                     QStringLiteral("Escriba el nombre de la base de datos del servidor."));
            QVERIFY(d.isVisible());
            d.butCancelar->click();
        });
        QVERIFY(g.principal->ejecutar(QStringLiteral("actConexion")));
        QVERIFY(visto);
        QVERIFY(!g.principal->enServidor());
        QCOMPARE(LeerConexionGuardada(config()), QString());
    }

    // A server that does not answer: its message is shown, the farm stays where it was and the
    // choice is not kept.
    void servidorQueNoResponde()
    {
        EntornoGui g;
        g.principal->agregarHija(new QWidget, false); // a window open on the farm stays open
        const int hijas = g.principal->mdi()->subWindowList().size();
        Conducir<TFConexion>([&](TFConexion& d) {
            d.rdServidor->click();
            d.edtServidor->setText(QStringLiteral("127.0.0.1"));
            d.spnPuerto->setValue(1);
            d.edtBase->setText(QStringLiteral("tambo"));
            d.cmbCifrado->setCurrentIndex(d.cmbCifrado->findData(QStringLiteral("disable")));
            d.butProbar->click();
            const Dialogs::Mostrado probado = Dialogs::Mostrados().last();
            QCOMPARE(probado.icono, Dialogs::Icono::Error);
            QVERIFY2(
                probado.texto.startsWith(QStringLiteral("No se pudo conectar con el servidor: no responde")),
                qPrintable(probado.texto));
            d.chkCopiar->setChecked(true);
            d.butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto, probado.texto);
            QVERIFY(d.isVisible());
        });
        g.principal->ejecutar(QStringLiteral("actConexion"));
        QVERIFY(g.principal->conectado());
        QVERIFY(!g.principal->enServidor());
        QCOMPARE(g.principal->mdi()->subWindowList().size(), hijas);
        QCOMPARE(LeerConexionGuardada(config()), QString());
    }

    // "Probar conexión" with a password the server refuses says that one was wrong, not that one
    // is missing.
    void contrasenaEquivocadaAlProbar()
    {
        ServidorConContrasena servidor;
        EntornoGui g;
        Conducir<TFConexion>([&](TFConexion& d) {
            d.rdServidor->click();
            d.edtServidor->setText(QStringLiteral("127.0.0.1"));
            d.spnPuerto->setValue(servidor.puerto());
            d.edtBase->setText(QStringLiteral("tambo"));
            d.edtUsuario->setText(QStringLiteral("juan"));
            d.cmbCifrado->setCurrentIndex(d.cmbCifrado->findData(QStringLiteral("disable")));
            d.edtContrasena->setText(QStringLiteral("mala"));
            d.butProbar->click();
            const QString texto = TextosMostrados().last();
            QVERIFY2(
                texto.startsWith(QStringLiteral("El servidor no aceptó la contraseña escrita en «Contraseña» "
                                                "para el usuario «juan»")),
                qPrintable(texto));
            d.butCancelar->click();
        });
        g.principal->ejecutar(QStringLiteral("actConexion"));
        QCOMPARE(servidor.recibidas(), QStringList({"mala"}));
    }

    void probarConexion_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::newRow("base del servidor") << true;
        QTest::newRow("base que no existe") << false;
    }
    void probarConexion()
    {
        REQUIERE_SERVIDOR();
        QFETCH(bool, existe);
        BaseVaciaEnServidor base;
        QString direccion = base.direccion;
        if (!existe) direccion.replace(QStringLiteral(":///prueba_"), QStringLiteral(":///no_hay_"));
        EntornoGui g;
        Conducir<TFConexion>([&](TFConexion& d) {
            llenarServidor(d, direccion);
            d.butProbar->click();
            const Dialogs::Mostrado m = Dialogs::Mostrados().last();
            if (existe) {
                QCOMPARE(m.texto, QStringLiteral("Conexión correcta."));
                QCOMPARE(m.icono, Dialogs::Icono::Informacion);
            } else {
                QCOMPARE(m.icono, Dialogs::Icono::Error);
                QVERIFY2(m.texto.contains(LeerDireccion(direccion)->base), qPrintable(m.texto));
            }
            QVERIFY(d.isVisible());
        });
        g.principal->ejecutar(QStringLiteral("actConexion"));
        QVERIFY(!g.principal->enServidor()); // trying changes nothing
        QCOMPARE(LeerConexionGuardada(config()), QString());
    }

    // The farm open on this PC goes to a new server database; the program works there, shows it,
    // and starts there next time, with no password kept anywhere.
    void pasarAlServidorConElTambo()
    {
        REQUIERE_SERVIDOR();
        BaseVaciaEnServidor base;
        EntornoGui g;
        RegistrarVentanas(*g.principal);
        EjecutarConsulta(g.db(), QStringLiteral("UPDATE Estado SET EstadoTambo = ?"),
                         {QStringLiteral("La Esperanza")});
        QString elegida;
        Conducir<TFConexion>([&](TFConexion& d) {
            llenarServidor(d, base.direccion, QStringLiteral("secreta"));
            QVERIFY(d.chkCopiar->isVisible());
            d.chkCopiar->setChecked(true);
            elegida = d.destinoElegido();
            d.butAceptar->click();
            QVERIFY2(!d.isVisible(), qPrintable(TextosMostrados().join(QStringLiteral(" / "))));
        });
        QVERIFY(g.principal->ejecutar(QStringLiteral("actConexion")));
        QVERIFY(g.principal->conectado());
        QVERIFY(g.principal->enServidor());
        QCOMPARE(g.principal->archivoBase(), elegida);
        QCOMPARE(g.principal->textoBarraEstado(), QStringLiteral("Tambo: La Esperanza"));
        QCOMPARE(g.principal->textoBarraDestino(), QStringLiteral("Servidor: ") + DescribirDestino(elegida));
        QCOMPARE(tamboEn(base.direccion), QStringLiteral("La Esperanza"));
        QCOMPARE(LeerConexionGuardada(config()), DestinoNormalizado(elegida));
        QVERIFY(!textoDe(ajustes()).contains(QStringLiteral("secreta")));
        QTRY_VERIFY(FindForm<TFCargarVacas>()); // the case-entry window opens again, on the server
        QVERIFY(Dialogs::Mostrados().isEmpty());
        QVERIFY(GuardarConexion(config(), QString()));
    }

    // Back from the server to the file of this PC, which already holds a farm: replacing it is
    // asked; "No" leaves everything as it was.
    void volverAlArchivo()
    {
        REQUIERE_SERVIDOR();
        BaseVaciaEnServidor base;
        {
            Database local;
            QVERIFY(ConectaBase(local, archivoPc()));
        }
        QVERIFY(GuardarConexion(config(), base.direccion));
        auto m = ventanaEn(QString()); // the saved choice: the server
        QVERIFY(m->conectado());
        QCOMPARE(m->archivoBase(), LeerConexionGuardada(config()));
        EjecutarConsulta(m->base(), QStringLiteral("UPDATE Estado SET EstadoTambo = ?"),
                         {QStringLiteral("Del servidor")});
        const QString pregunta =
            QStringLiteral(
                "La base de datos %1 ya contiene un tambo. ¿Reemplazarlo por el tambo abierto ahora?")
                .arg(archivoPc());
        Conducir<TFConexion>([&](TFConexion& d) {
            QVERIFY(d.rdServidor->isChecked());
            QCOMPARE(d.edtBase->text(), LeerDireccion(base.direccion)->base);
            QVERIFY(!d.chkCopiar->isVisible()); // the server open now
            d.rdArchivo->click();
            QVERIFY(d.chkCopiar->isVisible());
            d.chkCopiar->setChecked(true);
            Dialogs::ResponderMensaje(Dialogs::Boton::No);
            d.butAceptar->click();
            QCOMPARE(TextosMostrados().last(), pregunta);
            QVERIFY(d.isVisible());
            QVERIFY(m->enServidor());
            QCOMPARE(tamboEn(archivoPc()), QStringLiteral("Mi tambo"));
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            d.butAceptar->click();
            QVERIFY(!d.isVisible());
        });
        m->ejecutar(QStringLiteral("actConexion"));
        QVERIFY(!m->enServidor());
        QCOMPARE(m->archivoBase(), archivoPc());
        QCOMPARE(m->textoBarraEstado(), QStringLiteral("Tambo: Del servidor"));
        QCOMPARE(m->textoBarraDestino(), QString());
        QCOMPARE(LeerConexionGuardada(config()), QString());
        cerrar(m);
        QCOMPARE(tamboEn(archivoPc()), QStringLiteral("Del servidor"));
    }

    // A server that wants a password asks for it at start, again with its answer while the one
    // typed is wrong; giving none says what that means and offers the ways out ("Salir" here).
    void contrasenaAlIniciar()
    {
        ServidorConContrasena servidor;
        const QString direccion = QStringLiteral("postgresql://127.0.0.1:%1/tambo?user=juan&sslmode=disable")
                                      .arg(servidor.puerto());
        QString respuesta;
        Conducir<TFContrasena>([&](TFContrasena& d) {
            QCOMPARE(d.lblPedido->text(),
                     QStringLiteral("Contraseña para juan en 127.0.0.1:%1:").arg(servidor.puerto()));
            QVERIFY(!d.lblRespuesta->isVisible());
            QCOMPARE(d.edtContrasena->echoMode(), QLineEdit::Password);
            QTest::keyClicks(d.edtContrasena, QStringLiteral("mala"));
            d.butAceptar->click();
        });
        Conducir<TFContrasena>([&](TFContrasena& d) {
            QVERIFY(d.lblRespuesta->isVisible());
            respuesta = d.lblRespuesta->text();
            d.butCancelar->click();
        });
        Dialogs::ResponderMensaje(Dialogs::Boton::Cancelar);
        TFMain m(direccion);
        m.show();
        QTRY_VERIFY(!m.isVisible());
        QVERIFY(!m.conectado());
        QCOMPARE(servidor.recibidas(), QStringList({"mala"}));
        QVERIFY2(respuesta.startsWith(QStringLiteral("El servidor no aceptó el usuario o la contraseña.")),
                 qPrintable(respuesta));
        QVERIFY2(respuesta.contains(QStringLiteral("password authentication failed")), qPrintable(respuesta));
        QCOMPARE(Dialogs::Mostrados().size(), 1);
        QVERIFY2(Dialogs::Mostrados().first().texto.startsWith(
                     QStringLiteral("Sin la contraseña no se puede abrir el tambo del servidor")),
                 qPrintable(Dialogs::Mostrados().first().texto));
        QCOMPARE(Dialogs::Mostrados().first().botones,
                 QStringList({"Reintentar", "Cambiar la conexión…", "Salir"}));
    }

    // A case recorded on another PC shows up in the shift's lists of this one.
    void casoDeOtraPc()
    {
        REQUIERE_SERVIDOR();
        BaseVaciaEnServidor base;
        auto m = ventanaEn(base.direccion);
        QVERIFY(m->conectado());
        QTRY_VERIFY(FindForm<TFCargarVacas>());
        TFCargarVacas* carga = FindForm<TFCargarVacas>();
        TFInformeTratamientos* lista = EjecutaForm<TFInformeTratamientos>();
        TFInformeHistorial* historial = EjecutaForm<TFInformeHistorial>();
        const int lineasAntes = lista->dbgTratamientos->filasVisibles().size();
        QCOMPARE(carga->dbgTurno->filasVisibles().size(), 0);
        QCOMPARE(historial->dbgTratamientos->filasVisibles().size(), 0);

        // The other PC is another program: nothing of its writing reaches this one's windows but
        // through the server.
        Database otraPc;
        otraPc.abrir(base.direccion);
        QSignalBlocker soloPorElServidor(&AvisoCambios::instancia());
        {
            Transaccion t(otraPc);
            CasoPrueba caso(AgregarVaca(otraPc, QStringLiteral("4711")), carga->dtpFecha->date());
            caso.marcarCuartos(QStringLiteral("DI"));
            caso.protocolo = ProtocoloPomo(otraPc, QStringLiteral("Mastitar"), 3, 2, 4);
            AgregarCaso(otraPc, caso);
            t.confirmar();
        }
        soloPorElServidor.unblock();

        QTRY_COMPARE(carga->dbgTurno->filasVisibles().size(), 1);
        QTRY_VERIFY(lista->dbgTratamientos->filasVisibles().size() > lineasAntes);
        QTRY_COMPARE(historial->dbgTratamientos->filasVisibles().size(), 1);
        QCOMPARE(carga->cmbRPs->findText(QStringLiteral("4711")) >= 0, true); // the new cow, too
        cerrar(m);
    }
};

QTEST_MAIN(TstConexion)
#include "tst_conexion.moc"
