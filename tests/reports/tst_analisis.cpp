/*
 * Exercises the analysis reports end to end: drug consumption and its six-month breakdown,
 * protocol efficacy, culture and disease tallies, the treatment export and its text file, chart
 * label shortening, and the report windows. Each slot builds its own temporary database
 * (BaseTemporal) or GUI environment (EntornoGui) and fills it with cows, products, protocols and
 * cases through the fixture helpers. It then compares the report functions' rows or the windows'
 * widgets against hand-computed values. Dates are given as dia(n), so ranges can be placed before,
 * on and after each case. Hooks such as VistaPrevia::Interceptar and TFConsumoMensual::AlMostrar
 * are cleared with an empty callback after use, so they do not reach later calls.
 */
#include "catalogues/Productos.h"
#include "data/Estado.h"
#include "platform/DataGrid.h"
#include "platform/Formato.h"
#include "platform/Graficos.h"
#include "platform/report/VistaPrevia.h"
#include "reports/Analisis.h"
#include "reports/UInformesAnalisis.h"
#include "support/Fixture.h"
#include "support/Gui.h"
#include "support/Pdf.h"

#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPieSeries>
#include <QRadioButton>
#include <QValueAxis>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// Adds a cow with rp and one case for it. A quarter flag is set when its two-letter code occurs
// anywhere in cuartos, so "DI TD" marks DI and TD, and order and separators do not matter. An
// empty string leaves every quarter unmarked. Returns the id AgregarCaso gives the new case.
qint64 caso(const Database& db, const QString& rp, const QDate& fecha, qint64 prot, const QString& cuartos,
            const QString& turno = QStringLiteral("M"))
{
    CasoPrueba c(AgregarVaca(db, rp), fecha, turno);
    c.di = cuartos.contains(QStringLiteral("DI"));
    c.dd = cuartos.contains(QStringLiteral("DD"));
    c.ti = cuartos.contains(QStringLiteral("TI"));
    c.td = cuartos.contains(QStringLiteral("TD"));
    c.protocolo = prot;
    return AgregarCaso(db, c);
}

} // namespace

class TstAnalisis : public QObject
{
    Q_OBJECT

private slots:
    // Every expected text below uses the Spanish (Argentina) notation set here: a decimal comma as
    // in "66,7 %" and "12,5", and month captions such as "ene-24".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    // Prices are Pomo 10, Iny 2 and Cultivo 50. "Sin uso" is in no protocol and must not appear,
    // and case 4 on day 40 lies outside the 0–10 range. Rows come back ordered by product name:
    // Cultivo, Iny, Pomo.
    void consumos()
    {
        BaseTemporal b;
        const qint64 pomo = ubrenova::prueba::AgregarProducto(b.db, QStringLiteral("Pomo"),
                                                              QStringLiteral("Pomo"), false, 10.0);
        const qint64 iny = ubrenova::prueba::AgregarProducto(b.db, QStringLiteral("Iny"),
                                                             QStringLiteral("Inyectable"), false, 2.0);
        ubrenova::prueba::AgregarProducto(b.db, QStringLiteral("Sin uso"), QStringLiteral("Pomo"), false,
                                          1.0);
        const qint64 cet = ubrenova::prueba::AgregarProducto(b.db, QStringLiteral("Cultivo"),
                                                             QStringLiteral("CET"), false, 50.0);
        const qint64 p1 = AgregarProtocolo(b.db, {}, true, AgregarTratamiento(b.db, pomo, 3, 1, 2, 4));
        // The same product as first and second treatment counts twice.
        const qint64 p2 = AgregarProtocolo(b.db, {}, true, AgregarTratamiento(b.db, iny, 2, 5, 2, 4),
                                           AgregarTratamiento(b.db, iny, 1, 10, 2, 4));
        const qint64 p3 = AgregarProtocolo(b.db, {}, false, AgregarTratamiento(b.db, cet, {}, {}, {}, 2));
        caso(b.db, QStringLiteral("1"), dia(0), p1, QStringLiteral("DI TD"));
        caso(b.db, QStringLiteral("2"), dia(1), p2, QStringLiteral("DD"));
        caso(b.db, QStringLiteral("3"), dia(2), p3, QString());
        caso(b.db, QStringLiteral("4"), dia(40), p1, QStringLiteral("DI"));
        // Iny's 20 units at 2 cost 40 and Pomo's 6 units at 10 cost 60. Cultivo counts one unit
        // for case 3, which has no quarters, and is shown in "unidad".
        QList<FilaConsumo> r = Consumos(b.db, dia(0), dia(10), TipoProtocolo::Todos);
        QCOMPARE(r.size(), 3);
        QCOMPARE(r.at(0).producto, QStringLiteral("Cultivo"));
        QCOMPARE(r.at(0).cantidad, 1.0);
        QCOMPARE(r.at(0).unidad, QStringLiteral("unidad"));
        QCOMPARE(r.at(1).producto, QStringLiteral("Iny"));
        QCOMPARE(r.at(1).cantidad, 20.0);
        QCOMPARE(r.at(1).costo.toDouble(), 40.0);
        QCOMPARE(r.at(2).cantidad, 6.0); // 3 tubes x 2 quarters
        QCOMPARE(r.at(2).costo.toDouble(), 60.0);
        // Only p3 was created with the flag false, and the non-mastitis filter leaves exactly one
        // row.
        QCOMPARE(Consumos(b.db, dia(0), dia(10), TipoProtocolo::NoMastitis).size(), 1);
        // A new price changes the cost of every period, past ones included.
        FijarPrecioProducto(b.db, pomo, 20.0);
        // Pomo's 6 units at the new price 20 give 120, and the reported unit price is the new one.
        QCOMPARE(Consumos(b.db, dia(0), dia(10), TipoProtocolo::Mastitis).last().costo.toDouble(), 120.0);
        QCOMPARE(Consumos(b.db, dia(0), dia(10), TipoProtocolo::Mastitis).last().unitario.toDouble(), 20.0);
    }

