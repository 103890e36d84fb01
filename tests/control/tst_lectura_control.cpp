// Reading milk-recording files as organisations send them: text with any of the usual separators
// and number forms, and ICAR test-day documents.
#include "control/LecturaControl.h"

#include <QtTest>

using namespace ubrenova;

namespace {

// Row 3 of "filas rechazadas" (21/03) falls after this day and is refused. Row 8 (20/03) is this
// very day and is accepted.
const QDate kHoy(2026, 3, 20);

// One row as "rp|aaaa-mm-dd|rcs|litros", or "rp|motivo" for a refused one (motivo starts with it).
QStringList resumen(const ArchivoControl& a)
{
    // Refused rows keep only the text of their reason before the first ':', so the expectations do
    // not depend on the detail after it. Accepted rows are expected to carry an RCS, since it is
    // dereferenced without a check.
    QStringList r;
    for (const FilaControl& f : a.filas) {
        if (!f.motivo.isEmpty())
            r << f.rp + QLatin1Char('|') + f.motivo.section(QLatin1Char(':'), 0, 0);
        else
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(f.rp, f.fecha.toString(Qt::ISODate), QString::number(*f.rcs),
                          f.litros ? QString::number(*f.litros) : QStringLiteral("-"));
    }
    return r;
}

// A null fecha means no fallback date, so a row without its own date is refused.
OpcionesLectura opciones(const QDate& fecha = {})
{
    OpcionesLectura o;
    o.fecha = fecha;
    o.hoy = kHoy;
    return o;
}

} // namespace

class TstLecturaControl : public QObject
{
    Q_OBJECT

private slots:
    void texto_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("separador");
        QTest::addColumn<bool>("comaDecimal");
        QTest::addColumn<bool>("enCelulas");
        QTest::addColumn<QStringList>("filas");

