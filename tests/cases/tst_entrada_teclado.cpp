/*
 * Drives the case-entry window (`TFCargarVacas`) and its correction dialog (`TFModificaVacas`)
 * with simulated keys and mouse clicks, as a user at the keyboard would. `Carga` builds the farm
 * with one mastitis protocol, opens the window in a 1024 × 768 main window and makes it active, so
 * focus and key events behave as on screen. Each test types or clicks through `QTest`, follows
 * `foco()`, then checks the date box, the focus order, the messages shown or the rows saved. Where
 * a confirmation is asked, the answer is queued with `Dialogs::ResponderMensaje` before the key or
 * click that asks. Dialog handlers are registered with `Conducir` before the call that opens the
 * dialog.
 */
#include "cases/Rodeo.h"
#include "cases/ui/AjustesEntrada.h"
#include "cases/ui/ControlesCaso.h"
#include "cases/ui/GrillaProtocolos.h"
#include "cases/ui/UCargarVacas.h"
#include "cases/ui/UModificaVacas.h"
#include "data/AvisoCambios.h"
#include "data/Region.h"
#include "data/SqlValues.h"
#include "platform/ui/DataGrid.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// Key clicks are sent to whatever has focus, so they follow focus as a user's typing does.
QWidget* foco()
{
    return QApplication::focusWidget();
}

// Case entry on a farm with one mastitis protocol, opened in a main window of 1024 × 768.
struct Carga
{
    // Declared first, so the environment and its database exist before the constructor body adds
    // the protocol and opens the window.
    EntornoGui g;
    qint64 mastitis = 0;
    TFCargarVacas* v = nullptr;
    Carga()
    {
        // The farm's one mastitis protocol. Its name "Mastitar" reappears in the notes saved by
        // `trazaDeTabDesdeRP`.
        mastitis = ProtocoloPomo(g.db(), QStringLiteral("Mastitar"), 3, 2, 4);
        g.principal->resize(1024, 768);
        v = EjecutaForm<TFCargarVacas>();
        // Without an active window, focus changes and key events would not reach the widgets;
        // `processEvents` lets the show settle.
        QApplication::setActiveWindow(g.principal.get());
        QApplication::processEvents();
    }
    // The line edit inside the date box, which holds the text, selection and cursor.
    QLineEdit* textoFecha() const { return v->dtpFecha->findChild<QLineEdit*>(); }
    // A click on the day, month (1) or year (2) of the date, as a user places the cursor there.
    void clicEnFecha(int seccion)
    {
        QLineEdit* t = textoFecha();
        // Offsets of the sections in "dd/MM/yyyy": day at 0, month at 3, year at 6.
        const int inicio = seccion == 0 ? 0 : seccion == 1 ? 3 : 6;
        // The width of the text before the section plus 6 px lands inside its first character. For
        // the month, that is the width of "05/" plus 6.
        const int x = t->fontMetrics().horizontalAdvance(t->text().left(inicio)) + 6;
        QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(x, t->height() / 2));
    }
};

// Each visible widget of `ventana` lies inside it.
void verificarDentro(QWidget* ventana)
{
    const QRect r = ventana->rect();
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        // Hidden widgets and separate windows such as popups are not laid out inside the window
        // and are skipped.
        if (!w->isVisibleTo(ventana) || w->isWindow()) continue;
        // The widget's rectangle in `ventana`'s coordinates, to compare with `ventana->rect()`.
        const QRect g(w->mapTo(ventana, QPoint(0, 0)), w->size());
        QVERIFY2(r.contains(g),
                 qPrintable(QStringLiteral("%1 %2 fuera de %3x%4")
                                .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                                .arg(r.width())
                                .arg(r.height())));
    }
}

} // namespace