    void consumoMensual()
    {
        BaseTemporal b;
        const qint64 pomo =
            ubrenova::prueba::AgregarProducto(b.db, QStringLiteral("Pomo"), QStringLiteral("Pomo"));
        const qint64 p1 = AgregarProtocolo(b.db, {}, true, AgregarTratamiento(b.db, pomo, 2, 1, 2, 4));
        caso(b.db, QStringLiteral("1"), QDate(2024, 1, 20), p1,
             QStringLiteral("DI")); // first of the six months
        caso(b.db, QStringLiteral("2"), QDate(2024, 6, 30), p1, QStringLiteral("DI DD"));
        caso(b.db, QStringLiteral("3"), QDate(2024, 7, 1), p1,
             QStringLiteral("DI")); // the current month: left out
        caso(b.db, QStringLiteral("4"), QDate(2023, 12, 31), p1, QStringLiteral("DI")); // before
        // For any day of July 2024 the window is January through June 2024. The July 1 case
        // (current month) and the December 31 case fall outside it, whichever July day is today.
        for (const QDate& hoy : {QDate(2024, 7, 1), QDate(2024, 7, 17), QDate(2024, 7, 31)}) {
            const ConsumoMensual m = ConsumoUltimosSeisMeses(b.db, hoy, TipoProtocolo::Todos);
            QCOMPARE(m.titulos, QStringList({"ene-24", "feb-24", "mar-24", "abr-24", "may-24", "jun-24"}));
            QCOMPARE(m.filas.size(), 1);
            // January holds case 1 alone, one quarter giving 2. June holds case 2, two quarters
            // giving 4. A month with no consumption is a null value, not zero.
            QCOMPARE(m.filas.first().meses[0].toDouble(), 2.0);
            QVERIFY(m.filas.first().meses[1].isNull());
            QCOMPARE(m.filas.first().meses[5].toDouble(), 4.0);
        }
    }

