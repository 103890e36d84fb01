/*
 * Checks DataGrid through its public calls and its header and view widgets. It covers sorting and
 * the marks sorting leaves, the arrow the header paints, the order reset when the table's rows are
 * replaced, title widths and tooltips, Spanish text order, the check column added by multiple
 * selection, filters, footer totals, row colours and the delete confirmation. Most tests build the
 * same three-row MemTable with tablaVacas and read the shown order back with rps, so each expected
 * list is the RP values in display order. The delete test runs scripted dialogs, turned on by
 * Dialogs::Guionar and answered in advance.
 */
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridHelpers.h"

#include <QHelpEvent>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <QtTest>

using namespace ubrenova::ui;

namespace {

// Builds a table owned by padre with rows b20/20/true, A10/35/false and c5/5/false. The mixed case
// of the RP values lets sorting tests show that text order ignores case, and the distinct litre
// values give exactly one order per direction.
MemTable* tablaVacas(QObject* padre)
{
    auto* t = new MemTable({{QStringLiteral("RP"), QMetaType::QString},
                            {QStringLiteral("Litros"), QMetaType::Int},
                            {QStringLiteral("Cronica"), QMetaType::Bool},
                            {QStringLiteral("Texto"), QMetaType::QString}},
                           padre);
    t->agregar({QStringLiteral("b20"), 20, true, QStringLiteral("x")});
    t->agregar({QStringLiteral("A10"), 35, false, QStringLiteral("y")});
    t->agregar({QStringLiteral("c5"), 5, false, QStringLiteral("z")});
    return t;
}

// Reads each row's RP in filasVisibles order, so the list follows the grid's current sort and
// filter rather than the table's insertion order.
QStringList rps(const DataGrid& g)
{
    QStringList r;
    for (int f : g.filasVisibles())
        r << g.tabla()->valor(f, QStringLiteral("RP")).toString();
    return r;
}

} // namespace