class TstEntradaTeclado : public QObject
{
    Q_OBJECT

private slots:
    // Set before any window is created, so the date boxes and `FechaCorta` follow Spanish
    // (Argentina) rather than the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void fechaEscrita_data()
    {
        QTest::addColumn<int>("seccion");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QDate>("fecha");
        // Rows that type only one section expect the other sections to keep today's values.
        const QDate hoy = QDate::currentDate();
        QTest::newRow("sólo números") << 0 << QStringLiteral("05032024") << QDate(2024, 3, 5);
        QTest::newRow("con barras") << 0 << QStringLiteral("15/11/2023") << QDate(2023, 11, 15);
        QTest::newRow("día y mes de una cifra") << 0 << QStringLiteral("7/2/2025") << QDate(2025, 2, 7);
        // Typing "01" over the month keeps the day; `min(day, 31)` is the day itself, since
        // January has 31 days.
        QTest::newRow("sólo el mes") << 1 << QStringLiteral("01")
                                     << QDate(hoy.year(), 1, std::min(hoy.day(), 31));
        // The test first moves the date to day `min(day, 28)`. Typing 2023 over the year then
        // cannot land on a day the month lacks, such as 29 February.
        QTest::newRow("sólo el año") << 2 << QStringLiteral("2023")
                                     << QDate(2023, hoy.month(), std::min(hoy.day(), 28));
    }