    void eficacia()
    {
        BaseTemporal b;
        // One application every 2 shifts: the treatment ends on the case day.
        const qint64 precio = ubrenova::prueba::AgregarProducto(b.db, QStringLiteral("Pomo"),
                                                                QStringLiteral("Pomo"), false, 100.0);
        const qint64 recae =
            AgregarProtocolo(b.db, QStringLiteral("r"), true, AgregarTratamiento(b.db, precio, 1, 1, 2, 2));
        const qint64 cura = ProtocoloPomo(b.db, QStringLiteral("Cura"), 1, 2, 2, 10.0);
        const qint64 otro =
            AgregarProtocolo(b.db, QStringLiteral("o"), false,
                             AgregarTratamiento(b.db,
                                                ubrenova::prueba::AgregarProducto(b.db, QStringLiteral("D"),
                                                                                  QStringLiteral("Descarte")),
                                                {}, {}, {}, 2));
        // Cow A is treated on DI and DD on day 0 and again on day 10. Cow C is treated on TI on
        // day 0 and on day 18. Only the day-0 cases fall inside the 0–5 range, so the later cases
        // only act as follow-up, and protocol otro yields no row.
        CasoPrueba a(AgregarVaca(b.db, QStringLiteral("A")), dia(0));
        a.di = a.dd = true;
        a.protocolo = recae;
        AgregarCaso(b.db, a);
        CasoPrueba a2(a.vaca, dia(10));
        a2.di = a2.dd = true;
        a2.protocolo = otro; // any later case on the quarter is a relapse, whatever its protocol
        AgregarCaso(b.db, a2);
        caso(b.db, QStringLiteral("C"), dia(0), cura, QStringLiteral("TI"));
        CasoPrueba c2(ValorUnico(b.db, QStringLiteral("SELECT RPID FROM RPs WHERE RPRP = 'C'")).toLongLong(),
                      dia(18));
        c2.ti = true;
        c2.protocolo = cura;
        AgregarCaso(b.db, c2);

        // Rows are ordered by their "1 pomo <product>" label. The last argument is the follow-up
        // length in days.
        QList<FilaEficacia> r21 = Eficacia(b.db, dia(0), dia(5), 21);
        QCOMPARE(r21.size(), 2);
        QCOMPARE(r21.at(0).protocolo, QStringLiteral("1 pomo Cura"));
        QCOMPARE(r21.at(0).nroTrat, 1.0);
        QCOMPARE(r21.at(0).curados, 0.0); // the case on day 18 falls within 21 days
        QCOMPARE(r21.at(1).protocolo, QStringLiteral("1 pomo Pomo"));
        // Counts are per quarter: cow A's two quarters give two treatments and two relapses. That
        // makes the cured share 0 and the relapse share 100. With no cure, the cost per cure is
        // empty rather than a number.
        QCOMPARE(r21.at(1).nroTrat, 2.0);
        QCOMPARE(r21.at(1).curados, 0.0);
        QCOMPARE(r21.at(1).recidivas, 2.0);
        QCOMPARE(*r21.at(1).cCurados, 0.0);
        QCOMPARE(*r21.at(1).cRecidivas, 100.0);
        QVERIFY(!r21.at(1).cCostoCura);
        QCOMPARE(r21.at(1).totalCosto.toDouble(), 100.0); // no second treatment adds 0
        // With 14 days the day-18 case is no relapse.
        QList<FilaEficacia> r14 = Eficacia(b.db, dia(0), dia(5), 14);
        // Day 18 is beyond 14 days, so cow C's single quarter counts as cured. The cost per cure
        // matches the 10.0 passed when Cura was created.
        QCOMPARE(r14.at(0).curados, 1.0);
        QCOMPARE(*r14.at(0).cCostoCura, 10.0);
    }

