// A farm on a server goes on after the connection is cut: the server stopped and started again by
// its administrator, or the connection ended on the server. A read is made again on a new
// connection; a write that was cut is reported and never made again by itself.
#include "data/AvisoCambios.h"
#include "data/AvisosServidor.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Estado.h"
#include "data/MensajesServidor.h"
#include "support/Fixture.h"
#include "support/ServidorPropio.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

#define REQUIERE_SERVIDOR()                                                                                  \
    if (qEnvironmentVariableIsEmpty("UBRENOVA_PRUEBA_SERVIDOR"))                                             \
    QSKIP("Sin servidor PostgreSQL de prueba: ejecute scripts/test, o antes "                                \
          "eval \"$(bash scripts/servidor-prueba iniciar)\"")

qint64 proceso(const Database& db)
{
    return ValorUnico(db, kSqlNativo + QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
}

// Ends the server process of `pid`, as an administrator does with pg_terminate_backend, and waits
// until it is gone.
void cortar(const QString& direccion, qint64 pid)
{
    Database admin;
    admin.abrir(direccion);
    QVERIFY(ValorUnico(admin, kSqlNativo + QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
    QTRY_COMPARE(
        ValorUnico(admin, kSqlNativo + QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"),
                   {pid})
            .toInt(),
        0);
}

void nombrar(const Database& db, const QString& tambo)
{
    Estado e = LeerEstado(db);
    e.tambo = tambo;
    GuardarEstado(db, e);
}

QString tamboEn(const QString& direccion)
{
    Database otra;
    otra.abrir(direccion, true);
    return LeerEstado(otra).tambo;
}

// The DbError `hacer` throws (a failed check when it throws none).
DbError errorDe(const std::function<void()>& hacer)
{
    try {
        hacer();
    } catch (const DbError& e) {
        return e;
    }
    QTest::qFail("No falló", __FILE__, __LINE__);
    return DbError(QString());
}

} // namespace

class TestReconexionServidor : public QObject
{
    Q_OBJECT

private slots:
    // The connection ended on the server: the next read connects again and answers.
    void lecturaTrasConexionCortada()
    {
        REQUIERE_SERVIDOR();
        BaseVaciaEnServidor base;
        Database pc;
        QVERIFY(ConectaBase(pc, base.direccion));
        nombrar(pc, QStringLiteral("Los Álamos"));
        QList<bool> estados;
        pc.alCambiarConexion([&](bool conectada) { estados << conectada; });
        const qint64 antes = proceso(pc);
        cortar(base.direccion, antes);

        QCOMPARE(LeerEstado(pc).tambo, QStringLiteral("Los Álamos"));
        QVERIFY(proceso(pc) != antes);
        QVERIFY(!pc.sinConexion());
        QCOMPARE(estados, QList<bool>({false, true}));
    }

    // A write cut by a lost connection is reported and not made again: the user decides.
    void escrituraTrasConexionCortada()
    {
        REQUIERE_SERVIDOR();
        BaseVaciaEnServidor base;
        Database pc;
        QVERIFY(ConectaBase(pc, base.direccion));
        nombrar(pc, QStringLiteral("Antes"));

        cortar(base.direccion, proceso(pc));
        const DbError e = errorDe([&] {
            EjecutarConsulta(pc, QStringLiteral("UPDATE Estado SET EstadoTambo = ?"),
                             {QStringLiteral("Después")});
        });
        QVERIFY2(e.mensaje().startsWith(QStringLiteral("Se perdió la conexión con el servidor")),
                 qPrintable(e.mensaje()));
        QCOMPARE(ClasificarFalla(e.codigo(), QString()), FallaServidor::ConexionPerdida);
        QCOMPARE(LeerEstado(pc).tambo, QStringLiteral("Antes"));

        // Cut inside a transaction: nothing of it stays, the next statement is refused, and the
        // connection is back for the next save.
        {
            Transaccion tx(pc);
            EjecutarConsulta(pc, QStringLiteral("UPDATE Estado SET EstadoTambo = ?"),
                             {QStringLiteral("A medias")});
            cortar(base.direccion, proceso(pc));
            const DbError cortada = errorDe([&] { AgregarVaca(pc, QStringLiteral("1234")); });
            QVERIFY2(cortada.mensaje().startsWith(
                         QStringLiteral("Se perdió la conexión con el servidor mientras se "
                                        "guardaba: no se guardó nada.")),
                     qPrintable(cortada.mensaje()));
            QVERIFY(pc.sinConexion());
        }
        QCOMPARE(tamboEn(base.direccion), QStringLiteral("Antes"));
        QCOMPARE(ValorUnico(pc, QStringLiteral("SELECT COUNT(*) FROM RPs")).toInt(), 0);
        nombrar(pc, QStringLiteral("Después"));
        QCOMPARE(tamboEn(base.direccion), QStringLiteral("Después"));
    }

    // The other PCs' notices are heard again on the new connection.
    void avisosTrasReconexion()
    {
        REQUIERE_SERVIDOR();
        BaseVaciaEnServidor base;
        Database pc;
        QVERIFY(ConectaBase(pc, base.direccion));
        AvisosServidor avisos(pc);
        QVERIFY(avisos.escuchando());
        cortar(base.direccion, proceso(pc));
        LeerEstado(pc);
        avisos.escucharDeNuevo();

        QSignalSpy cambios(&AvisoCambios::instancia(), &AvisoCambios::cambio);
        Database otraPc;
        QVERIFY(ConectaBase(otraPc, base.direccion));
        Transaccion t(otraPc);
        nombrar(otraPc, QStringLiteral("De la otra PC"));
        t.confirmar();
        QTRY_VERIFY(!cambios.isEmpty());
    }

    // A save that finds another PC saving waits its turn, shown, up to the lock time limit; then
    // it gives up whole and says so.
    void esperaDeOtraPc()
    {
        REQUIERE_SERVIDOR();
        BaseVaciaEnServidor base;
        Database pc1, pc2;
        QVERIFY(ConectaBase(pc1, base.direccion));
        pc2.fijarEsperaBloqueo(1);
        QVERIFY(ConectaBase(pc2, base.direccion));
        QList<int> espera;
        AlEsperarTurno([&](int ms) { espera << ms; });
        {
            Transaccion guardando(pc1);
            QElapsedTimer reloj;
            reloj.start();
            const DbError e = errorDe([&] {
                Transaccion tx(pc2);
                nombrar(pc2, QStringLiteral("Tarde"));
                tx.confirmar();
            });
            QVERIFY(reloj.elapsed() >= 1000);
            QCOMPARE(ClasificarFalla(e.codigo(), QString()), FallaServidor::EsperaBloqueo);
            QVERIFY2(e.mensaje().startsWith(QStringLiteral("Otra PC estaba guardando y no terminó a tiempo")),
                     qPrintable(e.mensaje()));
        }
        AlEsperarTurno({});
        QVERIFY(espera.size() >= 3);
        QCOMPARE(espera.first(), 0);
        QCOMPARE(espera.last(), -1);
        QVERIFY(tamboEn(base.direccion) != QStringLiteral("Tarde"));
        // The other PC done, the save goes through at once.
        Transaccion tx(pc2);
        nombrar(pc2, QStringLiteral("A tiempo"));
        tx.confirmar();
        QCOMPARE(tamboEn(base.direccion), QStringLiteral("A tiempo"));
    }

    // The server stopped and started again: while it is away every statement says so, and once it
    // is back the same connection object works again with the farm as it was.
    void servidorDetenidoYReanudado()
    {
        ServidorPropio servidor;
        QVERIFY(!servidor.direccion.isEmpty());
        Database pc;
        QString detalle;
        QVERIFY2(ConectaBase(pc, servidor.direccion, SiFalta::Crear, &detalle), qPrintable(detalle));
        nombrar(pc, QStringLiteral("Antes del corte"));
        QList<bool> estados;
        pc.alCambiarConexion([&](bool conectada) { estados << conectada; });

        QVERIFY(servidor.parar());
        const DbError lectura = errorDe([&] { LeerEstado(pc); });
        QVERIFY(pc.sinConexion());
        QVERIFY2(lectura.mensaje().startsWith(
                     QStringLiteral("No hay conexión con el servidor: se está reintentando")),
                 qPrintable(lectura.mensaje()));
        errorDe([&] { nombrar(pc, QStringLiteral("Durante el corte")); });
        QVERIFY(!pc.reconectar());

        QVERIFY(servidor.reanudar());
        QVERIFY(pc.reconectar());
        QCOMPARE(LeerEstado(pc).tambo, QStringLiteral("Antes del corte"));
        QCOMPARE(estados, QList<bool>({false, true}));
        nombrar(pc, QStringLiteral("Después del corte"));
        QCOMPARE(tamboEn(servidor.direccion), QStringLiteral("Después del corte"));
    }
};

QTEST_GUILESS_MAIN(TestReconexionServidor)
#include "tst_reconexion_servidor.moc"
