#include "platform/Dialogs.h"
#include "platform/MemTable.h"
#include "platform/report/Reporte.h"
#include "platform/report/VistaPrevia.h"
#include "support/Pdf.h"
#include "support/Planilla.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ubrenova::ui;
using namespace ubrenova::ui::reporte;

namespace {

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
    Plantilla p;
    Banda enc;
    enc.alto = 80;
    enc.textos << texto(QStringLiteral("[VERSION]"), {0, 0, 300, 16}, true)
               << texto(QStringLiteral("Lista de RP"), {250, 24, 200, 20}, true, Qt::AlignHCenter | Qt::AlignTop)
               << texto(QStringLiteral("Tambo: [TAMBO]"), {400, 48, 300, 16}, false, Qt::AlignRight | Qt::AlignTop);
    enc.lineas << Linea{QLineF(0, 78, 700, 78)};
    p.encabezadoPagina = enc;
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdVacas");
    s.datos.alto = 20;
    Texto litros = texto(QStringLiteral("[frdVacas.\"Litros\"]"), {200, 2, 100, 16}, false, Qt::AlignRight | Qt::AlignTop);
    litros.formato = QStringLiteral(",##0.0;; ");
    s.datos.textos << texto(QStringLiteral("[frdVacas.\"RP\"]"), {0, 2, 150, 16}) << litros;
    s.datos.lineas << Linea{QLineF(0, 19, 700, 19), Qt::DotLine};
    p.secciones << s;
    Banda resumen;
    resumen.alto = 24;
    Texto suma = texto(QStringLiteral("Total [SUM(<frdVacas.\"Litros\">,MasterData1)]"), {0, 4, 300, 16});
    suma.formato = QStringLiteral("%2.2n");
    resumen.textos << texto(QStringLiteral("[COUNT(MasterData1)] vacas"), {300, 4, 150, 16})
                   << texto(QStringLiteral("[<Page>] \\ [TotalPages#]"), {550, 4, 150, 16}, false,
                            Qt::AlignRight | Qt::AlignTop)
                   << suma;
    p.resumen = resumen;
    return p;
}

} // namespace

class TstReporte : public QObject
{
    Q_OBJECT

private:
    MemTable* vacas_ = nullptr;
    Preparado preparar()
    {
        return Preparar(listaDeVacas(), {{QStringLiteral("frdVacas"), {vacas_, {}}}},
                        {{QStringLiteral("VERSION"), QStringLiteral("UbreNova 2.1.9")},
                         {QStringLiteral("TAMBO"), QStringLiteral("La Pampa")}});
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        vacas_ = new MemTable({{QStringLiteral("RP"), QMetaType::QString}, {QStringLiteral("Litros"), QMetaType::Double}},
                              this);
        for (int i = 1; i <= 60; ++i) vacas_->agregar({QStringLiteral("RP%1").arg(i), i * 1.5});
    }

    void dosPaginas()
    {
        const Preparado r = preparar();
        QCOMPARE(r.paginas.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QStringList t = r.textos(i);
            QCOMPARE(t.first(), QStringLiteral("UbreNova 2.1.9"));
            QVERIFY(t.contains(QStringLiteral("Lista de RP")));
            QVERIFY(t.contains(QStringLiteral("Tambo: La Pampa")));
        }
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
        MemTable pocas({{QStringLiteral("RP"), QMetaType::QString}, {QStringLiteral("Litros"), QMetaType::Double}});
        pocas.agregar({QStringLiteral("A"), 0.0});
        const Preparado r = Preparar(listaDeVacas(), {{QStringLiteral("frdVacas"), {&pocas, {}}}}, {});
        QCOMPARE(r.paginas.size(), 1);
        QVERIFY(r.textos(0).contains(QStringLiteral("1 \\ 1")));
        QVERIFY(r.textos(0).contains(QStringLiteral("1 vacas")));
    }

    void exportarPdfYPlanilla()
    {
        QTemporaryDir dir;
        const Preparado r = preparar();
        const QString pdf = dir.filePath(QStringLiteral("Lista de RP.pdf"));
        ExportarPdf(r, pdf, QStringLiteral("Lista de RP"));
        const QString t = ubrenova::prueba::TextoPdf(pdf);
        QVERIFY2(t.contains(QStringLiteral("Lista de RP")), qPrintable(t.left(300)));
        QCOMPARE(t.count(QStringLiteral("Tambo: La Pampa")), 2);
        QVERIFY(t.contains(QStringLiteral("RP37")));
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
        VistaPrevia v(preparar(), QStringLiteral("Lista de RP"));
        QCOMPARE(v.botones(), QStringList({"Imprimir", "Exportar", "Zoom", "Buscar", "Configurar página", "Navegador"}));
        QCOMPARE(v.paginas(), 2);
        QVERIFY(v.buscar(QStringLiteral("RP60")));
        QCOMPARE(v.pagina(), 1);
        v.irAPagina(0);
        QCOMPARE(v.pagina(), 0);
        // Exports are named after the report's title.
        Dialogs::Guionar(true);
        Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("salida")));
        v.exportarPdf();
        QCOMPARE(Dialogs::Mostrados().first().texto, QStringLiteral("Lista de RP.pdf"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("salida.pdf"))));
        Dialogs::Guionar(false);
    }

    void graficos()
    {
        Plantilla p;
        Seccion s;
        s.datos.nombre = QStringLiteral("MasterData1");
        s.datos.datos = QStringLiteral("d");
        s.datos.textos << texto(QStringLiteral("[d.\"RP\"]"), {0, 0, 100, 16});
        Banda pie;
        pie.alto = 300;
        Grafico g;
        g.tipo = Grafico::Tipo::Torta;
        g.r = QRectF(0, 0, 300, 280);
        g.datos = QStringLiteral("d");
        g.campoEtiqueta = QStringLiteral("RP");
        g.campoValor = QStringLiteral("Litros");
        pie.graficos << g;
        g.tipo = Grafico::Tipo::BarrasHorizontales;
        g.r = QRectF(320, 0, 300, 280);
        pie.graficos << g;
        s.pie = pie;
        p.secciones << s;
        MemTable t({{QStringLiteral("RP"), QMetaType::QString}, {QStringLiteral("Litros"), QMetaType::Double}});
        t.agregar({QStringLiteral("A"), 3.0});
        t.agregar({QStringLiteral("B"), 1.0});
        const Preparado r = Preparar(p, {{QStringLiteral("d"), {&t, {}}}}, {});
        int graficos = 0;
        for (const Elemento& e : r.paginas.first().elementos)
            if (e.tipo == Elemento::Tipo::Grafico) {
                ++graficos;
                QCOMPARE(e.etiquetas, QStringList({"A", "B"}));
                QCOMPARE(e.valores, QList<double>({3.0, 1.0}));
            }
        QCOMPARE(graficos, 2);
        QTemporaryDir dir;
        ExportarPdf(r, dir.filePath(QStringLiteral("g.pdf")), QStringLiteral("g"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("g.pdf"))).size() > 1000);
    }
};

QTEST_MAIN(TstReporte)
#include "tst_reporte.moc"
