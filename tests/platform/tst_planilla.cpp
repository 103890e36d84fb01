/*
 * Checks the spreadsheet export: the folder the save dialog starts in, the cells EscribirPlanilla
 * writes from a DataGrid, how EscritorPlanilla types values and turns display formats into
 * spreadsheet formats, a grid with no rows, and the questions ExportaExcel2 asks. Written files
 * are read back with LeerPlanilla (text by cell reference) and LeerCeldas (value, number flag and
 * format). Dialogs are scripted with Dialogs::Guionar and answers set in advance. Mostrados
 * records what each dialog showed, so tests check the prompts as well as the file.
 */
#include "platform/ui/ArchivoGuardar.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/Membrete.h"
#include "platform/ui/Planilla.h"
#include "support/Planilla.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// Builds a grid over RP, a hidden Oculta, a DI check column in band Cuarto, and Litros with
// display format ",##0;; ". With conFilas the table gets rows 10/12.5/true and 7/3/false; without
// rows, only the headings reach the file.
void armar(DataGrid& g, bool conFilas)
{
    auto* t = new MemTable({{QStringLiteral("RP"), QMetaType::QString},
                            {QStringLiteral("Oculta"), QMetaType::QString},
                            {QStringLiteral("DI"), QMetaType::Bool},
                            {QStringLiteral("Litros"), QMetaType::Double}},
                           &g);
    if (conFilas) {
        t->agregar({QStringLiteral("10"), QStringLiteral("secreto"), true, 12.5});
        t->agregar({QStringLiteral("7"), QStringLiteral("secreto"), false, 3});
    }
    g.setTabla(t);
    ColumnaGrilla oculta{QStringLiteral("Oculta"), QStringLiteral("Oculta")};
    oculta.visible = false;
    ColumnaGrilla di{QStringLiteral("DI"), QStringLiteral("DI")};
    di.banda = QStringLiteral("Cuarto");
    di.casilla = true;
    ColumnaGrilla litros{QStringLiteral("Litros"), QStringLiteral("Litros")};
    litros.formato = QStringLiteral(",##0;; ");
    g.setColumnas({{QStringLiteral("RP"), QStringLiteral("RP")}, oculta, di, litros});
}

} // namespace

