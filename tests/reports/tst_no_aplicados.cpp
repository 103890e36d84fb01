/*
 * Tests the report window that lists treatment doses not marked as applied. The fixture sets up
 * one cow on a three-dose tube protocol and ticks the second dose. The first test opens the window
 * from the main menu and compares its grid row by row with the core's TratamientosNoAplicados
 * result. It then checks the printed PDF and the spreadsheet export. Dialog answers and window
 * handlers are queued with Dialogs::Responder* and Conducir before the click that opens them, so
 * that order must be kept.
 */
#include "app/ui/Ventanas.h"
#include "data/Estado.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/ui/UInformeNoAplicados.h"
#include "sala/ListaSala.h"
#include "support/Fixture.h"
#include "support/Gui.h"
#include "support/Pdf.h"
#include "support/Planilla.h"

#include <QDateEdit>
#include <QPushButton>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// The first and third doses are expected in every output; the second is ticked as applied, so it
// must never appear.
const QString kPrimera = QStringLiteral("Aplicar (1º) Mastitar cuarto DI");
const QString kTercera = QStringLiteral("Aplicar (3º) Mastitar cuarto DI");

// Cow 10 with a three-dose tube treatment from day 0's morning; the parlour ticked the second dose.
void tamboConUnaDosisMarcada(const Database& db)
{
    CasoPrueba c(AgregarVaca(db, QStringLiteral("10")), dia(0));
    c.marcarCuartos(QStringLiteral("DI"));
    c.protocolo = ProtocoloPomo(db, QStringLiteral("Mastitar"), 3, 2, 4);
    const qint64 caso = AgregarCaso(db, c);
    // Marks only the second dose as applied on day 1, morning shift, at 06:00, leaving dose 1 on
    // day 0 and dose 3 on day 2 pending.
    MarcarAplicado(db, LeerEstado(db), dia(1), QStringLiteral("M"), caso,
                   QStringLiteral("Aplicar (2º) Mastitar cuarto DI"), true, QStringLiteral("Teléfono"),
                   QDateTime(dia(1), QTime(6, 0)));
}

// The grid's rows as the user reads them.
QStringList filas(const TFInformeNoAplicados* v)
{
    QStringList r;
    // Reads only the rows the grid shows, in display order, as date|shift|RP|detail, which is the
    // same shape the test builds from the core.
    for (int f : v->grilla->filasVisibles())
        r << v->noAplicados->valor(f, QStringLiteral("Fecha"))
                     .toDate()
                     .toString(QStringLiteral("dd/MM/yyyy")) +
                 QLatin1Char('|') + v->noAplicados->valor(f, QStringLiteral("Turno")).toString() +
                 QLatin1Char('|') + v->noAplicados->valor(f, QStringLiteral("RP")).toString() +
                 QLatin1Char('|') + v->noAplicados->valor(f, QStringLiteral("Detalle")).toString();
    return r;
}

