#include "control/ControlesPrueba.h"
#include "control/ui/UInformeCelulas.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/VistaPrevia.h"
#include "support/Gui.h"
#include "support/Pdf.h"
#include "support/Planilla.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QTabWidget>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// The text the grid shows in a cell.
QString celda(const DataGrid* g, int fila, int columna)
{
    return g->vista()->model()->index(fila, columna).data().toString();
}

} // namespace

class TstFigurasControlVentana : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    // What the user sees for the newest test day: the figures as the core gives them with the
    // regional comma, the note about the missing litres, the trend with its goal lines, the cows.
    void ventana()
    {
        EntornoGui g;
        armar(g.db());
        auto* v = EjecutaForm<TFInformeCelulas>();
        // The chooser offers every date with tests, newest first, and shows the newest.
        QCOMPARE(v->cmbControl->count(), 4);
        QCOMPARE(v->cmbControl->currentText(), QStringLiteral("01/06/2024"));
        QCOMPARE(v->cmbControl->itemText(1), QStringLiteral("02/05/2024"));
        QStringList cifras;
        for (int f = 0; f < v->cifras->filas(); ++f)
            cifras << celda(v->grillaCifras, f, 0) + QLatin1Char('=') + celda(v->grillaCifras, f, 1);
        QCOMPARE(cifras, (QStringList{"Umbral (miles de células/mL)=200", "Vacas controladas=12",
                                      "Vacas sobre el umbral=7", "% sobre el umbral=58,3",
                                      "Nuevas infecciones=3", "% nuevas infecciones=60,0", "Crónicas=3",
                                      "% crónicas=30,0", "Curadas=2", "Sin control anterior=2",
                                      "RCS ponderado=272", "Puntaje lineal promedio=4,05"}));
        QVERIFY(v->lblNota->text().contains(QStringLiteral("faltan los litros de 1 vaca")));

        // The trend: the four test days, oldest first, and the two goals drawn across the chart.
        QCOMPARE(v->tendencia->filas(), 4);
        QCOMPARE(celda(v->grillaTendencia, 3, 0), QStringLiteral("01/06/2024"));
        QCOMPARE(celda(v->grillaTendencia, 3, 4), QStringLiteral("60,0"));
        QStringList series;
        for (QAbstractSeries* s : v->grafico->chart()->series())
            series << s->name();
        QCOMPARE(series, (QStringList{"% nuevas infecciones", "% crónicas", "Meta nuevas infecciones (5 %)",
                                      "Meta crónicas (10 %)"}));
        auto* meta = qobject_cast<QLineSeries*>(v->grafico->chart()->series().at(2));
        QCOMPARE(meta->at(0).y(), 5.0);

        // The cows to look at, culling candidates first (none here): chronic, then new infections.
        QStringList rps;
        for (int f : v->grillaVacas->filasVisibles())
            rps << v->vacas->valor(f, QStringLiteral("RP")).toString();
        QCOMPARE(rps, (QStringList{"B", "M", "G", "J", "A", "H"}));

        // Another test day: its own figures, and no note when every cow has its litres.
        v->cmbControl->setCurrentIndex(1);
        QCOMPARE(celda(v->grillaCifras, 1, 1), QStringLiteral("10"));
        QCOMPARE(celda(v->grillaCifras, 10, 1), QStringLiteral("213"));
        QVERIFY(v->lblNota->text().isEmpty());
        QCOMPARE(v->vacas->filas(), 0);
    }

    // The print carries the figures, the trend and the cows; the export writes the page shown.
    void reporteYExportacion()
    {
        EntornoGui g;
        armar(g.db());
        auto* v = EjecutaForm<TFInformeCelulas>();
        QTemporaryDir dir;
        Conducir<VistaPrevia>([&](VistaPrevia& p) {
            Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("c.pdf")));
            p.exportarPdf();
        });
        v->reporte();
        const QString t = TextoPdf(dir.filePath(QStringLiteral("c.pdf")));
        QVERIFY2(t.contains(QStringLiteral("Recuento de células")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("% nuevas infecciones")));
        QVERIFY(t.contains(QStringLiteral("58,3")));
        QVERIFY(t.contains(QStringLiteral("RCS sin ponderar")));
        QVERIFY(t.contains(QStringLiteral("Vacas a mirar")));
        QVERIFY(t.contains(QStringLiteral("02/05/2024: 199")));

        v->pestanas->setCurrentIndex(2);
        Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("v.xlsx")));
        Dialogs::ResponderMensaje(Dialogs::Boton::No); // do not open it
        v->exportar();
        const QMap<QString, QString> celdas = LeerPlanilla(dir.filePath(QStringLiteral("v.xlsx")));
        QVERIFY(!celdas.isEmpty());
        QVERIFY(celdas.values().contains(QStringLiteral("B")));
        QVERIFY(celdas.values().contains(QStringLiteral("Nueva infección")));
    }

    // A farm without tests: the window says so and prints nothing.
    void sinControles()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFInformeCelulas>();
        QCOMPARE(v->cmbControl->count(), 0);
        QCOMPARE(v->lblNota->text(), QStringLiteral("No hay resultados de control lechero cargados."));
        Dialogs::OlvidarMostrados();
        v->reporte();
        QCOMPARE(TextosMostrados(), QStringList{"No hay resultados de control lechero para imprimir."});
    }
};

QTEST_MAIN(TstFigurasControlVentana)
#include "tst_figuras_control_ventana.moc"
