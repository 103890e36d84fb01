// The command line on a farm that lives on a server.
#include "cli/ConsolaPrueba.h"
#include "data/Conexion.h"
#include "data/Database.h"
#include "support/Fixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace ubrenova::prueba;

namespace {

const QString kSoloLectura = QStringLiteral("Sólo se permiten consultas de lectura (SELECT).");
const QString kUnaSola = QStringLiteral("Escriba una sola consulta.");

// What a change would show: the settings row, and every table and view with its row count.
QString estado(const QString& base)
{
    ubrenova::Database db;
    db.abrir(base, true);
    QString r = Cli(base, {"sql", "SELECT * FROM \"Estado\""}).salida;
    for (const ubrenova::ObjetoDeBase& o : ubrenova::ObjetosDeBase(db)) {
        if (o.tipo != QStringLiteral("table") && o.tipo != QStringLiteral("view")) continue;
        r += o.nombre + QLatin1Char('\t') +
             ubrenova::ValorUnico(db, ubrenova::kSqlNativo +
                                          QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(o.nombre))
                 .toString() +
             QLatin1Char('\n');
    }
    return r;
}

QString funcionesNoPermitidas(const QString& nombres)
{
    return QStringLiteral("La consulta llama a funciones que no se permiten en una consulta de lectura: %1.")
        .arg(nombres);
}

// A statement run by the test server's administrator.
void administrar(const QString& sql)
{
    ubrenova::Database db;
    db.abrir(qEnvironmentVariable("UBRENOVA_PRUEBA_SERVIDOR"));
    ubrenova::EjecutarConsulta(db, ubrenova::kSqlNativo + sql);
}

} // namespace

