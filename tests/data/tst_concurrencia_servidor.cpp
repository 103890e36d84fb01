// Two PCs recording cases and discharges in one server database at the same time.
#include "cli/ConsolaPrueba.h"
#include "support/Fixture.h"

#include <QDate>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// Each PC runs this many steps, two per day, so its cases fall on days 0 to 4 and its last
// discharge (step 8) on day 6; loQueSeVe reads kPasos/2+4 = 9 days (0 to 8) to cover them all.
constexpr int kPasos = 10;

// What one PC records at step `i`: a case of a cow of its own (new to the herd), every other one
// a permanent discard that it discharges two days later.
struct Escritor
{
    // Gives each PC's cows their own RP, such as "A-3" or "B-3", so the two writers never touch
    // the same cow and the shift list can be searched for "\nA-" and "\nB-".
    QString prefijo;
    QStringList vinculos; // ProtocoloXMastitisID of each case, as `caso` printed it

    // Turns a day offset into the ISO date the command line takes: fecha(0) is "2025-06-01" and
    // fecha(3) is "2025-06-04"; loQueSeVe filters the cases from that same first day.
    static QString fecha(int dias) { return QDate(2025, 6, 1).addDays(dias).toString(Qt::ISODate); }

    // Steps come in pairs: even i is a morning permanent discard, odd i an afternoon treatment on
    // day i/2; i=5 gives RP "A-5" on 2025-06-03 at "T" with quarter DI (5 % 4 == 1), and i=3 gives
    // quarters "TD TI".
    QStringList caso(int i) const
    {
        QStringList args = {"caso",
                            "--rp",
                            QStringLiteral("%1-%2").arg(prefijo).arg(i),
                            "--fecha",
                            fecha(i / 2),
                            "--turno",
                            QLatin1String(i % 2 ? "T" : "M")};
        if (i % 2 == 0)
            args << "--protocolo"
                 << "Descarte permanente";
        else
            args << "--protocolo"
                 << "3 pomos Mastijet Forte"
                 << "--cuartos" << QLatin1String(i % 4 == 1 ? "DI" : "TD TI") << "--grado"
                 << "2";
        return args;
    }

    // Only the discard steps get a discharge; alta needs vinculos to hold entry i, so anotar must
    // already have run for steps 0 to i in order. The discharge lands two days after the case: i=4
    // is cased on day 2 and discharged on day 4.
    bool daAlta(int i) const { return i % 2 == 0; }
    QStringList alta(int i) const
    {
        return {"alta", "--id", vinculos.value(i), "--fecha", fecha(i / 2 + 2), "--turno", "T"};
    }

    // Takes the second tab-separated field of the second output line; the list index equals the
    // step only because cases are noted once each, in step order.
    void anotar(const ResultadoCli& r) { vinculos << r.lineas().value(1).section(QLatin1Char('\t'), 1, 1); }
};

// Logs the full command and its error output when it fails, and passes the result on unchanged so
// that the caller's QCOMPARE still decides the test.
ResultadoCli exigir(const ResultadoCli& r, const QStringList& args)
{
    if (r.codigo != 0)
        qWarning("ubrenova-cli %s: %s", qPrintable(args.join(QLatin1Char(' '))), qPrintable(r.error));
    return r;
}

// Each step of both PCs at the same time: both cases, then both discharges.
void escribirALaVez(const QString& base, std::array<Escritor, 2>& escritores)
{
    for (int i = 0; i < kPasos; ++i) {
        // Cases first, then discharges, because a discharge needs the ID that its own case printed
        // in the first round of the same step.
        for (bool altas : {false, true}) {
            // daAlta depends only on i, so writer 0 answers for both.
            if (altas && !escritores[0].daAlta(i)) continue;
            std::array<std::unique_ptr<QProcess>, 2> p;
            std::array<QStringList, 2> args;
            // Both processes start before either is waited on, so the two command-line runs
            // overlap against the same server database.
            for (size_t e = 0; e < 2; ++e) {
                args[e] = altas ? escritores[e].alta(i) : escritores[e].caso(i);
                p[e] = std::make_unique<QProcess>();
                IniciarCli(*p[e], base, args[e]);
            }
            std::array<ResultadoCli, 2> r;
            // Both results are collected before any QCOMPARE, since a failing QCOMPARE returns
            // from this function at once.
            for (size_t e = 0; e < 2; ++e)
                r[e] = exigir(Terminar(*p[e]), args[e]);
            for (size_t e = 0; e < 2; ++e) {
                QCOMPARE(r[e].codigo, 0);
                // Only case results are noted; e keeps vinculos of writer e in its own step order.
                if (!altas) escritores[e].anotar(r[e]);
            }
        }
    }
}

// The same writes, one PC after the other.
void escribirUnoTrasOtro(const QString& base, std::array<Escritor, 2>& escritores)
{
    // A does all its steps, then B does all of its, each discharge right after its case, so the
    // reference base gets the same commands with no overlap.
    for (Escritor& e : escritores)
        for (int i = 0; i < kPasos; ++i) {
            // e.caso(i) is built a second time only for the warning text; both lists are equal.
            const ResultadoCli r = exigir(Cli(base, e.caso(i)), e.caso(i));
            QCOMPARE(r.codigo, 0);
            e.anotar(r);
            if (e.daAlta(i)) QCOMPARE(exigir(Cli(base, e.alta(i)), e.alta(i)).codigo, 0);
        }
}

