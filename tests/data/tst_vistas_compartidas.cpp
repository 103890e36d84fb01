// PCs of different regional settings share one server database: each reads protocol names with
// its own decimal separator, and none of them makes the saved queries again when it connects. A
// connection writes nothing at all once the farm is made: it opens when the server cannot write
// (its disk full).
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Estado.h"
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
};

QTEST_GUILESS_MAIN(TestVistasCompartidas)
#include "tst_vistas_compartidas.moc"