class TstDataGrid : public QObject
{
    Q_OBJECT

private slots:
    // Sorting by Litros: the first call gives descending A10 (35), b20 (20), c5 (5), the second
    // gives ascending and the third gives descending again. The column built on Texto has
    // calculada set, so sorting by it must change neither marks nor rows.
    void marcasDeOrden()
    {
        DataGrid g;
        g.setTabla(tablaVacas(&g));
        ColumnaGrilla calc{QStringLiteral("Texto"), QStringLiteral("Calculada")};
        calc.calculada = true;
        g.setColumnas({{QStringLiteral("RP"), QStringLiteral("RP")},
                       {QStringLiteral("Litros"), QStringLiteral("Litros")},
                       calc});
        // Before any sort, rows appear in insertion order.
        QCOMPARE(rps(g), QStringList({"b20", "A10", "c5"}));

        g.OrdenaPorColumna(1);
        QCOMPARE(g.marca(1), DataGrid::Marca::Descendente);
        QCOMPARE(rps(g), QStringList({"A10", "b20", "c5"}));
        g.OrdenaPorColumna(1);
        QCOMPARE(g.marca(1), DataGrid::Marca::Ascendente);
        QCOMPARE(rps(g), QStringList({"c5", "b20", "A10"}));
        g.OrdenaPorColumna(1);
        QCOMPARE(g.marca(1), DataGrid::Marca::Descendente);

        // Another column starts again descending and clears the first mark; text ignores case.
        g.OrdenaPorColumna(0);
        QCOMPARE(g.marca(1), DataGrid::Marca::Ninguna);
        QCOMPARE(g.marca(0), DataGrid::Marca::Descendente);
        // RP descending with case ignored gives c, b, A, which is the same list that litres
        // ascending gave with this data.
        QCOMPARE(rps(g), QStringList({"c5", "b20", "A10"}));

        // A computed column only beeps.
        g.OrdenaPorColumna(2);
        QCOMPARE(g.marca(2), DataGrid::Marca::Ninguna);
        QCOMPARE(g.marca(0), DataGrid::Marca::Descendente);
        QCOMPARE(rps(g), QStringList({"c5", "b20", "A10"}));

        // A title click does the same, and the header draws the mark where the grid sorted.
        g.show();
        // Clicks 5 pixels inside a section's left edge, in header viewport coordinates, so the
        // click lands on that section whatever its width.
        const auto clicTitulo = [&](int seccion) {
            QTest::mouseClick(g.cabecera()->viewport(), Qt::LeftButton, {},
                              QPoint(g.cabecera()->sectionViewportPosition(seccion) + 5, 5));
        };
        clicTitulo(1);
        QCOMPARE(g.marca(1), DataGrid::Marca::Descendente);
        // The header's own sort indicator must follow the grid's mark: section 1, descending after
        // the first click.
        QVERIFY(g.cabecera()->isSortIndicatorShown());
        QCOMPARE(g.cabecera()->sortIndicatorSection(), 1);
        QCOMPARE(g.cabecera()->sortIndicatorOrder(), Qt::DescendingOrder);
        clicTitulo(1);
        QCOMPARE(g.cabecera()->sortIndicatorOrder(), Qt::AscendingOrder);
        // A click on a computed column's title moves no mark.
        clicTitulo(2);
        // The indicator stays where the previous click left it: section 1, ascending.
        QCOMPARE(g.cabecera()->sortIndicatorSection(), 1);
        QCOMPARE(g.cabecera()->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    // The arrow drawn in the title shows the order the rows are in: down for descending (the first
    // click), up for ascending.
    void flechaDelOrden()
    {
        // Records the arrows the header asks the style to draw.
        class Espia : public QProxyStyle
        {
        public:
            // Filled from a const override, hence mutable; cleared before each grab so only one
            // repaint's arrows are read.
            mutable QList<QStyleOptionHeader::SortIndicator> flechas;
            void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p,
                               const QWidget* w) const override
            {
                if (e == PE_IndicatorHeaderArrow)
                    if (const auto* h = qstyleoption_cast<const QStyleOptionHeader*>(o))
                        flechas << h->sortIndicator;
                // Passes every element on to the base style so the header still paints normally.
                QProxyStyle::drawPrimitive(e, o, p, w);
            }
        };
        DataGrid g;
        g.setTabla(tablaVacas(&g));
        g.setColumnas({{QStringLiteral("RP"), QStringLiteral("RP")},
                       {QStringLiteral("Litros"), QStringLiteral("Litros")}});
        auto* espia = new Espia;
        // QWidget::setStyle does not take ownership, so the grid is made the spy's parent and
        // frees it.
        espia->setParent(&g);
        g.cabecera()->setStyle(espia);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const auto flecha = [&] {
            espia->flechas.clear();
            // grab paints the header into a pixmap at once, so the arrows pass through the spy
            // now; value(0, None) gives None when no arrow was drawn.
            g.cabecera()->grab();
            return espia->flechas.value(0, QStyleOptionHeader::None);
        };
        g.OrdenaPorColumna(1);
        QCOMPARE(rps(g), QStringList({"A10", "b20", "c5"}));
        QCOMPARE(flecha(), QStyleOptionHeader::SortDown);
        g.OrdenaPorColumna(1);
        QCOMPARE(rps(g), QStringList({"c5", "b20", "A10"}));
        QCOMPARE(flecha(), QStyleOptionHeader::SortUp);
    }

    // A list built again (a refresh, another filter) comes in its own order, with no mark.
    void listaRehechaVuelveASuOrden()
    {
        DataGrid g;
        g.setTabla(tablaVacas(&g));
        g.setColumnas({{QStringLiteral("RP"), QStringLiteral("RP")},
                       {QStringLiteral("Litros"), QStringLiteral("Litros")}});
        g.OrdenaPorColumna(1);
        QCOMPARE(rps(g), QStringList({"A10", "b20", "c5"}));
        // The new rows fill only RP and Litros; the grid must show them in the order given,
        // unsorted.
        g.tabla()->reemplazar(
            {{QStringLiteral("x1"), 1}, {QStringLiteral("x9"), 9}, {QStringLiteral("x5"), 5}});
        QCOMPARE(rps(g), QStringList({"x1", "x9", "x5"}));
        QCOMPARE(g.marca(1), DataGrid::Marca::Ninguna);
        // -1 means the header marks no section as sorted.
        QCOMPARE(g.cabecera()->sortIndicatorSection(), -1);
        // The next click starts again, descending.
        g.OrdenaPorColumna(1);
        // x9 (9), x5 (5), x1 (1): descending, as on a fresh grid.
        QCOMPARE(rps(g), QStringList({"x9", "x5", "x1"}));
    }

    // Each title shows whole, with room for the sort mark; one too long for any screen is cut
    // short and shows whole as a tooltip.
    void titulosCompletos()
    {
        DataGrid g;
        g.setTabla(tablaVacas(&g));
        const QString largo =
            QStringLiteral("Litros descartados durante el tratamiento y el período de retiro");
        // Multiple selection adds a leading check column, so the three grid columns become view
        // columns 1 to 3.
        g.setSeleccionMultiple(true);
        // The widths 30 and 40 are narrower than their titles; the test expects the grid to widen
        // them to fit.
        g.setColumnas({{QStringLiteral("RP"), QStringLiteral("Resultado cultivo"), 30},
                       {QStringLiteral("Litros"), QStringLiteral("Frecuencia (turnos)")},
                       {QStringLiteral("Texto"), largo, 40}});
        g.resize(1000, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QFontMetrics fm = g.cabecera()->fontMetrics();
        for (int s : {1, 2}) {
            const QString titulo = g.vista()->model()->headerData(s, Qt::Horizontal).toString();
            // Each width must cover the title's text plus at least 16 pixels for the mark.
            QVERIFY2(g.vista()->columnWidth(s) >= fm.horizontalAdvance(titulo) + 16, qPrintable(titulo));
            QVERIFY(!g.cabecera()->tituloCortado(s));
        }
        // The long title is capped: narrower than its text but at least 200 pixels wide, and
        // reported as cut.
        QVERIFY(g.vista()->columnWidth(3) < fm.horizontalAdvance(largo));
        QVERIFY(g.vista()->columnWidth(3) >= 200);
        QVERIFY(g.cabecera()->tituloCortado(3));

        const QPoint sobreLargo(g.cabecera()->sectionViewportPosition(3) + 10, 5);
        // A tooltip event over the cut section; QTRY_COMPARE keeps retrying until the text matches
        // or it times out.
        QHelpEvent ayuda(QEvent::ToolTip, sobreLargo, g.cabecera()->viewport()->mapToGlobal(sobreLargo));
        QApplication::sendEvent(g.cabecera()->viewport(), &ayuda);
        QTRY_COMPARE(QToolTip::text(), largo);

        // A cell too narrow for its text shows it whole as a tooltip too.
        g.tabla()->fijar(0, QStringLiteral("RP"), largo);
        // View column 1 is RP because of the check column, and row 0 now holds the long text.
        const QRect celda = g.vista()->visualRect(g.vista()->model()->index(0, 1));
        QHelpEvent sobreCelda(QEvent::ToolTip, celda.center(),
                              g.vista()->viewport()->mapToGlobal(celda.center()));
        QApplication::sendEvent(g.vista()->viewport(), &sobreCelda);
        QTRY_COMPARE(QToolTip::text(), largo);
    }

    // Spanish text order: case is ignored, accented letters sort with their plain letter and Ñ
    // comes after n. The first call gives descending Zeta, Oca, Ñandú, nube, árbol, abeja, and the
    // second reverses it.
    void textoEnOrdenEspanol()
    {
        DataGrid g;
        auto* t = new MemTable({{QStringLiteral("RP"), QMetaType::QString}}, &g);
        for (const char* rp : {"Zeta", "árbol", "Ñandú", "nube", "Oca", "abeja"})
            t->agregar({QString::fromUtf8(rp)});
        g.setTabla(t);
        g.setColumnas({{QStringLiteral("RP"), QStringLiteral("RP")}});
        g.OrdenaPorColumna(0);
        QCOMPARE(rps(g), QStringList({"Zeta", "Oca", "Ñandú", "nube", "árbol", "abeja"}));
        g.OrdenaPorColumna(0);
        QCOMPARE(rps(g), QStringList({"abeja", "árbol", "nube", "Ñandú", "Oca", "Zeta"}));
    }

    void casillasTildesFiltroYPie()
    {
        DataGrid g;
        g.setTabla(tablaVacas(&g));
        ColumnaGrilla litros{QStringLiteral("Litros"), QStringLiteral("Litros")};
        litros.total = true;
        ColumnaGrilla cronica{QStringLiteral("Cronica"), QStringLiteral("Crónica")};
        cronica.casilla = true;
        g.setSeleccionMultiple(true);
        g.setColumnas({{QStringLiteral("RP"), QStringLiteral("RP")}, litros, cronica});
        g.setFiltroVisible(true);
        QAbstractItemModel* m = g.vista()->model();
        // Three grid columns plus the check column that multiple selection adds, which leaves
        // Cronica at view column 3.
        QCOMPARE(m->columnCount(), 4);
        // A casilla column shows its Bool as a check state (row 0 is true) and has no display
        // text.
        QCOMPARE(m->index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(m->index(0, 3).data(Qt::DisplayRole).toString().isEmpty());
        // The footer of the totalled Litros column, view column 2, is 20 + 35 + 5 = 60.
        QCOMPARE(g.textoPie(2), QStringLiteral("60"));

        QSignalSpy cambios(&g, &DataGrid::seleccionCambiada);
        // Ticking row 2 and then row 0 emits seleccionCambiada once per tick, and filasTildadas
        // returns the rows in ascending order, not in tick order.
        QVERIFY(m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(cambios.count(), 2);
        QCOMPARE(g.filasTildadas(), QList<int>({0, 2}));

        // Filtering RP by "a1" keeps only A10, so the match ignores case; the footer total follows
        // the filter and shows 35.
        g.setFiltro(0, QStringLiteral("a1"));
        QCOMPARE(rps(g), QStringList{QStringLiteral("A10")});
        QCOMPARE(g.textoPie(2), QStringLiteral("35"));
        // An empty filter shows all three rows again.
        g.setFiltro(0, QString());
        QCOMPARE(rps(g).size(), 3);
    }

    void colores()
    {
        DataGrid g;
        g.setTabla(tablaVacas(&g));
        g.setColumnas({{QStringLiteral("RP"), QStringLiteral("RP")}});
        // The callback gets each row's index; leaving fondo unset gives no background.
        g.setColores([&](int fila) {
            ColoresFila c;
            if (g.tabla()->valor(fila, QStringLiteral("Cronica")).toBool()) c.fondo = QColor(Qt::yellow);
            return c;
        });
        QCOMPARE(g.vista()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(Qt::yellow));
        // Row 1 (A10, Cronica false) must give an invalid variant, not a default colour.
        QVERIFY(!g.vista()->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
    }

    void borrarRegistro()
    {
        // With scripting on, ResponderMensaje sets the answer the next message box returns, and
        // Mostrados records what was shown.
        Dialogs::Guionar(true);
        int borrados = 0;
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        // The answer No makes the call return false without running the callback.
        QVERIFY(!BorrarRegistroMy(nullptr, true, [&] { ++borrados; }));
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        QVERIFY(BorrarRegistroMy(nullptr, true, [&] { ++borrados; }));
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        // With the second argument false the call still returns true, yet the count below stays at
        // 1, so only the confirmed call ran the callback.
        QVERIFY(BorrarRegistroMy(nullptr, false, [&] { ++borrados; }));
        QCOMPARE(borrados, 1);
        // The first recorded dialog is the confirmation, with No as its default button.
        const Dialogs::Mostrado m = Dialogs::Mostrados().first();
        QCOMPARE(m.texto, QStringLiteral("¿Confirma la eliminación del registro seleccionado?"));
        QCOMPARE(m.titulo, QStringLiteral("Atención"));
        QCOMPARE(m.botonPorDefecto, QStringLiteral("No"));
        // Turns scripting back off so later tests start without it.
        Dialogs::Guionar(false);
    }
};

QTEST_MAIN(TstDataGrid)
#include "tst_data_grid.moc"
