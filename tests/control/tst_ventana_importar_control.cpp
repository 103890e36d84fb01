// "Datos" > "Importar control lechero…" as a user works it: choose the file, read the preview,
// map the columns the program does not know, import.
#include "cases/ui/UAdministracionVacas.h"
#include "cases/ui/UCargarVacas.h"
#include "control/ImportacionControl.h"
#include "control/ui/UImportarControl.h"
#include "data/SqlValues.h"
#include "platform/ui/DataGrid.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// QVERIFY can only return from a void function, so this QString helper stops the whole run with
// qFatal when the file cannot be written.
QString escribir(const QTemporaryDir& carpeta, const QString& nombre, const QByteArray& contenido)
{
    const QString ruta = carpeta.filePath(nombre);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) qFatal("no se puede escribir %s", qPrintable(ruta));
    f.write(contenido);
    return ruta;
}

int controles(const Database& db)
{
    return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Controles")).toInt();
}

// Reads the shown text of one preview column; every cell in the range must have an item.
QStringList columna(const QTableWidget* g, int c)
{
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i)
        r << g->item(i, c)->text();
    return r;
}

// Opened as the menu item opens it, once the item is where the user looks for it.
void abrir(EntornoGui& g)
{
    const QAction* item = g.principal->findChild<QAction*>(QStringLiteral("actImportarControl"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Importar control lechero…"));
    TFImportarControl d(g.principal.get());
    Dialogs::Ejecutar(d);
}

} // namespace

class TstVentanaImportarControl : public QObject
{
    Q_OBJECT

private slots:
    // The Argentine Spanish locale makes the dialogs show "30,5", "1.450" and dd/MM/yyyy dates, as
    // the expectations assume.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void vistaPreviaEImportacion()
    {
        EntornoGui g;
        AgregarVaca(g.db(), QStringLiteral("101"));
        const QDate hoy = QDate::currentDate();
        // The date is taken from the real current date, two days back, so the row is never after
        // the day the dialog checks against.
        const QByteArray dia = hoy.addDays(-2).toString(QStringLiteral("dd/MM/yyyy")).toUtf8();
        const QString ruta = escribir(g.carpeta, QStringLiteral("marzo.csv"),
                                      "Caravana;Fecha control;RCS;Litros\n101;" + dia + ";150;30,5\n77;" +
                                          dia + ";420;18\n102;" + dia + ";x;20\n");
        Dialogs::ResponderArchivo(ruta);
        Conducir<TFImportarControl>([&](TFImportarControl& d) {
            d.butElegir->click();
            QCOMPARE(d.edtArchivo->text(), ruta);
            // Column 1 holds the RP, 5 the litres in local form, 6 the action and 7 the reason for
            // a refused row.
            QCOMPARE(columna(d.grilla, 1), (QStringList{"101", "77", "102"}));
            QCOMPARE(columna(d.grilla, 6), (QStringList{"Agregar", "Vaca no encontrada", "Rechazada"}));
            QCOMPARE(d.grilla->item(0, 5)->text(), QStringLiteral("30,5"));
            QVERIFY(d.grilla->item(2, 7)->text().startsWith(QStringLiteral("El RCS no es un número")));
            QVERIFY2(d.lblCuentas->text().contains(QStringLiteral("Agregar: 1")),
                     qPrintable(d.lblCuentas->text()));
            QVERIFY(d.lblCuentas->text().contains(QStringLiteral("Vacas no encontradas (1): 77")));
            QVERIFY(d.lblLectura->text().contains(QStringLiteral("miles de células")));
            QCOMPARE(controles(g.db()), 0); // the preview writes nothing
            // Creating cows is switched on before importing, so 77 is created. 101 and 77 give the
            // 2 stored results, and 102 stays refused.
            d.chkCrearVacas->setChecked(true);
            QVERIFY(d.butImportar->isEnabled());
            d.butImportar->click();
        });
        abrir(g);
        QVERIFY(TextosMostrados().join(QLatin1Char('\n')).contains(QStringLiteral("Vacas creadas: 1")));
        QCOMPARE(controles(g.db()), 2);
    }

    // A header the program does not know: the user picks the columns, and the farm remembers them.
    void columnasElegidas()
    {
        // The file has neither a date nor a recognised count column, so import stays disabled
        // until the columns are chosen. The date then comes from the date box set to yesterday.
        EntornoGui g;
        AgregarVaca(g.db(), QStringLiteral("5"));
        const QString ruta = escribir(g.carpeta, QStringLiteral("otro.txt"), "Animal\tCelulas\n5\t210000\n");
        Dialogs::ResponderArchivo(ruta);
        Conducir<TFImportarControl>([&](TFImportarControl& d) {
            d.butElegir->click();
            QVERIFY(d.lblCuentas->text().contains(QStringLiteral("No se reconocen")));
            QVERIFY(!d.butImportar->isEnabled());
            QVERIFY(d.grpColumnas->isVisibleTo(&d));
            d.chkFecha->setChecked(true);
            d.dtpFecha->setDate(QDate::currentDate().addDays(-1));
            d.cmbColumnas[0]->setCurrentIndex(1); // rp: Animal
            d.cmbColumnas[2]->setCurrentIndex(2); // rcs: Celulas
            // The preview changes with each choice: 210000 is taken as cells and shown as 210.
            QCOMPARE(columna(d.grilla, 3), QStringList{"210"});
            QVERIFY(d.lblLectura->text().contains(QStringLiteral("se divide por 1000")));
            d.butImportar->click();
        });
        abrir(g);
        QCOMPARE(controles(g.db()), 1);
        // Only the two columns chosen by header name are remembered; the date, set in the date
        // box, is not part of the mapping.
        QCOMPARE(ColumnasRecordadas(g.db()), QStringLiteral("rp=Animal,rcs=Celulas"));
    }

    // The herd list and case entry show each cow's latest count and its day.
    void ultimoControlDeLaVaca()
    {
        EntornoGui g;
        const qint64 vaca = AgregarVaca(g.db(), QStringLiteral("101"));
        AgregarVaca(g.db(), QStringLiteral("102"));
        // Two results are stored for 101, on 08/02 and 10/03; 102 gets none.
        for (const auto& [dia, rcs] :
             {std::pair{QDate(2026, 2, 8), 380}, std::pair{QDate(2026, 3, 10), 1450}})
            EjecutarConsulta(
                g.db(),
                QStringLiteral(
                    "INSERT INTO Controles (ControlRPID, ControlFecha, ControlRCS) VALUES (?, ?, ?)"),
                {vaca, Dia(dia), rcs});

        auto* rodeo = EjecutaForm<TFAdministracionVacas>();
        const QAbstractItemModel* m = rodeo->grilla()->vista()->model();
        QStringList titulos;
        for (int c = 0; c < m->columnCount(); ++c)
            titulos << m->headerData(c, Qt::Horizontal).toString();
        // The Fecha column is expected right before RCS, and it is found from RCS's position.
        const int rcs = static_cast<int>(titulos.indexOf(QStringLiteral("RCS")));
        const int fecha = rcs - 1;
        QCOMPARE(titulos.value(fecha), QStringLiteral("Fecha"));
        QStringList filas;
        for (int r = 0; r < m->rowCount(); ++r)
            filas << m->index(r, 0).data().toString() + QLatin1Char('|') +
                         m->index(r, fecha).data().toString() + QLatin1Char('|') +
                         m->index(r, rcs).data().toString();
        // Sorting makes the check independent of the grid's row order. 102, with no result, shows
        // empty date and count.
        filas.sort();
        QCOMPARE(filas, (QStringList{"101|10/03/2026|1450", "102||"}));

        auto* carga = EjecutaForm<TFCargarVacas>();
        carga->cmbRPs->lineEdit()->clear();
        // Typing the RP and closing the list fills the label, with the count in local form (1.450)
        // for 101 and a no-result text for 102.
        QTest::keyClicks(carga->cmbRPs->lineEdit(), QStringLiteral("101"));
        carga->cmbRPsCloseUp();
        QCOMPARE(carga->lblUltimoControl->text(), QStringLiteral("Último control 10/03/2026: RCS 1.450"));
        carga->cmbRPs->lineEdit()->clear();
        QTest::keyClicks(carga->cmbRPs->lineEdit(), QStringLiteral("102"));
        carga->cmbRPsCloseUp();
        QCOMPARE(carga->lblUltimoControl->text(), QStringLiteral("Sin control lechero"));
    }
};

QTEST_MAIN(TstVentanaImportarControl)
#include "tst_ventana_importar_control.moc"