// Uses the same dd/MM/yyyy format as filas, so expected and actual rows compare as plain text.
QString fecha(int n)
{
    return dia(n).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

class TstNoAplicados : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale so dates and decimal separators do not depend on the machine
    // running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void desdeElMenuConLasLineasDelNucleo()
    {
        EntornoGui g;
        // Registers the windows first so that the menu action below can open the report form.
        RegistrarVentanas(*g.principal);
        tamboConUnaDosisMarcada(g.db());
        QVERIFY(g.principal->ejecutar(QStringLiteral("actNoAplicados")));
        auto* v = FindForm<TFInformeNoAplicados>();
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), QStringLiteral("Tratamientos no aplicados"));
        // The period from day -1 to day 5 covers all three doses, on days 0, 1 and 2.
        v->dtpDesde->setDate(dia(-1));
        v->dtpHasta->setDate(dia(5));
        v->butCalcular->click();
        // The same lines the core (and with it ubrenova-cli no-aplicados) gives, the shift by the
        // farm's name for it; the ticked second dose is not there.
        QStringList esperadas;
        // Builds the expected rows from the core call with the same period, turning the shift code
        // into the farm's name with NombreTurno.
        for (const NoAplicado& n : TratamientosNoAplicados(g.db(), LeerEstado(g.db()), dia(-1), dia(5),
                                                           QDateTime::currentDateTime()))
            esperadas << n.fecha.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('|') +
                             NombreTurno(LeerEstado(g.db()), n.turno) + QLatin1Char('|') + n.rp +
                             QLatin1Char('|') + n.detalle;
        QCOMPARE(filas(v), esperadas);
        // Pins the concrete result: dose 1 on day 0 and dose 3 on day 2, both in the morning, for
        // cow 10.
        QCOMPARE(filas(v), (QStringList{fecha(0) + QStringLiteral("|Mañana|10|") + kPrimera,
                                        fecha(2) + QStringLiteral("|Mañana|10|") + kTercera}));
        // A non-empty result is shown without any message dialog.
        QVERIFY(Dialogs::Mostrados().isEmpty());

        // Printed (as PDF) with its period, and taken to a spreadsheet.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("n.pdf"));
        // Handles the preview opened by the next click: answers its save-file dialog with the
        // temporary path, then exports to PDF.
        Conducir<VistaPrevia>([&](VistaPrevia& p) {
            Dialogs::ResponderArchivo(pdf);
            p.exportarPdf();
        });
        v->butReporte->click();
        const QString texto = TextoPdf(pdf).simplified();
        QVERIFY2(texto.contains(QStringLiteral("Tratamientos no aplicados")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Período: %1 a %2").arg(fecha(-1), fecha(5))),
                 qPrintable(texto));
        QVERIFY2(texto.contains(fecha(0) + QStringLiteral(" Mañana 10 ") + kPrimera), qPrintable(texto));
        QVERIFY2(texto.contains(fecha(2) + QStringLiteral(" Mañana 10 ") + kTercera), qPrintable(texto));
        // No "(2º)" anywhere on paper, so the ticked dose is left out of the printout too.
        QVERIFY(!texto.contains(QStringLiteral("(2º)")));

        const QString xlsx = dir.filePath(QStringLiteral("n.xlsx"));
        // Both answers are queued before the click: the file name first, then No to the message
        // that follows the export.
        Dialogs::ResponderArchivo(xlsx);
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        v->butExportacion->click();
        // The order of the cells is not checked, only that these texts appear somewhere in the
        // sheet.
        const QMap<QString, QString> celdas = LeerPlanilla(xlsx);
        QStringList textos = celdas.values();
        QVERIFY2(textos.contains(kPrimera), qPrintable(textos.join(QLatin1Char('|'))));
        QVERIFY(textos.contains(kTercera));
        QVERIFY(textos.contains(QStringLiteral("Mañana")));
    }

    void periodoSinPendientesOInvertido_data()
    {
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QString>("mensaje");
        // Days 10 to 20 come after the last dose on day 2, so nothing is pending; the second row
        // ends before it starts.
        QTest::newRow("nada pendiente")
            << 10 << 20 << "Todos los tratamientos del período fueron marcados como aplicados";
        QTest::newRow("período invertido") << 5 << -1 << "El período termina antes de empezar";
    }
    void periodoSinPendientesOInvertido()
    {
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(QString, mensaje);
        EntornoGui g;
        tamboConUnaDosisMarcada(g.db());
        auto* v = EjecutaForm<TFInformeNoAplicados>();
        // A list computed before is replaced, not left standing under the message.
        v->dtpDesde->setDate(dia(-1));
        v->dtpHasta->setDate(dia(5));
        v->calcular();
        QCOMPARE(filas(v).size(), 2);
        v->dtpDesde->setDate(dia(desde));
        v->dtpHasta->setDate(dia(hasta));
        v->calcular();
        QCOMPARE(TextosMostrados(), QStringList{mensaje});
        // For the inverted period only the message is checked, not the grid.
        if (desde <= hasta) QVERIFY(filas(v).isEmpty());
    }
};

QTEST_MAIN(TstNoAplicados)
#include "tst_no_aplicados.moc"
