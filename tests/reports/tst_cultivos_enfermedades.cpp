/*
 * Checks the culture and disease reports with Qt Test, first through the queries Cultivos,
 * Enfermedades, PatogenosUltimosDoceMeses and EtiquetasLegibles, then through the two report
 * windows, their charts and their PDF output. Each slot builds its own data with BaseTemporal or
 * EntornoGui. Cases come from CasoEnCuartos, and UPDATE statements then write the culture result,
 * bacteria and disease columns directly. initTestCase sets the default locale to Spanish
 * (Argentina) before any slot runs, so expected texts use the decimal comma and month titles such
 * as "abr-25".
 */
#include "CasoEnCuartos.h"
#include "platform/Formato.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/Cultivos.h"
#include "reports/Enfermedades.h"
#include "reports/ui/UInformeEnfermedades.h"
#include "reports/ui/UInformeResultadoCultivos.h"
#include "support/Gui.h"
#include "support/Pdf.h"

#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QPieSeries>
#include <QValueAxis>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

class TstCultivosEnfermedades : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void cultivosYEnfermedades()
    {
        BaseTemporal b;
        // One protocol serves every case here; the cases differ only in the columns the lambda
        // overwrites.
        const qint64 p = ProtocoloPomo(b.db, QStringLiteral("P"), 1, 1, 2);
        // Adds a case for RP rp on day 1 in quarter "DI", then writes its culture result, bacteria
        // and disease straight into Mastitis; a null QVariant stores NULL.
        const auto conCultivo = [&](const char* rp, const QString& resultado, QVariant bacteria,
                                    QVariant enfermedad) {
            const qint64 id = CasoEnCuartos(b.db, QString::fromLatin1(rp), dia(1), p, QStringLiteral("DI"));
            EjecutarConsulta(
                b.db,
                QStringLiteral("UPDATE Mastitis SET MastitisResultadoCultivo = ?, MastitisBacteriaID = ?, "
                               "MastitisEnfermedadID = ? WHERE MastitisID = ?"),
                {resultado, bacteria, enfermedad, id});
        };
        // Four cases: two "G +" with bacteria 1 (one of them with disease 2), one "Sin desarrollo"
        // with nothing, and one with a blank result but bacteria 3 and disease 2.
        conCultivo("1", QStringLiteral("G +"), 1, QVariant());
        conCultivo("2", QStringLiteral("G +"), 1, 2);
        conCultivo("3", QStringLiteral("Sin desarrollo"), QVariant(), QVariant());
        conCultivo("4", QStringLiteral("  "), 3, 2);
        // Days 0 to 3 take in all four cases, which are dated day 1.
        ResultadoCultivos r = Cultivos(b.db, dia(0), dia(3));
        QVERIFY(r.hayCultivos);
        QStringList filas;
        for (const FilaResultado& f : r.cultivos)
            filas << QStringLiteral("%1|%2").arg(f.resultado).arg(f.cantidad);
        // Every result category appears in alphabetical order, even at count 0, and the case with
        // a blank result forms no row.
        QCOMPARE(filas, QStringList({"Contaminada|0", "G -|0", "G +|2", "Sin desarrollo|1"}));
        QCOMPARE(*r.cultivos.at(0).porcentaje, 0.0);
        // Shares are taken over the 3 counted cultures, not the 4 cases: "G +" is 2 / 3 x 100 =
        // 66.67.
        QCOMPARE(*r.cultivos.at(2).porcentaje, 200.0 / 3);
        // Bacteria 1 (twice) and bacteria 3 make two rows; the "Sin desarrollo" case adds none.
        QCOMPARE(r.bacterias.size(), 2);
        // The first bacteria row's text keeps two trailing blanks instead of being trimmed.
        QVERIFY(r.bacterias.at(0).resultado.endsWith(QStringLiteral("  ")));
        // A zero goes through the format's third section and, once trimmed, reads "0%" with no
        // dangling decimal separator.
        QCOMPARE(FormatoValor(0.0, QStringLiteral("0.#%;;0.#% ")).trimmed(), QStringLiteral("0%"));
        // Only disease 2 is set, on cases 2 and 4, so there is one row with count 2; cases with a
        // NULL disease are not counted.
        QCOMPARE(Enfermedades(b.db, dia(0), dia(3)).size(), 1);
        QCOMPARE(Enfermedades(b.db, dia(0), dia(3)).first().cantidad, 2);
        // Days 5 to 9 hold no case, so there are no diseases and hayCultivos is false.
        QVERIFY(Enfermedades(b.db, dia(5), dia(9)).isEmpty());
        QVERIFY(!Cultivos(b.db, dia(5), dia(9)).hayCultivos);
    }

    // Each bacteria counted in its month, over the twelve months that end with the month of "hasta".
    void patogenosPorMes()
    {
        BaseTemporal b;
        const qint64 p = ProtocoloPomo(b.db, QStringLiteral("P"), 1, 1, 2);
        // Adds a case on the given date and sets only its bacteria.
        const auto conBacteria = [&](const char* rp, const QDate& fecha, QVariant bacteria) {
            const qint64 id = CasoEnCuartos(b.db, QString::fromLatin1(rp), fecha, p, QStringLiteral("DI"));
            EjecutarConsulta(
                b.db, QStringLiteral("UPDATE Mastitis SET MastitisBacteriaID = ? WHERE MastitisID = ?"),
                {bacteria, id});
        };
        conBacteria("1", QDate(2026, 3, 10), 1);
        conBacteria("2", QDate(2026, 3, 11), 1); // after "hasta"
        conBacteria("3", QDate(2025, 4, 1), 2);
        conBacteria("4", QDate(2025, 3, 31), 2); // before the first month
        conBacteria("5", QDate(2025, 4, 20), 2);
        conBacteria("6", QDate(2026, 1, 5), 1);
        conBacteria("7", QDate(2026, 1, 5), QVariant()); // no bacteria found
        // With "hasta" on 10 March 2026, the window runs from April 2025 to March 2026.
        const PatogenosPorMes r = PatogenosUltimosDoceMeses(b.db, QDate(2026, 3, 10));
        QCOMPARE(r.titulos.size(), 12);
        QCOMPARE(r.titulos.first(), QStringLiteral("abr-25"));
        QCOMPARE(r.titulos.last(), QStringLiteral("mar-26"));
        QCOMPARE(r.meses.front(), QDate(2025, 4, 1));
        QMap<QString, QString> filas;
        // Keys each row by bacteria name and renders its twelve counts followed by " = total", so
        // a count in the wrong month shows up as a shifted number.
        for (const PatogenosPorMes::Fila& f : r.filas) {
            QStringList n;
            for (const int c : f.cantidades)
                n << QString::number(c);
            filas.insert(f.bacteria,
                         n.join(QLatin1Char(' ')) + QStringLiteral(" = ") + QString::number(f.total));
        }
        // The report's row keys match trimmed names, so the name looked up by id is trimmed too.
        const auto nombre = [&](int id) {
            return ValorUnico(b.db,
                              QStringLiteral("SELECT BacteriaNombre FROM Bacterias WHERE BacteriaID = ?"),
                              {id})
                .toString()
                .trimmed();
        };
        // The case with no bacteria adds no row.
        QCOMPARE(filas.size(), 2);
        // Bacteria 1 has 5 January 2026 in slot 9 and 10 March 2026 in slot 11; the 11 March case
        // falls past "hasta". Bacteria 2 has both April 2025 cases in slot 0; the 31 March 2025
        // case falls before the window.
        QCOMPARE(filas.value(nombre(1)), QStringLiteral("0 0 0 0 0 0 0 0 0 1 0 1 = 2"));
        QCOMPARE(filas.value(nombre(2)), QStringLiteral("2 0 0 0 0 0 0 0 0 0 0 0 = 2"));
        // A window of January to December 2024 holds none of the cases, so there are no rows at
        // all.
        QVERIFY(PatogenosUltimosDoceMeses(b.db, QDate(2024, 12, 31)).filas.isEmpty());
    }

    // Names that can be told apart on a chart's axis.
    void etiquetasLegibles_data()
    {
        QTest::addColumn<QStringList>("nombres");
        QTest::addColumn<QStringList>("etiquetas");
        // Trailing blanks are trimmed; short names otherwise stay whole.
        QTest::newRow("cortas") << QStringList{"Escherichia coli  ", "Klebsiella spp."}
                                << QStringList{"Escherichia coli", "Klebsiella spp."};
        // Long names shorten the genus to its initial and a dot.
        QTest::newRow("largas") << QStringList{"Streptococcus dysgalactiae",
                                               "Staphylococcus coagulasa negativos"}
                                << QStringList{"S. dysgalactiae", "S. coagulasa negativos"};
        // Shortening would turn both into "S. ubericolaris", so both keep their full names to stay
        // distinct.
        QTest::newRow("iguales al acortar")
            << QStringList{"Streptococcus ubericolaris", "Staphylococcus ubericolaris"}
            << QStringList{"Streptococcus ubericolaris", "Staphylococcus ubericolaris"};
        // A repeated label gets " (2)", and an empty one becomes a single space.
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
        const qint64 p = ProtocoloPomo(g.db(), QStringLiteral("P"), 1, 1, 2);
        // The cases are dated today, so the windows' default period, computed without touching the
        // dates, includes them.
        const QDate hoy = QDate::currentDate();
        const auto conCultivo = [&](const char* rp, const char* resultado, int bacteria, int enfermedad) {
            const qint64 id = CasoEnCuartos(g.db(), QString::fromLatin1(rp), hoy, p, QStringLiteral("DI"));
            EjecutarConsulta(
                g.db(),
                QStringLiteral("UPDATE Mastitis SET MastitisResultadoCultivo = ?, MastitisBacteriaID = ?, "
                               "MastitisEnfermedadID = ? WHERE MastitisID = ?"),
                {QString::fromUtf8(resultado), bacteria, enfermedad, id});
        };
        // Three cases: "G +" twice with bacteria 1 and "Sin desarrollo" once with bacteria 2;
        // disease 1 appears once and disease 2 twice, giving shares of 66,7 % and 33,3 %.
        conCultivo("1", "G +", 1, 1);
        conCultivo("2", "G +", 1, 2);
        conCultivo("3", "Sin desarrollo", 2, 2);
        // Reads a name by id from a table whose columns share one prefix, e.g. BacteriaNombre and
        // BacteriaID, trimmed to match the report's labels.
        const auto nombre = [&](const char* tabla, const char* campo, int id) {
            return ValorUnico(g.db(),
                              QStringLiteral("SELECT %2Nombre FROM %1 WHERE %2ID = ?")
                                  .arg(QString::fromLatin1(tabla), QString::fromLatin1(campo)),
                              {id})
                .toString()
                .trimmed();
        };
        // Collects the labels of the visible slices of the chart's first series, which is cast to
        // a pie series.
        const auto porciones = [](QChartView* v) {
            QStringList r;
            for (QPieSlice* s : static_cast<QPieSeries*>(v->chart()->series().first())->slices())
                if (s->isLabelVisible()) r << s->label();
            return r;
        };

        auto* cul = EjecutaForm<TFInformeResultadoCultivos>();
        cul->calcular();
        // The month by month table: one row per bacteria, today's month last; the chart follows the row.
        QAbstractItemModel* m = cul->grillaPatogenos->vista()->model();
        // There are two bacteria rows and fourteen columns: the name, twelve months, then the
        // total, so column 12 is today's month.
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->columnCount(), 14);
        QCOMPARE(m->headerData(12, Qt::Horizontal).toString(),
                 PatogenosUltimosDoceMeses(g.db(), hoy).titulos.last());
        QStringList vistas;
        // Per row, reads the name, last month (trimmed; a zero shows empty), today's month and the
        // total.
        for (int i = 0; i < 2; ++i)
            vistas << m->index(i, 0).data().toString() + QLatin1Char('|') +
                          m->index(i, 11).data().toString().trimmed() + QLatin1Char('|') +
                          m->index(i, 12).data().toString() + QLatin1Char('|') +
                          m->index(i, 13).data().toString();
        // Both lists are sorted, since row order is not part of the check.
        vistas.sort();
        QStringList esperadas = {nombre("Bacterias", "Bacteria", 1) + QStringLiteral("||2|2"),
                                 nombre("Bacterias", "Bacteria", 2) + QStringLiteral("||1|1")};
        esperadas.sort();
        QCOMPARE(vistas, esperadas);
        // At first, the chart's last value is 3, both bacteria together in today's month (2 + 1).
        // Moving to bacteria 2's row narrows it to 1 and gives the chart that name as its title.
        QCOMPARE(TextosDeValores(cul->graficoPatogenos->chart()).last(), QStringLiteral("3"));
        cul->grillaPatogenos->irAFila(
            cul->patogenos->localizar(QStringLiteral("Bacteria"), nombre("Bacterias", "Bacteria", 2)));
        QCOMPARE(cul->graficoPatogenos->chart()->title(), nombre("Bacterias", "Bacteria", 2));
        QCOMPARE(TextosDeValores(cul->graficoPatogenos->chart()).last(), QStringLiteral("1"));
        // Pie labels put a space before the percent sign and bar values do not; both use the
        // decimal comma.
        QCOMPARE(porciones(cul->torta), QStringList({"G +: 66,7 %", "Sin desarrollo: 33,3 %"}));
        QCOMPARE(TextosDeValores(cul->barras->chart()), QStringList({"66,7%", "33,3%"}));
        auto* eje = qobject_cast<QValueAxis*>(cul->barras->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(eje);
        // Axis ticks are whole-number percentages, written with localized numbers.
        QCOMPARE(eje->labelFormat(), QStringLiteral("%.0f%"));
        QVERIFY(cul->barras->chart()->localizeNumbers());
        // Shares of the whole: the axis runs from 0 to 100 %, also over a period without cultures.
        QCOMPARE(std::pair(eje->min(), eje->max()), std::pair(0.0, 100.0));
        // Moves to a period two to three years back that holds no case. The dates are then
        // restored and recomputed so that the report printed below covers today's cases.
        const QDate desde = cul->dtpDesde->date(), hasta = cul->dtpHasta->date();
        cul->dtpDesde->setDate(hoy.addYears(-3));
        cul->dtpHasta->setDate(hoy.addYears(-2));
        cul->calcular();
        QVERIFY(TextosDeValores(cul->barras->chart()).isEmpty());
        // The axis is looked up again after recomputing instead of keeping the earlier pointer.
        eje = qobject_cast<QValueAxis*>(cul->barras->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(eje);
        QCOMPARE(std::pair(eje->min(), eje->max()), std::pair(0.0, 100.0));
        cul->dtpDesde->setDate(desde);
        cul->dtpHasta->setDate(hasta);
        cul->calcular();

        auto* enf = EjecutaForm<TFInformeEnfermedades>();
        enf->calcular();
        const QStringList enfermedades = porciones(enf->torta);
        // Disease 1 has 1 of 3 cases (33,3 %) and disease 2 has 2 of 3 (66,7 %).
        QCOMPARE(enfermedades.size(), 2);
        QVERIFY(enfermedades.contains(nombre("Enfermedades", "Enfermedad", 1) + QStringLiteral(": 33,3 %")));
        QVERIFY(enfermedades.contains(nombre("Enfermedades", "Enfermedad", 2) + QStringLiteral(": 66,7 %")));
        // Slices in clearly different colours.
        const QList<QPieSlice*> s = static_cast<QPieSeries*>(enf->torta->chart()->series().first())->slices();
        // The two slices' hues must differ by more than a tenth of the 0 to 1 hue range.
        QVERIFY(std::abs(s.at(0)->color().hueF() - s.at(1)->color().hueF()) > 0.1);

        // Printed: the pie's slices and the bars' values read the same way.
        QTemporaryDir dir;
        // The handler is registered before reporte() opens the preview; it answers the save dialog
        // with c.pdf and exports.
        Conducir<VistaPrevia>([&](VistaPrevia& v) {
            Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("c.pdf")));
            v.exportarPdf();
        });
        cul->reporte();
        const QString t = TextoPdf(dir.filePath(QStringLiteral("c.pdf"))).simplified();
        QVERIFY(t.contains(QStringLiteral("G +: 66,7 %")));
        QVERIFY(t.contains(QStringLiteral("Sin desarrollo: 33,3 %")));
        // Two-decimal figures such as 66,67 and 100,00 also appear in the printed text.
        QVERIFY(t.contains(QStringLiteral("66,67")));
        QVERIFY(t.contains(QStringLiteral("100,00")));
        // The bacteria name is printed as EtiquetasLegibles labels it.
        QVERIFY(t.contains(EtiquetasLegibles({nombre("Bacterias", "Bacteria", 1)}).first()));
    }

    // Diseases: an empty period says so and keeps the figures.
    void periodoSinEnfermedades()
    {
        EntornoGui g;
        auto* enf = EjecutaForm<TFInformeEnfermedades>();
        // One case today with disease 1, so the default period shows one row.
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("1")), QDate::currentDate());
        const qint64 id = AgregarCaso(g.db(), c);
        EjecutarConsulta(g.db(),
                         QStringLiteral("UPDATE Mastitis SET MastitisEnfermedadID = 1 WHERE MastitisID = ?"),
                         {id});
        enf->calcular();
        QCOMPARE(enf->enfermedades->filas(), 1);
        // A period from 90 to 60 days back holds no case.
        enf->dtpDesde->setDate(QDate::currentDate().addDays(-90));
        enf->dtpHasta->setDate(QDate::currentDate().addDays(-60));
        enf->calcular();
        // Exactly one message is shown, and it names the empty period.
        QCOMPARE(TextosMostrados(),
                 QStringList{
                     QStringLiteral("No se encontraron datos de enfermedades para el período seleccionado")});
        QCOMPARE(enf->enfermedades->filas(), 1);
    }
};

QTEST_MAIN(TstCultivosEnfermedades)
#include "tst_cultivos_enfermedades.moc"