    // A date is typed over the section clicked, as in any date box, and is applied at once.
    void fechaEscrita()
    {
        QFETCH(int, seccion);
        QFETCH(QString, tecleado);
        QFETCH(QDate, fecha);
        Carga c;
        // Matches the day the row for year 2023 expects.
        if (seccion == 2)
            c.v->cambiarFecha(QDate(QDate::currentDate().year(), QDate::currentDate().month(),
                                    std::min(QDate::currentDate().day(), 28)));
        c.clicEnFecha(seccion);
        QTest::keyClicks(c.v->dtpFecha, tecleado);
        QCOMPARE(c.v->dtpFecha->date(), fecha);
        // Text and label already show the new date without Enter: it is applied as it is typed.
        QCOMPARE(c.textoFecha()->text(), fecha.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(c.v->lblFecha->text(), FechaCorta(fecha));
    }

    void fechaEnteraEnCualquierSeccion_data()
    {
        QTest::addColumn<int>("seccion"); // -1: the whole text selected
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QDate>("fecha"); // invalid: refused
        QTest::newRow("todo seleccionado, con barras")
            << -1 << QStringLiteral("13/12/2026") << QDate(2026, 12, 13);
        QTest::newRow("todo seleccionado, sin barras")
            << -1 << QStringLiteral("13122026") << QDate(2026, 12, 13);
        QTest::newRow("todo seleccionado, con guiones")
            << -1 << QStringLiteral("3-1-2025") << QDate(2025, 1, 3);
        QTest::newRow("desde el mes") << 1 << QStringLiteral("13/12/2026") << QDate(2026, 12, 13);
        QTest::newRow("desde el año, sin barras") << 2 << QStringLiteral("13122026") << QDate(2026, 12, 13);
        QTest::newRow("desde el año, con barras") << 2 << QStringLiteral("13/12/2026") << QDate(2026, 12, 13);
        // 31 February does not exist; the date is refused.
        QTest::newRow("día imposible") << 0 << QStringLiteral("31022026") << QDate();
        QTest::newRow("mes imposible") << -1 << QStringLiteral("10/13/2026") << QDate();
        // A two-digit year is refused rather than read as some century.
        QTest::newRow("año de dos cifras") << -1 << QStringLiteral("13/12/26") << QDate();
    }

    // However a whole date is typed over the box, the box takes that date, or refuses it with a
    // message and keeps the date it had; never another day.
    void fechaEnteraEnCualquierSeccion()
    {
        QFETCH(int, seccion);
        QFETCH(QString, tecleado);
        QFETCH(QDate, fecha);
        Carga c;
        // A fixed starting date, so a refused entry must leave exactly 05/11/2026.
        const QDate antes(2026, 11, 5);
        c.v->cambiarFecha(antes);
        if (seccion < 0) {
            c.clicEnFecha(0);
            // Ctrl+A selects the whole text; the check confirms the selection covers the entire
            // date before typing over it.
            QTest::keyClick(c.v->dtpFecha, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(c.textoFecha()->selectedText(), QStringLiteral("05/11/2026"));
        } else {
            c.clicEnFecha(seccion);
        }
        QTest::keyClicks(c.v->dtpFecha, tecleado);
        // Return applies the typed text; a refused entry shows its message here.
        QTest::keyClick(c.v->dtpFecha, Qt::Key_Return);
        // An invalid expected date means refusal, so the box must keep `antes`.
        const QDate esperada = fecha.isValid() ? fecha : antes;
        QCOMPARE(c.v->dtpFecha->date(), esperada);
        QCOMPARE(c.textoFecha()->text(), esperada.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(c.v->lblFecha->text(), FechaCorta(esperada));
        // No message when the date is taken. When it is refused, exactly one message quotes what
        // was typed.
        QCOMPARE(TextosMostrados(),
                 fecha.isValid() ? QStringList()
                                 : QStringList{QStringLiteral("«%1» no es una fecha válida.").arg(tecleado)});
    }

    // A date box is one stop of the Tab order, both ways.
    void fechaEsUnaParadaDeTab()
    {
        Carga c;
        // The click gives the date box focus.
        c.clicEnFecha(0);
        QCOMPARE(foco(), static_cast<QWidget*>(c.v->dtpFecha));
        QTest::keyClick(foco(), Qt::Key_Tab);
        QCOMPARE(foco(), static_cast<QWidget*>(c.v->rdManana));
        // The second Backtab leaves the box: its day, month and year are not separate Tab stops.
        QTest::keyClick(foco(), Qt::Key_Backtab);
        QCOMPARE(foco(), static_cast<QWidget*>(c.v->dtpFecha));
        QTest::keyClick(foco(), Qt::Key_Backtab);
        QVERIFY(foco() != c.v->dtpFecha);
    }

    // From RP, Tab alone reaches each input once, in order, after a quarter and a protocol are
    // ticked by keyboard; the culture result is one stop where the arrows choose; Enter in
    // "Observaciones" saves.
    void trazaDeTabDesdeRP()
    {
        Carga c;
        TFCargarVacas* v = c.v;
        v->cmbRPs->setFocus();
        // RP 702 is not on the farm, so the case creates the cow.
        QTest::keyClicks(foco(), QStringLiteral("702"));
        QList<QWidget*> traza;
        // Each key is recorded with the widget that has focus after it; the trace is compared at
        // the end.
        const auto tab = [&](Qt::Key tecla = Qt::Key_Tab) {
            QTest::keyClick(foco(), tecla);
            traza << foco();
        };
        tab();
        // Space on the first pad button ticks "D I"; it is checked in the saved row.
        QTest::keyClick(foco(), Qt::Key_Space); // "D I"
        // Tabs to the remaining pad buttons 1 to 3, then to the protocol list.
        for (int i = 0; i < 4; ++i)
            tab();
        QTest::keyClick(foco(), Qt::Key_Space); // the protocol
        // Tabs to grade boxes 1 to 3, then to the first culture button.
        for (int i = 0; i < 4; ++i)
            tab();
        // Right, Right, Left moves the choice from button 0 to 1, to 2 and back to 1, whose result
        // is "G +".
        QTest::keyClick(foco(), Qt::Key_Right);
        QTest::keyClick(foco(), Qt::Key_Right);
        QTest::keyClick(foco(), Qt::Key_Left); // "G +"
        tab();
        // Backtab lands on the checked button, button 1, not the first one: the group is one stop.
        tab(Qt::Key_Backtab); // back to the group: to its checked button
        tab();
        tab();
        // Thirteen stops; each input appears once except the bacteria list, reached again after
        // the Backtab.
        QCOMPARE(traza,
                 QList<QWidget*>({v->pad->boton(0), v->pad->boton(1), v->pad->boton(2), v->pad->boton(3),
                                  v->dbgProtocolo->vista(), v->grado->caja(1), v->grado->caja(2),
                                  v->grado->caja(3), v->cultivo->radios[0], v->cultivo->cmbBacteria,
                                  v->cultivo->radios[1], v->cultivo->cmbBacteria, v->edtNotas}));
        QCOMPARE(v->cultivo->resultado(), QStringLiteral("G +"));
        QTest::keyClick(foco(), Qt::Key_End); // Tab selected the protocol's name: added to, not replaced
        QTest::keyClicks(foco(), QStringLiteral(" con fiebre"));
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        // Return in the notes saves after the queued "Sí" answers the confirmation.
        QTest::keyClick(foco(), Qt::Key_Return);
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral("¿Confirma los datos ingresados?")});
        QSqlQuery q =
            AbrirConsulta(c.g.db(), QStringLiteral("SELECT RPRP, MastitisCuartoDI, MastitisResultadoCultivo, "
                                                   "MastitisObservaciones FROM Mastitis JOIN RPs ON "
                                                   "RPID = MastitisRPID"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("702"));
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toString(), QStringLiteral("G +"));
        // Tab left the protocol's name "Mastitar" in the notes; End kept it and the text was
        // appended.
        QCOMPARE(q.value(3).toString(), QStringLiteral("Mastitar con fiebre"));
    }

    // In the correction the culture result is one stop too, at its checked button, and the arrows
    // move the choice.
    void cultivoConFlechasEnLaCorreccion()
    {
        Carga c;
        // Dated with the window's date, so the case is among those the window lists.
        CasoPrueba caso(AgregarVaca(c.g.db(), QStringLiteral("9")), c.v->dtpFecha->date());
        caso.di = true;
        caso.protocolo = c.mastitis;
        const qint64 id = AgregarCaso(c.g.db(), caso);
        // Set directly in the table. The check below shows "Sin desarrollo" is button 2 and
        // "Contaminada" is button 3.
        EjecutarConsulta(
            c.g.db(),
            QStringLiteral("UPDATE Mastitis SET MastitisResultadoCultivo = 'Sin desarrollo' WHERE "
                           "MastitisID = ?"),
            {id});
        // Reloads the window's cases so the new one can be corrected.
        c.v->PreparaQueryMastitis();
        Conducir<TFModificaVacas>([&](TFModificaVacas& d) {
            // The dialog must be active for focus and keys to work in it.
            QApplication::setActiveWindow(&d);
            d.dbgProtocolo->vista()->setFocus();
            // From the protocol list, Tab goes to the checked button, button 2, not the first.
            QTest::keyClick(foco(), Qt::Key_Tab);
            QCOMPARE(foco(), static_cast<QWidget*>(d.cultivo->radios[2]));
            // Down moves focus and the choice together to button 3.
            QTest::keyClick(foco(), Qt::Key_Down);
            QCOMPARE(foco(), static_cast<QWidget*>(d.cultivo->radios[3]));
            QCOMPARE(d.cultivo->resultado(), QStringLiteral("Contaminada"));
            QTest::keyClick(foco(), Qt::Key_Tab);
            QCOMPARE(foco(), static_cast<QWidget*>(d.cultivo->cmbBacteria));
            d.butAceptar->click();
        });
        // Queued for the confirmation after "Aceptar"; the click below opens the dialog and runs
        // the handler above.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        c.v->ButModificarClick();
        QCOMPARE(
            ValorUnico(c.g.db(), QStringLiteral("SELECT MastitisResultadoCultivo FROM Mastitis")).toString(),
            QStringLiteral("Contaminada"));
    }

    // The click that follows typing an RP acts, though the RP's suggestion list was open.
    void primerClicTrasElRP()
    {
        Carga c;
        for (const char* rp : {"1003", "1004", "1005"})
            AgregarVaca(c.g.db(), QString::fromLatin1(rp));
        // Tells the window that the cows changed, so its RP list takes in the three new ones;
        // `processEvents` delivers the notice.
        AvisarCambio(Catalogo::Vacas);
        QApplication::processEvents();
        TFCargarVacas* v = c.v;
        v->cmbRPs->setFocus();
        // "100" matches all three RPs, which opens the suggestion list.
        QTest::keyClicks(v->cmbRPs->lineEdit(), QStringLiteral("100"));
        QWidget* lista = v->cmbRPs->completer()->popup();
        QTRY_VERIFY(lista->isVisible());
        // The open list holds the mouse: the press reaches it first, as on the screen.
        const QPoint enDI = v->pad->boton(0)->mapToGlobal(v->pad->boton(0)->rect().center());
        // The DI button's centre is mapped into the popup's coordinates, so the press reaches the
        // popup at the spot where the button lies.
        QTest::mousePress(lista, Qt::LeftButton, {}, lista->mapFromGlobal(enDI));
        QTest::mouseRelease(v->pad->boton(0), Qt::LeftButton);
        // The list closed and the same click ticked D I, so the first click after typing was not
        // lost.
        QVERIFY(!lista->isVisible());
        QVERIFY(v->pad->presionados()[0]);
        QTest::mouseClick(v->pad->boton(3), Qt::LeftButton);
        QCOMPARE(v->pad->presionados(), (std::array<bool, 4>{true, false, false, true}));
    }

    // Opened beside a maximised window, case entry opens maximised too; restored, it lies within
    // the area.
    void restauradaDentroDelArea()
    {
        Carga c;
        // Closes the window `Carga` opened, so only the two windows of this test are present.
        c.g.principal->mdi()->closeAllSubWindows();
        QApplication::processEvents();
        auto* otra = new QWidget;
        otra->setMinimumSize(300, 200);
        c.g.principal->agregarHija(otra, true);
        QApplication::processEvents();
        TFCargarVacas* v = EjecutaForm<TFCargarVacas>();
        QApplication::processEvents();
        auto* marco = qobject_cast<QMdiSubWindow*>(v->parentWidget());
        // Restores the frame from maximised; the geometry checked below is the restored one.
        marco->showNormal();
        // Processed twice, so events posted while handling the first pass are handled too.
        QApplication::processEvents();
        QApplication::processEvents();
        // The frame's geometry is in the MDI area's coordinates, the same as the viewport's
        // rectangle.
        const QRect area = c.g.principal->mdi()->viewport()->rect();
        QVERIFY2(area.contains(marco->geometry()),
                 qPrintable(QDebug::toString(marco->geometry()) + QStringLiteral(" fuera de ") +
                            QDebug::toString(area)));
    }

    // From Fecha the keyboard alone records a case: Tab visits the inputs in the order of the
    // entry and leaves the protocol list, Space ticks, Enter on "Aceptar" saves.
    void soloConElTeclado()
    {
        Carga c;
        TFCargarVacas* v = c.v;
        c.clicEnFecha(0);
        // The trace starts at the date box that the click focused.
        QList<QWidget*> visitados = {foco()};
        // At most 8 Tabs per target. Each new focus is recorded, repeats skipped. Returns whether
        // the target was reached, so a missing stop fails `QVERIFY` instead of looping.
        const auto tabHasta = [&](QWidget* destino) {
            for (int i = 0; i < 8 && foco() != destino; ++i) {
                QTest::keyClick(foco(), Qt::Key_Tab);
                if (visitados.last() != foco()) visitados << foco();
            }
            return foco() == destino;
        };
        QVERIFY(tabHasta(v->cmbRPs));
        QTest::keyClicks(foco(), QStringLiteral("700"));
        QVERIFY(tabHasta(v->pad->boton(0)));
        QTest::keyClick(foco(), Qt::Key_Space);
        QVERIFY(tabHasta(v->dbgProtocolo->vista()));
        QTest::keyClick(foco(), Qt::Key_Space);
        // Exactly one protocol row is ticked, and it is the farm's mastitis protocol.
        QCOMPARE(v->dbgProtocolo->filasTildadas().size(), 1);
        QCOMPARE(v->dbgProtocolo->tabla()
                     ->valor(v->dbgProtocolo->filasTildadas().first(), QStringLiteral("ProtocoloID"))
                     .toLongLong(),
                 c.mastitis);
        // Space on grade box 2 stores grade 2.
        QVERIFY(tabHasta(v->grado->caja(2)));
        QTest::keyClick(foco(), Qt::Key_Space);
        QVERIFY(tabHasta(v->cultivo->radios[0]));
        // Space on the first culture button stores "G -".
        QTest::keyClick(foco(), Qt::Key_Space);
        QVERIFY(tabHasta(v->cultivo->cmbBacteria));
        // Down in the bacteria list picks a bacteria; its id is kept to compare with the saved
        // row.
        QTest::keyClick(foco(), Qt::Key_Down);
        const qint64 bacteria = v->cultivo->bacteria().toLongLong();
        QVERIFY(bacteria > 0);
        QVERIFY(tabHasta(v->edtNotas));
        QVERIFY(tabHasta(v->butAgregar));
        // Grade boxes 1 and 3 are stops although not ticked; each widget appears once.
        QCOMPARE(visitados, QList<QWidget*>({v->dtpFecha, v->rdManana, v->cmbRPs, v->pad->boton(0),
                                             v->pad->boton(1), v->pad->boton(2), v->pad->boton(3),
                                             v->dbgProtocolo->vista(), v->grado->caja(1), v->grado->caja(2),
                                             v->grado->caja(3), v->cultivo->radios[0],
                                             v->cultivo->cmbBacteria, v->edtNotas, v->butAgregar}));

        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        // Return on "Agregar" saves after the queued "Sí" answers the confirmation.
        QTest::keyClick(foco(), Qt::Key_Return);
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral("¿Confirma los datos ingresados?")});
        QSqlQuery q = AbrirConsulta(
            c.g.db(),
            QStringLiteral("SELECT RPRP, MastitisCuartoDI, MastitisGrado, MastitisResultadoCultivo, "
                           "MastitisBacteriaID, ProtocoloXMastitisProtocoloID FROM Mastitis "
                           "JOIN RPs ON RPID = MastitisRPID JOIN ProtocolosXMastitis ON "
                           "ProtocoloXMastitisMastitisID = MastitisID"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("700"));
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), 2);
        QCOMPARE(q.value(3).toString(), QStringLiteral("G -"));
        QCOMPARE(q.value(4).toLongLong(), bacteria);
        QCOMPARE(q.value(5).toLongLong(), c.mastitis);
        // After the save, focus returns to the RP for the next cow.
        QCOMPARE(foco(), static_cast<QWidget*>(v->cmbRPs)); // ready for the next cow
    }

    // A date stepped with the keyboard is applied when it changes, not by the next click: the RP,
    // its notes and its marks entered afterwards stay.
    void fechaDelTecladoSeAplicaEnElActo()
    {
        Carga c;
        // A cow with `rechazo` set and its third quarter lost; typing its RP shows "Rechazo" in
        // the notes.
        Vaca a;
        a.rp = QStringLiteral("88");
        a.rechazo = true;
        a.perdido = {false, false, true, false};
        AgregarVacaRodeo(c.g.db(), a, dia(0));
        QApplication::processEvents();
        TFCargarVacas* v = c.v;
        const QDate hoy = v->dtpFecha->date();
        QTest::keyClicks(v->cmbRPs->lineEdit(), QStringLiteral("88"));
        QCOMPARE(v->memNotasRP->toPlainText(), QStringLiteral("Rechazo"));

        c.clicEnFecha(0);
        // Up steps the clicked day section by one: tomorrow.
        QTest::keyClick(v->dtpFecha, Qt::Key_Up);
        QCOMPARE(v->dtpFecha->date(), hoy.addDays(1));
        QCOMPARE(v->lblFecha->text(), FechaCorta(hoy.addDays(1)));
        QVERIFY(v->cmbRPs->currentText().isEmpty()); // a new day clears the entry, as the calendar does
        QVERIFY(v->memNotasRP->toPlainText().isEmpty());

        // The RP, its notes, its lost quarter and the ticked button all survive the next click,
        // and the date stays on tomorrow.
        QTest::keyClicks(v->cmbRPs->lineEdit(), QStringLiteral("88"));
        QTest::mouseClick(v->pad->boton(0), Qt::LeftButton);
        QCOMPARE(v->cmbRPs->currentText(), QStringLiteral("88"));
        QCOMPARE(v->memNotasRP->toPlainText(), QStringLiteral("Rechazo"));
        QVERIFY(v->pad->perdido(2));
        QVERIFY(v->pad->presionados()[0]);
        QCOMPARE(v->dtpFecha->date(), hoy.addDays(1));
    }

    // Long bacteria and disease names neither widen the window nor push anything out of it, at
    // its own size and maximised; the correction dialog fits the screen too.
    void cabeEn1024x768()
    {
        Carga c;
        // A disease name of 50 characters.
        const QString enfermedad = QString(50, QLatin1Char('E'));
        const QString bacteria =
            QStringLiteral("Streptococcus dysgalactiae subespecie equisimilis, cepa resistente");
        EjecutarConsulta(c.g.db(), QStringLiteral("INSERT INTO Enfermedades (EnfermedadNombre) VALUES (?)"),
                         {enfermedad});
        EjecutarConsulta(c.g.db(), QStringLiteral("INSERT INTO Bacterias (BacteriaNombre) VALUES (?)"),
                         {bacteria});
        // The window is reopened, so it lays itself out with the long names already in its lists.
        c.g.principal->mdi()->closeAllSubWindows();
        QApplication::processEvents();
        c.v = EjecutaForm<TFCargarVacas>();
        QApplication::processEvents();
        TFCargarVacas* v = c.v;
        auto* marco = qobject_cast<QMdiSubWindow*>(v->parentWidget());
        const QRect area = c.g.principal->mdi()->viewport()->rect();
        // The MDI area lies within the 1024 × 768 main window.
        QVERIFY(area.width() <= 1024 && area.height() <= 768);
        QVERIFY2(area.contains(marco->geometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(marco->width()).arg(marco->height())));
        verificarDentro(v);
        // The width before the long names are chosen; it must not change after they are.
        const int ancho = marco->width();
        v->cultivo->setBacteria(
            ValorUnico(c.g.db(), QStringLiteral("SELECT BacteriaID FROM Bacterias WHERE BacteriaNombre = ?"),
                       {bacteria}));
        v->cultivo->setEnfermedad(ValorUnico(
            c.g.db(), QStringLiteral("SELECT EnfermedadID FROM Enfermedades WHERE EnfermedadNombre = ?"),
            {enfermedad}));
        // The full disease name is shown in the tooltip.
        QCOMPARE(v->cultivo->cmbEnfermedad->toolTip(), enfermedad);
        QApplication::processEvents();
        QCOMPARE(marco->width(), ancho);

        // Maximised, the layout is checked again, and the listed buttons and grade box must still
        // be visible.
        marco->showMaximized();
        QApplication::processEvents();
        QApplication::processEvents();
        verificarDentro(v);
        for (QWidget* w : {static_cast<QWidget*>(v->butSalir), static_cast<QWidget*>(v->grado->caja(3)),
                           static_cast<QWidget*>(v->butTratamientos), static_cast<QWidget*>(v->butAgregar)})
            QVERIFY(w->isVisibleTo(v));

        // A case dated the window's date, so the correction dialog has something to open.
        CasoPrueba caso(AgregarVaca(c.g.db(), QStringLiteral("9")), v->dtpFecha->date());
        caso.protocolo = c.mastitis;
        AgregarCaso(c.g.db(), caso);
        v->PreparaQueryMastitis();
        bool visto = false;
        Conducir<TFModificaVacas>([&](TFModificaVacas& d) {
            visto = true;
            QVERIFY(d.width() <= 1024 && d.height() <= 768);
            verificarDentro(&d);
            // Cancelled, so nothing in the case changes.
            d.butCancelar->click();
        });
        v->ButModificarClick();
        // Confirms the dialog opened; otherwise the checks inside the handler never ran.
        QVERIFY(visto);
    }
};

// Widgets are used, so the test runs with a full GUI application.
QTEST_MAIN(TstEntradaTeclado)
#include "tst_entrada_teclado.moc"
