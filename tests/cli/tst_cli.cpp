/*
 * Runs ubrenova-cli as a separate process against throwaway farm databases and checks its exit
 * code, standard output and standard error. Each test builds its farm from scratch: with `init`,
 * with `demo`, or through the fixture's database helpers, whose connection is closed before the
 * command line is run. `contenido` and `entradas` take the bytes of the database and the listing
 * of its folder before a refused command, so the test can show afterwards that nothing was written
 * or left behind. `DiscoDePrueba` turns the farm's folder into a read-only or full disk, and
 * `TamboConDescartes` supplies fixed discharge cases for the `alta` tests.
 */
#include "support/Fixture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using ubrenova::prueba::dia;

namespace {

// One finished run of the program: its exit code, its standard output and its standard error, both
// decoded as UTF-8.
struct Resultado
{
    // Stays -1 only until `cli` fills it from the finished process.
    int codigo = -1;
    QString salida;
    QString error;
    // Skipping empty parts drops the trailing newline's empty element. For `sql` output, element 0
    // is the tab-separated header and element 1 is the first row, so tests read `value(1)`. That
    // call gives an empty string, not a crash, when there is no row.
    QStringList lineas() const { return salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// `--db base` always comes before the command, so every run works on the given file even when the
// command would otherwise choose its own. The run is blocking.
Resultado cli(const QString& base, const QStringList& args)
{
    QProcess p;
    // The program is found in the folder named by the UBRENOVA_BIN_DIR environment variable. If
    // that variable is unset, the path becomes "/ubrenova-cli".
    p.start(qEnvironmentVariable("UBRENOVA_BIN_DIR") + QStringLiteral("/ubrenova-cli"),
            QStringList{QStringLiteral("--db"), base} + args);
    // Waits up to 120 seconds. A hang aborts the whole test run through qFatal instead of failing
    // one test and leaving the process behind.
    if (!p.waitForFinished(120000)) qFatal("ubrenova-cli no terminó");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The whole file as bytes, used to prove that a refused command left the database untouched.
QByteArray contenido(const QString& archivo)
{
    QFile f(archivo);
    // A file that cannot be opened reads as empty, so a missing file and an empty file compare
    // equal.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and folder under `carpeta`, as paths relative to it.
QStringList entradas(const QString& carpeta)
{
    // Hidden entries are listed too, and the walk goes into subfolders. Companion files or a stray
    // copy anywhere under the folder therefore show up in comparisons.
    QStringList r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(carpeta).relativeFilePath(it.next());
    // Sorting makes the list independent of the order the directory iterator visits entries in.
    r.sort();
    return r;
}

// The exact message `sql` prints for any statement that writes. The tests compare it with the
// trailing newline added.
const QString kSoloLectura = QStringLiteral("Sólo se permiten consultas de lectura (SELECT).");

// A small disk of its own (a memory file system) mounted on `carpeta` while this lives: read-only
// or full on request, as a USB stick or a full disk is. Mounting needs the administrator; without
// it a read-only folder is made by its permissions and a full disk cannot be made (`hecho` false).
class DiscoDePrueba
{
public:
    // `montado_` is true only if `mount` exited with 0. Any failure, including not being allowed
    // to mount, leaves the folder as an ordinary one.
    explicit DiscoDePrueba(const QString& carpeta) : carpeta_(carpeta)
    {
        montado_ = QProcess::execute(QStringLiteral("mount"),
                                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                      QStringLiteral("size=4m"), QStringLiteral("tmpfs"), carpeta}) == 0;
    }
    // A lazy unmount detaches the disk even if a file in it is still open. Without a mount, owner
    // read, write and enter rights are given back so that the enclosing temporary folder can be
    // removed after this object dies.
    ~DiscoDePrueba()
    {
        if (montado_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), carpeta_});
        else
            QFile::setPermissions(carpeta_,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Returns whether the folder could be made read-only: by permission bits when nothing was
    // mounted, by remounting read-only otherwise.
    bool soloLectura()
    {
        if (!montado_) return QFile::setPermissions(carpeta_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,ro"), carpeta_}) == 0;
    }
    // Fills the disk to the last byte with a file of its own.
    bool llenar()
    {
        // Without its own mounted disk there is nothing small to fill, so the caller skips the
        // test.
        if (!montado_) return false;
        QFile relleno(QDir(carpeta_).filePath(QStringLiteral("relleno")));
        // Unbuffered writes reach the file system one by one, so the first write that no longer
        // fits returns short right away instead of sitting in a buffer.
        if (!relleno.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        const QByteArray bloque(4096, 'x');
        // Whole 4096-byte blocks go first until one is cut short; single bytes then take up
        // whatever space is left.
        while (relleno.write(bloque) == bloque.size()) {
        }
        while (relleno.write("x", 1) == 1) {
        }
        // The filler file stays in the folder. Tests take their listing of the folder after
        // calling this, so it is part of the expected contents.
        return true;
    }

private:
    // The mount point, also the folder whose permissions are changed when nothing is mounted.
    QString carpeta_;
    // Chooses between unmounting and restoring permissions in the destructor, and decides whether
    // `llenar` can work at all.
    bool montado_ = false;
};

// A farm with one case of each kind the discharge rules tell apart, closed for the command line:
// a tube treatment, a permanent discard recorded on day 5 at the afternoon shift, and a permanent
// discard already discharged on day 8 afternoon.
struct TamboConDescartes
{
    // The four `vinculos` entries are the ids `alta --id` receives. Three are links of real cases;
    // the fourth is an id no link has.
    TamboConDescartes()
    {
        using namespace ubrenova::prueba;
        // Adds cow `rp` with one case on day `d` at shift `turno`, in the DI quarter, under
        // `protocolo`. It returns that case's ProtocolosXMastitis id as text, looked up by the
        // case id `AgregarCaso` gave back.
        const auto caso = [&](const char* rp, int d, const char* turno, qint64 protocolo) {
            CasoPrueba c(AgregarVaca(b.db, QString::fromLatin1(rp)), dia(d), QString::fromLatin1(turno));
            c.di = true;
            c.protocolo = protocolo;
            const qint64 id = AgregarCaso(b.db, c);
            return ubrenova::ValorUnico(b.db,
                                        QStringLiteral("SELECT ProtocoloXMastitisID FROM ProtocolosXMastitis "
                                                       "WHERE ProtocoloXMastitisMastitisID = ?"),
                                        {id})
                .toString();
        };
        // The id of the built-in permanent discard protocol, shared by the "permanente" and "dado
        // de alta" cases.
        const qint64 permanente = ProtocoloDelSistema(b.db, QStringLiteral("Descarte permanente"));
        // The tube treatment is not a discard until discharge, so `alta` must refuse it whatever
        // the day.
        vinculos[QStringLiteral("pomo")] =
            caso("10", 0, "M", ProtocoloPomo(b.db, QStringLiteral("Mastitar"), 3, 2, 4));
        // Recorded at the afternoon shift of day 5, so day 5 morning and any earlier day are
        // before the case, while day 5 afternoon is its earliest allowed discharge.
        vinculos[QStringLiteral("permanente")] = caso("20", 5, "T", permanente);
        vinculos[QStringLiteral("dado de alta")] = caso("30", 5, "M", permanente);
        // Stores a manual discharge on day 8, afternoon, as a Julian day number, which is how the
        // farm keeps days. A new `alta` on this link must then be refused unless `--reemplazar` is
        // given.
        ubrenova::EjecutarConsulta(
            b.db,
            QStringLiteral("UPDATE ProtocolosXMastitis SET ProtocoloXMastitisAltaManual = ?, "
                           "ProtocoloXMastitisAltaManualTurno = 'T' WHERE ProtocoloXMastitisID = ?"),
            {dia(8).toJulianDay(), vinculos.value(QStringLiteral("dado de alta"))});
        // An id no link in this farm has, for the "does not exist" message.
        vinculos[QStringLiteral("ninguno")] = QStringLiteral("9999");
        // Closes the fixture's own connection so that only the command line processes use the file
        // from here on.
        b.db.cerrar();
    }
    // Every link's discharge, as the command line prints it.
    QString altas() const
    {
        // Every link's id, discharge day and discharge shift in id order. A refused `alta` must
        // leave this text exactly as it was.
        return cli(b.archivo,
                   {"sql", "SELECT ProtocoloXMastitisID, ProtocoloXMastitisAltaManual, "
                           "ProtocoloXMastitisAltaManualTurno FROM ProtocolosXMastitis ORDER BY 1"})
            .salida;
    }
    // The temporary farm: `archivo` is its database file and `carpeta` the folder holding it.
    ubrenova::prueba::BaseTemporal b;
    // Case name to link id, both as text, ready to pass on the command line.
    QHash<QString, QString> vinculos;
};

} // namespace

// Each private slot is one QtTest test. Every test makes its own temporary folder or farm, so
// tests share no files.
class TstCli : public QObject
{
    Q_OBJECT

private slots:
    // A second `init` on an existing farm must fail with "ya existe" rather than overwrite it.
    void initYConsulta()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("u.db"));
        QCOMPARE(cli(base, {QStringLiteral("init")}).codigo, 0);
        const Resultado otra = cli(base, {QStringLiteral("init")});
        QCOMPARE(otra.codigo, 1);
        QVERIFY(otra.error.contains(QStringLiteral("ya existe")));

        // Lists the tables and views, leaving out SQLite's internal ones. Ordering by type and
        // then name gives all tables alphabetically, then all views.
        const Resultado objetos =
            cli(base, {QStringLiteral("sql"),
                       QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN "
                                      "('table','view') AND name NOT LIKE 'sqlite%' ORDER BY 1, 2")});
        QCOMPARE(objetos.codigo, 0);
        // The first element is the header row, with columns separated by tabs as `sql` prints
        // them.
        QCOMPARE(objetos.lineas(), QStringList({"type\tname",
                                                "table\tAplicados",
                                                "table\tBacterias",
                                                "table\tCodigosSala",
                                                "table\tControles",
                                                "table\tCuartosPerdidos",
                                                "table\tDispositivosSala",
                                                "table\tEnfermedades",
                                                "table\tEstado",
                                                "table\tMastitis",
                                                "table\tPrevalencias",
                                                "table\tProductos",
                                                "table\tProtocolos",
                                                "table\tProtocolosXMastitis",
                                                "table\tRPs",
                                                "table\tTratamientos",
                                                "table\tTratamientosXProtocolo",
                                                "view\tvConsumos",
                                                "view\tvDescartes",
                                                "view\tvHistorial",
                                                "view\tvHistorial14",
                                                "view\tvMastitis",
                                                "view\tvProtocolos"}));
        const Resultado columnas =
            cli(base, {QStringLiteral("sql"), QStringLiteral("SELECT group_concat(name, ',') "
                                                             "FROM pragma_table_info('Mastitis')")});
        QCOMPARE(columnas.lineas().value(1),
                 QStringLiteral(
                     "MastitisID,MastitisFecha,MastitisTurno,MastitisRPID,MastitisCuartoDI,MastitisCuartoDD,"
                     "MastitisCuartoTI,MastitisCuartoTD,MastitisGrado,MastitisAviso,MastitisNotas,"
                     "MastitisAviso7,MastitisAviso14,MastitisAviso21,MastitisTurnos,MastitisBacteriaID,"
                     "MastitisObservaciones,MastitisTurnoHora,MastitisEnfermedadID,"
                     "MastitisResultadoCultivo"));
    }

    // A farm the program's openings take as current is still checked step by step by `upgrade`:
    // a case another tool left without its protocol link gets the "no protocol" one.
    void upgradeRevisaCadaPaso()
    {
        // The case is written straight through the database layer, bypassing the command line, so
        // it has no protocol link of the kind the command line would have made.
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("u.db"));
        QCOMPARE(cli(base, {QStringLiteral("init")}).codigo, 0);
        {
            // `db` lives only inside the braces, so it is gone before any command line process
            // opens the file.
            ubrenova::Database db;
            db.abrir(base);
            ubrenova::EjecutarConsulta(db, QStringLiteral("INSERT INTO RPs (RPRP) VALUES ('7')"));
            ubrenova::EjecutarConsulta(
                db,
                QStringLiteral("INSERT INTO Mastitis (MastitisFecha, MastitisTurno, MastitisRPID) "
                               "SELECT ?, 'M', RPID FROM RPs"),
                {dia(0).toJulianDay()});
        }
        // 0 before `upgrade` and 1 after show that `upgrade` itself added the missing link.
        const QString vinculos = QStringLiteral("SELECT COUNT(*) FROM ProtocolosXMastitis");
        QCOMPARE(cli(base, {QStringLiteral("sql"), vinculos}).lineas().value(1), QStringLiteral("0"));
        const Resultado r = cli(base, {QStringLiteral("upgrade")});
        QCOMPARE(r.codigo, 0);
        QVERIFY(r.salida.startsWith(QStringLiteral("Base de datos actualizada")));
        QCOMPARE(cli(base, {QStringLiteral("sql"), vinculos}).lineas().value(1), QStringLiteral("1"));
    }