    void cultivosYEnfermedades()
    {
        BaseTemporal b;
        const qint64 p = ProtocoloPomo(b.db, QStringLiteral("P"), 1, 1, 2);
        const auto conCultivo = [&](const char* rp, const QString& resultado, QVariant bacteria,
                                    QVariant enfermedad) {
            const qint64 id = caso(b.db, QString::fromLatin1(rp), dia(1), p, QStringLiteral("DI"));
            EjecutarConsulta(
                b.db,
                QStringLiteral("UPDATE Mastitis SET MastitisResultadoCultivo = ?, MastitisBacteriaID = ?, "
                               "MastitisEnfermedadID = ? WHERE MastitisID = ?"),
                {resultado, bacteria, enfermedad, id});
        };
        // Four day-1 cases get their culture fields written directly: two "G +", one "Sin
        // desarrollo" and one whitespace-only result. Bacteria and disease ids are null wherever
        // QVariant() is passed.
        conCultivo("1", QStringLiteral("G +"), 1, QVariant());
        conCultivo("2", QStringLiteral("G +"), 1, 2);
        conCultivo("3", QStringLiteral("Sin desarrollo"), QVariant(), QVariant());
        conCultivo("4", QStringLiteral("  "), 3, 2);
        ResultadoCultivos r = Cultivos(b.db, dia(0), dia(3));
        QVERIFY(r.hayCultivos);
        QStringList filas;
        for (const FilaResultado& f : r.cultivos)
            filas << QStringLiteral("%1|%2").arg(f.resultado).arg(f.cantidad);
        // Every result category is listed alphabetically, even at zero. The whitespace-only result
        // falls in none of them, so percentages are over 3 cases: G + is 2 of 3, about 66.67.
        QCOMPARE(filas, QStringList({"Contaminada|0", "G -|0", "G +|2", "Sin desarrollo|1"}));
        QCOMPARE(*r.cultivos.at(0).porcentaje, 0.0);
        QCOMPARE(*r.cultivos.at(2).porcentaje, 200.0 / 3);
        QCOMPARE(r.bacterias.size(), 2);
        // Bacteria ids 1 and 3 give two rows. Names are kept untrimmed, so the first still ends in
        // two spaces.
        QVERIFY(r.bacterias.at(0).resultado.endsWith(QStringLiteral("  ")));
        // With this three-section pattern, a zero formats as "0%" once the trailing space is
        // trimmed.
        QCOMPARE(FormatoValor(0.0, QStringLiteral("0.#%;;0.#% ")).trimmed(), QStringLiteral("0%"));
        // Case 1 has no disease and cases 2 and 4 share id 2, which gives one row counting 2. A
        // range with no cases gives no disease rows and no cultures.
        QCOMPARE(Enfermedades(b.db, dia(0), dia(3)).size(), 1);
        QCOMPARE(Enfermedades(b.db, dia(0), dia(3)).first().cantidad, 2);
        QVERIFY(Enfermedades(b.db, dia(5), dia(9)).isEmpty());
        QVERIFY(!Cultivos(b.db, dia(5), dia(9)).hayCultivos);
    }

