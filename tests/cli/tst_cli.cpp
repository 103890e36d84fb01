#include "support/Fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Resultado
{
    int codigo = -1;
    QString salida;
    QString error;
    QStringList lineas() const { return salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

Resultado cli(const QString& base, const QStringList& args)
{
    QProcess p;
    p.start(qEnvironmentVariable("UBRENOVA_BIN_DIR") + QStringLiteral("/ubrenova-cli"),
            QStringList{QStringLiteral("--db"), base} + args);
    if (!p.waitForFinished(120000)) qFatal("ubrenova-cli no terminó");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TstCli : public QObject
{
    Q_OBJECT

private slots:
    void initYConsulta()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("u.db"));
        QCOMPARE(cli(base, {QStringLiteral("init")}).codigo, 0);
        const Resultado otra = cli(base, {QStringLiteral("init")});
        QCOMPARE(otra.codigo, 1);
        QVERIFY(otra.error.contains(QStringLiteral("ya existe")));

        const Resultado objetos =
            cli(base, {QStringLiteral("sql"), QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN "
                                                             "('table','view') AND name NOT LIKE 'sqlite%' ORDER BY 1, 2")});
        QCOMPARE(objetos.codigo, 0);
        QCOMPARE(objetos.lineas(),
                 QStringList({"type\tname", "table\tBacterias", "table\tCuartosPerdidos", "table\tEnfermedades",
                              "table\tEstado", "table\tMastitis", "table\tPrevalencias", "table\tProductos",
                              "table\tProtocolos", "table\tProtocolosXMastitis", "table\tRPs", "table\tTratamientos",
                              "table\tTratamientosXProtocolo", "view\tvConsumos", "view\tvDescartes",
                              "view\tvHistorial", "view\tvHistorial14", "view\tvMastitis", "view\tvProtocolos"}));
        const Resultado columnas = cli(base, {QStringLiteral("sql"), QStringLiteral("SELECT group_concat(name, ',') "
                                                                                    "FROM pragma_table_info('Mastitis')")});
        QCOMPARE(columnas.lineas().value(1),
                 QStringLiteral("MastitisID,MastitisFecha,MastitisTurno,MastitisRPID,MastitisCuartoDI,MastitisCuartoDD,"
                                "MastitisCuartoTI,MastitisCuartoTD,MastitisGrado,MastitisAviso,MastitisNotas,"
                                "MastitisAviso7,MastitisAviso14,MastitisAviso21,MastitisTurnos,MastitisBacteriaID,"
                                "MastitisObservaciones,MastitisTurnoHora,MastitisEnfermedadID,"
                                "MastitisResultadoCultivo"));
    }

    void sqlNoEscribe()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("u.db"));
        QCOMPARE(cli(base, {QStringLiteral("init")}).codigo, 0);
        const Resultado r = cli(base, {QStringLiteral("sql"), QStringLiteral("DELETE FROM Estado")});
        QCOMPARE(r.codigo, 1);
        QVERIFY(!r.error.trimmed().isEmpty());
        QCOMPARE(cli(base, {QStringLiteral("sql"), QStringLiteral("SELECT EstadoTambo FROM Estado")}).lineas().value(1),
                 QStringLiteral("Mi tambo"));
    }

    void demoReproducibleYContadores()
    {
        QTemporaryDir dir;
        const QStringList demo = {QStringLiteral("demo"), QStringLiteral("--vacas"), QStringLiteral("60"),
                                  QStringLiteral("--anios"), QStringLiteral("2"), QStringLiteral("--hasta"),
                                  QStringLiteral("2025-05-31")};
        const QString a = dir.filePath(QStringLiteral("a.db")), b = dir.filePath(QStringLiteral("b.db")),
                      c = dir.filePath(QStringLiteral("c.db"));
        QCOMPARE(cli(a, demo).codigo, 0);
        QCOMPARE(cli(b, demo).codigo, 0);
        QCOMPARE(cli(c, demo + QStringList{QStringLiteral("--semilla"), QStringLiteral("2")}).codigo, 0);
        const QStringList casos = {QStringLiteral("sql"),
                                   QStringLiteral("SELECT MastitisID, RPRP, MastitisFecha, Cuartos, ProtocoloNombre, "
                                                  "FechaAlta FROM vHistorial ORDER BY MastitisID")};
        const Resultado ra = cli(a, casos);
        QVERIFY(ra.lineas().size() > 40);
        QCOMPARE(cli(b, casos).salida, ra.salida);
        QVERIFY(cli(c, casos).salida != ra.salida);
        // Days print as days; the farm spans the requested years and ends on the requested day.
        QVERIFY(ra.lineas().value(1).contains(QRegularExpression(QStringLiteral("\\t20\\d\\d-\\d\\d-\\d\\d\\t"))));
        QCOMPARE(cli(a, {QStringLiteral("sql"), QStringLiteral("SELECT date(MAX(MastitisFecha)) <= '2025-05-31' AND "
                                                               "date(MIN(MastitisFecha)) >= '2023-06-01' AS ok "
                                                               "FROM Mastitis")})
                     .lineas()
                     .value(1),
                 QStringLiteral("1"));

        const Resultado cont = cli(a, {QStringLiteral("contadores"), QStringLiteral("--fecha"),
                                       QStringLiteral("2025-03-01"), QStringLiteral("--ventana"), QStringLiteral("21")});
        QCOMPARE(cont.codigo, 0);
        QCOMPARE(cont.lineas().value(0), QStringLiteral("VacasEnTratamiento\tNuevosCasos\tDescontarSanas"));
        QVERIFY(cont.lineas().value(1).contains(QRegularExpression(QStringLiteral("^\\d+\\t\\d+\\t\\d+$"))));
    }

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
        const QString link = ubrenova::ValorUnico(b.db, QStringLiteral("SELECT ProtocoloXMastitisID FROM ProtocolosXMastitis "
                                                                         "WHERE ProtocoloXMastitisMastitisID = ?"),
                                                  {parada})
                                 .toString();
        b.db.cerrar();

        const auto detalle = [&](int d, const char* turno) {
            const Resultado r = cli(b.archivo, {"tratamientos", "--fecha", dia(d).toString(Qt::ISODate), "--turno", QString::fromLatin1(turno)});
            QStringList vaca10;
            for (const QString& l : r.lineas())
                if (l.startsWith(QStringLiteral("10\t"))) vaca10 << l.section(QLatin1Char('\t'), 1, 1);
            return vaca10.join(QLatin1Char(';'));
        };
        const QStringList esperado = {"Aplicar (1º) Mastitar cuarto DI", "Descarte de leche DI",
                                      "Aplicar (2º) Mastitar cuarto DI", "Descarte de leche DI",
                                      "Aplicar (3º) Mastitar cuarto DI", "Descarte de leche DI",
                                      "Descarte de leche DI",            "Descarte de leche DI",
                                      "Verificar para dar el ALTA DI",   ""};
        for (int i = 0; i < esperado.size(); ++i) QCOMPARE(detalle(i / 2, i % 2 ? "T" : "M"), esperado.at(i));

        const Resultado lista = cli(b.archivo, {"tratamientos", "--fecha", dia(1).toString(Qt::ISODate), "--turno", "M"});
        QCOMPARE(lista.lineas().value(0), QStringLiteral("RP\tDetalle\tObs\tProtocoloXMastitisID\tFechaAlta\tTipo\t"
                                                         "ResultadoCultivo\tBacteria\tEnfermedad"));
        QCOMPARE(lista.lineas().value(1), QStringLiteral("10\tAplicar (2º) Mastitar cuarto DI\t\t\t%1\tPomo\t\t\t")
                                              .arg(dia(4).toString(Qt::ISODate)));
        QCOMPARE(lista.lineas().value(2), QStringLiteral("20\tDescarte hasta ALTA TD\t\t%1\t\tDescarte\t\t\t").arg(link));

        QCOMPARE(cli(b.archivo, {"alta", "--id", "9999", "--fecha", dia(1).toString(Qt::ISODate), "--turno", "M"}).codigo, 1);
        QCOMPARE(cli(b.archivo, {"alta", "--id", link, "--fecha", dia(1).toString(Qt::ISODate), "--turno", "M"}).codigo, 0);
        const Resultado despues =
            cli(b.archivo, {"tratamientos", "--fecha", dia(1).toString(Qt::ISODate), "--turno", "T", "--aplicar"});
        QCOMPARE(despues.lineas().size(), 1);
        QCOMPARE(cli(b.archivo, {"tratamientos", "--fecha", dia(1).toString(Qt::ISODate), "--turno", "I"}).codigo, 1);
    }

    void copiaYRecuperacion()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.db")), b = dir.filePath(QStringLiteral("b.db"));
        QCOMPARE(cli(a, {"demo", "--vacas", "30", "--anios", "1", "--hasta", "2025-05-31"}).codigo, 0);
        QCOMPARE(cli(b, {"init"}).codigo, 0);
        const QString copia = dir.filePath(QStringLiteral("a.ubrenova"));
        QCOMPARE(cli(a, {"backup", "--salida", copia}).codigo, 0);
        const QStringList casos = {"sql", "SELECT MastitisID, RPRP, MastitisFecha, FechaAlta FROM vHistorial ORDER BY 1"};
        QVERIFY(cli(a, casos).lineas().size() > 10);

        const Resultado r = cli(b, {"restore", "--archivo", copia});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(cli(b, casos).salida, cli(a, casos).salida);
        QVERIFY(QFile::exists(b + QStringLiteral(".bak")));

        const Resultado mala = cli(b, {"restore", "--archivo", dir.filePath(QStringLiteral("a.db"))});
        QCOMPARE(mala.codigo, 1);
        QVERIFY(mala.error.contains(QStringLiteral("La copia de seguridad no puede ser restaurada.")));
        QCOMPARE(cli(b, casos).salida, cli(a, casos).salida);
    }

    void errores()
    {
        QTemporaryDir dir;
        const QString falta = dir.filePath(QStringLiteral("falta.db"));
        const Resultado r = cli(falta, {QStringLiteral("upgrade")});
        QCOMPARE(r.codigo, 1);
        QVERIFY(r.error.startsWith(QStringLiteral("Hay problemas para conectarse a la base de datos")));
        QVERIFY(!QFile::exists(falta));
        QCOMPARE(cli(falta, {QStringLiteral("init")}).codigo, 0);
        const Resultado fecha = cli(falta, {QStringLiteral("contadores"), QStringLiteral("--fecha"), QStringLiteral("31/12/2024")});
        QCOMPARE(fecha.codigo, 1);
        QVERIFY(fecha.error.contains(QStringLiteral("Fecha inválida")));
        QCOMPARE(cli(falta, {QStringLiteral("nada")}).codigo, 1);
    }
};

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