    // `sql` must refuse a DELETE with exit code 1 and some error text. The Estado row must still
    // hold "Mi tambo", the farm name every freshly created farm in these tests has.
    void sqlNoEscribe()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("u.db"));
        QCOMPARE(cli(base, {QStringLiteral("init")}).codigo, 0);
        const Resultado r = cli(base, {QStringLiteral("sql"), QStringLiteral("DELETE FROM Estado")});
        QCOMPARE(r.codigo, 1);
        QVERIFY(!r.error.trimmed().isEmpty());
        QCOMPARE(cli(base, {QStringLiteral("sql"), QStringLiteral("SELECT EstadoTambo FROM Estado")})
                     .lineas()
                     .value(1),
                 QStringLiteral("Mi tambo"));
    }

    // Two demos with the same options must match line for line. A different `--semilla` must give
    // a different farm.
    void demoReproducibleYContadores()
    {
        QTemporaryDir dir;
        // The demo's options: 60 cows, 2 years, ending 2025-05-31.
        const QStringList demo = {QStringLiteral("demo"),      QStringLiteral("--vacas"),
                                  QStringLiteral("60"),        QStringLiteral("--anios"),
                                  QStringLiteral("2"),         QStringLiteral("--hasta"),
                                  QStringLiteral("2025-05-31")};
        const QString a = dir.filePath(QStringLiteral("a.db")), b = dir.filePath(QStringLiteral("b.db")),
                      c = dir.filePath(QStringLiteral("c.db"));
        QCOMPARE(cli(a, demo).codigo, 0);
        QCOMPARE(cli(b, demo).codigo, 0);
        QCOMPARE(cli(c, demo + QStringList{QStringLiteral("--semilla"), QStringLiteral("2")}).codigo, 0);
        const QStringList casos = {
            QStringLiteral("sql"),
            QStringLiteral("SELECT MastitisID, RPRP, MastitisFecha, Cuartos, ProtocoloNombre, "
                           "FechaAlta FROM vHistorial ORDER BY MastitisID")};
        const Resultado ra = cli(a, casos);
        // More than 40 lines makes sure the equal outputs below are a real farm, not two empty
        // lists.
        QVERIFY(ra.lineas().size() > 40);
        QCOMPARE(cli(b, casos).salida, ra.salida);
        // Only the seed differs for `c`, so the seed alone changes the generated cases.
        QVERIFY(cli(c, casos).salida != ra.salida);
        // Days print as days; the farm spans the requested years and ends on the requested day.
        QVERIFY(ra.lineas().value(1).contains(
            QRegularExpression(QStringLiteral("\\t20\\d\\d-\\d\\d-\\d\\d\\t"))));
        // SQLite's date() reads the stored numbers as Julian days. All cases must fall between
        // 2023-06-01 and 2025-05-31, the two years requested before `--hasta`, and the row prints
        // 1 when they do.
        QCOMPARE(cli(a, {QStringLiteral("sql"),
                         QStringLiteral("SELECT date(MAX(MastitisFecha)) <= '2025-05-31' AND "
                                        "date(MIN(MastitisFecha)) >= '2023-06-01' AS ok "
                                        "FROM Mastitis")})
                     .lineas()
                     .value(1),
                 QStringLiteral("1"));

        // `contadores` prints one header and one row of three whole numbers.
        const Resultado cont =
            cli(a, {QStringLiteral("contadores"), QStringLiteral("--fecha"), QStringLiteral("2025-03-01"),
                    QStringLiteral("--ventana"), QStringLiteral("21")});
        QCOMPARE(cont.codigo, 0);
        QCOMPARE(cont.lineas().value(0), QStringLiteral("VacasEnTratamiento\tNuevosCasos\tDescontarSanas"));
        QVERIFY(cont.lineas().value(1).contains(QRegularExpression(QStringLiteral("^\\d+\\t\\d+\\t\\d+$"))));
    }

    // Cow 10 gets a Mastitar tube treatment in DI from day 0 morning. Cow 20 gets a permanent
    // discard in TD, and its link id is kept for `alta`.
    void tratamientosDelEjemplo()
    {
        using namespace ubrenova::prueba;
        BaseTemporal b;
        const qint64 vaca = AgregarVaca(b.db, QStringLiteral("10"));
        CasoPrueba c(vaca, dia(0));
        c.di = true;
        c.protocolo = ProtocoloPomo(b.db, QStringLiteral("Mastitar"), 3, 2, 4);
        AgregarCaso(b.db, c);
        CasoPrueba p(AgregarVaca(b.db, QStringLiteral("20")), dia(0));
        p.td = true;
        p.protocolo = ProtocoloDelSistema(b.db, QStringLiteral("Descarte permanente"));
        const qint64 parada = AgregarCaso(b.db, p);
        const QString link =
            ubrenova::ValorUnico(b.db,
                                 QStringLiteral("SELECT ProtocoloXMastitisID FROM ProtocolosXMastitis "
                                                "WHERE ProtocoloXMastitisMastitisID = ?"),
                                 {parada})
                .toString();
        b.db.cerrar();

        // Runs `tratamientos` for one day and shift and collects only cow 10's detail column (the
        // second tab field), joined with ';'. It gives "" when cow 10 has nothing that shift.
        const auto detalle = [&](int d, const char* turno) {
            const Resultado r = cli(b.archivo, {"tratamientos", "--fecha", dia(d).toString(Qt::ISODate),
                                                "--turno", QString::fromLatin1(turno)});
            QStringList vaca10;
            for (const QString& l : r.lineas())
                if (l.startsWith(QStringLiteral("10\t"))) vaca10 << l.section(QLatin1Char('\t'), 1, 1);
            return vaca10.join(QLatin1Char(';'));
        };
        // Entry i is day i/2, morning when i is even and afternoon when odd. For example, i=4 is
        // day 2 morning, the third application; i=8 is day 4 morning, the check for discharge; and
        // i=9, day 4 afternoon, lists nothing.
        const QStringList esperado = {"Aplicar (1º) Mastitar cuarto DI",
                                      "Descarte de leche DI",
                                      "Aplicar (2º) Mastitar cuarto DI",
                                      "Descarte de leche DI",
                                      "Aplicar (3º) Mastitar cuarto DI",
                                      "Descarte de leche DI",
                                      "Descarte de leche DI",
                                      "Descarte de leche DI",
                                      "Verificar para dar el ALTA DI",
                                      ""};
        for (int i = 0; i < esperado.size(); ++i)
            QCOMPARE(detalle(i / 2, i % 2 ? "T" : "M"), esperado.at(i));

        // Day 1 morning: cow 10's second application, then cow 20's open discard.
        const Resultado lista =
            cli(b.archivo, {"tratamientos", "--fecha", dia(1).toString(Qt::ISODate), "--turno", "M"});
        QCOMPARE(lista.lineas().value(0),
                 QStringLiteral("RP\tDetalle\tObs\tProtocoloXMastitisID\tFechaAlta\tTipo\t"
                                "ResultadoCultivo\tBacteria\tEnfermedad"));
        // The tube treatment carries its discharge day (day 4) but no link id, because it ends by
        // itself.
        QCOMPARE(lista.lineas().value(1),
                 QStringLiteral("10\tAplicar (2º) Mastitar cuarto DI\t\t\t%1\tPomo\t\t\t")
                     .arg(dia(4).toString(Qt::ISODate)));
        // The open-ended discard carries its link id, the value `alta --id` takes, and no
        // discharge day.
        QCOMPARE(lista.lineas().value(2),
                 QStringLiteral("20\tDescarte hasta ALTA TD\t\t%1\t\tDescarte\t\t\t").arg(link));

        // An id with no link is refused.
        QCOMPARE(
            cli(b.archivo, {"alta", "--id", "9999", "--fecha", dia(1).toString(Qt::ISODate), "--turno", "M"})
                .codigo,
            1);
        // Discharging cow 20 on the same day it is listed is accepted.
        QCOMPARE(
            cli(b.archivo, {"alta", "--id", link, "--fecha", dia(1).toString(Qt::ISODate), "--turno", "M"})
                .codigo,
            0);
        // Only the header is left. Cow 20 is discharged, and with `--aplicar` cow 10's
        // milk-discard line for that shift does not appear.
        const Resultado despues = cli(b.archivo, {"tratamientos", "--fecha", dia(1).toString(Qt::ISODate),
                                                  "--turno", "T", "--aplicar"});
        QCOMPARE(despues.lineas().size(), 1);
        // The intermediate shift is refused on this farm, with exit code 1.
        QCOMPARE(
            cli(b.archivo, {"tratamientos", "--fecha", dia(1).toString(Qt::ISODate), "--turno", "I"}).codigo,
            1);
    }

    // The backup of demo farm `a` is restored over a freshly made farm `b`.
    void copiaYRecuperacion()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.db")), b = dir.filePath(QStringLiteral("b.db"));
        QCOMPARE(cli(a, {"demo", "--vacas", "30", "--anios", "1", "--hasta", "2025-05-31"}).codigo, 0);
        QCOMPARE(cli(b, {"init"}).codigo, 0);
        const QString copia = dir.filePath(QStringLiteral("a.ubrenova"));
        QCOMPARE(cli(a, {"backup", "--salida", copia}).codigo, 0);
        const QStringList casos = {
            "sql", "SELECT MastitisID, RPRP, MastitisFecha, FechaAlta FROM vHistorial ORDER BY 1"};
        QVERIFY(cli(a, casos).lineas().size() > 10);

        const Resultado r = cli(b, {"restore", "--archivo", copia});
        QCOMPARE(r.codigo, 0);
        // After restore, both farms list the same cases.
        QCOMPARE(cli(b, casos).salida, cli(a, casos).salida);
        // The farm that was replaced is kept beside it with ".bak" added to its name.
        QVERIFY(QFile::exists(b + QStringLiteral(".bak")));

        // A plain database file is not a backup. Restoring from it must fail and leave `b` as it
        // was after the good restore.
        const Resultado mala = cli(b, {"restore", "--archivo", dir.filePath(QStringLiteral("a.db"))});
        QCOMPARE(mala.codigo, 1);
        QVERIFY(mala.error.contains(QStringLiteral("La copia de seguridad no puede ser restaurada.")));
        QCOMPARE(cli(b, casos).salida, cli(a, casos).salida);
    }

    // Only columns that store days print as days: a sum or count named after a day column stays a number.
    void sqlSoloDiasGuardados()
    {
        // A one-year demo ending 2025-05-31, so its cases fall in 2024 or 2025.
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.db"));
        QCOMPARE(cli(a, {"demo", "--vacas", "30", "--anios", "1", "--hasta", "2025-05-31"}).codigo, 0);
        const QString activas =
            cli(a, {"sql", "SELECT count(*) FROM RPs WHERE RPBajaFecha IS NULL"}).lineas().value(1);
        QVERIFY(activas.toInt() > 0);
        // `AND 0` joins no case to any cow, so every cow stays and count(MastitisFecha) is 0. The
        // expected row is the number of active cows, then 0: neither the sum over a day column nor
        // a count named after one prints as a day.
        QCOMPARE(cli(a, {"sql", "SELECT sum(RPBajaFecha IS NULL), count(MastitisFecha) AS CantidadFecha "
                                "FROM RPs LEFT JOIN Mastitis ON MastitisRPID = RPID AND 0"})
                     .lineas()
                     .value(1),
                 activas + QStringLiteral("\t") + QStringLiteral("0"));
        // A value aliased with the day column's own name does print as a day.
        QVERIFY(cli(a, {"sql", "SELECT MAX(MastitisFecha) AS MastitisFecha FROM Mastitis"})
                    .lineas()
                    .value(1)
                    .contains(QRegularExpression(QStringLiteral("^202[45]-\\d\\d-\\d\\d$"))));
    }

    void errores()
    {
        // The file named here is never created by the two commands below, only by `init`.
        QTemporaryDir dir;
        const QString falta = dir.filePath(QStringLiteral("falta.db"));
        // A farm that does not exist yet is no fault of the installation: the user is told how to
        // make one, and nothing is created.
        for (const QStringList& args :
             {QStringList{"upgrade"}, QStringList{"contadores", "--fecha", "2026-01-01"}}) {
            const Resultado r = cli(falta, args);
            QCOMPARE(r.codigo, 1);
            QCOMPARE(r.error, QStringLiteral("Todavía no hay un tambo en %1. Créelo con ubrenova-cli init o "
                                             "abriendo UbreNova una vez.\n")
                                  .arg(falta));
            QVERIFY(!QFile::exists(falta));
        }
        // Once the farm exists, the remaining errors are about the arguments.
        QCOMPARE(cli(falta, {QStringLiteral("init")}).codigo, 0);
        // A day written as dd/mm/yyyy is refused; the commands take yyyy-mm-dd.
        const Resultado fecha = cli(
            falta, {QStringLiteral("contadores"), QStringLiteral("--fecha"), QStringLiteral("31/12/2024")});
        QCOMPARE(fecha.codigo, 1);
        QVERIFY(fecha.error.contains(QStringLiteral("Fecha inválida")));
        // An unknown command exits with 1.
        QCOMPARE(cli(falta, {QStringLiteral("nada")}).codigo, 1);
    }

    // The short options every command line program answers, general and per command.
    void opcionesCortas_data()
    {
        // `args` is the whole command line after `--db`. `comienzo` is how standard output must
        // begin.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("comienzo");
        QTest::newRow("-h") << QStringList{"-h"} << "Uso: ubrenova-cli [--db BASE] COMANDO [opciones]\n";
        QTest::newRow("-V") << QStringList{"-V"} << "ubrenova-cli 2.1.9\n";
        QTest::newRow("comando -h") << QStringList{"contadores", "-h"}
                                    << "Uso: ubrenova-cli [--db BASE] contadores --fecha aaaa-mm-dd";
    }
    // Help and version need no farm: the folder is empty, yet each exits with 0 and writes nothing
    // to standard error.
    void opcionesCortas()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, comienzo);
        QTemporaryDir dir;
        const Resultado r = cli(dir.filePath(QStringLiteral("u.db")), args);
        QCOMPARE(r.codigo, 0);
        QVERIFY2(r.salida.startsWith(comienzo), qPrintable(r.salida));
        QCOMPARE(r.error, QString());
    }

    // Every row is tried for both `exportar` and `backup`.
    void salidaRechazada_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("destino"); // inside the test folder, where the database is u.db
        QTest::addColumn<QString>("mensaje"); // %1 is the path as given
        // The database path reached in any way, or one of its companion files, is refused with the
        // same message.
        const QString base =
            QStringLiteral("%1 es el archivo de la base de datos del tambo: elija otro nombre.");
        for (const char* c : {"exportar", "backup"}) {
            const QString comando = QString::fromLatin1(c);
            QTest::addRow("%s sobre la base", c) << comando << QStringLiteral("u.db") << base;
            // The path shown in the message is the one typed, so this row expects
            // "…/carpeta/../u.db", not the resolved path.
            QTest::addRow("%s sobre la base por otro camino", c)
                << comando << QStringLiteral("carpeta/../u.db") << base;
            QTest::addRow("%s sobre su -wal", c) << comando << QStringLiteral("u.db-wal") << base;
            QTest::addRow("%s sobre su -shm", c) << comando << QStringLiteral("u.db-shm") << base;
            QTest::addRow("%s a una carpeta", c)
                << comando << QStringLiteral("carpeta")
                << QStringLiteral("%1 es una carpeta: indique el nombre de un archivo.");
            QTest::addRow("%s en una carpeta que falta", c)
                << comando << QStringLiteral("falta/salida") << QStringLiteral("La carpeta de %1 no existe.");
        }
    }

    // A refused `--salida` must print only its message and leave both the database bytes and the
    // folder listing unchanged.
    void salidaRechazada()
    {
        QFETCH(QString, comando);
        QFETCH(QString, destino);
        QFETCH(QString, mensaje);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("u.db"));
        QCOMPARE(cli(base, {"init"}).codigo, 0);
        // `carpeta` must exist both for the row that writes to a folder and for "carpeta/../u.db"
        // to resolve.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("carpeta")));
        const QByteArray antes = contenido(base);
        const QStringList archivos = entradas(dir.path());

        QStringList args = {comando, "--salida", dir.filePath(destino)};
        // `exportar` also needs its period, so the only fault left is the destination.
        if (comando == QStringLiteral("exportar"))
            args << "--desde"
                 << "2024-01-01"
                 << "--hasta"
                 << "2024-12-31";
        const Resultado r = cli(base, args);
        QCOMPARE(r.codigo, 1);
        // The message is exactly one line, with the destination as passed.
        QCOMPARE(r.error, mensaje.arg(dir.filePath(destino)) + QLatin1Char('\n'));
        QVERIFY(r.salida.isEmpty());
        QCOMPARE(contenido(base), antes);
        // No file was created, not even a half-written output or a companion file of the database.
        QCOMPARE(entradas(dir.path()), archivos);
    }

    void exportarAUnArchivo()
    {
        // Days 0 to 10 cover all three cases of the farm.
        TamboConDescartes t;
        const QStringList periodo = {"exportar", "--desde", dia(0).toString(Qt::ISODate), "--hasta",
                                     dia(10).toString(Qt::ISODate)};
        const Resultado pantalla = cli(t.b.archivo, periodo);
        QCOMPARE(pantalla.codigo, 0);
        // The export printed on screen starts with cow 10's RP, followed by a semicolon.
        QVERIFY2(pantalla.salida.startsWith(QStringLiteral("10;")), qPrintable(pantalla.salida));
        // An existing file is replaced by the whole export.
        const QString archivo = t.b.carpeta.filePath(QStringLiteral("exportacion.txt"));
        QFile viejo(archivo);
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        // The old file is larger than the export. Leftover 'x' bytes would remain if the export
        // only overwrote its start, and the comparison below would fail.
        viejo.write(QByteArray(100000, 'x'));
        viejo.close();
        QCOMPARE(cli(t.b.archivo, periodo + QStringList{"--salida", archivo}).codigo, 0);
        QCOMPARE(QString::fromUtf8(contenido(archivo)), pantalla.salida);
    }

    void altaRechazada_data()
    {
        // `caso` is a key of `vinculos`; `mensaje` must appear in standard error.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("turno");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no es un descarte hasta el alta") << "pomo" << dia(1) << "M"
                                                         << "no es un descarte hasta el alta";
        // Days in these messages are printed as dd/mm/yyyy with the shift's name. Day 4 afternoon
        // comes a whole day before the case's day 5 afternoon.
        QTest::newRow("antes del día del caso")
            << "permanente" << dia(4) << "T"
            << "El alta (08/03/2024, turno Tarde) no puede ser anterior al caso "
               "(09/03/2024, turno Tarde).";
        // Same day as the case, but the morning shift comes before the afternoon one.
        QTest::newRow("turno anterior del mismo día")
            << "permanente" << dia(5) << "M"
            << "El alta (09/03/2024, turno Mañana) no puede ser anterior al caso "
               "(09/03/2024, turno Tarde).";
        // The stored discharge of day 8, afternoon, is shown in the refusal.
        QTest::newRow("ya tiene el alta")
            << "dado de alta" << dia(9) << "M"
            << "El descarte ya tiene el alta registrada (12/03/2024, turno Tarde). "
               "Para cambiarla use --reemplazar.";
        QTest::newRow("tratamiento que no existe") << "ninguno" << dia(5) << "T"
                                                   << "No existe el tratamiento 9999";
        QTest::newRow("turno que no existe") << "permanente" << dia(6) << "X"
                                             << "Turno inválido: X (use M, I o T)";
        QTest::newRow("turno intermedio en un tambo de dos turnos")
            << "permanente" << dia(6) << "I"
            << "El tambo no ordeña en turno intermedio";
    }

    // Each run uses a fresh TamboConDescartes, so rows cannot affect one another.
    void altaRechazada()
    {
        QFETCH(QString, caso);
        QFETCH(QDate, fecha);
        QFETCH(QString, turno);
        QFETCH(QString, mensaje);
        TamboConDescartes t;
        const QString antes = t.altas();
        const Resultado r = cli(t.b.archivo, {"alta", "--id", t.vinculos.value(caso), "--fecha",
                                              fecha.toString(Qt::ISODate), "--turno", turno});
        QCOMPARE(r.codigo, 1);
        QVERIFY2(r.error.contains(mensaje), qPrintable(r.error));
        // The whole error is a single line.
        QCOMPARE(r.error.count(QLatin1Char('\n')), 1);
        // A refused discharge changes no link.
        QCOMPARE(t.altas(), antes);
    }

    void altaPermitida()
    {
        TamboConDescartes t;
        // Runs `alta` for a named case, with any extra options appended, and returns the exit
        // code.
        const auto alta = [&](const char* caso, int d, const char* turno, const QStringList& mas = {}) {
            return cli(t.b.archivo,
                       QStringList{"alta", "--id", t.vinculos.value(QString::fromLatin1(caso)), "--fecha",
                                   dia(d).toString(Qt::ISODate), "--turno", QString::fromLatin1(turno)} +
                           mas)
                .codigo;
        };
        // The stored discharge day and shift of a case's link, printed as "yyyy-mm-dd<TAB>shift".
        const auto altaDe = [&](const char* caso) {
            return cli(t.b.archivo,
                       {"sql", "SELECT ProtocoloXMastitisAltaManual, ProtocoloXMastitisAltaManualTurno FROM "
                               "ProtocolosXMastitis WHERE ProtocoloXMastitisID = " +
                                   t.vinculos.value(QString::fromLatin1(caso))})
                .lineas()
                .value(1);
        };
        // The case's own shift is the earliest discharge.
        QCOMPARE(alta("permanente", 5, "T"), 0);
        QCOMPARE(altaDe("permanente"), dia(5).toString(Qt::ISODate) + QStringLiteral("\tT"));
        // `--reemplazar` lets the day 8 afternoon discharge be replaced by day 9 morning.
        QCOMPARE(alta("dado de alta", 9, "M", {"--reemplazar"}), 0);
        QCOMPARE(altaDe("dado de alta"), dia(9).toString(Qt::ISODate) + QStringLiteral("\tM"));
    }

    void sqlRechazada_data()
    {
        // Placeholders are replaced with real paths in `sqlRechazada` before the query runs.
        QTest::addColumn<QString>("consulta"); // {carpeta} is the test folder, {base} the database
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("VACUUM INTO otro archivo") << "VACUUM INTO '{carpeta}/copia.db'" << kSoloLectura;
        QTest::newRow("VACUUM INTO el diario de la base") << "VACUUM INTO '{base}-journal'" << kSoloLectura;
        QTest::newRow("INSERT") << "INSERT INTO Estado (EstadoTambo) VALUES ('otro')" << kSoloLectura;
        QTest::newRow("ATTACH") << "ATTACH '{carpeta}/otra.db' AS otra" << kSoloLectura;
        QTest::newRow("PRAGMA con asignación") << "PRAGMA user_version = 7" << kSoloLectura;
        // Two statements are refused with their own message even though the first only reads.
        QTest::newRow("dos consultas")
            << "SELECT 1; DELETE FROM Estado" << QStringLiteral("Escriba una sola consulta.");
    }

    void sqlRechazada()
    {
        QFETCH(QString, consulta);
        QFETCH(QString, mensaje);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("u.db"));
        QCOMPARE(cli(base, {"init"}).codigo, 0);
        const QByteArray antes = contenido(base);
        // Turns the placeholders into this test's folder and database path.
        consulta.replace(QStringLiteral("{carpeta}"), dir.path()).replace(QStringLiteral("{base}"), base);
        const Resultado r = cli(base, {"sql", consulta});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.error, mensaje + QLatin1Char('\n'));
        // Only u.db remains: no copy, no attached file and no companion file was created.
        QCOMPARE(entradas(dir.path()), QStringList{QStringLiteral("u.db")});
        // The database bytes must also be identical to those saved before the query.
        QCOMPARE(contenido(base), antes);
        QCOMPARE(cli(base, {"sql", "SELECT EstadoTambo FROM Estado"}).lineas().value(1),
                 QStringLiteral("Mi tambo"));
    }

    void sqlNoDejaArchivosNiMolesta()
    {
        using namespace ubrenova;
        prueba::BaseTemporal b;
        // Closes the fixture's connection so that the command line is the only user of the file at
        // first.
        b.db.cerrar();
        const auto tambo = [&] {
            return cli(b.archivo, {"sql", "SELECT EstadoTambo FROM Estado"}).lineas().value(1);
        };
        QCOMPARE(tambo(), QStringLiteral("Mi tambo"));
        // After a read, no -wal or -shm file is left next to the database.
        QCOMPARE(entradas(b.carpeta.path()), QStringList{QStringLiteral("ubrenova.db")});

        // While another program has the database open its companion files stay, and it goes on writing.
        Database otra;
        // `otra` keeps the database open for the rest of the test, as another program would.
        otra.abrir(b.archivo);
        EjecutarConsulta(otra, QStringLiteral("UPDATE Estado SET EstadoTambo = 'Abierto'"));
        QCOMPARE(tambo(), QStringLiteral("Abierto"));
        // While `otra` is open, its companion files must survive the command line's read.
        QVERIFY(QFile::exists(b.archivo + QStringLiteral("-wal")) &&
                QFile::exists(b.archivo + QStringLiteral("-shm")));
        // `otra` can still write after the command line has read and finished.
        EjecutarConsulta(otra, QStringLiteral("UPDATE Estado SET EstadoTambo = 'Sigue'"));
        otra.cerrar();
        QCOMPARE(tambo(), QStringLiteral("Sigue"));
        // Once `otra` is closed, a new read again leaves only the database file.
        QCOMPARE(entradas(b.carpeta.path()), QStringList{QStringLiteral("ubrenova.db")});
    }

    // A farm on a read-only medium or on a full disk is still read, reported and backed up to
    // another disk; a write says what stops it and where, and no file is left beside the farm.
    void discoSinEscritura_data()
    {
        // `lleno` chooses the full disk; otherwise the folder is made read-only.
        QTest::addColumn<bool>("lleno");
        QTest::addColumn<QString>("motivo"); // {carpeta}: the farm's folder
        QTest::newRow("carpeta de sólo lectura") << false << "La carpeta {carpeta} es de sólo lectura";
        QTest::newRow("disco lleno") << true << "El disco de la carpeta {carpeta} está lleno";
    }
    void discoSinEscritura()
    {
        QFETCH(bool, lleno);
        QFETCH(QString, motivo);
        // `otroDisco` is an ordinary temporary folder, where the backup and the restored farm go.
        QTemporaryDir dir, otroDisco;
        const QString carpeta = dir.filePath(QStringLiteral("tambo"));
        QVERIFY(QDir().mkpath(carpeta));
        motivo.replace(QStringLiteral("{carpeta}"), carpeta);
        // Declared after `dir`, so it is destroyed first. The disk is unmounted, or the
        // permissions restored, before the folder is removed.
        DiscoDePrueba disco(carpeta);
        const QString base = QDir(carpeta).filePath(QStringLiteral("ubrenova.db"));
        // The farm and its one case are made while the disk can still be written.
        QCOMPARE(cli(base, {"init"}).codigo, 0);
        const QStringList caso = {"caso",    "--rp",        "7",
                                  "--fecha", "2025-01-10",  "--turno",
                                  "M",       "--protocolo", "Descarte permanente"};
        QCOMPARE(cli(base, caso).codigo, 0);
        // A full disk needs the mount, so it is skipped whenever mounting failed. A read-only
        // folder only fails when its permissions cannot be changed.
        if (lleno ? !disco.llenar() : !disco.soloLectura())
            QSKIP("Este usuario no puede montar un disco de prueba");
        // Taken after filling, so the filler file is part of the expected listing.
        const QStringList antes = entradas(carpeta);

        const Resultado lectura = cli(base, {"sql", "SELECT COUNT(*) AS n FROM Mastitis"});
        QCOMPARE(lectura.error, QString());
        QCOMPARE(lectura.lineas(), QStringList({"n", "1"}));
        const Resultado informe = cli(base, {"historial", "--desde", "2025-01-01", "--hasta", "2025-01-31"});
        QCOMPARE(informe.error, QString());
        QCOMPARE(informe.codigo, 0);
        QVERIFY2(informe.lineas().size() >= 2, qPrintable(informe.salida)); // the case is listed
        const QString copia = otroDisco.filePath(QStringLiteral("copia.ubrenova"));
        // The backup is written to the other folder, so it works even though the farm's own disk
        // accepts no writes.
        const Resultado respaldo = cli(base, {"backup", "--salida", copia});
        QCOMPARE(respaldo.error, QString());
        QCOMPARE(respaldo.codigo, 0);

        const Resultado escritura = cli(base, {"caso", "--rp", "8", "--fecha", "2025-01-11", "--turno", "M",
                                               "--protocolo", "Descarte permanente"});
        QCOMPARE(escritura.codigo, 1);
        // The message must begin with the cause and the farm's folder.
        QVERIFY2(escritura.error.startsWith(motivo), qPrintable(escritura.error));
        // Creating a new farm in that folder must also fail with the same cause.
        const Resultado nueva = cli(QDir(carpeta).filePath(QStringLiteral("nueva.db")),
                                    {"demo", "--vacas", "20", "--anios", "1"});
        QCOMPARE(nueva.codigo, 1);
        QVERIFY2(nueva.error.startsWith(motivo), qPrintable(nueva.error));
        // No journal, temporary or partial file was left in the folder.
        QCOMPARE(entradas(carpeta), antes);

        // Restoring the backup elsewhere gives back the one case, so the backup taken from the
        // unwritable disk was complete.
        const QString otra = otroDisco.filePath(QStringLiteral("otra.db"));
        QCOMPARE(cli(otra, {"init"}).codigo, 0);
        QCOMPARE(cli(otra, {"restore", "--archivo", copia}).codigo, 0);
        QCOMPARE(cli(otra, {"sql", "SELECT COUNT(*) AS n FROM Mastitis"}).lineas(), QStringList({"n", "1"}));
    }

    // What the user types and the program cannot keep as it is: a text cut where a character ends,
    // a period that ends before it starts and a copy to nowhere refused with what happened.
    void textos_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("error");
        // The stored observation is compared as upper-case hexadecimal of its UTF-8 bytes, so any
        // partial character would show.
        QTest::addColumn<QString>("observacion"); // as stored, in hexadecimal; empty: not asked
        const QStringList caso = {"caso",
                                  "--rp",
                                  "9",
                                  "--fecha",
                                  "2025-01-10",
                                  "--turno",
                                  "M",
                                  "--protocolo",
                                  "Descarte permanente",
                                  "--observaciones"};
        // The observation starts with 254 letters 'a'.
        const QString a254(254, QLatin1Char('a'));
        const QString hex254 = QString::fromLatin1(a254.toUtf8().toHex().toUpper());
        // Both the emoji and the 'e' with its combining accent must be dropped whole: in each row
        // only the 254 letters are stored, with no part of the character that crossed the cut.
        QTest::newRow("emoji en el corte")
            << (caso + QStringList{a254 + QStringLiteral("\U0001F404")}) << 0 << QString() << hex254;
        QTest::newRow("tilde en el corte")
            << (caso + QStringList{a254 + QStringLiteral("e\u0301")}) << 0 << QString() << hex254;
        // A short text with an emoji is kept byte for byte.
        QTest::newRow("emoji dentro del límite")
            << (caso + QStringList{QStringLiteral("ubre \U0001F404 roja")}) << 0 << QString()
            << QString::fromLatin1(QStringLiteral("ubre \U0001F404 roja").toUtf8().toHex().toUpper());
        QTest::newRow("historial al revés")
            << QStringList{"historial", "--desde", "2026-02-01", "--hasta", "2026-01-01"} << 1
            << "Período inválido: --desde 2026-02-01 es posterior a --hasta 2026-01-01.\n"
            << QString();
        QTest::newRow("consumos al revés")
            << QStringList{"consumos", "--desde", "2026-02-01", "--hasta", "2026-01-01"} << 1
            << "Período inválido: --desde 2026-02-01 es posterior a --hasta 2026-01-01.\n"
            << QString();
        // An empty `--a` is refused before anything is done.
        QTest::newRow("migrar a ninguna parte") << QStringList{"migrar", "--a", ""} << 1
                                                << "Falta el destino de --a: un archivo o una dirección de "
                                                   "servidor.\n"
                                                << QString();
    }
    void textos()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, error);
        QFETCH(QString, observacion);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("u.db"));
        QCOMPARE(cli(base, {"init"}).codigo, 0);
        const Resultado r = cli(base, args);
        // Compared exactly, so rows that succeed must print nothing to standard error.
        QCOMPARE(r.error, error);
        QCOMPARE(r.codigo, codigo);
        // The observation is checked only for rows that give one.
        if (!observacion.isEmpty())
            QCOMPARE(
                cli(base, {"sql", "SELECT hex(MastitisObservaciones) AS h FROM Mastitis"}).lineas().value(1),
                observacion);
    }

    // A query with no end stops at the time limit, printing nothing of what it had read.
    void sqlConLimiteDeTiempo()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("u.db"));
        QCOMPARE(cli(base, {"init"}).codigo, 0);
        QElapsedTimer t;
        t.start();
        const Resultado r =
            cli(base, {"sql", "--limite", "2",
                       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c"});
        QCOMPARE(r.error, QStringLiteral("La consulta se canceló porque tardó más de 2 segundos.\n"));
        // No rows at all are printed, not even the ones read before the cancel.
        QCOMPARE(r.salida, QString());
        QCOMPARE(r.codigo, 1);
        // 20 seconds is far below the 120-second wait in `cli`, so a query that is not stopped
        // fails this check rather than aborting the run.
        QVERIFY2(t.elapsed() < 20000, "la consulta no se detuvo a tiempo");
    }

    void recuperaUnaBaseDaniada()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.db")), b = dir.filePath(QStringLiteral("b.db"));
        const QString copia = dir.filePath(QStringLiteral("a.ubrenova"));
        // A fresh farm `a` whose backup will repair `b`.
        QCOMPARE(cli(a, {"init"}).codigo, 0);
        QCOMPARE(cli(a, {"backup", "--salida", copia}).codigo, 0);
        QCOMPARE(cli(b, {"init"}).codigo, 0);
        QFile f(b);
        // ReadWrite does not truncate, so the 100 'x' bytes overwrite the start of `b`, where
        // SQLite keeps its header, and leave the rest in place.
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(100, 'x'));
        f.close();
        // The damaged farm can no longer be read.
        QCOMPARE(cli(b, {"sql", "SELECT EstadoTambo FROM Estado"}).codigo, 1);

        // Restore must still work on a farm that cannot be opened.
        const Resultado r = cli(b, {"restore", "--archivo", copia});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.salida, QStringLiteral("Copia de seguridad recuperada.\n"));
        QCOMPARE(cli(b, {"sql", "SELECT EstadoTambo FROM Estado"}).lineas().value(1),
                 QStringLiteral("Mi tambo"));
        // Even the damaged farm is kept as ".bak".
        QVERIFY(QFile::exists(b + QStringLiteral(".bak")));
    }
};

// A main without GUI support that runs every private slot of TstCli. The .moc include is needed
// because Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
