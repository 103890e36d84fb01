/*
 * Tests the drug consumption report: the per-product totals and six-month breakdown computed from
 * the database, the monthly window's chart, the consumption window's radio buttons and price
 * entry, and the printed report's protocol caption. Cases are created with CasoEnCuartos. Window
 * callbacks are registered with Conducir before the call that opens the window, and are registered
 * again before each such call.
 */
#include "CasoEnCuartos.h"
#include "catalogues/Productos.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/Consumos.h"
#include "reports/ui/UCargaPrecio.h"
#include "reports/ui/UConsumoMensual.h"
#include "reports/ui/UInformeConsumos.h"
#include "support/Gui.h"

#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

class TstConsumos : public QObject
{
    Q_OBJECT

private slots:
    // Expected texts such as "1.500", "12,5" and "ene-24" rely on the Spanish (Argentina) locale
    // set here.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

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
        CasoEnCuartos(b.db, QStringLiteral("1"), dia(0), p1, QStringLiteral("DI TD"));
        CasoEnCuartos(b.db, QStringLiteral("2"), dia(1), p2, QStringLiteral("DD"));
        CasoEnCuartos(b.db, QStringLiteral("3"), dia(2), p3, QString());
        CasoEnCuartos(b.db, QStringLiteral("4"), dia(40), p1, QStringLiteral("DI"));
        // Iny's 20 units at 2 cost 40 and Pomo's 6 units at 10 cost 60, while Cultivo counts one
        // unit. Rows are ordered by name, and the unused product and the day-40 case are left out.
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
        QCOMPARE(Consumos(b.db, dia(0), dia(10), TipoProtocolo::NoMastitis).size(), 1);
        // A new price changes the cost of every period, past ones included.
        FijarPrecioProducto(b.db, pomo, 20.0);
        QCOMPARE(Consumos(b.db, dia(0), dia(10), TipoProtocolo::Mastitis).last().costo.toDouble(), 120.0);
        QCOMPARE(Consumos(b.db, dia(0), dia(10), TipoProtocolo::Mastitis).last().unitario.toDouble(), 20.0);
    }

    void consumoMensual()
    {
        BaseTemporal b;
        const qint64 pomo =
            ubrenova::prueba::AgregarProducto(b.db, QStringLiteral("Pomo"), QStringLiteral("Pomo"));
        const qint64 p1 = AgregarProtocolo(b.db, {}, true, AgregarTratamiento(b.db, pomo, 2, 1, 2, 4));
        CasoEnCuartos(b.db, QStringLiteral("1"), QDate(2024, 1, 20), p1,
                      QStringLiteral("DI")); // first of the six months
        CasoEnCuartos(b.db, QStringLiteral("2"), QDate(2024, 6, 30), p1, QStringLiteral("DI DD"));
        CasoEnCuartos(b.db, QStringLiteral("3"), QDate(2024, 7, 1), p1,
                      QStringLiteral("DI")); // the current month: left out
        CasoEnCuartos(b.db, QStringLiteral("4"), QDate(2023, 12, 31), p1, QStringLiteral("DI")); // before
        // Any day of July 2024 gives January–June 2024. The July and December cases fall outside,
        // and a month without consumption is null.
        for (const QDate& hoy : {QDate(2024, 7, 1), QDate(2024, 7, 17), QDate(2024, 7, 31)}) {
            const ConsumoMensual m = ConsumoUltimosSeisMeses(b.db, hoy, TipoProtocolo::Todos);
            QCOMPARE(m.titulos, QStringList({"ene-24", "feb-24", "mar-24", "abr-24", "may-24", "jun-24"}));
            QCOMPARE(m.filas.size(), 1);
            QCOMPARE(m.filas.first().meses[0].toDouble(), 2.0);
            QVERIFY(m.filas.first().meses[1].isNull());
            QCOMPARE(m.filas.first().meses[5].toDouble(), 4.0);
        }
    }

    // under the monthly grid, a chart of the chosen product's six months, in its own unit.
    void graficoMensual()
    {
        EntornoGui g;
        // The data is built by hand; months left unset show empty value texts instead of 0.
        ConsumoMensual datos;
        datos.titulos = QStringList{"ene-24", "feb-24", "mar-24", "abr-24", "may-24", "jun-24"};
        ConsumoMensual::Fila pomo{QStringLiteral("Cefalexina"), QStringLiteral("Pomo"), {}};
        pomo.meses[0] = 2.0;
        pomo.meses[5] = 4.0;
        ConsumoMensual::Fila cc{QStringLiteral("Oxitetraciclina"), QStringLiteral("cc"), {}};
        cc.meses[1] = 1500.0;
        cc.meses[5] = 12.5;
        datos.filas << pomo << cc;
        TFConsumoMensual d(datos, QString());
        // On opening, the chart shows the first row's product.
        QCOMPARE(d.grafico->chart()->title(), QStringLiteral("Cefalexina"));
        QCOMPARE(TextosDeValores(d.grafico->chart()), QStringList({"2", "", "", "", "", "4"}));
        // Moving the grid to row 1 redraws the chart for Oxitetraciclina. 1500 shows as "1.500"
        // and 12.5 as "12,5".
        d.grilla->irAFila(1);
        QCOMPARE(d.grafico->chart()->title(), QStringLiteral("Oxitetraciclina"));
        QCOMPARE(TextosDeValores(d.grafico->chart()), QStringList({"", "1.500", "", "", "", "12,5"}));
    }

    void ventana()
    {
        EntornoGui g;
        auto* con = EjecutaForm<TFInformeConsumos>();
        // With no rows, precio opens no dialog at all.
        con->precio(); // nothing happens on an empty list
        QVERIFY(Dialogs::Mostrados().isEmpty());
        const qint64 prot = ProtocoloPomo(g.db(), QStringLiteral("P"), 1, 1, 2);
        CasoPrueba m(AgregarVaca(g.db(), QStringLiteral("2")), QDate::currentDate());
        m.di = true;
        m.protocolo = prot;
        AgregarCaso(g.db(), m);

        // The monthly window's caption follows the radio button.
        QString titulo;
        Conducir<TFConsumoMensual>([&](TFConsumoMensual& d) { titulo = d.windowTitle(); });
        con->consumoMensual();
        QCOMPARE(titulo, QStringLiteral("Consumo de medicamentos últimos 6 meses en protocolos mastitis"));
        con->rbTodos->click();
        Conducir<TFConsumoMensual>([&](TFConsumoMensual& d) { titulo = d.windowTitle(); });
        con->consumoMensual();
        QCOMPARE(titulo, QStringLiteral("Consumo de medicamentos últimos 6 meses"));

        // "Precio" stores the unit price typed in the regional notation.
        con->dtpDesde->setDate(QDate::currentDate().addDays(-5));
        con->refrescar();
        QCOMPARE(con->consumos->filas(), 1);
        // Clicking Aceptar with "12,5" must store 12.5 as the unit price.
        Conducir<TFCargaPrecio>([](TFCargaPrecio& d) {
            d.edtPrecio->setText(QStringLiteral("12,5"));
            d.butAceptar->click();
        });
        con->precio();
        QCOMPARE(con->consumos->valor(0, QStringLiteral("Unitario")).toDouble(), 12.5);
        // The list follows the radio buttons' state, however it changes.
        con->rbNoMastitis->setChecked(true);
        // The only case uses a mastitis protocol, so the non-mastitis list is empty even though
        // setChecked, not click, changed the button.
        QCOMPARE(con->consumos->filas(), 0);
    }
    // The printed consumption says which protocols it counts.
    void reporteNombraSusProtocolos_data()
    {
        // Each row names a radio button by its visible text.
        QTest::addColumn<QString>("boton");
        QTest::newRow("Mastitis") << "Mastitis";
        QTest::newRow("No mastitis") << "No mastitis";
        QTest::newRow("Todos") << "Todos";
    }
    void reporteNombraSusProtocolos()
    {
        QFETCH(QString, boton);
        EntornoGui g;
        auto* con = EjecutaForm<TFInformeConsumos>();
        // Clicks only the button whose text matches the row; the default choice stays when it
        // already matches.
        for (QRadioButton* r : {con->rbMastitis, con->rbNoMastitis, con->rbTodos})
            if (r->text() == boton) r->click();
        QStringList impreso;
        // The preview callback reads the report's textos(0) list instead of showing the window.
        Conducir<VistaPrevia>([&](VistaPrevia& p) { impreso = p.reporte().textos(0); });
        con->reporte();
        // On failure, all captured texts are printed joined by "|", so the actual caption can be
        // seen.
        QVERIFY2(!impreso.filter(QStringLiteral("Protocolos: ") + boton).isEmpty(),
                 qPrintable(impreso.join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(TstConsumos)
#include "tst_consumos.moc"
