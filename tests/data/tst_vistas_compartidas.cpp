// PCs of different regional settings share one server database: each reads protocol names with
// its own decimal separator, and none of them makes the saved queries again when it connects. A
// connection writes nothing at all once the farm is made: it opens when the server cannot write
// (its disk full).
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Estado.h"
#include "data/Upgrade.h"
#include "support/Fixture.h"

#include <QLocale>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// When the saved queries were last made, as the server's catalogue knows it.
QVariantList hechas(const Database& db)
{
    QVariantList r;
    QSqlQuery q =
        AbrirConsulta(db, kSqlNativo + QStringLiteral("SELECT c.oid, c.xmin::text FROM pg_class c WHERE "
                                                      "c.relkind = 'v' AND c.relnamespace = "
                                                      "current_schema()::regnamespace ORDER BY c.relname"));
    while (q.next())
        r << q.value(0) << q.value(1);
    return r;
}

QString nombre(const Database& db, qint64 protocolo)
{
    return ValorUnico(db, QStringLiteral("SELECT ProtocoloNombre FROM vProtocolos WHERE ProtocoloID = ?"),
                      {protocolo})
        .toString();
}

} // namespace

class TestVistasCompartidas : public QObject
{
    Q_OBJECT

private slots:
    void separadorDeCadaPc()
    {
        if (qEnvironmentVariableIsEmpty("UBRENOVA_PRUEBA_SERVIDOR"))
            QSKIP("Sin servidor PostgreSQL de prueba: ejecute scripts/test, o antes "
                  "eval \"$(bash scripts/servidor-prueba iniciar)\"");
        BaseVaciaEnServidor base;
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        Database argentina;
        QVERIFY(ConectaBase(argentina, base.direccion));
        const qint64 oxi = AgregarProducto(argentina, QStringLiteral("Oxi"), QStringLiteral("Inyectable"));
        const qint64 protocolo =
            AgregarProtocolo(argentina, {}, true, AgregarTratamiento(argentina, oxi, 2, 2.5, 2, 8));
        const QVariantList antes = hechas(argentina);
        QVERIFY(!antes.isEmpty());

        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Database otraPc;
        QVERIFY(ConectaBase(otraPc, base.direccion));
        QCOMPARE(hechas(otraPc), antes);
        QCOMPARE(nombre(otraPc, protocolo), QStringLiteral("2 x 2.5 cc Oxi"));
        QCOMPARE(nombre(argentina, protocolo), QStringLiteral("2 x 2,5 cc Oxi"));
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    }

    void conexionSinEscribir()
    {
        if (qEnvironmentVariableIsEmpty("UBRENOVA_PRUEBA_SERVIDOR"))
            QSKIP("Sin servidor PostgreSQL de prueba: ejecute scripts/test, o antes "
                  "eval \"$(bash scripts/servidor-prueba iniciar)\"");
        BaseVaciaEnServidor base;
        {
            Database primera;
            QVERIFY(ConectaBase(primera, base.direccion));
            Estado e = LeerEstado(primera);
            e.tambo = QStringLiteral("La Lechera");
            GuardarEstado(primera, e);
            // From now on the server refuses every write to this database, as with a full disk.
            EjecutarConsulta(primera, kSqlNativo + QStringLiteral("ALTER DATABASE \"%1\" SET "
                                                                  "default_transaction_read_only = on")
                                                       .arg(LeerDireccion(base.direccion)->base));
        }
        Database pc;
        QString detalle;
        QVERIFY2(ConectaBase(pc, base.direccion, SiFalta::Fallar, &detalle), qPrintable(detalle));
        QCOMPARE(LeerEstado(pc).tambo, QStringLiteral("La Lechera"));
    }