    void exportacion()
    {
        BaseTemporal b;
        const qint64 p = ProtocoloPomo(b.db, QStringLiteral("P"), 3, 2, 4); // discharge day + 4
        EjecutarConsulta(
            b.db, QStringLiteral("UPDATE Protocolos SET ProtocoloCodigo = 'ABCDE' WHERE ProtocoloID = ?"),
            {p});
        const qint64 corto = ProtocoloPomo(b.db, QStringLiteral("Q"), 3, 2, 4);
        EjecutarConsulta(b.db,
                         QStringLiteral("UPDATE Protocolos SET ProtocoloCodigo = 'QQ' WHERE ProtocoloID = ?"),
                         {corto});
        // Case 10 is on all four quarters, case 11 is on the T shift, and case 12 is eight days
        // earlier. Case 13 uses the system protocol "Descarte permanente" and gets a manual
        // discharge on day 8.
        caso(b.db, QStringLiteral("10"), dia(0), p, QStringLiteral("DI DD TI TD"));
        caso(b.db, QStringLiteral("11"), dia(0), corto, QStringLiteral("DD"),
             QStringLiteral("T")); // discharged the day after
        caso(b.db, QStringLiteral("12"), dia(-8), corto, QStringLiteral("DI"));
        const qint64 dp =
            caso(b.db, QStringLiteral("13"), dia(2),
                 ProtocoloDelSistema(b.db, QStringLiteral("Descarte permanente")), QStringLiteral("DI DD"));
        DarAltaManual(b.db, dp, dia(8), QStringLiteral("M"));

        // One day: only that day's events.
        QList<EventoExportacion> e = EventosExportacion(b.db, dia(0), dia(0));
        QStringList t;
        for (const EventoExportacion& x : e)
            t << x.rp + QLatin1Char('|') + x.tipo + QLatin1Char('|') + x.dc305;
        // The code field is the protocol code, a dot and the quarter numbers. Case 10's four
        // quarters read 1234 and case 11's DD reads 2.
        QCOMPARE(t, QStringList({"10|20|ABCDE.1234", "11|20|QQ.2"}));
        QCOMPARE(e.at(0).alta, dia(4));
        QCOMPARE(e.at(1).alta, dia(5));
        // Start before the range: its discharge only; discharge after the range: its start only.
        e = EventosExportacion(b.db, dia(-5), dia(4));
        t.clear();
        for (const EventoExportacion& x : e)
            t << x.rp + QLatin1Char('|') + x.tipo;
        // Events are ordered by day. First comes 12's discharge on day -4, then the starts on days
        // 0 and 2, then 10's discharge on day 4. 11's day-5 discharge, 12's start and 13's day-8
        // discharge fall outside.
        QCOMPARE(t, QStringList({"12|50", "10|20", "11|20", "13|20", "10|50"}));
        // The permanent-discard case reads DP followed by its quarters 1 and 2.
        QCOMPARE(e.at(3).dc305, QStringLiteral("DP.12"));

        const QString texto = QString::fromUtf8(
            TextoExportacion(EventosExportacion(b.db, dia(0), dia(0)), QStringLiteral(";")));
        const QStringList lineas = texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY(texto.endsWith(QStringLiteral("\r\n")));
        // Case 10's ten-character field ABCDE.1234 is split into ABCDE.12 and ABCDE.34 on separate
        // lines, and QQ.2 stays whole, giving three CRLF-terminated lines.
        QCOMPARE(lineas.size(), 3);
        // Days with a four-digit year, whatever the region's own short pattern says.
        const QString d0 = dia(0).toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(
            lineas.at(0),
            QStringLiteral("10;%1;20;ABCDE.12;%2").arg(d0, dia(4).toString(QStringLiteral("dd/MM/yyyy"))));
        QCOMPARE(lineas.at(1).section(QLatin1Char(';'), 3, 3), QStringLiteral("ABCDE.34"));
        QCOMPARE(lineas.at(2).section(QLatin1Char(';'), 3, 3), QStringLiteral("QQ.2"));
        // Every line has five fields, so it has four separators.
        for (const QString& l : lineas)
            QCOMPARE(l.count(QLatin1Char(';')), 4);
        // Exactly eight characters: one line.
        const EventoExportacion ocho{QStringLiteral("1"), dia(0), QStringLiteral("20"),
                                     QStringLiteral("ABC.1234"), dia(1)};
        QCOMPARE(
            QString::fromUtf8(TextoExportacion({ocho}, QStringLiteral(";"))).count(QStringLiteral("\r\n")),
            1);
        const EventoExportacion febrero{QStringLiteral("7"), QDate(2026, 2, 4), QStringLiteral("20"),
                                        QStringLiteral("AB.12"), QDate(2026, 2, 9)};
        // Fields are written in the struct's order: cow, start, type, code, discharge. Dates have
        // a zero-padded day and month, and the line ends in CRLF.
        QCOMPARE(QString::fromUtf8(TextoExportacion({febrero}, QStringLiteral(";"))),
                 QStringLiteral("7;04/02/2026;20;AB.12;09/02/2026\r\n"));
    }

