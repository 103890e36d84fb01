/*
 * Exercises the treatments report window: opening it from the menu and from the cow-loading
 * window, stepping through shifts, the check-box filters and the "Alta" (discharge) button, column
 * widths at two window sizes, typed dates, and the printed reports. Each test builds a fresh
 * EntornoGui with its own database, adds cows and cases through the fixture helpers, and then
 * drives the window either directly with fijar and GenerarReporte or by clicking and typing.
 * Expected lines are written as "RP|Detalle" strings, so the grid's visible rows from detalles can
 * be compared with fixed text or with the report computed straight from the database by
 * lineasDelDia. Answers to questions are queued with Dialogs::ResponderMensaje before the click
 * that asks them.
 */
#include "app/ui/Ventanas.h"
#include "cases/ui/ControlesCaso.h"
#include "cases/ui/UCargarVacas.h"
#include "data/Estado.h"
#include "data/SqlValues.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/VistaPrevia.h"
#include "schedule/ui/UInformeTratamientos.h"
#include "support/Fixture.h"
#include "support/Gui.h"
#include "support/Pdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// A click on the picker's text at `x` pixels from its left edge, as the user puts the cursor there.
void clicEnFecha(QDateEdit* selector, int x)
{
    // Takes the picker's own line edit (direct child only), so the mouse event reaches the text
    // field where the cursor is placed; the click is at half its height.
    QLineEdit* texto = selector->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(x, texto->height() / 2));
}

// Builds the expected list for a date and shift from GenerarReporte over the database and its
// stored Estado, in the same "RP|Detalle" shape as detalles, so a test can check the window
// against the report logic without hard-coding lines.
QStringList lineasDelDia(const Database& db, const QDate& fecha, const QString& turno)
{
    QStringList r;
    for (const LineaInforme& l : ubrenova::GenerarReporte(db, LeerEstado(db), fecha, turno))
        r << l.rp + QLatin1Char('|') + l.detalle;
    return r;
}

// Reads only the rows the grid shows after filtering, taking RP and Detalle from vtInforme by row
// index; a filtered-out row never appears, so the list's size counts the visible lines.
QStringList detalles(TFInformeTratamientos* v)
{
    QStringList r;
    for (int f : v->dbgTratamientos->filasVisibles())
        r << v->vtInforme->valor(f, QStringLiteral("RP")).toString() + QLatin1Char('|') +
                 v->vtInforme->valor(f, QStringLiteral("Detalle")).toString();
    return r;
}

} // namespace

class TstVentanaTratamientos : public QObject
{
    Q_OBJECT

private slots:
    // Set once before every test so that locale-dependent texts and dates match the Spanish
    // expectations below, such as "Mañana" and the "Sí"/"No" buttons.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void desdeElMenuYDesdeLaCarga()
    {
        EntornoGui g;
        // Registering the windows lets the main window run "actTratamientos"; the QVERIFY requires
        // ejecutar to report that the action ran.
        RegistrarVentanas(*g.principal);
        QVERIFY(g.principal->ejecutar(QStringLiteral("actTratamientos")));
        auto* v = FindForm<TFInformeTratamientos>();
        QVERIFY(v);
        // Opened from the menu, the window starts on today's morning shift, and the intermediate
        // button stays hidden while prefTurnoIntermedio is unset (compare
        // turnoAnteriorYSiguiente).
        QCOMPARE(v->dtpFecha->date(), QDate::currentDate());
        QVERIFY(v->rdManana->isChecked());
        QCOMPARE(v->rdManana->text(), QStringLiteral("Mañana"));
        QVERIFY(!v->rdIntermedio->isVisibleTo(v));
        // Processing events after closing every form lets the closing finish before the loading
        // window is opened.
        CerrarTodo();
        QApplication::processEvents();

        auto* carga = EjecutaForm<TFCargarVacas>();
        carga->dtpFecha->setDate(dia(3));
        carga->rdTarde->setChecked(true);
        // The button hands the loading window's date and shift (day 3, afternoon) to the report
        // window.
        carga->butTratamientos->click();
        v = FindForm<TFInformeTratamientos>();
        QVERIFY(v);
        QCOMPARE(v->dtpFecha->date(), dia(3));
        QVERIFY(v->rdTarde->isChecked());
        // Again with the window open: it follows the case-entry window.
        carga->dtpFecha->setDate(dia(5));
        carga->rdManana->setChecked(true);
        carga->butTratamientos->click();
        // A second click reuses the same window object instead of opening another, and it takes
        // the new day 5 and morning.
        QCOMPARE(FindForm<TFInformeTratamientos>(), v);
        QCOMPARE(v->dtpFecha->date(), dia(5));
        QVERIFY(v->rdManana->isChecked());
    }

