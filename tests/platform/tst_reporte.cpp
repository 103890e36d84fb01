/*
 * Tests the report engine end to end: templates built in code from bands, texts, lines and charts
 * are laid out by Preparar against in-memory tables and header values, and the resulting pages are
 * checked directly, exported to PDF and spreadsheet and read back, and shown in the preview window
 * whose page-setup, print, search and export actions are exercised. Dialogs::Guionar is on around
 * every test, so ResponderArchivo and ResponderImpresion supply answers and Mostrados lists what
 * was shown. Conducir is given a callback before the call that opens a dialog, and that callback
 * drives it. A sixty-row table made in initTestCase fills two pages of the cow list; tests needing
 * other rows build their own table.
 */
#include "platform/MemTable.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Membrete.h"
#include "platform/ui/report/DialogoPagina.h"
#include "platform/ui/report/Reporte.h"
#include "platform/ui/report/VistaPrevia.h"
#include "support/Gui.h"
#include "support/Pdf.h"
#include "support/Planilla.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace ubrenova::ui;
using namespace ubrenova::ui::reporte;

namespace {

// Builds one text object; by default it is not bold and sits at the top left of its rectangle.
Texto texto(const QString& t, QRectF r, bool negrita = false, Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop)
{
    Texto x;
    x.texto = t;
    x.r = r;
    x.fuente.negrita = negrita;
    x.alineacion = a;
    return x;
}

// A list of cows long enough for two pages, with a page header, one line per cow and a summary.
Plantilla listaDeVacas()
{
    // Bracketed names such as [VERSION] and [TAMBO] are filled from the values passed to Preparar,
    // and [frdVacas."RP"] from the table bound to frdVacas.
    Plantilla p;
    Banda enc;
    enc.alto = 80;
    enc.textos << texto(QStringLiteral("[VERSION]"), {0, 0, 300, 16}, true)
               << texto(QStringLiteral("Lista de RP"), {250, 24, 200, 20}, true,
                        Qt::AlignHCenter | Qt::AlignTop)
               << texto(QStringLiteral("Tambo: [TAMBO]"), {400, 48, 300, 16}, false,
                        Qt::AlignRight | Qt::AlignTop);
    // The rule at y 78 sits just inside the 80-unit header.
    enc.lineas << Linea{QLineF(0, 78, 700, 78)};
    p.encabezadoPagina = enc;
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdVacas");
    s.datos.alto = 20;
    // With the es_AR default locale, 1.5 litres shows as "1,5"; the same format is exported to the
    // spreadsheet as #,##0.0;-#,##0.0;" ".
    Texto litros = texto(QStringLiteral("[frdVacas.\"Litros\"]"), {200, 2, 100, 16}, false,
                         Qt::AlignRight | Qt::AlignTop);
    litros.formato = QStringLiteral(",##0.0;; ");
    s.datos.textos << texto(QStringLiteral("[frdVacas.\"RP\"]"), {0, 2, 150, 16}) << litros;
    s.datos.lineas << Linea{QLineF(0, 19, 700, 19), Qt::DotLine};
    p.secciones << s;
    Banda resumen;
    resumen.alto = 24;
    // Summed over the sixty rows, 1.5 × (1 + … + 60) = 2745, which "%2.2n" shows as "Total
    // 2.745,00" in es_AR.
    Texto suma = texto(QStringLiteral("Total [SUM(<frdVacas.\"Litros\">,MasterData1)]"), {0, 4, 300, 16});
    suma.formato = QStringLiteral("%2.2n");
    resumen.textos << texto(QStringLiteral("[COUNT(MasterData1)] vacas"), {300, 4, 150, 16})
                   << texto(QStringLiteral("[<Page>] \\ [TotalPages#]"), {550, 4, 150, 16}, false,
                            Qt::AlignRight | Qt::AlignTop)
                   << suma;
    p.resumen = resumen;
    return p;
}

// A farm's list with a day and a number per cow, its column titles in the page header, and a page
// header text ("Tambo: ...") that starts where no column does.
Plantilla listaConFechas()
{
    Plantilla p;
    Banda enc;
    enc.alto = 70;
    // The title spans the full 718-unit width; "Tambo:" starts at x 359, where no column starts.
    enc.textos << texto(QStringLiteral("Lista de partos"), {0, 0, 718, 20}, true,
                        Qt::AlignHCenter | Qt::AlignTop)
               << texto(QStringLiteral("Tambo: [TAMBO]"), {359, 24, 359, 16}, false,
                        Qt::AlignRight | Qt::AlignTop)
               << texto(QStringLiteral("RP"), {0, 48, 100, 16}, true)
               << texto(QStringLiteral("Fecha"), {110, 48, 80, 16}, true)
               << texto(QStringLiteral("Litros"), {196, 48, 100, 16}, true, Qt::AlignRight | Qt::AlignTop)
               << texto(QStringLiteral("Tratamiento realizado"), {420, 48, 200, 16}, true);
    p.encabezadoPagina = enc;
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("d");
    s.datos.alto = 20;
    Texto litros =
        texto(QStringLiteral("[d.\"Litros\"]"), {200, 2, 96, 16}, false, Qt::AlignRight | Qt::AlignTop);
    litros.formato = QStringLiteral(",##0.0;; ");
    s.datos.textos << texto(QStringLiteral("[d.\"RP\"]"), {0, 2, 100, 16})
                   << texto(QStringLiteral("[d.\"Fecha\"]"), {110, 2, 80, 16}) << litros
                   << texto(QStringLiteral("[d.\"Protocolo\"]"), {420, 2, 200, 16});
    p.secciones << s;
    return p;
}

// Converts report units to millimetres using kPixelesPorMm, the same factor used to build sheet
// sizes.
double mm(double pixeles)
{
    return pixeles / kPixelesPorMm;
}

} // namespace