    // Names that can be told apart on a chart's axis.
    void etiquetasLegibles_data()
    {
        QTest::addColumn<QStringList>("nombres");
        QTest::addColumn<QStringList>("etiquetas");
        // Trailing spaces are trimmed; short names are otherwise kept.
        QTest::newRow("cortas") << QStringList{"Escherichia coli  ", "Klebsiella spp."}
                                << QStringList{"Escherichia coli", "Klebsiella spp."};
        // In long names the first word is cut to its initial.
        QTest::newRow("largas") << QStringList{"Streptococcus dysgalactiae",
                                               "Staphylococcus coagulasa negativos"}
                                << QStringList{"S. dysgalactiae", "S. coagulasa negativos"};
        // Shortening both to "S. ubericolaris" would make them equal, so the full names are kept.
        QTest::newRow("iguales al acortar")
            << QStringList{"Streptococcus ubericolaris", "Staphylococcus ubericolaris"}
            << QStringList{"Streptococcus ubericolaris", "Staphylococcus ubericolaris"};
        // A repeated name gets " (2)" and an empty name becomes a single space.
        QTest::newRow("repetidas y vacías")
            << QStringList{"01/09/26", "01/09/26", ""} << QStringList{"01/09/26", "01/09/26 (2)", " "};
    }
    void etiquetasLegibles()
    {
        QFETCH(QStringList, nombres);
        QFETCH(QStringList, etiquetas);
        QCOMPARE(EtiquetasLegibles(nombres), etiquetas);
    }