    void turnoAnteriorYSiguiente()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFInformeTratamientos>();
        // With two shifts the cycle is: the step before day 10 "M" is day 9 afternoon, the next
        // step returns to day 10 morning, and one more step gives day 10 afternoon.
        v->fijar(dia(10), QStringLiteral("M"));
        v->butAnterior->click();
        QCOMPARE(v->dtpFecha->date(), dia(9));
        QVERIFY(v->rdTarde->isChecked());
        v->butSiguiente->click();
        QCOMPARE(v->dtpFecha->date(), dia(10));
        QVERIFY(v->rdManana->isChecked());
        v->butSiguiente->click();
        QVERIFY(v->rdTarde->isChecked());
        CerrarTodo();
        QApplication::processEvents();

        Estado e = LeerEstado(g.db());
        e.prefTurnoIntermedio = true;
        GuardarEstado(g.db(), e);
        // Opened again after the preference is saved, the cycle gains a middle step: morning,
        // intermediate, afternoon, then the next day's morning, and back the same way.
        v = EjecutaForm<TFInformeTratamientos>();
        v->fijar(dia(10), QStringLiteral("M"));
        v->butSiguiente->click();
        QVERIFY(v->rdIntermedio->isChecked());
        v->butSiguiente->click();
        QVERIFY(v->rdTarde->isChecked());
        v->butSiguiente->click();
        QCOMPARE(v->dtpFecha->date(), dia(11));
        QVERIFY(v->rdManana->isChecked());
        v->butAnterior->click();
        QCOMPARE(v->dtpFecha->date(), dia(10));
        QVERIFY(v->rdTarde->isChecked());
        v->butAnterior->click();
        QVERIFY(v->rdIntermedio->isChecked());
    }

    void filtrosYAlta()
    {
        EntornoGui g;
        // ProtocoloPomo builds a product, one treatment (quantity 3, frequency 2, withdrawal 4)
        // and a protocol, all named "L"; the lambda adds a cow with the given RP and a case on day
        // d in quarter DI, or only TD when td is set.
        const qint64 largo = ProtocoloPomo(g.db(), QStringLiteral("L"), 3, 2, 4);
        const auto caso = [&](const char* rp, int d, std::optional<qint64> prot, bool td = false) {
            CasoPrueba c(AgregarVaca(g.db(), QString::fromLatin1(rp)), dia(d));
            c.di = !td;
            c.td = td;
            c.protocolo = prot;
            return AgregarCaso(g.db(), c);
        };
        caso("1", 4, largo); // application
        caso("2", 0, largo); // verify
        caso("3", 1, ProtocoloDelSistema(g.db(), QStringLiteral("Descarte permanente")),
             true); // until discharge
        auto* v = EjecutaForm<TFInformeTratamientos>();
        v->fijar(dia(4), QStringLiteral("M"));
        v->GenerarReporte();
        // On day 4 morning each cow yields one line of a different kind, in RP order.
        QCOMPARE(detalles(v), QStringList({"1|Aplicar (1º) L cuarto DI", "2|Verificar para dar el ALTA DI",
                                           "3|Descarte hasta ALTA TD"}));
        // "Alta" only on the until-discharge line.
        for (int f = 0; f < 3; ++f) {
            v->dbgTratamientos->irAFila(f);
            // irAFila moves the current row and the button follows it: only row 2, RP 3's
            // until-discharge line, enables it.
            QCOMPARE(v->butAlta->isEnabled(), f == 2);
        }
        // Each check box narrows the list to its kind, and both checked show the union: Aplicar
        // alone gives RP 1, both give RP 1 and 2, Alta alone gives RP 2. The permanent discard
        // line matches neither; the last click clears both.
        v->chkAplicar->click();
        QCOMPARE(detalles(v), QStringList{QStringLiteral("1|Aplicar (1º) L cuarto DI")});
        v->chkAlta->click();
        QCOMPARE(detalles(v), QStringList({"1|Aplicar (1º) L cuarto DI", "2|Verificar para dar el ALTA DI"}));
        v->chkAplicar->click();
        QCOMPARE(detalles(v), QStringList{QStringLiteral("2|Verificar para dar el ALTA DI")});
        v->chkAlta->click();

        // Discharged: the line stays until the list is computed again.
        v->dbgTratamientos->irAFila(2);
        // The "Sí" answer is queued before the click because the click asks a question; its text
        // and buttons are read afterwards from the recorded dialogs.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->butAlta->click();
        QCOMPARE(Dialogs::Mostrados().last().texto,
                 QStringLiteral("¿Confirma el alta del descarte de la vaca RP 3?"));
        QCOMPARE(Dialogs::Mostrados().last().botones, QStringList({"Sí", "No"}));
        // After the discharge the grid still holds 3 rows; only a new GenerarReporte drops RP 3,
        // leaving 2.
        QCOMPARE(detalles(v).size(), 3);
        v->GenerarReporte();
        QCOMPARE(detalles(v).size(), 2);
    }

    // Every control acts on its value however it changed (keyboard or assistive technology set the
    // value, no mouse event), and the list stays on the chosen case of a cow with two cases.
    void controlesPorValorYCasoElegido()
    {
        EntornoGui g;
        const auto caso = [&](qint64 vaca, int d, qint64 prot) {
            CasoPrueba c(vaca, dia(d));
            c.di = true;
            c.protocolo = prot;
            return AgregarCaso(g.db(), c);
        };
        const qint64 uno = AgregarVaca(g.db(), QStringLiteral("1"));
        // Cow "1" gets two cases, on days 0 and 1, with different protocols, so on day 1 it has
        // two lines; cow "2" with protocol N (quantity 1) shows only a milk discard line on day 1.
        caso(uno, 0, ProtocoloPomo(g.db(), QStringLiteral("L"), 3, 2, 4));
        caso(uno, 1, ProtocoloPomo(g.db(), QStringLiteral("M"), 2, 1, 2));
        caso(AgregarVaca(g.db(), QStringLiteral("2")), 0,
             ProtocoloPomo(g.db(), QStringLiteral("N"), 1, 1, 4));
        auto* v = EjecutaForm<TFInformeTratamientos>();
        v->fijar(dia(1), QStringLiteral("M"));
        v->GenerarReporte();
        QCOMPARE(detalles(v), QStringList({"1|Aplicar (2º) L cuarto DI", "1|Aplicar (1º) M cuarto DI",
                                           "2|Descarte de leche DI"}));
        // Row 1 is cow 1's second case, the one that must stay current through the filter and
        // shift changes below.
        v->dbgTratamientos->irAFila(1);

        // setChecked changes the value without any mouse event, so the filter must react to the
        // value change itself.
        v->chkAplicar->setChecked(true);
        QCOMPARE(detalles(v), QStringList({"1|Aplicar (2º) L cuarto DI", "1|Aplicar (1º) M cuarto DI"}));
        // The filter leaves row 1 current; after clearing it, the current row is still the
        // M-protocol case rather than any other line of RP 1.
        QCOMPARE(v->dbgTratamientos->filaActual(), 1);
        v->chkAplicar->setChecked(false);
        QCOMPARE(detalles(v).size(), 3);
        QCOMPARE(v->vtInforme->valor(v->dbgTratamientos->filaActual(), QStringLiteral("Detalle")).toString(),
                 QStringLiteral("Aplicar (1º) M cuarto DI"));

        v->rdTarde->setChecked(true);
        // Switching to afternoon rebuilds the list for day 1 "T", checked against lineasDelDia;
        // going back to morning restores the 3 lines and the chosen case.
        QCOMPARE(detalles(v), lineasDelDia(g.db(), dia(1), QStringLiteral("T")));
        v->rdManana->setChecked(true);
        QCOMPARE(detalles(v).size(), 3);
        QCOMPARE(v->vtInforme->valor(v->dbgTratamientos->filaActual(), QStringLiteral("Detalle")).toString(),
                 QStringLiteral("Aplicar (1º) M cuarto DI"));
    }

    // At 1024 pixels every column is on screen and a discharge day is shown whole; wider, the
    // instruction and the observations take the room.
    void columnasEnPantalla_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("1024") << 1024;
        QTest::newRow("1600") << 1600;
    }
    void columnasEnPantalla()
    {
        QFETCH(int, ancho);
        EntornoGui g;
        auto* v = EjecutaForm<TFInformeTratamientos>();
        // The main window and the form's top-level window are both resized before processing
        // events, so the layout settles at the tested width.
        g.principal->resize(ancho, 768);
        v->window()->resize(ancho, 768);
        QApplication::processEvents();
        QTableView* t = v->dbgTratamientos->vista();
        QVERIFY(t->viewport()->width() > ancho - 120);
        // ultima ends as the last visible column; alta and detalle stay -1 when their header is
        // missing, which fails the next check.
        int ultima = -1, alta = -1, detalle = -1;
        for (int c = 0; c < t->model()->columnCount(); ++c) {
            if (t->isColumnHidden(c)) continue;
            ultima = c;
            const QString titulo = t->model()->headerData(c, Qt::Horizontal).toString();
            if (titulo == QStringLiteral("Alta")) alta = c;
            if (titulo == QStringLiteral("Detalle")) detalle = c;
        }
        QVERIFY(alta >= 0 && detalle >= 0);
        // The last visible column must end inside the viewport, the "Alta" column must fit a full
        // date plus 6 pixels, and "Detalle" needs at least 250 pixels at 1024 wide and 500 at
        // 1600.
        QVERIFY(t->columnViewportPosition(ultima) + t->columnWidth(ultima) <= t->viewport()->width());
        QVERIFY(t->columnWidth(alta) >= t->fontMetrics().horizontalAdvance(QStringLiteral("14/12/2026")) + 6);
        QVERIFY(t->columnWidth(detalle) >= (ancho == 1024 ? 250 : 500));
    }

    // The date is typed as people write it, with or without separators, after a click on the day.
    void fechaTecleada_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QDate>("fecha");
        // The rows cover slashes, a bare 8-digit run, a one-digit day and month, and leading
        // zeros; each must end as the same QDate.
        QTest::newRow("con barras") << "13/12/2026" << QDate(2026, 12, 13);
        QTest::newRow("sólo dígitos") << "13122026" << QDate(2026, 12, 13);
        QTest::newRow("día y mes de una cifra") << "5/3/2027" << QDate(2027, 3, 5);
        QTest::newRow("con ceros") << "01/02/2024" << QDate(2024, 2, 1);
    }
    void fechaTecleada()
    {
        QFETCH(QString, tecleado);
        QFETCH(QDate, fecha);
        EntornoGui g;
        auto* v = EjecutaForm<TFInformeTratamientos>();
        // The start date, 5 Nov 2026, differs from every expected date, so a comparison can't pass
        // with the date unchanged.
        v->fijar(QDate(2026, 11, 5), QStringLiteral("M"));
        QApplication::processEvents();
        // A click 4 pixels from the left edge puts the cursor on the day before typing.
        clicEnFecha(v->dtpFecha, 4);
        QTest::keyClicks(v->dtpFecha, tecleado);
        QCOMPARE(v->dtpFecha->date(), fecha);
        // With the cursor put back at the start of the picker, typing works as well.
        v->fijar(QDate(2026, 11, 5), QStringLiteral("M"));
        // The second pass reaches the start with Home instead of a click, after fijar resets the
        // date.
        QTest::keyClick(v->dtpFecha, Qt::Key_Home);
        QTest::keyClicks(v->dtpFecha, tecleado);
        QCOMPARE(v->dtpFecha->date(), fecha);
    }

    // The date changed from the keyboard and "Alta" pressed at once: the list is the new date's,
    // still on the chosen case, and the question names the cow.
    void fechaCambiadaAntesDeAlta()
    {
        EntornoGui g;
        const qint64 pomo = ProtocoloPomo(g.db(), QStringLiteral("L"), 3, 2, 4);
        const auto caso = [&](const char* rp, int d, qint64 prot) {
            CasoPrueba c(AgregarVaca(g.db(), QString::fromLatin1(rp)), dia(d));
            c.di = true;
            c.protocolo = prot;
            return AgregarCaso(g.db(), c);
        };
        caso("100", 0, pomo);
        caso("105", 1, pomo); // listed from the next day on, above 108
        const qint64 c108 =
            caso("108", 0, ProtocoloDelSistema(g.db(), QStringLiteral("Descarte permanente")));
        auto* v = EjecutaForm<TFInformeTratamientos>();
        v->fijar(dia(0), QStringLiteral("M"));
        v->GenerarReporte();
        QApplication::processEvents();
        // On day 0 only 100 and 108 are listed; the case for 105 starts on day 1.
        QCOMPARE(detalles(v), QStringList({"100|Aplicar (1º) L cuarto DI", "108|Descarte hasta ALTA DI"}));
        // localizar finds the row whose RP is 108, so the case is chosen by value, not by
        // position.
        v->dbgTratamientos->irAFila(v->vtInforme->localizar(QStringLiteral("RP"), QStringLiteral("108")));
        // Reads the manual discharge date stored for case c108; it stays invalid until a discharge
        // is given.
        const auto alta = [&] {
            return FechaDe(
                ValorUnico(g.db(),
                           QStringLiteral("SELECT ProtocoloXMastitisAltaManual FROM ProtocolosXMastitis "
                                          "WHERE ProtocoloXMastitisMastitisID = ?"),
                           {c108}));
        };

        // A day typed on which the chosen case is not listed: "Alta" discharges nothing and says why.
        clicEnFecha(v->dtpFecha, 4);
        // Day -1 comes before every case, so the list empties; "Alta" must refuse, show a message
        // naming the new date, and store nothing.
        QTest::keyClicks(v->dtpFecha, dia(-1).toString(QStringLiteral("dd/MM/yyyy")));
        v->butAlta->click();
        QCOMPARE(detalles(v), QStringList());
        QCOMPARE(TextosMostrados(),
                 QStringList{QStringLiteral("La lista cambió al %1: elija de nuevo la vaca a dar de alta.")
                                 .arg(dia(-1).toString(QStringLiteral("dd/MM/yyyy")))});
        QVERIFY(!alta().isValid());
        // The recorded dialogs are cleared so the later TextosMostrados check sees only the next
        // question, and the window goes back to day 0 with 108 chosen.
        Dialogs::OlvidarMostrados();
        v->fijar(dia(0), QStringLiteral("M"));
        v->GenerarReporte();
        v->dbgTratamientos->irAFila(v->vtInforme->localizar(QStringLiteral("RP"), QStringLiteral("108")));

        // An arrow key on the day rebuilds the list, without leaving the picker.
        clicEnFecha(v->dtpFecha, 4);
        // Key_Up on the day moves to day 1; QTRY waits for the rebuilt list, focus stays in the
        // picker, and 108 stays current although 105 now sits above it.
        QTest::keyClick(v->dtpFecha, Qt::Key_Up);
        QCOMPARE(v->dtpFecha->date(), dia(1));
        QTRY_COMPARE(detalles(v), lineasDelDia(g.db(), dia(1), QStringLiteral("M")));
        QVERIFY(v->dtpFecha->hasFocus());
        QCOMPARE(v->vtInforme->valor(v->dbgTratamientos->filaActual(), QStringLiteral("RP")).toString(),
                 QStringLiteral("108"));

        // A date typed and "Alta" clicked straight away.
        const QStringList delDia2 = lineasDelDia(g.db(), dia(2), QStringLiteral("M"));
        clicEnFecha(v->dtpFecha, 4);
        QTest::keyClicks(v->dtpFecha, dia(2).toString(QStringLiteral("dd/MM/yyyy")));
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        // A real mouse click straight after typing: the window must take the typed date first,
        // then ask about RP 108, store day 2 as its discharge date, and keep 108 current among day
        // 2's 3 lines.
        QTest::mouseClick(v->butAlta, Qt::LeftButton);
        QCOMPARE(detalles(v), delDia2);
        QCOMPARE(detalles(v).size(), 3);
        QCOMPARE(v->vtInforme->valor(v->dbgTratamientos->filaActual(), QStringLiteral("RP")).toString(),
                 QStringLiteral("108"));
        QCOMPARE(TextosMostrados(),
                 QStringList{QStringLiteral("¿Confirma el alta del descarte de la vaca RP 108?")});
        QCOMPARE(alta(), dia(2));
    }

    void reportes()
    {
        EntornoGui g;
        // A DD case on day 2 with observations; the UPDATE then fills the culture result, bacteria
        // and disease columns that only the full report prints.
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("7")), dia(2));
        c.dd = true;
        c.observaciones = QStringLiteral("revisar");
        c.protocolo = ProtocoloPomo(g.db(), QStringLiteral("Mastitar"), 3, 2, 4);
        const qint64 id = AgregarCaso(g.db(), c);
        EjecutarConsulta(
            g.db(),
            QStringLiteral("UPDATE Mastitis SET MastitisResultadoCultivo = 'G +', MastitisBacteriaID = 1, "
                           "MastitisEnfermedadID = 2 WHERE MastitisID = ?"),
            {id});
        auto* v = EjecutaForm<TFInformeTratamientos>();
        v->fijar(dia(2), QStringLiteral("M"));
        v->GenerarReporte();
        QTemporaryDir dir;
        // Conducir queues actions for the preview that reporte opens: answer the save dialog with
        // the path and export a PDF. The PDF's text is then read back with whitespace collapsed;
        // completo picks the full report and its own file.
        const auto pdf = [&](bool completo) {
            const QString ruta = dir.filePath(completo ? QStringLiteral("c.pdf") : QStringLiteral("r.pdf"));
            Conducir<VistaPrevia>([&](VistaPrevia& p) {
                Dialogs::ResponderArchivo(ruta);
                p.exportarPdf();
            });
            v->reporte(completo);
            return QString(TextoPdf(ruta)).simplified();
        };
        // The simple report has the title, date, shift, instruction and observations, but neither
        // the "Alta " column nor bacteria.
        const QString simple = pdf(false);
        QVERIFY(simple.contains(QStringLiteral("Informe de Tratamientos")));
        QVERIFY(simple.contains(QStringLiteral("Fecha: ") + dia(2).toString(QStringLiteral("dd/MM/yyyy"))));
        QVERIFY(simple.contains(QStringLiteral("Turno: Mañana")));
        QVERIFY(simple.contains(QStringLiteral("Aplicar (1º) Mastitar cuarto DD")));
        QVERIFY(simple.contains(QStringLiteral("revisar")));
        QVERIFY(!simple.contains(QStringLiteral("Alta ")));
        QVERIFY(!simple.contains(QStringLiteral("Bacteria")));
        const QString completo = pdf(true);
        for (const char* t : {"Alta", "Resultado", "Bacteria", "Enfermedad", "G +", "Metritis"})
            QVERIFY2(completo.contains(QString::fromUtf8(t)), t);
        QVERIFY(completo.contains(dia(6).toString(QStringLiteral("dd/MM/yyyy"))));
    }

    void descartePermanenteDeExtremoAExtremo()
    {
        EntornoGui g;
        RegistrarVentanas(*g.principal);
        auto* carga = EjecutaForm<TFCargarVacas>();
        // Drives the loading window as a user would: reload protocols, type RP 900 and close the
        // list, press pad entry 0, tick permanent discard and add with "Sí" queued. The report
        // window opened by the button then shows the case in quarter DI.
        carga->recargarProtocolos();
        QTest::keyClicks(carga->cmbRPs->lineEdit(), QStringLiteral("900"));
        carga->cmbRPsCloseUp();
        carga->pad->presionar(0, true);
        carga->tildarProtocolo(ProtocoloDelSistema(g.db(), QStringLiteral("Descarte permanente")), true);
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        carga->butAgregarClick();
        carga->butTratamientos->click();
        auto* v = FindForm<TFInformeTratamientos>();
        QCOMPARE(detalles(v), QStringList{QStringLiteral("900|Descarte hasta ALTA DI")});
        v->dbgTratamientos->irAFila(0);
        QVERIFY(v->butAlta->isEnabled());
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->butAlta->click();
        // From the next shift on the permanent discard is over (its own one-shift withdrawal
        // then asks to verify the quarter).
        v->butSiguiente->click();
        QCOMPARE(detalles(v), QStringList{QStringLiteral("900|Verificar para dar el ALTA DI")});
        v->butSiguiente->click();
        // Two shifts after the discharge nothing is listed for cow 900.
        QCOMPARE(detalles(v), QStringList());
    }
};

QTEST_MAIN(TstVentanaTratamientos)
#include "tst_ventana_tratamientos.moc"