// What a user reads about those days: every case written with its discharge, the counters and
// the shift lists. A line's ProtocoloXMastitisID depends on who wrote first, so it is left out
// and the lines are compared in order.
QMap<QString, QString> loQueSeVe(const QString& base)
{
    QMap<QString, QString> r;
    // Joins each case to its cow's RP and to its protocol link to read the discharge; the date is
    // compared as a Julian day number, so only cases from the writers' first day on are read,
    // sorted by RP.
    const ResultadoCli casos =
        Cli(base,
            {"sql", "SELECT r.\"RPRP\", m.\"MastitisFecha\", m.\"MastitisTurno\", m.\"MastitisCuartoDI\", "
                    "m.\"MastitisCuartoTI\", m.\"MastitisCuartoTD\", m.\"MastitisGrado\", "
                    "x.\"ProtocoloXMastitisAltaManual\", x.\"ProtocoloXMastitisAltaManualTurno\" "
                    "FROM \"Mastitis\" m JOIN \"RPs\" r ON r.\"RPID\" = m.\"MastitisRPID\" "
                    "JOIN \"ProtocolosXMastitis\" x ON x.\"ProtocoloXMastitisMastitisID\" = m.\"MastitisID\" "
                    "WHERE m.\"MastitisFecha\" >= " +
                        QString::number(QDate(2025, 6, 1).toJulianDay()) + " ORDER BY 1"});
    // Error output is appended so that a failed query also shows up as a difference.
    r.insert(QStringLiteral("casos"), casos.salida + casos.error);
    // Nine days, 0 to 8, which run past day 6, the last discharge.
    for (int d = 0; d < kPasos / 2 + 4; ++d) {
        const QString fecha = Escritor::fecha(d);
        r.insert(QStringLiteral("contadores ") + fecha, Cli(base, {"contadores", "--fecha", fecha}).salida);
        for (const char* turno : {"M", "T"}) {
            const ResultadoCli lista =
                Cli(base, {"tratamientos", "--fecha", fecha, "--turno", QLatin1String(turno)});
            QStringList lineas;
            // Every line, header included, loses its fourth tab-separated cell before it is
            // compared.
            for (const QString& l : lista.lineas()) {
                QStringList celdas = l.split(QLatin1Char('\t'));
                celdas.removeAt(3);
                lineas << celdas.join(QLatin1Char('\t'));
            }
            // The header stays first and the rest is sorted, since the two bases may list rows in
            // different orders; qMin keeps begin()+1 from passing end() on an empty list.
            std::sort(lineas.begin() + qMin<qsizetype>(1, lineas.size()), lineas.end());
            r.insert(QStringLiteral("tratamientos %1 %2").arg(fecha, QLatin1String(turno)),
                     lineas.join(QLatin1Char('\n')) + lista.error);
        }
    }
    return r;
}

} // namespace

class TstConcurrenciaServidor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UBRENOVA_SIN_SERVIDOR_SALTAR(); }

    void dosPcEscribenALaVez()
    {
        // The same seed in both bases, so they start equal before the writes.
        const QStringList demo = {"demo",      "--vacas", "20",      "--anios", "1",
                                  "--semilla", "3",       "--hasta", kFinDemo};
        // One base takes both writers at once; the other gets the same writes one after the other
        // and serves as the expected result.
        BaseVaciaEnServidor compartida, referencia;
        QCOMPARE(Cli(compartida.direccion, demo).codigo, 0);
        QCOMPARE(Cli(referencia.direccion, demo).codigo, 0);
        // The demo's case count, taken before any write, so the total can be checked after.
        const QString casosDemo =
            Cli(compartida.direccion, {"sql", "SELECT COUNT(*) FROM \"Mastitis\""}).lineas().value(1);

        std::array<Escritor, 2> aLaVez = {Escritor{QStringLiteral("A"), {}},
                                          Escritor{QStringLiteral("B"), {}}};
        escribirALaVez(compartida.direccion, aLaVez);
        // A QCOMPARE that fails inside the helper only returns from the helper, so the test has to
        // stop here itself.
        if (QTest::currentTestFailed()) return;
        std::array<Escritor, 2> enOrden = {Escritor{QStringLiteral("A"), {}},
                                           Escritor{QStringLiteral("B"), {}}};
        escribirUnoTrasOtro(referencia.direccion, enOrden);
        if (QTest::currentTestFailed()) return;

        const ResultadoCli total = Cli(compartida.direccion, {"sql", "SELECT COUNT(*) FROM \"Mastitis\""});
        // Each PC adds kPasos cases: 10 + 10 = 20 more than the demo.
        QCOMPARE(total.lineas().value(1).toInt(), casosDemo.toInt() + 2 * kPasos);
        const QMap<QString, QString> aLaVezSeVe = loQueSeVe(compartida.direccion);
        // Twenty-one newlines: the header and one line for each of the 20 new cases.
        QCOMPARE(aLaVezSeVe.value(QStringLiteral("casos")).count(QLatin1Char('\n')), 1 + 2 * kPasos);
        // Day 1 morning is step 2 for both PCs; both RP prefixes must appear in that shift's list.
        const QString lista = aLaVezSeVe.value(QStringLiteral("tratamientos 2025-06-02 M"));
        QVERIFY2(lista.contains(QStringLiteral("\nA-")) && lista.contains(QStringLiteral("\nB-")),
                 qPrintable(lista));
        // An empty list means that every counter, shift list and case line matches the sequential
        // base.
        QCOMPARE(Diferencias(loQueSeVe(referencia.direccion), aLaVezSeVe), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstConcurrenciaServidor)
#include "tst_concurrencia_servidor.moc"