        // A semicolon separator implies a decimal comma here: "30,5" is read as 30.5. Counts as
        // small as 150 or 2400 are not taken as cells.
        QTest::newRow("punto y coma, coma decimal, dd/mm/aaaa")
            << QByteArray(
                   "Caravana;Fecha control;RCS;Litros\n101;10/03/2026;150;30,5\n102;10/03/2026;2400;18\n")
            << QDate() << ";" << true << false
            << QStringList{"101|2026-03-10|150|30.5", "102|2026-03-10|2400|18"};
        // An empty last field leaves litres unset ("-") rather than refusing the row.
        QTest::newRow("coma, punto decimal, aaaa-mm-dd")
            << QByteArray("RP,Fecha,CCS,Leche\n7,2026-03-01,95,22.25\n8,2026-03-01,310,\n") << QDate() << ","
            << false << false << QStringList{"7|2026-03-01|95|22.25", "8|2026-03-01|310|-"};
        // The quotes are removed but the inner space stays, and the blank CR LF line yields no
        // row. There is no date column, so both rows take the given 05/03.
        QTest::newRow("tabulador, comillas, fin de línea CR LF")
            << QByteArray("Vaca\tSCC\tKg leche\r\n\"A 12\"\t80\t25\r\n\r\nB7\t120\t19,5\r\n")
            << QDate(2026, 3, 5) << "\t" << true << false
            << QStringList{"A 12|2026-03-05|80|25", "B7|2026-03-05|120|19.5"};
        // Large counts are read as cells/mL and given in thousands: 150000 becomes 150,
        // "1.250.400" becomes 1250, and 40499 becomes 40.
        QTest::newRow("células/mL divididas por 1000")
            << QByteArray("RP;Fecha;RCS\n1;10/03/2026;150000\n2;10/03/2026;1.250.400\n3;10/03/2026;40499\n")
            << QDate() << ";" << false << true
            << QStringList{"1|2026-03-10|150|-", "2|2026-03-10|1250|-", "3|2026-03-10|40|-"};
        // Each row breaks one rule. Row 2 has an impossible date, row 5 a negative count, the
        // seventh row an empty RP, and row 7 litres that are not a number. Only row 8 passes.
        QTest::newRow("filas rechazadas")
            << QByteArray("RP;Fecha;RCS;Litros\n"
                          "1;;100;20\n" // no date, no --fecha
                          "2;31/02/2026;100;20\n"
                          "3;21/03/2026;100;20\n" // after today
                          "4;10/03/2026;muchas;20\n"
                          "5;10/03/2026;-3;20\n"
                          ";10/03/2026;100;20\n"
                          "6;10/03/2026;;20\n"
                          "7;10/03/2026;100;x\n"
                          "8;20/03/2026;100;20\n")
            << QDate() << ";" << false << false << QStringList{"1|Sin fecha",
                                                               "2|Fecha inválida",
                                                               "3|Fecha futura",
                                                               "4|El RCS no es un número",
                                                               "5|El RCS es negativo",
                                                               "|Sin RP",
                                                               "6|Sin RCS",
                                                               "7|Litros no es un número válido",
                                                               "8|2026-03-20|100|20"};
        // The date given in the options only fills a row with an empty date field; a row's own
        // 01/03 wins over it.
        QTest::newRow("fecha de la fila antes que la indicada")
            << QByteArray("RP;Fecha;RCS\n1;;100\n2;01/03/2026;200\n") << QDate(2026, 3, 10) << ";" << false
            << false << QStringList{"1|2026-03-10|100|-", "2|2026-03-01|200|-"};
        // The header holds bytes that are not UTF-8, and the first column is not taken as the RP;
        // the Caravana column is. The decimal comma is detected from "3,3" even though protein is
        // not in the summary.
        QTest::newRow("Windows-1252 y acentos en los títulos")
            << QByteArray("N\xba;Caravana;Fecha de control;RCS;% Prote\xedna\n1;55;10/03/2026;90;3,3\n")
            << QDate() << ";" << true << false << QStringList{"55|2026-03-10|90|-"};
    }

    void texto()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QDate, fecha);
        QFETCH(QString, separador);
        QFETCH(bool, comaDecimal);
        QFETCH(bool, enCelulas);
        QFETCH(QStringList, filas);
        // Checks that plain text is not taken as ICAR, that no required field is missing, and how
        // the separator, decimal comma and cell unit were detected.
        const ArchivoControl a = LeerArchivoControl(contenido, opciones(fecha));
        QVERIFY(!a.icar);
        QCOMPARE(a.faltantes, QList<CampoControl>());
        QCOMPARE(QString(a.separador), separador);
        QCOMPARE(a.comaDecimal, comaDecimal);
        QCOMPARE(a.rcsEnCelulas, enCelulas);
        QCOMPARE(resumen(a), filas);
    }

    // Protein is read with its accent-free, sign-free name.
    void grasaYProteina()
    {
        // The header here is UTF-8. tiene reports only the columns present, so litres is absent
        // and its value stays unset.
        const ArchivoControl a = LeerArchivoControl(
            QByteArray("RP;Fecha;RCS;Grasa %;Prote\xc3\xadna\n1;10/03/2026;90;3,8;3,25\n"), opciones());
        QVERIFY(a.tiene(CampoControl::Grasa));
        QVERIFY(a.tiene(CampoControl::Proteina));
        QVERIFY(!a.tiene(CampoControl::Litros));
        QCOMPARE(*a.filas.at(0).grasa, 3.8);
        QCOMPARE(*a.filas.at(0).proteina, 3.25);
    }

    // Columns the program does not know are left to the user, by name or by number.
    void mapeoDelUsuario()
    {
        // None of these headers is recognised, so faltantes lists RP, Fecha and RCS in that order,
        // and no row is read.
        const QByteArray contenido("Animal;Dia;Celulas;Produccion\n31;10/03/2026;210;24\n");
        const ArchivoControl sin = LeerArchivoControl(contenido, opciones());
        QCOMPARE(sin.faltantes,
                 (QList<CampoControl>{CampoControl::RP, CampoControl::Fecha, CampoControl::RCS}));
        QVERIFY(sin.filas.isEmpty());

        OpcionesLectura o = opciones();
        // Names match regardless of letter case and accents ("CÉLULAS" finds "Celulas"). Numbers
        // count columns from 1, so 2 is Dia and 4 is Produccion. Spaces after commas are dropped
        // when the mapping is written back.
        o.mapeo = LeerMapeo(QStringLiteral("rp=animal, fecha=2,rcs=CÉLULAS,litros=4"));
        const ArchivoControl con = LeerArchivoControl(contenido, o);
        QCOMPARE(con.faltantes, QList<CampoControl>());
        QCOMPARE(resumen(con), QStringList{"31|2026-03-10|210|24"});
        QCOMPARE(EscribirMapeo(o.mapeo), QStringLiteral("rp=animal,fecha=2,rcs=CÉLULAS,litros=4"));

        // A mapping to a header the file lacks throws when reading. An unknown field or a pair
        // without '=' throws when the mapping is parsed.
        o.mapeo = LeerMapeo(QStringLiteral("rp=Caravana"));
        QVERIFY_THROWS_EXCEPTION(ArchivoRechazado, LeerArchivoControl(contenido, o));
        QVERIFY_THROWS_EXCEPTION(ArchivoRechazado, LeerMapeo(QStringLiteral("vaca=1")));
        QVERIFY_THROWS_EXCEPTION(ArchivoRechazado, LeerMapeo(QStringLiteral("rp")));
    }

    void icar_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Weight comes from milkWeight24Hours, and SCC, FAT and PROTEIN come as strings. The
        // second event has only an id, a UTC date and a bad SCC, so it becomes a refused row
        // rather than failing the file.
        const QByteArray evento1(
            R"({"resourceType":"icarTestDayResultEventResource","animal":{"scheme":"ar.local","id":"101"},
                "eventDateTime":"2026-03-10T06:30:00-03:00","milkWeight24Hours":{"unitCode":"KGM","value":31.5},
                "milkCharacteristics":[{"characteristic":"SCC","value":"150"},{"characteristic":"FAT","value":"3.9"},
                {"characteristic":"PROTEIN","value":"3.3"}]})");
        const QByteArray evento2(
            R"({"animal":{"id":"102"},"eventDateTime":"2026-03-10T00:00:00Z",
                "milkCharacteristics":[{"characteristic":"SCC","value":"bad"}]})");
        // The same two events are wrapped once in a collection's "member" list and once as a bare
        // array; both must read the same.
        QTest::newRow("colección") << (QByteArray(R"({"view":{"totalItems":2},"member":[)") + evento1 + ',' +
                                       evento2 + "]}");
        QTest::newRow("lista") << ('[' + evento1 + ',' + evento2 + ']');
    }

    void icar()
    {
        QFETCH(QByteArray, json);
        // The date comes from the event's own date part, 10/03 at -03:00. An SCC of 150 is already
        // in thousands, so rcsEnCelulas stays false.
        const ArchivoControl a = LeerArchivoControl(json, opciones());
        QVERIFY(a.icar);
        QVERIFY(!a.rcsEnCelulas);
        QCOMPARE(resumen(a), (QStringList{"101|2026-03-10|150|31.5", "102|El RCS no es un número"}));
        QCOMPARE(*a.filas.at(0).grasa, 3.9);
        QCOMPARE(*a.filas.at(0).proteina, 3.3);
        QVERIFY(a.tiene(CampoControl::Litros));
    }

    void icarUnEvento()
    {
        // A single event object, not in a list, is accepted. Its SCC of 320000 is read as cells
        // and becomes 320.
        const ArchivoControl a = LeerArchivoControl(
            R"({"animal":{"id":"9"},"eventDateTime":"2026-03-01","milkCharacteristics":[{"characteristic":"SCC","value":"320000"}]})",
            opciones());
        QCOMPARE(resumen(a), QStringList{"9|2026-03-01|320|-"});
        QVERIFY(a.rcsEnCelulas);
    }

    // Blank lines, a header alone, broken JSON and JSON without events all leave nothing to read,
    // and each must throw ArchivoRechazado.
    void archivosSinNada_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::newRow("vacío") << QByteArray("\n\n");
        QTest::newRow("sólo títulos") << QByteArray("RP;Fecha;RCS\n");
        QTest::newRow("JSON roto") << QByteArray("{\"member\": [");
        QTest::newRow("JSON de otra cosa") << QByteArray("{\"nombre\": \"x\"}");
    }

    void archivosSinNada()
    {
        QFETCH(QByteArray, contenido);
        QVERIFY_THROWS_EXCEPTION(ArchivoRechazado, LeerArchivoControl(contenido, opciones()));
    }
};

QTEST_GUILESS_MAIN(TstLecturaControl)
#include "tst_lectura_control.moc"
