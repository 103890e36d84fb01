// What the user reads when the server fails: a Spanish sentence by the error's class, the server's
// own words after it as detail.
#include "data/MensajesServidor.h"

#include <QtTest>

using namespace ubrenova;

// Checks MensajeDelMotor, which turns a server error code and the engine's text into the message
// the user reads.
class TestMensajesServidor : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a five-character error class, the engine's text and the opening the message
    // must have. Rows with an empty code check that the class is read from the engine's text
    // alone: "fe_sendauth: no password supplied" still gets the authentication sentence.
    void mensaje_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("comienzo");

        // Several classes share one opening. For example, 28P01 and 28000 both map to the
        // authentication sentence, and 57P03 and 57P01 map to different ones.
        const QString autenticacion = QStringLiteral("El servidor no aceptó el usuario o la contraseña.");
        const QString sinServidor = QStringLiteral("No se pudo conectar con el servidor: no responde");
        const QString perdida = QStringLiteral("Se perdió la conexión con el servidor.");
        QTest::newRow("contraseña equivocada")
            << "28P01"
            << "FATAL:  password authentication failed for user \"juan\"" << autenticacion;
        QTest::newRow("usuario sin permiso de entrar") << "28000"
                                                       << "FATAL:  no pg_hba.conf entry" << autenticacion;
        QTest::newRow("contraseña que falta, sin clase")
            << ""
            << "fe_sendauth: no password supplied" << autenticacion;
        QTest::newRow("base inexistente")
            << "3D000"
            << "FATAL:  database \"tambo\" does not exist"
            << QStringLiteral("La base de datos indicada no existe en el servidor");
        // The text names a socket and a failed connection but ends in a missing database, and the
        // expected opening is the missing-database sentence, not the unreachable-server one.
        QTest::newRow("base inexistente, sin clase")
            << ""
            << "connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: FATAL:  database \"tambo\" "
               "does "
               "not exist"
            << QStringLiteral("La base de datos indicada no existe en el servidor");
        QTest::newRow("servidor que no responde")
            << ""
            << "could not connect to server: Connection refused" << sinServidor;
        // A server still starting up is reported the same way as one that does not answer.
        QTest::newRow("servidor arrancando") << "57P03"
                                             << "FATAL:  the database system is starting up" << sinServidor;
        QTest::newRow("conexión cortada por el administrador")
            << "57P01"
            << "FATAL:  terminating connection due to administrator command" << perdida;
        QTest::newRow("conexión cortada, sin clase")
            << ""
            << "server closed the connection unexpectedly" << perdida;
        // A broken link (08006) reads as a lost connection, like 57P01.
        QTest::newRow("falla de enlace") << "08006"
                                         << "could not receive data from server" << perdida;
        QTest::newRow("disco lleno") << "53100"
                                     << "ERROR:  could not extend file: No space left on device"
                                     << QStringLiteral(
                                            "El disco del servidor está lleno: no se guardó nada.");
        QTest::newRow("espera de bloqueo")
            << "55P03"
            << "ERROR:  canceling statement due to lock timeout"
            << QStringLiteral("Otra PC estaba guardando y no terminó a tiempo: no se guardó nada.");
        QTest::newRow("interbloqueo") << "40P01"
                                      << "ERROR:  deadlock detected"
                                      << QStringLiteral("Otra PC guardaba los mismos datos al mismo tiempo");
        QTest::newRow("demasiadas conexiones") << "53300"
                                               << "FATAL:  sorry, too many clients already"
                                               << QStringLiteral("El servidor no admite más conexiones");
        // Another class keeps the engine's words: the program's own checks speak Spanish already.
        QTest::newRow("otra clase") << "23505"
                                    << "ERROR:  duplicate key value violates unique constraint"
                                    << "ERROR:  duplicate key value violates unique constraint";
    }

    // Only the start is compared, so the sentence may go on after it. The engine's text must
    // appear exactly once, which also holds for the "otra clase" row, where the opening is the
    // engine's text itself.
    void mensaje()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, motor);
        QFETCH(QString, comienzo);
        // An empty code is passed through as given. Classification then rests on the text, as in
        // the rows "sin clase".
        const QString m = MensajeDelMotor(codigo, motor);
        QVERIFY2(m.startsWith(comienzo), qPrintable(m));
        // The server's words stay readable as detail, once.
        QCOMPARE(m.count(motor), 1);
    }
};

// Builds main with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestMensajesServidor)
#include "tst_mensajes_servidor.moc"
