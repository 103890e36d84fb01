/*
 * Checks what opening a farm file with ConectaBase does to its schema and rows. Fresh files come
 * from BaseTemporal. Older ones come from crearArchivoViejo, which builds the initial layout with
 * CrearArchivoInicial and lets a callback alter or half-upgrade it before conectar reopens it. The
 * slots check several things: every step runs on old or partly upgraded files, a failed step
 * leaves nothing and is redone next time, and foreign objects are replaced. A file marked current
 * for this version and decimal separator opens without any write. volcado and columna turn query
 * results into text for comparison.
 */
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/Estado.h"
#include "data/ProtocolCodes.h"
#include "data/Schema.h"
#include "data/Upgrade.h"
#include "support/Fixture.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// Every row of every table, as text: what must not change when a current file is opened again.
QString volcado(const Database& db)
{
    // Tables come in name order and rows by their first column, so two dumps of the same data give
    // the same text; each value ends in '|' and each row in a newline. Views are left out, and a
    // NULL prints like an empty string.
    QString t;
    QSqlQuery tablas = AbrirConsulta(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                        "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    QStringList nombres;
    while (tablas.next())
        nombres << tablas.value(0).toString();
    for (const QString& n : nombres) {
        QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT * FROM ") + n + QStringLiteral(" ORDER BY 1"));
        t += n + QLatin1Char('\n');
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                t += q.value(i).toString() + QLatin1Char('|');
            t += QLatin1Char('\n');
        }
    }
    return t;
}

// The first column of each row as text, in the query's order; a NULL becomes an empty string.
QStringList columna(const Database& db, const QString& sql)
{
    QStringList r;
    QSqlQuery q = AbrirConsulta(db, sql);
    while (q.next())
        r << q.value(0).toString();
    return r;
}

// An older file: what a fresh install shipped, before any upgrade step ran.
void crearArchivoViejo(const QString& archivo, const std::function<void(const Database&)>& preparar = {})
{
    // preparar runs on this same connection after the initial layout and before any upgrade step,
    // so the file it leaves is what the slot opens next.
    Database db;
    db.crear(archivo);
    CrearArchivoInicial(db);
    if (preparar) preparar(db);
}

bool conectar(Database& db, const QString& archivo)
{
    QString detalle;
    // The detail text is only logged, so a failed QVERIFY on the result shows why the opening
    // failed.
    const bool ok = ConectaBase(db, archivo, SiFalta::Fallar, &detalle);
    if (!ok) qWarning() << detalle;
    return ok;
}

} // namespace

class TstUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // The comma-decimal region that the marker checks compare against;
    // archivoActualNoCambiaSalvoLasVistas leaves it only for one opening.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void archivoNuevo()
    {
        BaseTemporal b;
        const Database& db = b.db;
        // Every table and saved view a new file must have; a failure reports the missing name.
        for (const char* t :
             {"Mastitis", "RPs", "Productos", "Tratamientos", "Protocolos", "TratamientosXProtocolo",
              "ProtocolosXMastitis", "Estado", "Prevalencias", "Bacterias", "Enfermedades", "CuartosPerdidos",
              "vProtocolos", "vMastitis", "vDescartes", "vHistorial", "vHistorial14", "vConsumos"})
            QVERIFY2(ExisteObjeto(db, QString::fromLatin1(t)), t);
        // Columns that older files lack are there.
        QVERIFY(
            ColumnasDe(db, QStringLiteral("Mastitis")).contains(QStringLiteral("MastitisResultadoCultivo")));
        QVERIFY(ColumnasDe(db, QStringLiteral("RPs")).contains(QStringLiteral("RPBajaCondicion")));
        QVERIFY(
            ColumnasDe(db, QStringLiteral("Prevalencias")).contains(QStringLiteral("PrevalenciaEvaluacion")));
        QVERIFY(IsIndexField(db, QStringLiteral("Mastitis"), QStringLiteral("mastitisrpid")));

        const Estado e = LeerEstado(db);
        QCOMPARE(e.tambo, QStringLiteral("Mi tambo"));
        QCOMPARE(e.prefTurnoIntermedio, false);
        QCOMPARE(e.vo, 0);
        // Joining the three default shift names checks them in one comparison.
        QCOMPARE(e.tm + e.ti + e.tt, QStringLiteral("MañanaIntermedioTarde"));
        QCOMPARE(e.separadorCSV, QStringLiteral(";"));

        QCOMPARE(
            columna(db, QStringLiteral("SELECT EnfermedadID || ' ' || EnfermedadNombre FROM Enfermedades "
                                       "ORDER BY EnfermedadID")),
            QStringList({QStringLiteral("1 Ret. Placenta"), QStringLiteral("2 Metritis"),
                         QStringLiteral("3 Renga"), QStringLiteral("4 Infecciosa"),
                         QStringLiteral("5 Diarrea"), QStringLiteral("6 Digestiva"),
                         QStringLiteral("7 Cesárea")}));
        // The system protocols and their codes; the permanent withdrawal is not a mastitis protocol.
        QCOMPARE(
            columna(db,
                    QStringLiteral("SELECT v.ProtocoloNombre || '|' || v.ProtocoloMastitis || '|' || "
                                   "COALESCE(p.ProtocoloCodigo, 'NULL') FROM vProtocolos v JOIN Protocolos p "
                                   "ON p.ProtocoloID = v.ProtocoloID ORDER BY v.ProtocoloID")),
            QStringList(
                {QStringLiteral("Descarte permanente|0|"), QStringLiteral("CET sin tratamiento|1|CETST"),
                 QStringLiteral("CET gram-negativo|1|CETGN"), QStringLiteral("CET sin desarrollo|1|CETSD")}));
        // Four treatments, each with TratamientoDescarte 1, for the four system protocols above.
        // The first of those protocols shows an empty code rather than NULL, since COALESCE would
        // print NULL.
        QCOMPARE(columna(db, QStringLiteral("SELECT TratamientoDescarte FROM Tratamientos")),
                 QStringList(
                     {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}));
        // At least ten, without fixing the exact count.
        QVERIFY(ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Bacterias")).toInt() >= 10);
    }

    void archivoActualNoCambiaSalvoLasVistas()
    {
        BaseTemporal b;
        // A case under an injectable protocol, so the saved protocol name contains a decimal.
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("A1"));
        const qint64 p = AgregarProducto(b.db, QStringLiteral("Iny"), QStringLiteral("Inyectable"));
        const qint64 t = AgregarTratamiento(b.db, p, 2, 2.5, 2, 4);
        const qint64 prot = AgregarProtocolo(b.db, QStringLiteral("x"), true, t);
        CasoPrueba c(vaca, dia(0));
        c.di = true;
        c.protocolo = prot;
        AgregarCaso(b.db, c);
        // Snapshot of every row before the file is closed.
        const QString antes = volcado(b.db);
        b.db.cerrar();

        // Opened again under a point-decimal region: no row changes, the saved queries are new.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Database db;
        QVERIFY(conectar(db, b.archivo));
        // Restored once the opening has rebuilt the views, so the rest of the run uses the comma
        // region again.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        QCOMPARE(volcado(db), antes);
        // The point in 2.5 shows the views were rebuilt under the region in force at opening,
        // while the rows stayed as they were.
        QCOMPARE(ValorUnico(db,
                            QStringLiteral("SELECT ProtocoloNombre FROM vProtocolos WHERE ProtocoloID = ?"),
                            {prot})
                     .toString(),
                 QStringLiteral("2 x 2.5 cc Iny"));
    }

    void vacaParadaRenombrada()
    {
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("viejo.db"));
        // The old file named its system withdrawal product like a farm product of the same name.
        crearArchivoViejo(archivo, [](const Database& db) {
            EjecutarConsulta(db, QStringLiteral("UPDATE Productos SET ProductoNombre = 'Vaca parada' "
                                                "WHERE ProductoSistema = 1"));
            AgregarProducto(db, QStringLiteral("Vaca parada"), QStringLiteral("Descarte"), false);
        });
        Database db;
        QVERIFY(conectar(db, archivo));
        // After opening, the system product has its current name and the farm's product keeps its
        // own; CET-named products, which the opening adds, are filtered out.
        QCOMPARE(
            columna(db, QStringLiteral("SELECT ProductoNombre || '|' || ProductoSistema FROM Productos "
                                       "WHERE ProductoTipo = 'Descarte' AND ProductoNombre NOT LIKE 'CET%' "
                                       "ORDER BY ProductoID")),
            QStringList({QStringLiteral("Descarte permanente|1"), QStringLiteral("Vaca parada|0")}));
    }

    // A case an old file left without any protocol link gets the "no protocol" link (0) case entry
    // writes; a case with its link keeps it, and the next opening writes nothing more.
    void casoSinVinculoRecibeElDeNingunProtocolo()
    {
        BaseTemporal b;
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("77"));
        CasoPrueba sinVinculo(vaca, dia(0));
        sinVinculo.di = true;
        const qint64 huerfano = AgregarCaso(b.db, sinVinculo);
        CasoPrueba conVinculo(vaca, dia(3));
        conVinculo.dd = true;
        conVinculo.protocolo = ProtocoloDelSistema(b.db, QStringLiteral("Descarte permanente"));
        const qint64 vinculado = AgregarCaso(b.db, conVinculo);
        // Nothing marks the farm as this version's, as with a file an older program left.
        OlvidarEsquemaAlDia(b.db);
        b.db.cerrar();
        // Each link as case|protocol, ordered by case.
        const auto vinculos = [](const Database& db) {
            return columna(db, QStringLiteral("SELECT ProtocoloXMastitisMastitisID || '|' || "
                                              "ProtocoloXMastitisProtocoloID FROM ProtocolosXMastitis "
                                              "ORDER BY ProtocoloXMastitisMastitisID"));
        };
        // The orphan gets protocol 0; the linked case keeps the permanent-withdrawal protocol.
        const QStringList esperados = {QStringLiteral("%1|0").arg(huerfano),
                                       QStringLiteral("%1|%2").arg(vinculado).arg(*conVinculo.protocolo)};
        {
            // First opening, in its own scope so this connection is gone before the second one
            // starts.
            Database db;
            QVERIFY(conectar(db, b.archivo));
            QCOMPARE(vinculos(db), esperados);
        }
        Database db;
        QVERIFY(conectar(db, b.archivo));
        QCOMPARE(vinculos(db), esperados);
        // total_changes counts rows written on this connection since it opened, so 0 covers the
        // whole second opening.
        QCOMPARE(ValorUnico(db, QStringLiteral("SELECT total_changes()")).toInt(), 0); // no row written
    }

    void semillaCETUnaSolaVez()
    {
        // A fresh file, closed and opened again.
        BaseTemporal b;
        b.db.cerrar();
        Database db;
        QVERIFY(conectar(db, b.archivo));
        // The same counts as a fresh file's, so the culture seed is not added twice.
        QCOMPARE(
            ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Productos WHERE ProductoNombre LIKE 'CET%'"))
                .toInt(),
            3);
        QCOMPARE(ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Protocolos")).toInt(), 4);
        QCOMPARE(ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM TratamientosXProtocolo")).toInt(), 4);
    }

    void pasoInterrumpidoSeRehaceEntero()
    {
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("viejo.db"));
        // The second culture product cannot be written: the step fails half way.
        crearArchivoViejo(archivo, [](const Database& db) {
            // A unique partial index allows only one CET-named product per ProductoSistema value.
            EjecutarConsulta(db, QStringLiteral("CREATE UNIQUE INDEX falla ON Productos (ProductoSistema) "
                                                "WHERE ProductoNombre LIKE 'CET%'"));
        });
        {
            Database db;
            QString detalle;
            // The opening fails, its detail names the violated constraint, and the database is
            // left closed.
            QVERIFY(!ConectaBase(db, archivo, SiFalta::Fallar, &detalle));
            QVERIFY2(detalle.contains(QStringLiteral("UNIQUE")), qPrintable(detalle));
            QVERIFY(!db.abierta());
        }
        {
            Database db;
            // Opened directly, with no upgrade, to inspect what the failed opening left behind.
            db.abrir(archivo);
            // Earlier steps stay; the failed step left nothing behind.
            QVERIFY(ExisteObjeto(db, QStringLiteral("Enfermedades")));
            QCOMPARE(ValorUnico(db, QStringLiteral(
                                        "SELECT COUNT(*) FROM Productos WHERE ProductoNombre LIKE 'CET%'"))
                         .toInt(),
                     0);
            // Only the initial layout's one protocol; none of the step's protocols survived.
            QCOMPARE(ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Protocolos")).toInt(), 1);
            // Removing the index lets the next opening run the step again from its start.
            EjecutarConsulta(db, QStringLiteral("DROP INDEX falla"));
        }
        Database db;
        QVERIFY(conectar(db, archivo));
        // All three culture products in insert order, plus three CET codes, show the step ran
        // whole.
        QCOMPARE(columna(db, QStringLiteral(
                                 "SELECT ProductoNombre FROM Productos WHERE ProductoNombre LIKE 'CET%' "
                                 "ORDER BY ProductoID")),
                 QStringList({QStringLiteral("CET sin tratamiento"), QStringLiteral("CET gram-negativo"),
                              QStringLiteral("CET sin desarrollo")}));
        QCOMPARE(ValorUnico(
                     db, QStringLiteral("SELECT COUNT(*) FROM Protocolos WHERE ProtocoloCodigo LIKE 'CET%'"))
                     .toInt(),
                 3);
    }

    void codigosDeProtocolos()
    {
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("viejo.db"));
        QHash<QString, qint64> ids;
        // Protocols made before codes existed; the opening assigns their codes.
        crearArchivoViejo(archivo, [&](const Database& db) {
            const auto pomo = [&](const QString& nombre) {
                return AgregarTratamiento(db, AgregarProducto(db, nombre, QStringLiteral("Pomo")), 3, 1, 2,
                                          4);
            };
            const qint64 iny = AgregarTratamiento(
                db, AgregarProducto(db, QStringLiteral("zwitter"), QStringLiteral("Inyectable")), 1, 10, 1,
                2);
            ids[QStringLiteral("a")] =
                AgregarProtocolo(db, QStringLiteral("a"), true, pomo(QStringLiteral("Mastitar")));
            ids[QStringLiteral("b")] =
                AgregarProtocolo(db, QStringLiteral("b"), true, pomo(QStringLiteral("mamyzin")));
            ids[QStringLiteral("c")] =
                AgregarProtocolo(db, QStringLiteral("c"), true, pomo(QStringLiteral("Maxi")));
            ids[QStringLiteral("n")] =
                AgregarProtocolo(db, QStringLiteral("n"), true, pomo(QStringLiteral("ñandú")));
            ids[QStringLiteral("x")] =
                AgregarProtocolo(db, QStringLiteral("x"), true, pomo(QStringLiteral("xylo")), iny);
            ids[QStringLiteral("y")] =
                AgregarProtocolo(db, QStringLiteral("y"), true, pomo(QStringLiteral("Xyz")), iny);
            ids[QStringLiteral("otra")] =
                AgregarProtocolo(db, QStringLiteral("otra"), false, pomo(QStringLiteral("Otra")));
            ids[QStringLiteral("desc")] = AgregarProtocolo(
                db, QStringLiteral("desc"), true,
                AgregarTratamiento(
                    db, AgregarProducto(db, QStringLiteral("Descartar"), QStringLiteral("Descarte")), {}, {},
                    {}, 4));
        });
        Database db;
        QVERIFY(conectar(db, archivo));
        const auto codigo = [&](const char* clave) {
            const QVariant v =
                ValorUnico(db, QStringLiteral("SELECT ProtocoloCodigo FROM Protocolos WHERE ProtocoloID = ?"),
                           {ids.value(QString::fromLatin1(clave))});
            return v.isNull() ? QStringLiteral("NULL") : v.toString();
        };
        // Mastitar gives MA.
        QCOMPARE(codigo("a"), QStringLiteral("MA"));
        // mamyzin would also give MA, so it gets MA1, and Maxi then gets MA2.
        QCOMPARE(codigo("b"), QStringLiteral("MA1"));
        QCOMPARE(codigo("c"), QStringLiteral("MA2"));
        // ñandú gives ñA: the first letter stays lower-case while the second is raised.
        QCOMPARE(codigo("n"), QStringLiteral("ñA"));
        // Two treatments join two letters of each product with a dash, so xylo and zwitter give
        // XY-ZW.
        QCOMPARE(codigo("x"), QStringLiteral("XY-ZW"));
        // Xyz with zwitter would repeat XY-ZW, so the last character becomes 1.
        QCOMPARE(codigo("y"), QStringLiteral("XY-Z1"));
        // A non-mastitis protocol and one whose product is withdrawal-type both get no code.
        QCOMPARE(codigo("otra"), QStringLiteral("NULL"));
        QCOMPARE(codigo("desc"), QStringLiteral("NULL"));
        // The opening that added codes leaves ';' as the CSV separator.
        QCOMPARE(LeerEstado(db).separadorCSV, QStringLiteral(";"));
    }

    // Each row feeds its bases in order to one shared list and checks the code that the last call
    // returns.
    void asignarCodigo_data()
    {
        QTest::addColumn<QStringList>("bases");
        QTest::addColumn<QString>("ultimo");
        QTest::newRow("libre") << QStringList{QStringLiteral("MA")} << QStringLiteral("MA");
        QTest::newRow("segundo") << QStringList{QStringLiteral("MA"), QStringLiteral("MA")}
                                 << QStringLiteral("MA1");
        // A taken four-character code is cut to two letters before the digit: XY-Z, then XY1.
        QTest::newRow("largo 4") << QStringList{QStringLiteral("XY-Z"), QStringLiteral("XY-Z")}
                                 << QStringLiteral("XY1");
        // A one-letter base never gets a digit, so both calls return M.
        QTest::newRow("largo 1 no cambia")
            << QStringList{QStringLiteral("M"), QStringLiteral("M")} << QStringLiteral("M");
        // Eleven calls give MA, then MA1 to MA9, and the eleventh returns MA9 again.
        QStringList once;
        for (int i = 0; i < 11; ++i)
            once << QStringLiteral("MA");
        QTest::newRow("nueve intentos") << once << QStringLiteral("MA9");
    }

    void asignarCodigo()
    {
        QFETCH(QStringList, bases);
        QFETCH(QString, ultimo);
        QStringList dados;
        QString c;
        // dados carries the codes handed out so far from one call to the next.
        for (const QString& b : bases)
            c = AsignarCodigoProtocolo(b, dados);
        QCOMPARE(c, ultimo);
        // The shared list never holds more than ten codes, which the eleven-call row reaches.
        QVERIFY(dados.size() <= 10);
    }

    // Files an older program left between two columns of one step open and are finished; a name
    // the farm already gave a shift is kept.
    void pasosAMedias_data()
    {
        QTest::addColumn<QStringList>("preparar");
        QTest::newRow("código sin separador")
            << QStringList{QStringLiteral("ALTER TABLE Protocolos ADD COLUMN ProtocoloCodigo TEXT")};
        QTest::newRow("turno mañana sin intermedio")
            << QStringList{QStringLiteral("ALTER TABLE Estado ADD COLUMN EstadoTM TEXT"),
                           QStringLiteral("UPDATE Estado SET EstadoTM = 'Ordeñe 1'")};
        QTest::newRow("RPs a medias")
            << QStringList{QStringLiteral("ALTER TABLE RPs ADD COLUMN RPRechazo INTEGER")};
        QTest::newRow("prevalencias a medias") << QStringList{
            QStringLiteral("ALTER TABLE Prevalencias ADD COLUMN PrevalenciaVacasTratamiento INTEGER"),
            QStringLiteral("ALTER TABLE Prevalencias ADD COLUMN PrevalenciaNuevos INTEGER")};
        QTest::newRow("cultivo sin enfermedad")
            << QStringList{QStringLiteral("ALTER TABLE Mastitis ADD COLUMN MastitisResultadoCultivo TEXT")};
    }

    void pasosAMedias()
    {
        QFETCH(QStringList, preparar);
        // A fresh file whose columns are the target.
        BaseTemporal actual;
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("viejo.db"));
        crearArchivoViejo(archivo, [&](const Database& db) {
            for (const QString& sql : preparar)
                EjecutarConsulta(db, sql);
        });
        Database db;
        QVERIFY(conectar(db, archivo));
        // Each table's column set, in any order, must equal a fresh file's.
        for (const char* t : {"Mastitis", "RPs", "Protocolos", "Estado", "Prevalencias"}) {
            QStringList esperadas = ColumnasDe(actual.db, QString::fromLatin1(t)),
                        hay = ColumnasDe(db, QString::fromLatin1(t));
            esperadas.sort();
            hay.sort();
            QCOMPARE(hay, esperadas);
        }
        const Estado e = LeerEstado(db);
        QCOMPARE(e.separadorCSV, QStringLiteral(";"));
        // The intermediate shift gets its default name.
        QCOMPARE(e.ti, QStringLiteral("Intermedio"));
        // A morning name that the old file already set is kept; otherwise the default applies.
        QCOMPARE(e.tm, preparar.join(QString()).contains(QStringLiteral("Ordeñe"))
                           ? QStringLiteral("Ordeñe 1")
                           : QStringLiteral("Mañana"));
    }

    // Objects the program never makes are gone after an opening: a trigger that would erase the
    // cases, a table and an index standing where saved queries belong.
    void objetosAjenosSeQuitan()
    {
        BaseTemporal b;
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("A1"));
        // After any insert, this trigger would delete every case.
        EjecutarConsulta(
            b.db,
            QStringLiteral("CREATE TRIGGER borra AFTER INSERT ON Mastitis BEGIN DELETE FROM Mastitis; END"));
        EjecutarConsulta(b.db, QStringLiteral("DROP VIEW vDescartes"));
        // A table holding a row under a saved view's name.
        EjecutarConsulta(b.db, QStringLiteral("CREATE TABLE vDescartes (MastitisID INTEGER)"));
        EjecutarConsulta(b.db, QStringLiteral("INSERT INTO vDescartes VALUES (999)"));
        EjecutarConsulta(b.db, QStringLiteral("DROP VIEW vConsumos"));
        // An index under another saved view's name.
        EjecutarConsulta(b.db, QStringLiteral("CREATE INDEX vConsumos ON RPs (RPLitros)"));
        b.db.cerrar();

        Database db;
        QVERIFY(conectar(db, b.archivo));
        QCOMPARE(ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"))
                     .toInt(),
                 0);
        // Both names are views again.
        QCOMPARE(columna(db, QStringLiteral(
                                 "SELECT type FROM sqlite_master WHERE name IN ('vDescartes', 'vConsumos') "
                                 "ORDER BY name")),
                 QStringList({QStringLiteral("view"), QStringLiteral("view")}));
        // The one case stays, so the trigger no longer fires.
        AgregarCaso(db, CasoPrueba(vaca, dia(0)));
        QCOMPARE(ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Mastitis")).toInt(), 1);
        // The 999 row went with the replaced table.
        QCOMPARE(
            ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM vDescartes WHERE MastitisID = 999")).toInt(),
            0);
    }

    // Opening a current file writes nothing (so it works on a full disk); a saved query whose text
    // differs is made anew.
    void aperturaDeArchivoAlDiaNoEscribe()
    {
        BaseTemporal b;
        const auto version = [](const Database& db) {
            // SQLite raises schema_version on every schema change, so an unchanged value shows the
            // opening altered no schema.
            return ValorUnico(db, QStringLiteral("PRAGMA schema_version")).toInt();
        };
        const int antes = version(b.db);
        b.db.cerrar();
        {
            Database db;
            QVERIFY(conectar(db, b.archivo));
            QCOMPARE(version(db), antes);
            // The view is replaced by one with the same name but other text.
            EjecutarConsulta(db, QStringLiteral("DROP VIEW vMastitis"));
            EjecutarConsulta(db, QStringLiteral("CREATE VIEW vMastitis AS SELECT * FROM Mastitis"));
        }
        Database db;
        QVERIFY(conectar(db, b.archivo));
        // The rebuilt view has the saved query's columns again.
        QVERIFY(ColumnasDe(db, QStringLiteral("vMastitis")).contains(QStringLiteral("FechaFinTratamiento")));
    }

    // A farm this version marked as current is taken as it is; whatever a step would make that
    // has gone missing since (another tool, a copy by hand) sends the opening through every step.
    void faltaAlgoDeUnTamboAlDia_data()
    {
        QTest::addColumn<QStringList>("quitar");
        QTest::addColumn<QString>("objeto");
        // Each row drops one object and names it as its type then its name; a column is named as
        // Table.Column.
        QTest::newRow("índice") << QStringList{QStringLiteral("DROP INDEX MastitisRPIDFecha")}
                                << QStringLiteral("index MastitisRPIDFecha");
        QTest::newRow("tabla") << QStringList{QStringLiteral("DROP TABLE CuartosPerdidos")}
                               << QStringLiteral("table CuartosPerdidos");
        QTest::newRow("vista") << QStringList{QStringLiteral("DROP VIEW vConsumos")}
                               << QStringLiteral("view vConsumos");
        QTest::newRow("columna") << QStringList{QStringLiteral(
                                        "ALTER TABLE Estado DROP COLUMN EstadoCodigoEstablecimiento")}
                                 << QStringLiteral("column Estado.EstadoCodigoEstablecimiento");
    }

    void faltaAlgoDeUnTamboAlDia()
    {
        QFETCH(QStringList, quitar);
        QFETCH(QString, objeto);
        BaseTemporal b;
        // The fixture marked the file current when it made it; the drops come after that mark.
        for (const QString& sql : quitar)
            EjecutarConsulta(b.db, sql);
        b.db.cerrar();
        Database db;
        QVERIFY(conectar(db, b.archivo));
        // The first word is the object type and the rest is its name.
        const QString tipoObjeto = objeto.section(QLatin1Char(' '), 0, 0);
        const QString nombre = objeto.section(QLatin1Char(' '), 1);
        // A column is looked up in its table; other objects by type and name in sqlite_master.
        if (tipoObjeto == QStringLiteral("column"))
            QVERIFY(ColumnasDe(db, nombre.section(QLatin1Char('.'), 0, 0))
                        .contains(nombre.section(QLatin1Char('.'), 1)));
        else
            QCOMPARE(ValorUnico(
                         db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = ? AND name = ?"),
                         {tipoObjeto, nombre})
                         .toInt(),
                     1);
        // Marked again: the next opening writes nothing.
        db.cerrar();
        Database otra;
        QVERIFY(conectar(otra, b.archivo));
        // Current for this region's decimal point, and the second opening wrote no row.
        QVERIFY(EsquemaAlDia(otra, QLocale().decimalPoint()));
        QCOMPARE(ValorUnico(otra, QStringLiteral("SELECT total_changes()")).toInt(), 0);
    }

    // A farm marked by another version (or by none) goes through every step: here an old case
    // without its protocol link gets it, and the farm is then marked as this version's.
    void marcaDeOtraVersion()
    {
        BaseTemporal b;
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("9"));
        // A case added with no protocol is left without a link.
        const qint64 sinVinculo = AgregarCaso(b.db, CasoPrueba(vaca, dia(0)));
        QVERIFY(EsquemaAlDia(b.db, QLocale().decimalPoint()));
        // Any other user_version makes the file not current.
        EjecutarConsulta(b.db, QStringLiteral("PRAGMA user_version = 12345"));
        QVERIFY(!EsquemaAlDia(b.db, QLocale().decimalPoint()));
        b.db.cerrar();
        Database db;
        QVERIFY(conectar(db, b.archivo));
        // The full run gave the orphan case protocol 0.
        QCOMPARE(ValorUnico(db,
                            QStringLiteral("SELECT ProtocoloXMastitisProtocoloID FROM ProtocolosXMastitis "
                                           "WHERE ProtocoloXMastitisMastitisID = ?"),
                            {sinVinculo})
                     .toInt(),
                 0);
        // The opening marked the file for this version again.
        QVERIFY(EsquemaAlDia(db, QLocale().decimalPoint()));
    }

    // Another region's separator is written into the saved queries of a file: a farm marked under one
    // is not current under the other.
    void otraRegionNoEstaAlDia()
    {
        BaseTemporal b;
        // The fixture file was made under the comma region set in initTestCase.
        QVERIFY(EsquemaAlDia(b.db, QStringLiteral(",")));
        QVERIFY(!EsquemaAlDia(b.db, QStringLiteral(".")));
    }

    void reglaDeLosDosHistoriales()
    {
        BaseTemporal b;
        const auto marca = [](const Database& db) {
            // True only while vHistorial14 is the one-column view made here.
            return ColumnasDe(db, QStringLiteral("vHistorial14")) == QStringList{QStringLiteral("marca")};
        };
        // Both present: both are made anew.
        EjecutarConsulta(b.db, QStringLiteral("DROP VIEW vHistorial14"));
        EjecutarConsulta(b.db, QStringLiteral("CREATE VIEW vHistorial14 AS SELECT 1 AS marca"));
        b.db.cerrar();
        {
            Database db;
            QVERIFY(conectar(db, b.archivo));
            // vHistorial14 was rebuilt because vHistorial was present too.
            QVERIFY(!marca(db));
            // vHistorial missing: it is created, and vHistorial14 is left as it is.
            EjecutarConsulta(db, QStringLiteral("DROP VIEW vHistorial"));
            EjecutarConsulta(db, QStringLiteral("DROP VIEW vHistorial14"));
            EjecutarConsulta(db, QStringLiteral("CREATE VIEW vHistorial14 AS SELECT 1 AS marca"));
        }
        Database db;
        QVERIFY(conectar(db, b.archivo));
        // vHistorial is the full view again, while the hand-made vHistorial14 survived.
        QVERIFY(ColumnasDe(db, QStringLiteral("vHistorial")).contains(QStringLiteral("DICurado")));
        QVERIFY(marca(db));
    }
};

QTEST_GUILESS_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
