// Test-day results travel with the farm: a backup restored, and a farm moved to the other engine,
// bring them back value by value.
#include "cli/ConsolaPrueba.h"
#include "control/ImportacionControl.h"
#include "data/DataModule.h"
#include "maintenance/CopiaSeguridad.h"
#include "maintenance/Migracion.h"
#include "support/Fixture.h"

#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// Rows come back ordered by key as pipe-joined values, so two databases compare line by line with
// keys included; a null shows as "-" so a missing value stays distinct from zero.
QStringList controles(const Database& db)
{
    QSqlQuery q =
        AbrirConsulta(db, QStringLiteral("SELECT ControlID, ControlRPID, ControlFecha, ControlRCS, "
                                         "ControlLitros, ControlGrasa, ControlProteina FROM Controles "
                                         "ORDER BY ControlID"));
    QStringList r;
    while (q.next()) {
        QStringList fila;
        // Seven is the number of columns in the SELECT above.
        for (int i = 0; i < 7; ++i)
            fila << (q.value(i).isNull() ? QStringLiteral("-") : QString::number(q.value(i).toDouble()));
        r << fila.join(QLatin1Char('|'));
    }
    return r;
}

// Two test days of three cows, one without litres, one with fat and protein.
QStringList llenar(const Database& db)
{
    OpcionesLectura o;
    // A fixed date keeps the read from depending on the day the test runs.
    o.hoy = QDate(2026, 3, 20);
    // Four data rows: cow 1 on both days, cow 2 with fat and protein but no litres, and cow 3 on
    // the second day only.
    ImportarControles(db,
                      LeerArchivoControl("RP;Fecha;RCS;Litros;Grasa;Proteina\n"
                                         "1;08/02/2026;120;25,5;;\n2;08/02/2026;640;;3,9;3,35\n"
                                         "1;10/03/2026;180;24;;\n3;10/03/2026;95;31;;\n",
                                         o),
                      true);
    return controles(db);
}

} // namespace

class TstControlesCopia : public QObject
{
    Q_OBJECT

private slots:
    void copiaDeSeguridad()
    {
        BaseTemporal b;
        const QStringList antes = llenar(b.db);
        // One row per line of the file read in llenar, so four.
        QCOMPARE(antes.size(), 4);
        const QString copia = b.carpeta.filePath(QStringLiteral("tambo.ubrenova"));
        CrearCopiaSeguridad(b.db, copia);
        // Emptying the table first means the final comparison can only pass if the rows come back
        // from the copy.
        EjecutarConsulta(b.db, QStringLiteral("DELETE FROM Controles"));
        const std::optional<QString> error =
            RestaurarCopiaSeguridad(b.db, b.archivo, copia, b.carpeta.path());
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QCOMPARE(controles(b.db), antes);
    }

    // To the other engine and back: the same rows, keys included.
    void migrar()
    {
        BaseTemporal b;
        const QStringList antes = llenar(b.db);
        std::optional<BaseVaciaEnServidor> servidor;
        QString destino = b.carpeta.filePath(QStringLiteral("migrado.db"));
        if (!PruebaEnServidor()) {
            UBRENOVA_SIN_SERVIDOR_SALTAR();
            destino = servidor.emplace().direccion;
        }
        CopiarTamboA(b.db, destino, false);
        Database otra;
        QString detalle;
        QVERIFY2(ConectaBase(otra, destino, SiFalta::Fallar, &detalle), qPrintable(detalle));
        QCOMPARE(controles(otra), antes);
        // The numbering goes on after the copied keys.
        OpcionesLectura o;
        o.hoy = QDate(2026, 4, 20);
        ImportarControles(otra, LeerArchivoControl("RP;Fecha;RCS\n3;10/04/2026;110\n", o), false);
        // The four copied rows hold keys 1 to 4, so the one imported row gets 5 only if the
        // target's numbering starts after the copied keys.
        QCOMPARE(ValorUnico(otra, QStringLiteral("SELECT MAX(ControlID) FROM Controles")).toInt(), 5);
    }
};

// The tests need no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TstControlesCopia)
#include "tst_controles_copia.moc"