    // A farm marked current is connected to without the upgrade steps; whatever a step makes that
    // has gone missing since (an index dropped, a saved query another version made again) sends the
    // next connection through every step, which puts it back and marks the farm again.
    void faltaAlgoDeUnTamboAlDia_data()
    {
        QTest::addColumn<QString>("quitar");
        QTest::addColumn<QString>("comprobar");
        QTest::newRow("índice") << QStringLiteral("DROP INDEX \"MastitisRPIDFecha\"")
                                << QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = "
                                                  "current_schema() AND indexname = 'MastitisRPIDFecha'");
        QTest::newRow("columna") << QStringLiteral("ALTER TABLE \"RPs\" DROP COLUMN \"RPBajaCondicion\"")
                                 << QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE "
                                                   "table_schema = current_schema() AND table_name = 'RPs' "
                                                   "AND column_name = 'RPBajaCondicion'");
        QTest::newRow("vista de otra versión")
            << QStringLiteral("DROP VIEW \"vMastitis\" CASCADE; CREATE VIEW \"vMastitis\" AS SELECT * FROM "
                              "\"Mastitis\"; "
                              "COMMENT ON VIEW \"vMastitis\" IS 'otra'")
            << QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                              "current_schema() AND table_name = 'vMastitis' AND column_name = "
                              "'FechaFinTratamiento'");
    }

    void faltaAlgoDeUnTamboAlDia()
    {
        if (qEnvironmentVariableIsEmpty("UBRENOVA_PRUEBA_SERVIDOR"))
            QSKIP("Sin servidor PostgreSQL de prueba: ejecute scripts/test, o antes "
                  "eval \"$(bash scripts/servidor-prueba iniciar)\"");
        QFETCH(QString, quitar);
        QFETCH(QString, comprobar);
        BaseVaciaEnServidor base;
        {
            Database primera;
            QVERIFY(ConectaBase(primera, base.direccion));
            QVERIFY(EsquemaAlDia(primera, QLocale().decimalPoint()));
            const QVariantList antes = hechas(primera);
            Database segunda;
            QVERIFY(ConectaBase(segunda, base.direccion));
            QCOMPARE(hechas(segunda), antes);
            EjecutarConsulta(segunda, kSqlNativo + quitar);
            QVERIFY(!EsquemaAlDia(segunda, QLocale().decimalPoint()));
        }
        Database pc;
        QString detalle;
        QVERIFY2(ConectaBase(pc, base.direccion, SiFalta::Fallar, &detalle), qPrintable(detalle));
        QCOMPARE(ValorUnico(pc, kSqlNativo + comprobar).toInt(), 1);
        QVERIFY(EsquemaAlDia(pc, QLocale().decimalPoint()));
    }

    // A farm marked by no version (or another) is checked step by step on the server too: an old
    // case without its protocol link gets the "no protocol" one.
    void tamboSinMarca()
    {
        if (qEnvironmentVariableIsEmpty("UBRENOVA_PRUEBA_SERVIDOR"))
            QSKIP("Sin servidor PostgreSQL de prueba: ejecute scripts/test, o antes "
                  "eval \"$(bash scripts/servidor-prueba iniciar)\"");
        BaseVaciaEnServidor base;
        qint64 caso = 0;
        {
            Database primera;
            QVERIFY(ConectaBase(primera, base.direccion));
            caso = AgregarCaso(primera, CasoPrueba(AgregarVaca(primera, QStringLiteral("5")), dia(0)));
            OlvidarEsquemaAlDia(primera);
        }
        Database pc;
        QVERIFY(ConectaBase(pc, base.direccion));
        QCOMPARE(ValorUnico(
                     pc,
                     QStringLiteral("SELECT COUNT(*) FROM ProtocolosXMastitis WHERE "
                                    "ProtocoloXMastitisMastitisID = ? AND ProtocoloXMastitisProtocoloID = 0"),
                     {caso})
                     .toInt(),
                 1);
        QVERIFY(EsquemaAlDia(pc, QLocale().decimalPoint()));
    }
};

QTEST_GUILESS_MAIN(TestVistasCompartidas)
#include "tst_vistas_compartidas.moc"