class TstPlanilla : public QObject
{
    Q_OBJECT

private slots:
    // Sets the default locale for every test in this class, so locale-dependent formats such as
    // the regional one do not vary with the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    // A save dialog opens in the user's documents folder, never in the program's working folder,
    // and then in the folder the user last saved to. (First of the tests: nothing saved before.)
    void carpetaDelDialogoDeGuardar()
    {
        Dialogs::Guionar(true);
        QTemporaryDir dir;
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The answer has no extension; the expected result shows ".pdf" appended.
        Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("informe")));
        QCOMPARE(ElegirArchivoGuardar(nullptr, QStringLiteral("Exportar a PDF"),
                                      QStringLiteral("PDF (*.pdf)"), QStringLiteral("Informe.pdf"),
                                      QStringLiteral(".pdf")),
                 dir.filePath(QStringLiteral("informe.pdf")));
        // The dialog's start path is recorded as its text: the documents folder joined with the
        // suggested name.
        QCOMPARE(Dialogs::Mostrados().last().texto, QDir(documentos).filePath(QStringLiteral("Informe.pdf")));
        // An empty answer is a cancel and returns an empty path, while the start folder becomes
        // the one saved to before.
        Dialogs::ResponderArchivo(QString());
        QCOMPARE(ElegirArchivoGuardar(nullptr, QStringLiteral("Exportar a PDF"),
                                      QStringLiteral("PDF (*.pdf)"), QStringLiteral("Otro.pdf"),
                                      QStringLiteral(".pdf")),
                 QString());
        QCOMPARE(Dialogs::Mostrados().last().texto, QDir(dir.path()).filePath(QStringLiteral("Otro.pdf")));
        Dialogs::Guionar(false);
    }

    void celdas()
    {
        QTemporaryDir dir;
        DataGrid g;
        armar(g, true);
        // Grid column 3 is Litros, so the row with 12.5 comes before the row with 3.
        g.OrdenaPorColumna(3); // descending litres: the grid's order is the file's order
        const QString ruta = dir.filePath(QStringLiteral("x.xlsx"));
        EscribirPlanilla(ruta, g, QStringLiteral("Informe historial"), QStringLiteral("La Pampa"));
        const QMap<QString, QString> c = LeerPlanilla(ruta);
        // Row 1 holds the title, row 2 the farm after "Tambo: " and row 3 the headers; a banded
        // column's header is its band and title joined by a space.
        QCOMPARE(c.value(QStringLiteral("A1")), QStringLiteral("Informe historial"));
        QCOMPARE(c.value(QStringLiteral("A2")), QStringLiteral("Tambo: La Pampa"));
        QCOMPARE(c.value(QStringLiteral("A3")), QStringLiteral("RP"));
        QCOMPARE(c.value(QStringLiteral("C3")), QStringLiteral("Cuarto DI"));
        QCOMPARE(c.value(QStringLiteral("D3")), QStringLiteral("Litros"));
        QCOMPARE(c.value(QStringLiteral("A4")), QStringLiteral("10"));
        // Numbers as numbers, shown with the grid's display format.
        const QMap<QString, CeldaPlanilla> celdas = LeerCeldas(ruta);
        QVERIFY(celdas.value(QStringLiteral("D4")).numero);
        QCOMPARE(celdas.value(QStringLiteral("D4")).valor, QStringLiteral("12.5"));
        // The display format ",##0;; " becomes three sections: positives grouped, negatives with a
        // minus and zero shown as a blank.
        QCOMPARE(celdas.value(QStringLiteral("D4")).formato, QStringLiteral("#,##0;-#,##0;\" \""));
        QCOMPARE(c.value(QStringLiteral("A5")), QStringLiteral("7"));
        // A true check value is written as the text Sí.
        QCOMPARE(c.value(QStringLiteral("C4")), QStringLiteral("Sí"));
        // The hidden column keeps letter B but nothing is written there, so DI and Litros stay in
        // C and D.
        for (const QString& ref : c.keys())
            QVERIFY2(!ref.startsWith(QLatin1Char('B')), qPrintable(ref));
        // Only the two data rows, 4 and 5, follow the headers.
        QVERIFY(!c.contains(QStringLiteral("A6")));
    }

    // Numbers and days are written as such, shown with the spreadsheet's form of their display format.
    void celdasConTipo_data()
    {
        // Each row gives the value and display format to write, then the expected number flag,
        // written value and spreadsheet format.
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("numero");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("formatoPlanilla");
        // The expected text for a date cell is the day count between these two dates, because days
        // are stored as numbers.
        const QString dia = QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 8, 14)));
        QTest::newRow("decimal sin formato") << QVariant(3.0) << "" << true << "3"
                                             << "General";
        QTest::newRow("litros") << QVariant(1234.5) << ",##0.00;; " << true << "1234.5"
                                << "#,##0.00;-#,##0.00;\" \"";
        QTest::newRow("cero en blanco") << QVariant(0.0) << ",##0;; " << true << "0"
                                        << "#,##0;-#,##0;\" \"";
        // A percent value is written as it is, not divided by 100, and " %" becomes quoted literal
        // text.
        QTest::newRow("porcentaje sin multiplicar") << QVariant(63.6364) << "0.0 %" << true << "63.6364"
                                                    << "0.0\" %\"";
        // The regional format becomes a grouped whole-number format.
        QTest::newRow("regional") << QVariant(6760) << "%2.0n" << true << "6760"
                                  << "#,##0";
        // A date without a format gets dd/mm/yyyy, and a given date format is kept.
        QTest::newRow("dia") << QVariant(QDate(2026, 8, 14)) << "" << true << dia << "dd/mm/yyyy";
        QTest::newRow("dia corto") << QVariant(QDate(2026, 8, 14)) << "dd/mm/yy" << true << dia << "dd/mm/yy";
        // Text that looks like a number stays text, and a Bool is written as the text Sí.
        QTest::newRow("texto") << QVariant(QStringLiteral("3,0")) << "" << false << "3,0"
                               << "General";
        QTest::newRow("si o no") << QVariant(true) << "" << false << "Sí"
                                 << "General";
    }

    void celdasConTipo()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, formato);
        QFETCH(bool, numero);
        QFETCH(QString, escrito);
        QFETCH(QString, formatoPlanilla);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("t.xlsx"));
        // Rows and columns are zero-based: (0, 0) is A1, (1, 0) is A2 and (1, 1) is B2.
        EscritorPlanilla p(ruta);
        p.escribir(0, 0, QStringLiteral("Título"), QString(), true);
        p.escribir(1, 0, valor, formato);
        p.escribir(1, 1, QVariant(QMetaType(QMetaType::Double))); // an empty number writes nothing
        // The file is read only after cerrar.
        p.cerrar();
        const QMap<QString, CeldaPlanilla> c = LeerCeldas(ruta);
        QCOMPARE(c.value(QStringLiteral("A1")).valor, QStringLiteral("Título"));
        const CeldaPlanilla celda = c.value(QStringLiteral("A2"));
        QCOMPARE(celda.numero, numero);
        QCOMPARE(celda.valor, escrito);
        QCOMPARE(celda.formato, formatoPlanilla);
        // The null Double produced no cell at B2.
        QVERIFY(!c.contains(QStringLiteral("B2")));
    }

    void sinFilas()
    {
        QTemporaryDir dir;
        DataGrid g;
        armar(g, false);
        const QString ruta = dir.filePath(QStringLiteral("vacia.xlsx"));
        // A grid with no rows still writes the title, the farm line and the headers.
        EscribirPlanilla(ruta, g, QStringLiteral("T"), QStringLiteral("F"));
        const QMap<QString, QString> c = LeerPlanilla(ruta);
        QCOMPARE(c.value(QStringLiteral("A1")), QStringLiteral("T"));
        QCOMPARE(c.value(QStringLiteral("A3")), QStringLiteral("RP"));
        // mid(1) drops the one-letter column and leaves the row number; every cell must be in rows
        // 1 to 3.
        for (const QString& ref : c.keys())
            QVERIFY2(ref.mid(1).toInt() <= 3, qPrintable(ref));
    }

    void preguntasDeLaExportacion()
    {
        QTemporaryDir dir;
        DataGrid g;
        armar(g, true);
        const QString ruta = dir.filePath(QStringLiteral("Informe tratamientos.xlsx"));
        Dialogs::Guionar(true);
        Dialogs::ResponderArchivo(ruta);
        // This No answers the final offer to open the file.
        Dialogs::ResponderMensaje(Dialogs::Boton::No); // do not open it
        // The farm the program has open heads the sheet.
        Membrete::Fijar(QStringLiteral("UbreNova 2.1.9"),
                        [] { return std::optional<QString>(QStringLiteral("La Pampa")); });
        ExportaExcel2(nullptr, g, QStringLiteral("Informe tratamientos.xlsx"),
                      QStringLiteral("Informe de tratamientos"));
        // Resets the heading with an empty provider, so later tests get no farm line from this
        // one.
        Membrete::Fijar(QStringLiteral("UbreNova"), {});
        QVERIFY(QFile::exists(ruta));
        QCOMPARE(LeerPlanilla(ruta).value(QStringLiteral("A2")), QStringLiteral("Tambo: La Pampa"));
        QList<Dialogs::Mostrado> m = Dialogs::Mostrados();
        // Two dialogs: the file choice, whose text is a start path ending in the suggested name,
        // then the open-now question with Sí and No.
        QCOMPARE(m.size(), 2);
        QCOMPARE(QFileInfo(m.at(0).texto).fileName(), QStringLiteral("Informe tratamientos.xlsx"));
        QCOMPARE(m.at(1).texto, QStringLiteral("Exportación finalizada. ¿Desea abrir el archivo ahora?"));
        QCOMPARE(m.at(1).botones, QStringList({"Sí", "No"}));

        // An existing file is replaced only on "Sí".
        const QDateTime antes = QFileInfo(ruta).lastModified();
        // After Guionar(true) the record starts empty again, as the size of 2 below shows.
        Dialogs::Guionar(true);
        Dialogs::ResponderArchivo(ruta);
        // This No answers the replace question, so the file keeps its first title and its
        // modification time.
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        ExportaExcel2(nullptr, g, QStringLiteral("Informe tratamientos.xlsx"), QStringLiteral("Otro"));
        m = Dialogs::Mostrados();
        // Again two dialogs, the file choice and the replace question; a refusal to replace is
        // followed by no open-now question.
        QCOMPARE(m.size(), 2);
        QCOMPARE(m.at(1).texto,
                 QStringLiteral("El archivo Informe tratamientos.xlsx ya existe, ¿desea reemplazarlo?"));
        QCOMPARE(LeerPlanilla(ruta).value(QStringLiteral("A1")), QStringLiteral("Informe de tratamientos"));
        QCOMPARE(QFileInfo(ruta).lastModified(), antes);

        // Cancelling the file choice writes nothing.
        Dialogs::Guionar(true);
        // No file answer is set after Guionar(true), and the test treats that as cancelling the
        // choice.
        ExportaExcel2(nullptr, g, QStringLiteral("Nada.xlsx"), QStringLiteral("Nada"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Nada.xlsx"))));
        Dialogs::Guionar(false);
    }
};

QTEST_MAIN(TstPlanilla)
#include "tst_planilla.moc"