class TstCliServidor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UBRENOVA_SIN_SERVIDOR_SALTAR(); }

    void initSobreElServidor()
    {
        BaseVaciaEnServidor s;
        const ResultadoCli r = Cli(s.direccion, {"init"});
        QCOMPARE(r.error, QString());
        QCOMPARE(r.salida,
                 QStringLiteral("Base de datos creada: %1\n").arg(ubrenova::DescribirDestino(s.direccion)));
        const ResultadoCli otra = Cli(s.direccion, {"init"});
        QCOMPARE(otra.codigo, 1);
        QCOMPARE(otra.error, QStringLiteral("La base de datos %1 ya contiene un tambo\n")
                                 .arg(ubrenova::DescribirDestino(s.direccion)));
        QCOMPARE(Cli(s.direccion, {"sql", "SELECT \"EstadoTambo\" FROM \"Estado\""}).lineas(),
                 QStringList({"EstadoTambo", "Mi tambo"}));
    }

    // An address with a password: the help names the database without it, and so does an error.
    void laContrasenaNoSeMuestra()
    {
        const QString direccion = QStringLiteral("postgresql://juan:secreto@127.0.0.1:1/tambo");
        const ResultadoCli ayuda = Cli(direccion, {"--help"});
        QCOMPARE(ayuda.codigo, 0);
        QVERIFY(ayuda.salida.contains(QStringLiteral("En uso: ") + ubrenova::DescribirDestino(direccion)));
        QVERIFY(!ayuda.salida.contains(QStringLiteral("secreto")));
        const ResultadoCli error = Cli(direccion, {"contadores", "--fecha", "2025-01-01"});
        QCOMPARE(error.codigo, 1);
        QVERIFY(!error.error.isEmpty());
        QVERIFY(!error.error.contains(QStringLiteral("secreto")));
    }

    void sqlLee()
    {
        BaseVaciaEnServidor s;
        QCOMPARE(Cli(s.direccion, {"init"}).codigo, 0);
        // Written as for the file: names as the program spells them, SQLite's CAST and functions.
        const ResultadoCli r = Cli(s.direccion, {"sql", "SELECT upper(EstadoTambo) AS t, 'a;b' AS s, "
                                                        "CAST(7.9 AS INTEGER) * 3 AS n FROM Estado;"});
        QCOMPARE(r.error, QString());
        QCOMPARE(r.lineas(), QStringList({"t\ts\tn", "MI TAMBO\ta;b\t21"}));
    }

    // One query shows the same header on a file and on a server, the server naming an unnamed
    // expression as written too.
    void sqlNombraLasColumnasComoElArchivo_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::newRow("COUNT(*)") << "SELECT COUNT(*) FROM RPs";
        QTest::newRow("expresiones sin nombre") << "SELECT upper(EstadoTambo), 1 + 2 FROM Estado";
        QTest::newRow("expresión con nombre") << "SELECT upper(EstadoTambo) AS Tambo, 1 + 2 AS n FROM Estado";
        QTest::newRow("columna") << "SELECT EstadoTambo FROM Estado";
        QTest::newRow("todas las columnas") << "SELECT * FROM Estado";
        QTest::newRow("vista") << "SELECT MastitisFecha, COUNT(*) FROM vHistorial GROUP BY 1";
    }

    void sqlNombraLasColumnasComoElArchivo()
    {
        QFETCH(QString, consulta);
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("u.db"));
        QCOMPARE(Cli(archivo, {"init"}).codigo, 0);
        BaseVaciaEnServidor s;
        QCOMPARE(Cli(s.direccion, {"init"}).codigo, 0);
        const ResultadoCli enArchivo = Cli(archivo, {"sql", consulta});
        const ResultadoCli enServidor = Cli(s.direccion, {"sql", consulta});
        QCOMPARE(enArchivo.error, QString());
        QCOMPARE(enServidor.error, QString());
        QVERIFY(!enArchivo.lineas().isEmpty());
        QCOMPARE(enServidor.lineas().value(0), enArchivo.lineas().value(0));
    }

    // A query only the server understands keeps the names the server gives.
    void sqlDelServidorConSusNombres()
    {
        BaseVaciaEnServidor s;
        QCOMPARE(Cli(s.direccion, {"init"}).codigo, 0);
        const ResultadoCli r =
            Cli(s.direccion, {"sql", "SELECT count(*) > 0, 2::text AS dos FROM information_schema.tables"});
        QCOMPARE(r.error, QString());
        QCOMPARE(r.lineas(), QStringList({"?column?\tdos", "1\t2"}));
    }

    void sqlRechazada_data()
    {
        QTest::addColumn<QString>("consulta"); // {carpeta}: the test folder
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("DELETE") << "DELETE FROM \"Estado\"" << kSoloLectura;
        QTest::newRow("INSERT") << "INSERT INTO \"Estado\" (\"EstadoTambo\") VALUES ('otro')" << kSoloLectura;
        QTest::newRow("UPDATE que devuelve filas")
            << "UPDATE \"Estado\" SET \"EstadoTambo\" = 'otro' RETURNING *" << kSoloLectura;
        QTest::newRow("escritura dentro de una consulta")
            << "WITH b AS (DELETE FROM \"Estado\" RETURNING 1) SELECT * FROM b" << kSoloLectura;
        QTest::newRow("SELECT INTO") << "SELECT * INTO copia FROM \"Estado\"" << kSoloLectura;
        QTest::newRow("CREATE TABLE") << "CREATE TABLE otra (x int)" << kSoloLectura;
        QTest::newRow("COPY a un archivo") << "COPY (SELECT 1) TO '{carpeta}/copia.txt'" << kSoloLectura;
        QTest::newRow("SET") << "SET default_transaction_read_only = off" << kSoloLectura;
        QTest::newRow("BEGIN") << "BEGIN" << kSoloLectura;
        QTest::newRow("COMMIT") << "COMMIT" << kSoloLectura;
        QTest::newRow("ROLLBACK") << "ROLLBACK" << kSoloLectura;
        QTest::newRow("dos consultas") << "SELECT 1; DELETE FROM \"Estado\"" << kUnaSola;
        QTest::newRow("dos lecturas") << "SELECT 1; SELECT 2" << kUnaSola;
        QTest::newRow("cortar la conexión de otra PC")
            << "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
            << funcionesNoPermitidas("pg_terminate_backend");
        QTest::newRow("bloquear el arranque de las otras PC")
            << "SELECT pg_advisory_lock(1), pg_sleep(15)"
            << funcionesNoPermitidas("pg_advisory_lock, pg_sleep");
        QTest::newRow("nombre entre comillas")
            << "SELECT \"pg_sleep\"(15)" << funcionesNoPermitidas("pg_sleep");
        QTest::newRow("con el esquema del catálogo")
            << "SELECT pg_catalog.pg_sleep(15)" << funcionesNoPermitidas("pg_catalog.pg_sleep");
        // Written in the server's own SQL, which passes untranslated.
        QTest::newRow("tras una cadena con barras")
            << "/*nativo*/ SELECT E'\\'', pg_sleep(15) --'" << funcionesNoPermitidas("pg_sleep");
        QTest::newRow("tras una cadena entre dólares")
            << "/*nativo*/ SELECT $a$'$a$, pg_sleep(15), ''" << funcionesNoPermitidas("pg_sleep");
        QTest::newRow("dentro de una subconsulta")
            << "SELECT * FROM (SELECT set_config('statement_timeout', '0', false)) x"
            << funcionesNoPermitidas("set_config");
        QTest::newRow("confirmar y escribir")
            << "SELECT 1; COMMIT; SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE; "
               "DELETE FROM \"Estado\""
            << kUnaSola;
    }

    void sqlRechazada()
    {
        QFETCH(QString, consulta);
        QFETCH(QString, mensaje);
        QTemporaryDir dir;
        BaseVaciaEnServidor s;
        QCOMPARE(Cli(s.direccion, {"init"}).codigo, 0);
        const QString antes = estado(s.direccion);
        QVERIFY(antes.contains(QStringLiteral("Mi tambo")));
        const ResultadoCli r =
            Cli(s.direccion, {"sql", consulta.replace(QStringLiteral("{carpeta}"), dir.path())});
        QCOMPARE(r.error, mensaje + QLatin1Char('\n'));
        QCOMPARE(r.codigo, 1);
        QCOMPARE(estado(s.direccion), antes);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // The user's query stops at the time limit, also while it waits for a lock another PC holds.
    void sqlConLimiteDeTiempo()
    {
        BaseVaciaEnServidor s;
        QCOMPARE(Cli(s.direccion, {"init"}).codigo, 0);
        QElapsedTimer t;
        t.start();
        const ResultadoCli r = Cli(
            s.direccion, {"sql", "--limite", "2", "SELECT COUNT(*) FROM generate_series(1, 10000000000)"});
        QCOMPARE(r.error, QStringLiteral("La consulta se canceló porque tardó más de 2 segundos.\n"));
        QCOMPARE(r.codigo, 1);
        QVERIFY2(t.elapsed() < 20000, "la consulta no se detuvo a tiempo");

        ubrenova::Database otraPc;
        otraPc.abrir(s.direccion);
        ubrenova::EjecutarConsulta(otraPc, ubrenova::kSqlNativo + QStringLiteral("BEGIN"));
        ubrenova::EjecutarConsulta(
            otraPc, ubrenova::kSqlNativo + QStringLiteral("LOCK TABLE \"Estado\" IN ACCESS EXCLUSIVE MODE"));
        t.restart();
        const ResultadoCli espera =
            Cli(s.direccion, {"sql", "--limite", "2", "SELECT EstadoTambo FROM Estado"});
        QCOMPARE(espera.error, QStringLiteral("La consulta se canceló porque tardó más de 2 segundos.\n"));
        QVERIFY2(t.elapsed() < 20000, "la consulta no se detuvo a tiempo");
        ubrenova::EjecutarConsulta(otraPc, ubrenova::kSqlNativo + QStringLiteral("ROLLBACK"));
    }

    // A password written in an address that is no valid address is never repeated; any password in
    // an address brings a warning that others can read it.
    void contrasenaEnDireccionInvalida_data()
    {
        QTest::addColumn<QString>("direccion");
        QTest::newRow("puerto inválido") << "postgresql://juan:secreto@127.0.0.1:99999/tambo";
        QTest::newRow("espacio en el servidor") << "postgresql://juan:secreto@mi servidor/tambo";
        QTest::newRow("contraseña con barra") << "postgresql://juan:se/creto@127.0.0.1:99999/tambo";
        QTest::newRow("password= y puerto inválido")
            << "postgresql://127.0.0.1:99999/tambo?user=juan&password=secreto";
        QTest::newRow("dirección válida") << "postgresql://juan:secreto@127.0.0.1:1/tambo";
    }
    void contrasenaEnDireccionInvalida()
    {
        QFETCH(QString, direccion);
        const ResultadoCli r = Cli(direccion, {"contadores", "--fecha", "2025-01-01"});
        QCOMPARE(r.codigo, 1);
        QVERIFY2(!r.error.contains(QStringLiteral("secreto")) && !r.error.contains(QStringLiteral("creto")),
                 qPrintable(r.error));
        QVERIFY2(r.error.startsWith(ubrenova::kAvisoContrasenaEnDireccion + QLatin1Char('\n')),
                 qPrintable(r.error));
        QCOMPARE(r.error.count(ubrenova::kAvisoContrasenaEnDireccion), 1);
    }

    // The farm's owner need not be the server's administrator: making and moving a farm says
    // nothing about the server's own tables.
    void duenioSinPrivilegiosNoVeAvisos()
    {
        const QString rol = QStringLiteral("duenio_%1").arg(QCoreApplication::applicationPid());
        administrar(QStringLiteral("DROP ROLE IF EXISTS ") + rol);
        administrar(QStringLiteral("CREATE ROLE ") + rol + QStringLiteral(" LOGIN"));
        {
            BaseVaciaEnServidor s, otra;
            for (const QString& base : {s.direccion, otra.direccion})
                administrar(QStringLiteral("ALTER DATABASE %1 OWNER TO %2")
                                .arg(base.section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0), rol));
            const auto comoDuenio = [&](QString d) {
                return d.replace(QStringLiteral("user=ubrenova"), QStringLiteral("user=") + rol);
            };
            const ResultadoCli demo =
                Cli(comoDuenio(s.direccion), {"demo", "--vacas", "20", "--anios", "1", "--hasta", kFinDemo});
            QCOMPARE(demo.error, QString());
            QCOMPARE(demo.codigo, 0);
            QTemporaryDir dir;
            const QString archivo = dir.filePath(QStringLiteral("t.db"));
            QCOMPARE(Cli(archivo, {"demo", "--vacas", "20", "--anios", "1", "--hasta", kFinDemo}).codigo, 0);
            const ResultadoCli migrar = Cli(archivo, {"migrar", "--a", comoDuenio(otra.direccion)});
            QCOMPARE(migrar.error, QString());
            QCOMPARE(migrar.codigo, 0);
        }
        administrar(QStringLiteral("DROP ROLE IF EXISTS ") + rol);
    }

    void salidaRechazada()
    {
        BaseVaciaEnServidor s;
        QCOMPARE(Cli(s.direccion, {"init"}).codigo, 0);
        QTemporaryDir dir;
        const ResultadoCli r = Cli(s.direccion, {"backup", "--salida", dir.path()});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.error,
                 QStringLiteral("%1 es una carpeta: indique el nombre de un archivo.\n").arg(dir.path()));
    }
};

QTEST_GUILESS_MAIN(TstCliServidor)
#include "tst_cli_servidor.moc"