class TstReporte : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase with the test object as parent and shared by the tests that lay out
    // the default list.
    MemTable* vacas_ = nullptr;
    // Lays out the cow list with the shared table bound to frdVacas and VERSION and TAMBO filled
    // in.
    Preparado preparar()
    {
        return Preparar(listaDeVacas(), {{QStringLiteral("frdVacas"), {vacas_, {}}}},
                        {{QStringLiteral("VERSION"), QStringLiteral("UbreNova 2.1.9")},
                         {QStringLiteral("TAMBO"), QStringLiteral("La Pampa")}});
    }

private slots:
    void initTestCase()
    {
        // The es_AR default gives comma decimals and dot grouping, which the expected texts below
        // rely on.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        vacas_ = new MemTable(
            {{QStringLiteral("RP"), QMetaType::QString}, {QStringLiteral("Litros"), QMetaType::Double}},
            this);
        // Rows RP1 to RP60 with litres 1.5 to 90.0, enough for two pages at 20 units a row.
        for (int i = 1; i <= 60; ++i)
            vacas_->agregar({QStringLiteral("RP%1").arg(i), i * 1.5});
    }
    // Scripted dialogs are switched on for each test and off after it, so recorded answers and
    // shown dialogs do not leak between tests.
    void init() { Dialogs::Guionar(true); }
    void cleanup() { Dialogs::Guionar(false); }

    void dosPaginas()
    {
        const Preparado r = preparar();
        QCOMPARE(r.paginas.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QStringList t = r.textos(i);
            // The page header repeats on both pages, and its first text is the version value.
            QCOMPARE(t.first(), QStringLiteral("UbreNova 2.1.9"));
            QVERIFY(t.contains(QStringLiteral("Lista de RP")));
            QVERIFY(t.contains(QStringLiteral("Tambo: La Pampa")));
        }
        // The summary only appears after the last row, so its count, page number and total are
        // looked for on the last page.
        const QStringList ultima = r.textos(1);
        QVERIFY(ultima.contains(QStringLiteral("60 vacas")));
        QVERIFY(ultima.contains(QStringLiteral("2 \\ 2")));
        QVERIFY(ultima.contains(QStringLiteral("Total 2.745,00")));
        QVERIFY(r.textos(0).contains(QStringLiteral("RP1")));
        QVERIFY(r.textos(0).contains(QStringLiteral("1,5")));
        QVERIFY(ultima.contains(QStringLiteral("RP60")));
    }

    void paginaUnoDeDos()
    {
        // With a short list the summary lands on page 1 of 1.
        MemTable pocas(
            {{QStringLiteral("RP"), QMetaType::QString}, {QStringLiteral("Litros"), QMetaType::Double}});
        // A single row is enough to put the summary on the only page.
        pocas.agregar({QStringLiteral("A"), 0.0});
        const Preparado r = Preparar(listaDeVacas(), {{QStringLiteral("frdVacas"), {&pocas, {}}}}, {});
        QCOMPARE(r.paginas.size(), 1);
        QVERIFY(r.textos(0).contains(QStringLiteral("1 \\ 1")));
        // The summary text is literal, so one row reads "1 vacas".
        QVERIFY(r.textos(0).contains(QStringLiteral("1 vacas")));
    }

    // "Configurar página" opens on the report's own page; what it is told lays the report out again,
    // and the PDF follows it.
    void configurarPagina_data()
    {
        QTest::addColumn<int>("orientacion");
        QTest::addColumn<int>("papel");
        QTest::addColumn<double>("margen");
        QTest::addColumn<QSizeF>("hojaMm");
        QTest::addColumn<int>("filasComparadasConA4"); // cows on the first page: -1 fewer, 1 more
        // Landscape A4 is shorter, so fewer rows fit; Legal is taller than A4, so more fit; 12 mm
        // margins leave less height than the 9 mm top and 8 mm bottom of the template.
        QTest::newRow("A4 horizontal")
            << int(QPageLayout::Landscape) << int(QPageSize::A4) << 10.0 << QSizeF(297, 210) << -1;
        QTest::newRow("oficio vertical")
            << int(QPageLayout::Portrait) << int(QPageSize::Legal) << 10.0 << QSizeF(215.9, 355.6) << 1;
        QTest::newRow("A4 vertical, margenes de 12 mm")
            << int(QPageLayout::Portrait) << int(QPageSize::A4) << 12.0 << QSizeF(210, 297) << -1;
        // Narrower than the list was drawn for: the list is scaled down to fit.
        QTest::newRow("A5 vertical") << int(QPageLayout::Portrait) << int(QPageSize::A5) << 10.0
                                     << QSizeF(148, 210) << -1;
    }

    void configurarPagina()
    {
        QFETCH(int, orientacion);
        QFETCH(int, papel);
        QFETCH(double, margen);
        QFETCH(QSizeF, hojaMm);
        QFETCH(int, filasComparadasConA4);
        // Only texts that are exactly RP followed by digits count, so the header's "Lista de RP"
        // and the column title are left out.
        const auto vacasEnLaPrimera = [](const Preparado& r) {
            return r.textos(0).filter(QRegularExpression(QStringLiteral("^RP\\d+$"))).size();
        };
        MemTable vacas(
            {{QStringLiteral("RP"), QMetaType::QString}, {QStringLiteral("Litros"), QMetaType::Double}});
        // 150 rows span several pages in every layout tried.
        for (int i = 1; i <= 150; ++i)
            vacas.agregar({QStringLiteral("RP%1").arg(i), i * 1.5});
        Plantilla plantilla = listaDeVacas();
        // Each side gets a different margin, so the dialog can be checked to open on the report's
        // own margins.
        plantilla.margenesMm = QMarginsF(12, 9, 11, 8);
        VistaPrevia v(plantilla, {{QStringLiteral("frdVacas"), {&vacas, {}}}}, {}, QStringLiteral("Lista"));
        const qsizetype antes = vacasEnLaPrimera(v.reporte());
        // Before page setup the sheet is A4 portrait, converted to report units.
        QCOMPARE(v.reporte().tamano.toSize(), (QSizeF(210, 297) * kPixelesPorMm).toSize());

        bool abierto = false;
        // The callback first checks the dialog's opening values, then applies the row's
        // orientation, paper and margins and accepts.
        ubrenova::prueba::Conducir<DialogoPagina>([&](DialogoPagina& d) {
            abierto = true;
            QCOMPARE(d.margenesMm(), QMarginsF(12, 9, 11, 8));
            QCOMPARE(d.orientacion(), QPageLayout::Portrait);
            QCOMPARE(d.papel(), QPageSize::A4);
            d.cmbOrientacion->setCurrentIndex(d.cmbOrientacion->findData(orientacion));
            d.cmbPapel->setCurrentIndex(d.cmbPapel->findData(papel));
            for (QDoubleSpinBox* s : {d.speIzquierdo, d.speSuperior, d.speDerecho, d.speInferior})
                s->setValue(margen);
            d.butAceptar->click();
        });
        v.configurarPagina();
        // Fails if configurarPagina never opened the dialog.
        QVERIFY(abierto);

        const Preparado& r = v.reporte();
        // Rounded to whole millimetres, so Legal's 215.9 × 355.6 compares as 216 × 356.
        QCOMPARE(qRound(mm(r.tamano.width())), qRound(hojaMm.width()));
        QCOMPARE(qRound(mm(r.tamano.height())), qRound(hojaMm.height()));
        const qsizetype despues = vacasEnLaPrimera(r);
        // Only the sign of the change is compared, e.g. 40 rows before and 33 after gives -1.
        QCOMPARE(despues > antes ? 1 : despues < antes ? -1 : 0, filasComparadasConA4);
        // Ceiling division: with 40 rows on the first page, (150 + 39) / 40 = 4 pages at least.
        QVERIFY(v.paginas() >= (150 + despues - 1) / despues);
        // Every object lies on the sheet inside the margins, page numbers included.
        const double m = margen * kPixelesPorMm;
        // The sheet is shrunk by the margin on every side, less one unit of tolerance, e.g. 10 mm
        // keeps everything at least 10 × kPixelesPorMm − 1 units from each edge.
        const QRectF util = QRectF(QPointF(0, 0), r.tamano).adjusted(m - 1, m - 1, 1 - m, 1 - m);
        for (int i = 0; i < r.paginas.size(); ++i) {
            for (const Elemento& e : r.paginas.at(i).elementos) {
                // Lines are checked by their end points and other objects by their rectangle
                // corners, scaled by r.escala, which shrinks the list to fit narrower sheets such
                // as A5.
                const QPointF a = (e.tipo == Elemento::Tipo::Linea ? e.linea.p1() : e.r.topLeft()) * r.escala;
                const QPointF b =
                    (e.tipo == Elemento::Tipo::Linea ? e.linea.p2() : e.r.bottomRight()) * r.escala;
                QVERIFY2(util.contains(a) && util.contains(b),
                         qPrintable(QStringLiteral("%1 en la página %2").arg(e.texto).arg(i + 1)));
            }
            // Every page, not only the last, must carry its own "Página n de total".
            QVERIFY(r.textos(i).contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(r.paginas.size())));
        }

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
        ExportarPdf(r, pdf, QStringLiteral("Lista"));
        QPdfDocument documento;
        QCOMPARE(documento.load(pdf), QPdfDocument::Error::None);
        QCOMPARE(documento.pageCount(), v.paginas());
        const QSizeF puntos = documento.pagePointSize(0);
        // PDF sizes are in points, so width × 25.4 / 72 gives millimetres, e.g. 595 pt → 210 mm
        // for A4.
        QCOMPARE(qRound(puntos.width() * 25.4 / 72), qRound(hojaMm.width()));
        QCOMPARE(qRound(puntos.height() * 25.4 / 72), qRound(hojaMm.height()));
        // The page numbering must also reach the PDF's extracted text.
        const QString t = ubrenova::prueba::TextoPdf(pdf);
        QVERIFY2(t.contains(QStringLiteral("Página 1 de %1").arg(v.paginas())), qPrintable(t.left(400)));
    }

    void cancelarConfiguracionNoCambiaNada()
    {
        VistaPrevia v(listaDeVacas(), {{QStringLiteral("frdVacas"), {vacas_, {}}}}, {},
                      QStringLiteral("Lista"));
        ubrenova::prueba::Conducir<DialogoPagina>([](DialogoPagina& d) {
            // Orientation is changed but the dialog is cancelled, so the report must keep portrait
            // and its two pages.
            d.cmbOrientacion->setCurrentIndex(1);
            d.butCancelar->click();
        });
        v.configurarPagina();
        QCOMPARE(v.reporte().orientacion, QPageLayout::Portrait);
        QCOMPARE(v.paginas(), 2);
    }

    // Printing takes the sheet of the page setup, not the one the report was designed on.
    void imprimirSigueLaConfiguracion()
    {
        Plantilla plantilla = listaDeVacas();
        // The template is designed landscape and the setup switches it to portrait; the printed
        // PDF must follow the setup.
        plantilla.orientacion = QPageLayout::Landscape;
        VistaPrevia v(plantilla, {{QStringLiteral("frdVacas"), {vacas_, {}}}}, {}, QStringLiteral("Lista"));
        v.aplicarPagina(QPageLayout::Portrait, QPageSize::A4, plantilla.margenesMm);
        QTemporaryDir dir;
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(dir.filePath(QStringLiteral("impreso.pdf")));
        Imprimir(v.reporte(), impresora);
        QPdfDocument documento;
        QCOMPARE(documento.load(dir.filePath(QStringLiteral("impreso.pdf"))), QPdfDocument::Error::None);
        QCOMPARE(documento.pageCount(), v.paginas());
        // A portrait page is taller than it is wide.
        QVERIFY(documento.pagePointSize(0).height() > documento.pagePointSize(0).width());
    }

    // The preview opens showing a whole page width and fits the screen it opens on.
    void abreAlAnchoDePagina()
    {
        VistaPrevia v(listaDeVacas(), {{QStringLiteral("frdVacas"), {vacas_, {}}}}, {},
                      QStringLiteral("Lista"));
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QRect pantalla = v.screen()->availableGeometry();
        // The whole window frame, not just its client area, must fit in the screen's available
        // area.
        QVERIFY2(pantalla.contains(v.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(v.width()).arg(v.height())));
        auto* area = v.findChild<QScrollArea*>();
        const double ancho = v.zoom() * v.reporte().tamano.width();
        // The page at the opening zoom fills the viewport width within 48 units and never exceeds
        // it, so no horizontal scroll bar is needed.
        QVERIFY2(ancho <= area->viewport()->width() && ancho >= area->viewport()->width() - 48,
                 qPrintable(QStringLiteral("%1 / %2").arg(ancho).arg(area->viewport()->width())));
        QVERIFY(!area->horizontalScrollBar()->isVisible());
    }

    // Numbers and days go into the sheet as such, the page header once, and every column holds something.
    void planillaDeLaVistaPrevia()
    {
        MemTable d({{QStringLiteral("RP"), QMetaType::QString},
                    {QStringLiteral("Fecha"), QMetaType::QDate},
                    {QStringLiteral("Litros"), QMetaType::Double},
                    {QStringLiteral("Protocolo"), QMetaType::QString}});
        for (int i = 1; i <= 80; ++i)
            d.agregar({QStringLiteral("RP%1").arg(i), QDate(2026, 8, 1).addDays(i), i * 1.5,
                       QStringLiteral("Pomo %1").arg(i % 3)});
        const Preparado r = Preparar(listaConFechas(), {{QStringLiteral("d"), {&d, {}}}},
                                     {{QStringLiteral("TAMBO"), QStringLiteral("La Pampa")}});
        // Eighty rows guarantee a page break, which the checks for a single header rely on.
        QVERIFY(r.paginas.size() >= 2);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("l.xlsx"));
        ExportarPlanilla(r, ruta);
        // Cells are keyed by reference such as "A5", and each holds its value, whether it is
        // numeric and its number format.
        const QMap<QString, ubrenova::prueba::CeldaPlanilla> c = ubrenova::prueba::LeerCeldas(ruta);

        QStringList textos;
        QSet<QChar> columnas;
        QMap<QString, QString> porTexto; // text -> reference
        for (auto it = c.cbegin(); it != c.cend(); ++it) {
            textos << it->valor;
            columnas << it.key().at(0);
            // For a text found more than once, the later reference replaces the earlier one; the
            // titles looked up below appear only once.
            porTexto.insert(it->valor, it.key());
        }
        // The page header is written once, although the report has at least two pages.
        QCOMPARE(textos.count(QStringLiteral("Lista de partos")), 1);
        QCOMPARE(textos.count(QStringLiteral("Litros")), 1);
        // Page-number texts are left out of the sheet.
        for (const QString& t : textos)
            QVERIFY2(!t.startsWith(QStringLiteral("Página")), qPrintable(t));
        // No empty column between the used ones.
        const QList<QChar> usadas(columnas.begin(), columnas.end());
        // The highest column letter must be 'A' plus the count minus one, e.g. four columns end at
        // D, so no column is left empty.
        QCOMPARE(*std::max_element(usadas.begin(), usadas.end()), QChar(char16_t(u'A' + usadas.size() - 1)));
        QCOMPARE(usadas.size(), 4);

        // Each title stands over its own values.
        const QString rp1 = porTexto.value(QStringLiteral("RP1"));
        // The row number follows the single column letter, e.g. "A5" gives 5; the titles must sit
        // on the row above.
        const int fila1 = rp1.mid(1).toInt();
        QCOMPARE(porTexto.value(QStringLiteral("RP")), QStringLiteral("A%1").arg(fila1 - 1));
        QCOMPARE(porTexto.value(QStringLiteral("Fecha")), QStringLiteral("B%1").arg(fila1 - 1));
        QCOMPARE(porTexto.value(QStringLiteral("Litros")), QStringLiteral("C%1").arg(fila1 - 1));
        QCOMPARE(porTexto.value(QStringLiteral("Tratamiento realizado")),
                 QStringLiteral("D%1").arg(fila1 - 1));

        const ubrenova::prueba::CeldaPlanilla fecha = c.value(QStringLiteral("B%1").arg(fila1));
        QVERIFY(fecha.numero);
        // Days are stored as a serial count from 1899-12-30, so RP1's 2026-08-02 must be that many
        // days.
        QCOMPARE(fecha.valor.toInt(), QDate(1899, 12, 30).daysTo(QDate(2026, 8, 2)));
        QCOMPARE(fecha.formato, QStringLiteral("dd/mm/yyyy"));
        // The row after RP1 is RP2, whose 2 × 1.5 litres give 3.0.
        const ubrenova::prueba::CeldaPlanilla litros = c.value(QStringLiteral("C%1").arg(fila1 + 1));
        QVERIFY(litros.numero);
        QCOMPARE(litros.valor.toDouble(), 3.0);
        QCOMPARE(litros.formato, QStringLiteral("#,##0.0;-#,##0.0;\" \""));
        // The rows of the second page follow those of the first without a repeated header.
        QCOMPARE(porTexto.value(QStringLiteral("RP80")), QStringLiteral("A%1").arg(fila1 + 79));
    }

    void exportarPdfYPlanilla()
    {
        QTemporaryDir dir;
        const Preparado r = preparar();
        const QString pdf = dir.filePath(QStringLiteral("Lista de RP.pdf"));
        ExportarPdf(r, pdf, QStringLiteral("Lista de RP"));
        const QString t = ubrenova::prueba::TextoPdf(pdf);
        QVERIFY2(t.contains(QStringLiteral("Lista de RP")), qPrintable(t.left(300)));
        // "Tambo: La Pampa" is in the page header, so two pages give exactly two occurrences.
        QCOMPARE(t.count(QStringLiteral("Tambo: La Pampa")), 2);
        QVERIFY(t.contains(QStringLiteral("RP37")));
        // Spaces are removed first, so spacing in the extracted text does not affect the "2\2"
        // match.
        QVERIFY(QString(t).remove(QLatin1Char(' ')).contains(QStringLiteral("2\\2")));

        const QString xlsx = dir.filePath(QStringLiteral("Lista de RP.xlsx"));
        ExportarPlanilla(r, xlsx);
        const QStringList valores = ubrenova::prueba::LeerPlanilla(xlsx).values();
        QVERIFY(valores.contains(QStringLiteral("RP60")));
        QVERIFY(valores.contains(QStringLiteral("60 vacas")));
    }

    void vistaPrevia()
    {
        QTemporaryDir dir;
        VistaPrevia v(listaDeVacas(), {{QStringLiteral("frdVacas"), {vacas_, {}}}},
                      {{QStringLiteral("VERSION"), QStringLiteral("UbreNova 2.1.9")}},
                      QStringLiteral("Lista de RP"));
        // The toolbar buttons, in order.
        QCOMPARE(v.botones(),
                 QStringList({"Imprimir", "Exportar", "Zoom", "Buscar", "Configurar página", "Navegador"}));
        QCOMPARE(v.paginas(), 2);
        // Pages are counted from zero, so RP60 is found on the second page, index 1.
        QVERIFY(v.buscar(QStringLiteral("RP60")));
        QCOMPARE(v.pagina(), 1);
        v.irAPagina(0);
        QCOMPARE(v.pagina(), 0);
        // Exports are named after the report's title.
        Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("salida")));
        v.exportarPdf();
        QCOMPARE(QFileInfo(Dialogs::Mostrados().first().texto).fileName(), QStringLiteral("Lista de RP.pdf"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("salida.pdf"))));
    }

    // "Buscar" moves to the page holding the text and scrolls it into view.
    void buscarMuestraElHallazgo()
    {
        VistaPrevia v(listaDeVacas(), {{QStringLiteral("frdVacas"), {vacas_, {}}}}, {},
                      QStringLiteral("Lista"));
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // At zoom 2 the page is larger than the viewport, so finding a row low on the page needs
        // scrolling.
        v.setZoom(2);
        // The lowest cow of the second page.
        const Elemento* ultimo = nullptr;
        // Picks the RP text with the greatest top on page two, the farthest one down.
        for (const Elemento& e : v.reporte().paginas.at(1).elementos)
            if (e.tipo == Elemento::Tipo::Texto &&
                QRegularExpression(QStringLiteral("^RP\\d+$")).match(e.texto).hasMatch() &&
                (!ultimo || e.r.top() > ultimo->r.top()))
                ultimo = &e;
        QVERIFY(ultimo);
        QVERIFY(v.buscar(ultimo->texto));
        QCOMPARE(v.pagina(), 1);
        auto* area = v.findChild<QScrollArea*>();
        // Page coordinates become widget coordinates through both the report's scale and the zoom.
        const double z = v.zoom() * v.reporte().escala;
        const QRect enHoja = QRectF(ultimo->r.topLeft() * z, ultimo->r.size() * z).toRect();
        // The hit is mapped from the page widget into viewport coordinates, so the check fails
        // unless it has been scrolled into view.
        const QRect enVista(area->widget()->mapTo(area->viewport(), enHoja.topLeft()), enHoja.size());
        QVERIFY2(area->viewport()->rect().contains(enVista),
                 qPrintable(QStringLiteral("%1,%2 fuera de %3x%4")
                                .arg(enVista.x())
                                .arg(enVista.y())
                                .arg(area->viewport()->width())
                                .arg(area->viewport()->height())));
    }

    // A report's "Reporte" button: the preview opens, maximised, with the program and the farm the
    // program names in its page header; its print and page-setup buttons open their dialogs.
    void mostrarReporte()
    {
        // Sets the program name and a function giving the farm name, which MostrarReporte uses for
        // VERSION and TAMBO.
        Membrete::Fijar(QStringLiteral("UbreNova 2.1.9"),
                        [] { return std::optional<QString>(QStringLiteral("La Pampa")); });
        bool abierta = false;
        ubrenova::prueba::Conducir<VistaPrevia>([&](VistaPrevia& v) {
            abierta = true;
            QVERIFY(v.isMaximized());
            QCOMPARE(v.windowTitle(), QStringLiteral("Vista previa - Lista de RP"));
            QCOMPARE(v.reporte().textos(0).first(), QStringLiteral("UbreNova 2.1.9"));
            QVERIFY(v.reporte().textos(0).contains(QStringLiteral("Tambo: La Pampa")));
            // An empty answer cancels the print dialog.
            Dialogs::ResponderImpresion({}); // the print dialog, cancelled
            v.findChild<QAction*>(QStringLiteral("actImprimir"))->trigger();
            // The page-setup callback is registered before the action that opens that dialog.
            ubrenova::prueba::Conducir<DialogoPagina>([](DialogoPagina& d) {
                d.cmbOrientacion->setCurrentIndex(d.cmbOrientacion->findData(int(QPageLayout::Landscape)));
                d.butAceptar->click();
            });
            v.findChild<QAction*>(QStringLiteral("actConfigurarPagina"))->trigger();
            QCOMPARE(v.reporte().orientacion, QPageLayout::Landscape);
        });
        // The preview callback runs while MostrarReporte shows the window.
        MostrarReporte(nullptr, listaDeVacas(), {{QStringLiteral("frdVacas"), {vacas_, {}}}}, {},
                       QStringLiteral("Lista de RP"));
        // Restores a plain program name and no farm, so later tests see no farm.
        Membrete::Fijar(QStringLiteral("UbreNova"), {});
        QVERIFY(abierta);
        // Only the print dialog is recorded in Mostrados; the page-setup dialog driven through
        // Conducir is not.
        QCOMPARE(Dialogs::Mostrados().size(), 1);
        QCOMPARE(Dialogs::Mostrados().first().tipo, QStringLiteral("impresion"));
    }

    void graficos()
    {
        Plantilla p;
        Seccion s;
        s.datos.nombre = QStringLiteral("MasterData1");
        s.datos.datos = QStringLiteral("d");
        s.datos.textos << texto(QStringLiteral("[d.\"RP\"]"), {0, 0, 100, 16});
        Banda pie;
        // Both charts sit in the section footer, which is 300 units tall to hold the 280-unit
        // charts.
        pie.alto = 300;
        Grafico g;
        g.tipo = Grafico::Tipo::Torta;
        g.r = QRectF(0, 0, 300, 280);
        g.datos = QStringLiteral("d");
        g.campoEtiqueta = QStringLiteral("RP");
        g.campoValor = QStringLiteral("Litros");
        pie.graficos << g;
        // The same chart is reused with a new type and rectangle, keeping its data fields.
        g.tipo = Grafico::Tipo::BarrasHorizontales;
        g.r = QRectF(320, 0, 300, 280);
        pie.graficos << g;
        s.pie = pie;
        p.secciones << s;
        MemTable t(
            {{QStringLiteral("RP"), QMetaType::QString}, {QStringLiteral("Litros"), QMetaType::Double}});
        t.agregar({QStringLiteral("A"), 3.0});
        t.agregar({QStringLiteral("B"), 1.0});
        const Preparado r = Preparar(p, {{QStringLiteral("d"), {&t, {}}}}, {});
        int graficos = 0;
        for (const Elemento& e : r.paginas.first().elementos)
            if (e.tipo == Elemento::Tipo::Grafico) {
                ++graficos;
                // Each chart takes its labels and values from the table rows, in row order.
                QCOMPARE(e.etiquetas, QStringList({"A", "B"}));
                QCOMPARE(e.valores, QList<double>({3.0, 1.0}));
            }
        QCOMPARE(graficos, 2);
        QTemporaryDir dir;
        ExportarPdf(r, dir.filePath(QStringLiteral("g.pdf")), QStringLiteral("g"));
        // The PDF must be more than 1000 bytes, so it is not written empty.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("g.pdf"))).size() > 1000);
    }
};

QTEST_MAIN(TstReporte)
#include "tst_reporte.moc"