    // On screen and on paper the charts carry their numbers in the regional notation and each pie
    // slice its name beside its share.
    void graficos()
    {
        EntornoGui g;
        // Three cases dated today: two G + and one Sin desarrollo, and two with disease 2 and one
        // with disease 1. The expected shares are therefore 66,7 % and 33,3 %.
        const qint64 p = ProtocoloPomo(g.db(), QStringLiteral("P"), 1, 1, 2);
        const QDate hoy = QDate::currentDate();
        const auto conCultivo = [&](const char* rp, const char* resultado, int bacteria, int enfermedad) {
            const qint64 id = caso(g.db(), QString::fromLatin1(rp), hoy, p, QStringLiteral("DI"));
            EjecutarConsulta(
                g.db(),
                QStringLiteral("UPDATE Mastitis SET MastitisResultadoCultivo = ?, MastitisBacteriaID = ?, "
                               "MastitisEnfermedadID = ? WHERE MastitisID = ?"),
                {QString::fromUtf8(resultado), bacteria, enfermedad, id});
        };
        conCultivo("1", "G +", 1, 1);
        conCultivo("2", "G +", 1, 2);
        conCultivo("3", "Sin desarrollo", 2, 2);
        // Reads a catalogue name by id and trims it, so the expectations use whatever names the
        // catalogue holds.
        const auto nombre = [&](const char* tabla, const char* campo, int id) {
            return ValorUnico(g.db(),
                              QStringLiteral("SELECT %2Nombre FROM %1 WHERE %2ID = ?")
                                  .arg(QString::fromLatin1(tabla), QString::fromLatin1(campo)),
                              {id})
                .toString()
                .trimmed();
        };
        // Collects the labels of the first series' pie slices, skipping slices whose label is
        // hidden.
        const auto porciones = [](QChartView* v) {
            QStringList r;
            for (QPieSlice* s : static_cast<QPieSeries*>(v->chart()->series().first())->slices())
                if (s->isLabelVisible()) r << s->label();
            return r;
        };

        auto* cul = EjecutaForm<TFInformeResultadoCultivos>();
        cul->calcular();
        QCOMPARE(porciones(cul->torta), QStringList({"G +: 66,7 %", "Sin desarrollo: 33,3 %"}));
        // The bar values carry a percent sign. The vertical axis uses a format with no decimals,
        // and the chart localizes numbers, so axis labels follow the regional notation too.
        QCOMPARE(TextosDeValores(cul->barras->chart()), QStringList({"66,7%", "33,3%"}));
        auto* eje = qobject_cast<QValueAxis*>(cul->barras->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(eje);
        QCOMPARE(eje->labelFormat(), QStringLiteral("%.0f%"));
        QVERIFY(cul->barras->chart()->localizeNumbers());

        auto* enf = EjecutaForm<TFInformeEnfermedades>();
        enf->calcular();
        const QStringList enfermedades = porciones(enf->torta);
        QCOMPARE(enfermedades.size(), 2);
        QVERIFY(enfermedades.contains(nombre("Enfermedades", "Enfermedad", 1) + QStringLiteral(": 33,3 %")));
        QVERIFY(enfermedades.contains(nombre("Enfermedades", "Enfermedad", 2) + QStringLiteral(": 66,7 %")));
        // Slices in clearly different colours.
        const QList<QPieSlice*> s = static_cast<QPieSeries*>(enf->torta->chart()->series().first())->slices();
        // hueF lies in 0–1, so 0.1 is a tenth of the colour wheel.
        QVERIFY(std::abs(s.at(0)->color().hueF() - s.at(1)->color().hueF()) > 0.1);

        // Printed: the pie's slices and the bars' values read the same way.
        QTemporaryDir dir;
        // Instead of showing the preview, the callback answers the file dialog in advance and
        // exports the PDF to the temporary folder. It is cleared right after the report so it does
        // not apply to later previews.
        VistaPrevia::Interceptar([&](VistaPrevia& v) {
            Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("c.pdf")));
            v.exportarPdf();
        });
        cul->reporte();
        VistaPrevia::Interceptar({});
        const QString t = TextoPdf(dir.filePath(QStringLiteral("c.pdf"))).simplified();
        QVERIFY(t.contains(QStringLiteral("G +: 66,7 %")));
        QVERIFY(t.contains(QStringLiteral("Sin desarrollo: 33,3 %")));
        // The printed grid shows values with two decimals, and the bacteria name appears shortened
        // the way the chart labels it.
        QVERIFY(t.contains(QStringLiteral("66,67")));
        QVERIFY(t.contains(QStringLiteral("100,00")));
        QVERIFY(t.contains(EtiquetasLegibles({nombre("Bacterias", "Bacteria", 1)}).first()));
    }

    void ventanas()
    {
        EntornoGui g;
        EjecutaForm<TFInformeConsumos>()->precio(); // nothing happens on an empty list
        // Diseases: an empty period says so and keeps the figures.
        auto* enf = EjecutaForm<TFInformeEnfermedades>();
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("1")), QDate::currentDate());
        const qint64 id = AgregarCaso(g.db(), c);
        EjecutarConsulta(g.db(),
                         QStringLiteral("UPDATE Mastitis SET MastitisEnfermedadID = 1 WHERE MastitisID = ?"),
                         {id});
        // The case has disease 1 and no quarters or protocol. The default range finds it, but a
        // range 60 to 90 days back does not. In that case the message is shown and the grid keeps
        // its previous row.
        enf->calcular();
        QCOMPARE(enf->enfermedades->filas(), 1);
        enf->dtpDesde->setDate(QDate::currentDate().addDays(-90));
        enf->dtpHasta->setDate(QDate::currentDate().addDays(-60));
        enf->calcular();
        QCOMPARE(TextosMostrados(),
                 QStringList{
                     QStringLiteral("No se encontraron datos de enfermedades para el período seleccionado")});
        QCOMPARE(enf->enfermedades->filas(), 1);

        // Efficacy: no day later than the follow-up allows; switching it moves the limit, never the
        // days already chosen.
        const QDate hoy = QDate::currentDate();
        auto* efi = EjecutaForm<TFInformeEficacia>();
        // The default follow-up is 21 days, so the last selectable day is 21 days before today.
        // Choosing 14 moves the limit but not the chosen day.
        QCOMPARE(efi->dtpHasta->maximumDate(), hoy.addDays(-21));
        efi->rb14->click();
        QCOMPARE(efi->dtpHasta->maximumDate(), hoy.addDays(-14));
        QCOMPARE(efi->dtpHasta->date(), hoy.addDays(-21));
        efi->dtpHasta->setDate(hoy.addDays(-14));
        efi->refrescar();
        efi->rb21->setChecked(true);
        // After refrescar and a switch back to 21, the chosen end day and the start day 51 days
        // back are expected to stay. The start's limit is expected to be 21 days back.
        QCOMPARE(efi->dtpHasta->date(), hoy.addDays(-14));
        QCOMPARE(efi->dtpDesde->date(), hoy.addDays(-51));
        QCOMPARE(efi->dtpDesde->maximumDate(), hoy.addDays(-21));
        efi->dtpHasta->setDate(hoy.addDays(-30));
        efi->refrescar();
        // Choosing an earlier end and refreshing leaves the 21-day limit in place.
        QCOMPARE(efi->dtpHasta->maximumDate(), hoy.addDays(-21));

        // Export: nothing to export, then a file with the proposed name.
        Dialogs::OlvidarMostrados();
        auto* exp = EjecutaForm<TFExportarTratamientos>();
        exp->exportar();
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral("No hay registros para exportar.")});
        const qint64 prot = ProtocoloPomo(g.db(), QStringLiteral("P"), 1, 1, 2);
        CasoPrueba m(AgregarVaca(g.db(), QStringLiteral("2")), QDate::currentDate());
        m.di = true;
        m.protocolo = prot;
        AgregarCaso(g.db(), m);
        // The export separator comes from the stored state, so saving "|" makes the file's single
        // line hold four of them.
        Estado e = LeerEstado(g.db());
        e.separadorCSV = QStringLiteral("|");
        GuardarEstado(g.db(), e);
        exp->refrescar();
        QCOMPARE(exp->eventos->filas(), 1);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("salida.csv"));
        Dialogs::OlvidarMostrados();
        Dialogs::ResponderArchivo(ruta);
        exp->exportar();
        // The first record holds the proposed file name: Ubrenova_ followed by today's date as
        // yyyy-MM-dd.
        QCOMPARE(Dialogs::Mostrados().first().texto,
                 QStringLiteral("Ubrenova_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                     QStringLiteral(".csv"));
        QCOMPARE(Dialogs::Mostrados().last().texto, QStringLiteral("Exportación finalizada."));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()).count(QLatin1Char('|')), 4);
        f.close();
        // An existing file is replaced only on Yes.
        Dialogs::ResponderArchivo(ruta);
        // The file now exists, so exportar asks before overwriting. After a No, that question is
        // the last message shown.
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        exp->exportar();
        QCOMPARE(Dialogs::Mostrados().last().texto,
                 QStringLiteral("El archivo ya existe, ¿Desea reemplazarlo?"));

        // Consumption: the monthly window's caption follows the radio button.
        auto* con = EjecutaForm<TFInformeConsumos>();
        QString titulo;
        // AlMostrar runs the callback when the monthly window is shown, capturing its caption. It
        // is cleared after both checks.
        TFConsumoMensual::AlMostrar([&](TFConsumoMensual& d) { titulo = d.windowTitle(); });
        con->consumoMensual();
        QCOMPARE(titulo, QStringLiteral("Consumo de medicamentos últimos 6 meses en protocolos mastitis"));
        con->rbTodos->click();
        con->consumoMensual();
        QCOMPARE(titulo, QStringLiteral("Consumo de medicamentos últimos 6 meses"));
        TFConsumoMensual::AlMostrar({});
        // A range starting five days back includes today's pomo case, which gives one product row.
        con->dtpDesde->setDate(QDate::currentDate().addDays(-5));
        con->refrescar();
        QCOMPARE(con->consumos->filas(), 1);
        // The price dialog is answered with "12,5" in the regional notation, which must be stored
        // as 12.5.
        TFCargaPrecio::AlAbrir([](TFCargaPrecio& d) {
            d.edtPrecio->setText(QStringLiteral("12,5"));
            d.accept();
        });
        con->precio();
        TFCargaPrecio::AlAbrir({});
        QCOMPARE(con->consumos->valor(0, QStringLiteral("Unitario")).toDouble(), 12.5);
        // The list follows the radio buttons' state, however it changes.
        con->rbNoMastitis->setChecked(true);
        // The only case uses a mastitis protocol, so the non-mastitis list is empty. This holds
        // even though setChecked, not click, changed the button.
        QCOMPARE(con->consumos->filas(), 0);
    }
};

QTEST_MAIN(TstAnalisis)
#include "tst_analisis.moc"
