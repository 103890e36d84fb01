/*
 * Drives the cow-entry form TFCargarVacas and its correction dialog TFModificaVacas with simulated
 * typing, clicks and queued message-box answers, then checks what reached the database. Each test
 * first builds an Escenario, which seeds three protocols and opens the form. Cows and earlier
 * cases are added straight to the database, and where the form must list new cows the test closes
 * every MDI window and opens the form again. Answers to Yes/No messages are queued with
 * Dialogs::ResponderMensaje before the click that shows them. TextosMostrados then returns every
 * message shown, in order, and ultimoCaso and casos read the stored result back.
 */
#include "cases/Casos.h"
#include "cases/Rodeo.h"
#include "cases/ui/AjustesEntrada.h"
#include "cases/ui/ControlesCaso.h"
#include "cases/ui/GrillaProtocolos.h"
#include "cases/ui/UCargarVacas.h"
#include "cases/ui/UModificaVacas.h"
#include "data/Estado.h"
#include "data/SqlValues.h"
#include "platform/ui/DataGrid.h"
#include "schedule/InformeTratamientos.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// Returns the newest case, meaning the row with the highest MastitisID, as a map from column name
// to value. The map also carries RPRP from the cow row and ProtocoloXMastitisProtocoloID from the
// link table. The LEFT JOINs keep the case even when it has no cow row or no link, and those
// columns are then null. With no cases at all the map is empty.
QVariantMap ultimoCaso(const Database& db)
{
    QSqlQuery q = AbrirConsulta(
        db, QStringLiteral("SELECT Mastitis.*, RPs.RPRP, ProtocoloXMastitisProtocoloID FROM Mastitis "
                           "LEFT JOIN RPs ON RPID = MastitisRPID LEFT JOIN ProtocolosXMastitis ON "
                           "ProtocoloXMastitisMastitisID = MastitisID ORDER BY MastitisID DESC LIMIT 1"));
    QVariantMap m;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i), q.value(i));
    return m;
}

// Counts the case rows. Tests use it to prove that a refused or cancelled save wrote nothing.
int casos(const Database& db)
{
    return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Mastitis")).toInt();
}

// Common setup for every test: one GUI environment, three protocols whose ids are kept so tests
// can tick them by id, and the open entry form v.
struct Escenario
{
    EntornoGui g;
    // mastitis and segundo are both made by ProtocoloPomo, and otro is the protocol the tests
    // treat as non-mastitis. In the protocol list "1 pomo Zeta" (segundo) sorts before "3 pomos
    // Mastitar" (mastitis). Tests that tick two rows depend on that order.
    qint64 mastitis = 0, otro = 0, segundo = 0;
    TFCargarVacas* v = nullptr;
    Escenario()
    {
        mastitis = ProtocoloPomo(g.db(), QStringLiteral("Mastitar"), 3, 2, 4);
        segundo = ProtocoloPomo(g.db(), QStringLiteral("Zeta"), 1, 1, 2);
        const qint64 p = AgregarProducto(g.db(), QStringLiteral("Desc"), QStringLiteral("Descarte"));
        // The only protocol built from a plain product treatment. Ticking it opens the disease
        // group instead of culture, and noMastitisSinCuartosYPrimeroDeLaLista saves it with no
        // quarter pressed.
        otro = AgregarProtocolo(g.db(), QStringLiteral("Descarte \"6\"; turnos"), false,
                                AgregarTratamiento(g.db(), p, {}, {}, {}, 6));
        // Tests that add cows later close all subwindows and call EjecutaForm again, so they must
        // reassign v to the new instance.
        v = EjecutaForm<TFCargarVacas>();
        v->recargarProtocolos();
    }
    // Clears the editor so no earlier RP is appended to. It then types the number key by key and
    // runs the close-up handler, as when the drop-down list closes after a pick.
    void teclearRP(const QString& rp)
    {
        v->cmbRPs->lineEdit()->clear();
        QTest::keyClicks(v->cmbRPs->lineEdit(), rp);
        v->cmbRPsCloseUp();
    }
    // The answer is queued before the click because the message appears during butAgregarClick.
    // One queued answer serves one message: fechaPosteriorAHoy queues its own Yes and then calls
    // aceptar(), giving one answer for the date question and one for the confirmation.
    void aceptar(bool si = true)
    {
        Dialogs::ResponderMensaje(si ? Dialogs::Boton::Si : Dialogs::Boton::No);
        v->butAgregarClick();
    }
};

} // namespace

// Each test slot builds its own Escenario. Rows of the day's list, quarters and answers are set up
// inside the test itself.
class TstCargarVacas : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale for the whole run, so locale-dependent formatting and ordering in
    // the forms is the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void nuevoRPCreaLaVaca()
    {
        Escenario e;
        e.teclearRP(QStringLiteral("N1 \"x\";"));
        // -1 means the typed number matches no listed cow, so saving creates a new cow row along
        // with the case.
        QCOMPARE(e.v->RPID(), -1);
        // Quarter index 0 is DI: below it is stored as MastitisCuartoDI = 1 and shown in the
        // history as "DI ".
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(e.mastitis, true);
        QCOMPARE(e.v->edtNotas->text(), QStringLiteral("Mastitar")); // the protocol's stored name
        e.v->edtNotas->setText(QStringLiteral("obs \"a\"; b"));
        // The default Yes answers the single confirmation, whose default button is "Sí".
        e.aceptar();
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral("¿Confirma los datos ingresados?")});
        QCOMPARE(Dialogs::Mostrados().first().botonPorDefecto, QStringLiteral("Sí"));
        const QVariantMap c = ultimoCaso(e.g.db());
        QCOMPARE(c.value(QStringLiteral("RPRP")).toString(), QStringLiteral("N1 \"x\";"));
        QCOMPARE(c.value(QStringLiteral("MastitisObservaciones")).toString(), QStringLiteral("obs \"a\"; b"));
        // Without the intermediate shift the default shift is M and the case counts 2 shifts.
        // turnoTardeConYSinIntermedio shows the count becoming 3 once the intermediate shift is
        // on.
        QCOMPARE(c.value(QStringLiteral("MastitisTurno")).toString(), QStringLiteral("M"));
        QCOMPARE(c.value(QStringLiteral("MastitisTurnos")).toInt(), 2);
        QCOMPARE(c.value(QStringLiteral("MastitisCuartoDI")).toInt(), 1);
        QCOMPARE(c.value(QStringLiteral("MastitisCuartoDD")).toInt(), 0);
        // Grade, MastitisAviso7 and the culture result stay null when nothing was entered for
        // them.
        QVERIFY(c.value(QStringLiteral("MastitisGrado")).isNull());
        QVERIFY(c.value(QStringLiteral("MastitisAviso7")).isNull());
        QVERIFY(c.value(QStringLiteral("MastitisResultadoCultivo")).isNull());
        QCOMPARE(c.value(QStringLiteral("ProtocoloXMastitisProtocoloID")).toLongLong(), e.mastitis);
        QCOMPARE(FechaDe(c.value(QStringLiteral("MastitisFecha"))), QDate::currentDate());
        // The form is cleared, the date and shift stay, and the list of the day shows the case.
        QVERIFY(e.v->cmbRPs->currentText().isEmpty());
        QCOMPARE(e.v->RPID(), -1);
        QVERIFY(e.v->dbgProtocolo->filasTildadas().isEmpty());
        QVERIFY(!e.v->pad->presionados()[0]);
        // The saved new number is added to the RP list of the open form.
        QVERIFY(e.v->cmbRPs->findText(QStringLiteral("N1 \"x\";")) >= 0);
        QCOMPARE(e.v->dbgTurno->tabla()->filas(), 1);
        QCOMPARE(e.v->dbgTurno->tabla()->valor(0, QStringLiteral("RPRP")).toString(),
                 QStringLiteral("N1 \"x\";"));
        // It is in the history and on the shift's treatment list.
        QCOMPARE(ValorUnico(e.g.db(), QStringLiteral("SELECT Cuartos FROM vHistorial")).toString(),
                 QStringLiteral("DI "));
        // The treatment report for today's M shift lists the new case once, as the first
        // application on DI.
        const QList<LineaInforme> l =
            GenerarReporte(e.g.db(), LeerEstado(e.g.db()), QDate::currentDate(), QStringLiteral("M"));
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().detalle, QStringLiteral("Aplicar (1º) Mastitar cuarto DI"));
    }

    void comprobacionesAlGuardar()
    {
        Escenario e;
        // Each of the three clicks lacks one more requirement: first no RP, then no protocol, then
        // no quarter. Exactly one message comes per click, in that order, so the form checks RP,
        // then protocol, then quarter, and stops at the first one missing.
        e.v->butAgregarClick();
        e.teclearRP(QStringLiteral("5"));
        e.v->butAgregarClick();
        e.v->tildarProtocolo(e.mastitis, true);
        e.v->butAgregarClick();
        QCOMPARE(TextosMostrados(),
                 QStringList({"Debe cargar un RP para poder dar el alta.",
                              "Debe seleccionar al menos un tratamiento a aplicar para poder cargar la vaca.",
                              "Debe seleccionar al menos un cuarto a tratar para poder dar el alta."}));
        QCOMPARE(casos(e.g.db()), 0);
        // No keeps every entry on the form.
        e.v->pad->presionar(2, true);
        // Answering No to the confirmation saves nothing and leaves the RP, the quarter and the
        // ticked protocol as they were.
        e.aceptar(false);
        QCOMPARE(casos(e.g.db()), 0);
        QCOMPARE(e.v->cmbRPs->currentText(), QStringLiteral("5"));
        QVERIFY(e.v->pad->presionados()[2]);
        QCOMPARE(e.v->dbgProtocolo->filasTildadas().size(), 1);
        // Without any shift checked.
        Dialogs::OlvidarMostrados();
        // Qt does not let setChecked(false) uncheck a checked auto-exclusive radio button.
        // Exclusivity is therefore turned off first, leaving no shift chosen.
        e.v->rdManana->setAutoExclusive(false);
        e.v->rdManana->setChecked(false);
        e.v->butAgregarClick();
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral(
                                        "Debe seleccionar al menos un un turno para poder dar el alta.")});
    }

    void noMastitisSinCuartosYPrimeroDeLaLista()
    {
        Escenario e;
        e.teclearRP(QStringLiteral("8"));
        // Ticking the non-mastitis protocol opens the disease (cause) group and keeps culture
        // closed. With no quarter pressed the case is still accepted, and every quarter is stored
        // as 0.
        e.v->tildarProtocolo(e.otro, true);
        QVERIFY(e.v->cultivo->causaAbierta());
        QVERIFY(!e.v->cultivo->cultivoAbierto());
        // Disease id 2 goes to MastitisEnfermedadID. Bacteria stays null because culture was never
        // open.
        e.v->cultivo->setEnfermedad(2);
        e.aceptar();
        QVariantMap c = ultimoCaso(e.g.db());
        QCOMPARE(c.value(QStringLiteral("ProtocoloXMastitisProtocoloID")).toLongLong(), e.otro);
        for (const char* q : {"MastitisCuartoDI", "MastitisCuartoDD", "MastitisCuartoTI", "MastitisCuartoTD"})
            QCOMPARE(c.value(QString::fromLatin1(q)).toInt(), 0);
        QCOMPARE(c.value(QStringLiteral("MastitisEnfermedadID")).toInt(), 2);
        QVERIFY(c.value(QStringLiteral("MastitisBacteriaID")).isNull());

        // Two rows ticked: the first in list order is stored, whichever was ticked first
        // ("1 pomo Zeta" sorts before "3 pomos Mastitar").
        e.teclearRP(QStringLiteral("9"));
        e.v->pad->presionar(1, true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.v->tildarProtocolo(e.segundo, true);
        e.aceptar();
        QCOMPARE(ultimoCaso(e.g.db()).value(QStringLiteral("ProtocoloXMastitisProtocoloID")).toLongLong(),
                 e.segundo);
    }

    void cultivoYMensajesDeGruposCerrados()
    {
        Escenario e;
        // With no protocol ticked, clicking either closed group shows one message naming the kind
        // of protocol that group needs.
        e.v->cultivo->grpCultivoMouseDown();
        e.v->cultivo->grpEnfermedadClick();
        QCOMPARE(TextosMostrados(),
                 QStringList({"Debe seleccionar un protocolo de mastitis para ingresar datos de cultivo",
                              "Debe seleccionar un protocolo no mastitis para ingresar la enfermedad"}));
        e.teclearRP(QStringLiteral("11"));
        e.v->pad->presionar(3, true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.v->cultivo->setResultado(QStringLiteral("G +"));
        e.v->cultivo->setBacteria(1);
        // Grade box 2 shows its description in lblMastitis and is stored as MastitisGrado = 2.
        e.v->grado->caja(2)->click();
        QCOMPARE(
            e.v->grado->lblMastitis->text(),
            QStringLiteral("Se observan cambios en la leche sumado a la inflamación visible del cuarto"));
        e.aceptar();
        const QVariantMap c = ultimoCaso(e.g.db());
        QCOMPARE(c.value(QStringLiteral("MastitisResultadoCultivo")).toString(), QStringLiteral("G +"));
        QCOMPARE(c.value(QStringLiteral("MastitisBacteriaID")).toInt(), 1);
        QCOMPARE(c.value(QStringLiteral("MastitisGrado")).toInt(), 2);
    }

    void vacaListadaYCuartosPerdidos()
    {
        Escenario e;
        Vaca a;
        a.rp = QStringLiteral("A12");
        a.rechazo = true;
        a.perdido = {false, true, false, false};
        // A12 is a rejected cow whose quarter 1 (DD) is lost. B3 is culled with a sale condition.
        const qint64 id = AgregarVacaRodeo(e.g.db(), a, dia(0));
        Vaca baja;
        baja.rp = QStringLiteral("B3");
        baja.bajaFecha = dia(0);
        baja.bajaCondicion = QStringLiteral("Venta");
        const qint64 culled = AgregarVacaRodeo(e.g.db(), baja, dia(0));
        // Closing every MDI window and opening the form again gives a fresh TFCargarVacas whose
        // list holds A12. v is reassigned because the earlier form was closed.
        e.g.principal->mdi()->closeAllSubWindows();
        QApplication::processEvents();
        e.v = EjecutaForm<TFCargarVacas>();
        QCOMPARE(e.v->cmbRPs->findText(QStringLiteral("B3")), -1); // culled cows are not offered

        // Pressed before the cow is chosen: kept, but for the quarter the cow has lost.
        e.v->pad->presionar(0, true);
        e.v->pad->presionar(1, true);
        // Lower-case "a12" finds A12. The box then shows the stored spelling, RPID() returns the
        // cow's id and the notes show "Rechazo".
        e.teclearRP(QStringLiteral("a12"));
        QCOMPARE(e.v->RPID(), id);
        QCOMPARE(e.v->cmbRPs->currentText(), QStringLiteral("A12"));
        QCOMPARE(e.v->memNotasRP->toPlainText(), QStringLiteral("Rechazo"));
        QVERIFY(e.v->pad->perdido(1));
        // Of the two quarters pressed before the cow was chosen, DI stays and the lost DD is
        // released.
        QCOMPARE(e.v->pad->presionados(), (std::array<bool, 4>{true, false, false, false}));
        // The red "X" takes the clicks of a lost quarter.
        QTest::mouseClick(e.v->pad->equis(1), Qt::LeftButton);
        e.v->pad->presionar(1, true);
        QVERIFY(!e.v->pad->presionados()[1]);
        // Nor is a lost quarter saved as treated, however it came to be pressed.
        e.v->pad->boton(1)->setChecked(true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.aceptar();
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral(
                                        "El cuarto D D de la vaca A12 está perdido: no puede tratarse.")});
        QCOMPARE(casos(e.g.db()), 0);
        e.v->pad->boton(1)->setChecked(false);
        e.aceptar();
        QCOMPARE(ultimoCaso(e.g.db()).value(QStringLiteral("MastitisRPID")).toLongLong(), id);
        QCOMPARE(ultimoCaso(e.g.db()).value(QStringLiteral("MastitisCuartoDI")).toInt(), 1);
        QCOMPARE(ultimoCaso(e.g.db()).value(QStringLiteral("MastitisCuartoDD")).toInt(), 0);

        // A culled cow's number makes a second cow row.
        e.teclearRP(QStringLiteral("B3"));
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.aceptar();
        const qint64 nueva = ultimoCaso(e.g.db()).value(QStringLiteral("MastitisRPID")).toLongLong();
        QVERIFY(nueva != culled);
        QCOMPARE(ValorUnico(e.g.db(), QStringLiteral("SELECT COUNT(*) FROM RPs WHERE RPRP = 'B3'")).toInt(),
                 2);
    }

    // The quarters pressed for one RP are not kept for another number typed over it without saving.
    void cuartosSiguenAlRP()
    {
        Escenario e;
        AgregarVaca(e.g.db(), QStringLiteral("1003"));
        AgregarVaca(e.g.db(), QStringLiteral("1004"));
        QApplication::processEvents();
        e.teclearRP(QStringLiteral("1003"));
        e.v->pad->presionar(2, true);
        // Selecting all and typing replaces the text, as when a user types over it. After close-up
        // the quarter pressed for 1003 is released.
        e.v->cmbRPs->lineEdit()->selectAll();
        QTest::keyClicks(e.v->cmbRPs->lineEdit(), QStringLiteral("1004"));
        e.v->cmbRPsCloseUp();
        QCOMPARE(e.v->pad->presionados(), (std::array<bool, 4>{false, false, false, false}));
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.aceptar();
        const QVariantMap c = ultimoCaso(e.g.db());
        QCOMPARE(c.value(QStringLiteral("RPRP")).toString(), QStringLiteral("1004"));
        // Only the DI pressed after the change is saved. The quarter pressed while 1003 was in the
        // box is not.
        QCOMPARE(c.value(QStringLiteral("MastitisCuartoDI")).toInt(), 1);
        QCOMPARE(c.value(QStringLiteral("MastitisCuartoTI")).toInt(), 0);
    }

    // Runs the test once for each ticking order, to show that the stored protocol does not depend
    // on that order.
    void dosProtocolosTildados_data()
    {
        QTest::addColumn<bool>("mastitisPrimero"); // ticked first
        QTest::newRow("mastitis y luego otro") << true;
        QTest::newRow("otro y luego mastitis") << false;
    }

    // Two ticked rows: the case takes the first in list order (the mastitis protocol) with its own
    // observation text and inputs, and the confirmation says so.
    void dosProtocolosTildados()
    {
        QFETCH(bool, mastitisPrimero);
        Escenario e;
        e.teclearRP(QStringLiteral("31"));
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(mastitisPrimero ? e.mastitis : e.otro, true);
        // When otro is ticked first, a disease is entered while its group is open. Ticking
        // mastitis afterwards closes that group, and the disease is not saved.
        if (!mastitisPrimero) e.v->cultivo->setEnfermedad(2);
        e.v->tildarProtocolo(mastitisPrimero ? e.otro : e.mastitis, true);
        QCOMPARE(e.v->edtNotas->text(), QStringLiteral("Mastitar"));
        QVERIFY(e.v->cultivo->cultivoAbierto());
        QVERIFY(!e.v->cultivo->causaAbierta());
        e.v->cultivo->setResultado(QStringLiteral("G +"));
        // The chosen row's name is read from the grid rather than written out, so the expected
        // message follows however the grid names the protocol.
        const QString nombre = e.v->dbgProtocolo->elegido()->nombre;
        e.aceptar();
        QCOMPARE(
            TextosMostrados(),
            QStringList{QStringLiteral("Hay 2 protocolos tildados: se registrará sólo \"%1\", el primero de "
                                       "la lista.\n¿Confirma los datos ingresados?")
                            .arg(nombre)});
        const QVariantMap c = ultimoCaso(e.g.db());
        QCOMPARE(c.value(QStringLiteral("ProtocoloXMastitisProtocoloID")).toLongLong(), e.mastitis);
        // The notes hold the mastitis protocol's name even when otro was ticked first.
        QCOMPARE(c.value(QStringLiteral("MastitisObservaciones")).toString(), QStringLiteral("Mastitar"));
        QCOMPARE(c.value(QStringLiteral("MastitisResultadoCultivo")).toString(), QStringLiteral("G +"));
        QVERIFY(c.value(QStringLiteral("MastitisEnfermedadID")).isNull());
    }

    // A case dated after today asks about the date before the usual confirmation.
    void fechaPosteriorAHoy()
    {
        Escenario e;
        const QDate manana = QDate::currentDate().addDays(1);
        // Tomorrow's date adds a question before the confirmation. With today's date only the
        // confirmation appears, as nuevoRPCreaLaVaca shows.
        e.v->cambiarFecha(manana);
        e.teclearRP(QStringLiteral("41"));
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(e.mastitis, true);
        const QString pregunta =
            QStringLiteral("La fecha del caso es posterior a hoy (%1). ¿Desea registrarlo "
                           "con esa fecha?")
                .arg(manana.toString(QStringLiteral("dd/MM/yyyy")));
        // Answering No to the date question, whose default button is No, ends the save before the
        // confirmation. Only one message is shown, no case is written and the RP is kept.
        e.aceptar(false);
        QCOMPARE(TextosMostrados(), QStringList{pregunta});
        QCOMPARE(Dialogs::Mostrados().first().botonPorDefecto, QStringLiteral("No"));
        QCOMPARE(casos(e.g.db()), 0);
        QCOMPARE(e.v->cmbRPs->currentText(), QStringLiteral("41"));
        Dialogs::OlvidarMostrados();
        // Two answers are now queued in order: this Yes for the date question, and aceptar()'s Yes
        // for the confirmation.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        e.aceptar();
        QCOMPARE(TextosMostrados(),
                 QStringList({pregunta, QStringLiteral("¿Confirma los datos ingresados?")}));
        QCOMPARE(FechaDe(ultimoCaso(e.g.db()).value(QStringLiteral("MastitisFecha"))), manana);
    }

    // The correction shows the lost quarters of the case's own cow: a culled one, or the one of two
    // cows sharing a number that the case belongs to.
    void correccionConLaVacaDelCaso()
    {
        Escenario e;
        Vaca baja;
        baja.rp = QStringLiteral("1004");
        baja.perdido = {false, false, true, false};
        baja.bajaFecha = dia(0);
        baja.bajaCondicion = QStringLiteral("Venta");
        // Two cows share RP 1004: the culled one has quarter 2 lost, the active one quarter 1.
        const qint64 vieja = AgregarVacaRodeo(e.g.db(), baja, dia(0));
        Vaca activa;
        activa.rp = QStringLiteral("1004");
        activa.perdido = {false, true, false, false};
        const qint64 nueva = AgregarVacaRodeo(e.g.db(), activa, dia(0));
        // One case today for each cow. After the reload below, both appear in the current shift's
        // list as 2 rows.
        for (qint64 vaca : {vieja, nueva}) {
            CasoPrueba c(vaca, QDate::currentDate());
            c.di = true;
            c.protocolo = e.mastitis;
            AgregarCaso(e.g.db(), c);
        }
        e.v->PreparaQueryMastitis();
        QCOMPARE(e.v->dbgTurno->tabla()->filas(), 2);
        for (int fila = 0; fila < 2; ++fila) {
            e.v->dbgTurno->irAFila(fila);
            // Conducir is called before ButModificarClick opens the correction dialog, and the
            // lambda then works on that dialog.
            Conducir<TFModificaVacas>([&](TFModificaVacas& d) {
                const bool deLaVieja = d.cmbRP->currentData().toLongLong() == vieja;
                // Row 0 is the culled cow's case and row 1 the active cow's. Each shows its own
                // cow's lost quarter: 2 for the culled cow, 1 for the active one.
                QCOMPARE(deLaVieja, fila == 0);
                QCOMPARE(d.pad->perdido(2), deLaVieja);
                QCOMPARE(d.pad->perdido(1), !deLaVieja);
                // The case moved to the active cow: that cow's marks.
                if (deLaVieja) {
                    d.cmbRP->setCurrentIndex(d.cmbRP->findData(nueva));
                    QVERIFY(!d.pad->perdido(2));
                    QVERIFY(d.pad->perdido(1));
                }
                // Cancelling leaves both cases unchanged before the next row is opened.
                d.butCancelar->click();
            });
            e.v->ButModificarClick();
        }
    }

    // A shift switched on or off in "Preferencias" is offered, or no longer, by the open entry.
    void turnosDePreferencias()
    {
        Escenario e;
        Estado st = LeerEstado(e.g.db());
        QVERIFY(!e.v->rdIntermedio->isVisibleTo(e.v));
        st.prefTurnoIntermedio = true;
        st.ti = QStringLiteral("Siesta");
        GuardarEstado(e.g.db(), st);
        // QTRY_VERIFY processes events and retries until the radio button shows or the wait times
        // out. This allows for the open form taking up the saved preference after GuardarEstado
        // returns.
        QTRY_VERIFY(e.v->rdIntermedio->isVisibleTo(e.v));
        QCOMPARE(e.v->rdIntermedio->text(), QStringLiteral("Siesta"));
        e.v->rdIntermedio->click();
        // The intermediate shift is recorded as "I".
        QCOMPARE(e.v->turno(), QStringLiteral("I"));
        st.prefTurnoIntermedio = false;
        GuardarEstado(e.g.db(), st);
        QTRY_VERIFY(!e.v->rdIntermedio->isVisibleTo(e.v));
        QCOMPARE(e.v->turno(), QString()); // chosen again, not recorded on a shift no longer milked
        e.teclearRP(QStringLiteral("51"));
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.aceptar();
        // With the shift cleared, the save is refused just as when no shift is checked.
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral(
                                        "Debe seleccionar al menos un un turno para poder dar el alta.")});
        QCOMPARE(casos(e.g.db()), 0);
    }

    // Closing the program with a half-entered case asks first; "No" keeps it open with the entry.
    void cerrarConUnCasoAMedias()
    {
        Escenario e;
        // entradaSinGuardar() reports nothing before any input.
        QVERIFY(e.v->entradaSinGuardar().isEmpty());
        e.teclearRP(QStringLiteral("61"));
        e.v->pad->presionar(0, true);
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        // close() returns false when the close is refused. The question names the form and what is
        // pending: the RP and the quarters.
        QVERIFY(!e.g.principal->close());
        QCOMPARE(TextosMostrados(),
                 QStringList{QStringLiteral("Hay datos sin guardar en \"Cargar Vacas\": RP 61, "
                                            "cuartos.\n¿Desea salir de todos modos?")});
        QVERIFY(e.g.principal->isVisible());
        QCOMPARE(FindForm<TFCargarVacas>(), e.v);
        QCOMPARE(e.v->cmbRPs->currentText(), QStringLiteral("61"));
        // Yes on the second attempt lets the main window close.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        QVERIFY(e.g.principal->close());
        QVERIFY(!e.g.principal->isVisible());
    }

    void rpConLetrasDelEspanol()
    {
        Escenario e;
        AgregarVaca(e.g.db(), QStringLiteral("Zeta"));
        AgregarVaca(e.g.db(), QStringLiteral("nube"));
        const qint64 nandu = AgregarVaca(e.g.db(), QStringLiteral("Ñandú"));
        e.g.principal->mdi()->closeAllSubWindows();
        QApplication::processEvents();
        // Reopening the form lists the three cows just added.
        e.v = EjecutaForm<TFCargarVacas>();
        const auto lista = [&] {
            QStringList r;
            for (int i = 0; i < e.v->cmbRPs->count(); ++i)
                r << e.v->cmbRPs->itemText(i);
            return r;
        };
        // This is not code-point order, which would put "Zeta" first. Ñ comes right after N, and
        // upper and lower case are mixed.
        QCOMPARE(lista(), QStringList({"nube", "Ñandú", "Zeta"}));
        // Letters beyond ASCII are typed as the keyboard sends them: one key event with the text.
        const auto teclear = [&](const QString& rp) {
            e.v->cmbRPs->lineEdit()->clear();
            QTest::sendKeyEvent(QTest::Click, e.v->cmbRPs->lineEdit(), Qt::Key_unknown, rp, Qt::NoModifier);
            e.v->cmbRPsCloseUp();
        };

        // Lower-case "ñandú" finds Ñandú, and the box then shows the stored spelling.
        teclear(QStringLiteral("ñandú"));
        QCOMPARE(e.v->RPID(), nandu);
        QCOMPARE(e.v->cmbRPs->currentText(), QStringLiteral("Ñandú"));
        // Saved with the number in other letters: the case goes to the same cow, no second one.
        e.v->cmbRPs->lineEdit()->setText(QStringLiteral("ÑANDÚ"));
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.aceptar();
        QCOMPARE(ultimoCaso(e.g.db()).value(QStringLiteral("MastitisRPID")).toLongLong(), nandu);
        QCOMPARE(ValorUnico(e.g.db(), QStringLiteral("SELECT COUNT(*) FROM RPs")).toInt(), 3);

        // A new cow takes its place in the list in Spanish order.
        teclear(QStringLiteral("árbol"));
        QCOMPARE(e.v->RPID(), -1);
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.aceptar();
        QCOMPARE(lista(), QStringList({"árbol", "nube", "Ñandú", "Zeta"}));
    }

    void casoGuardadoParaLaVacaDelTextoActual()
    {
        Escenario e;
        const qint64 a = AgregarVaca(e.g.db(), QStringLiteral("100"));
        e.v->recargarProtocolos();
        e.g.principal->mdi()->closeAllSubWindows();
        QApplication::processEvents();
        e.v = EjecutaForm<TFCargarVacas>();
        e.teclearRP(QStringLiteral("100"));
        QCOMPARE(e.v->RPID(), a);
        // Another, new number typed afterwards: the case is for the new cow, not for 100.
        e.v->cmbRPs->lineEdit()->setText(QStringLiteral("200"));
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.aceptar();
        QCOMPARE(ultimoCaso(e.g.db()).value(QStringLiteral("RPRP")).toString(), QStringLiteral("200"));
    }

    void turnoTardeConYSinIntermedio()
    {
        Escenario e;
        e.v->rdTarde->click();
        e.teclearRP(QStringLiteral("1"));
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.aceptar();
        // Both cases are saved on Tarde. The stored MastitisTurnoHora is 0.5 with two shifts and
        // 0.66 with three, and MastitisTurnos follows the count.
        QCOMPARE(ultimoCaso(e.g.db()).value(QStringLiteral("MastitisTurnoHora")).toDouble(), 0.5);
        Estado est = LeerEstado(e.g.db());
        est.prefTurnoIntermedio = true;
        // Turning on the intermediate shift while the form is open changes what the next save
        // records.
        GuardarEstado(e.g.db(), est);
        e.teclearRP(QStringLiteral("2"));
        e.v->pad->presionar(0, true);
        e.v->tildarProtocolo(e.mastitis, true);
        e.aceptar();
        QCOMPARE(ultimoCaso(e.g.db()).value(QStringLiteral("MastitisTurnoHora")).toDouble(), 0.66);
        QCOMPARE(ultimoCaso(e.g.db()).value(QStringLiteral("MastitisTurnos")).toInt(), 3);
    }

    void tratamientoEnCurso()
    {
        Escenario e;
        const qint64 vaca = AgregarVaca(e.g.db(), QStringLiteral("30"));
        CasoPrueba c(vaca, QDate::currentDate().addDays(-1));
        c.di = true;
        c.protocolo = e.mastitis; // 3 tubes every 2 shifts: running today
        AgregarCaso(e.g.db(), c);
        e.g.principal->mdi()->closeAllSubWindows();
        QApplication::processEvents();
        e.v = EjecutaForm<TFCargarVacas>();
        e.teclearRP(QStringLiteral("30"));
        // Pressing a quarter adds the running-treatment warning to the RP notes.
        e.v->pad->presionar(2, true);
        QVERIFY(e.v->memNotasRP->toPlainText().contains(
            QStringLiteral("Tratamientos en curso, debe esperar para cargar un nuevo protocolo")));
        e.v->tildarProtocolo(e.mastitis, true);
        // Saving a mastitis protocol while a treatment runs is refused before any confirmation;
        // the only message shown is the refusal.
        e.v->butAgregarClick();
        QCOMPARE(TextosMostrados(),
                 QStringList{
                     QStringLiteral("Tratamiento en curso, debe esperar para cargar un nuevo protocolo.")});
        // A non-mastitis protocol is accepted.
        e.v->tildarProtocolo(e.mastitis, false);
        e.v->tildarProtocolo(e.otro, true);
        e.aceptar();
        // Two cases: the earlier one plus the new non-mastitis one.
        QCOMPARE(casos(e.g.db()), 2);
    }

    void historiaDelCuarto()
    {
        Escenario e;
        const qint64 vaca = AgregarVaca(e.g.db(), QStringLiteral("40"));
        CasoPrueba c(vaca, QDate::currentDate().addDays(-10));
        c.td = true;
        c.protocolo = e.segundo;
        AgregarCaso(e.g.db(), c);
        e.g.principal->mdi()->closeAllSubWindows();
        QApplication::processEvents();
        e.v = EjecutaForm<TFCargarVacas>();
        e.teclearRP(QStringLiteral("40"));
        e.v->pad->presionar(3, true);
        // Pressing TD on a cow treated there 10 days ago shows that date as dd/MM/yyyy, with the
        // protocol described as "1 pomo Zeta".
        QCOMPARE(e.v->memNotasRP->toPlainText(),
                 QStringLiteral("El cuarto T D registra tratamientos anteriores del %1 con 1 pomo Zeta")
                     .arg(QDate::currentDate().addDays(-10).toString(QStringLiteral("dd/MM/yyyy"))));
    }

    void notasSiguenAlRPDelCuadro()
    {
        Escenario e;
        Vaca a;
        a.rp = QStringLiteral("1003");
        a.rechazo = true;
        a.perdido = {false, true, false, false};
        const qint64 id = AgregarVacaRodeo(e.g.db(), a, dia(0));
        Vaca b;
        b.rp = QStringLiteral("1004");
        b.cronica = true;
        // 1004 is chronic with no lost quarter. 1003 is rejected, has DD lost and has a DI case
        // from 5 days ago.
        AgregarVacaRodeo(e.g.db(), b, dia(0));
        CasoPrueba c(id, QDate::currentDate().addDays(-5));
        c.di = true;
        c.protocolo = e.segundo;
        AgregarCaso(e.g.db(), c);
        QApplication::processEvents();
        e.teclearRP(QStringLiteral("1003"));
        QCOMPARE(e.v->memNotasRP->toPlainText(), QStringLiteral("Rechazo"));
        QVERIFY(e.v->pad->perdido(1));

        // Retyped without picking it: another number clears what belonged to 1003 at once.
        e.v->cmbRPs->lineEdit()->selectAll();
        // There is no close-up here: typing alone clears the notes, the lost mark and the RPID
        // that belonged to 1003.
        QTest::keyClicks(e.v->cmbRPs->lineEdit(), QStringLiteral("5555"));
        QVERIFY(e.v->memNotasRP->toPlainText().isEmpty());
        QVERIFY(!e.v->pad->perdido(1));
        QCOMPARE(e.v->RPID(), -1);
        e.v->pad->presionar(0, true); // "D I": no history line of 1003
        QVERIFY(e.v->memNotasRP->toPlainText().isEmpty());
        // A listed cow's number shows its own notes as soon as it is in the box.
        e.v->cmbRPs->lineEdit()->selectAll();
        QTest::keyClicks(e.v->cmbRPs->lineEdit(), QStringLiteral("1004"));
        // The notes of a chronic cow read "Crónica a MC".
        QCOMPARE(e.v->memNotasRP->toPlainText(), QStringLiteral("Crónica a MC"));
    }

    // Each row gives tick steps for the correction dialog. guardado is the key of the protocol
    // expected to be stored, and enfermedad is the disease id read back, 0 when a mastitis
    // protocol clears it.
    void correccionGuardaElProtocoloTildado_data()
    {
        QTest::addColumn<QStringList>("pasos"); // "+x" ticks protocol x, "-x" unticks it
        QTest::addColumn<bool>("aceptado");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<int>("enfermedad");
        QTest::newRow("otro tildado, el original destildado")
            << QStringList{"+metritis", "-otro"} << true << "metritis" << 2;
        QTest::newRow("el original destildado, otro tildado")
            << QStringList{"-otro", "+metritis"} << true << "metritis" << 2;
        QTest::newRow("destildado y vuelto a tildar") << QStringList{"-otro", "+otro"} << true << "otro" << 2;
        // With otro and metritis both ticked, otro ("Descarte ...") is stored because it comes
        // first in the list.
        QTest::newRow("dos tildados: el primero de la lista")
            << QStringList{"+metritis"} << true << "otro" << 2;
        QTest::newRow("un protocolo de mastitis")
            << QStringList{"+mastitis", "-otro"} << true << "mastitis" << 0;
        // Unticking the only protocol is refused and the dialog stays open. It is then cancelled,
        // so otro remains.
        QTest::newRow("ninguno tildado") << QStringList{"-otro"} << false << "otro" << 2;
    }

    void correccionGuardaElProtocoloTildado()
    {
        QFETCH(QStringList, pasos);
        QFETCH(bool, aceptado);
        QFETCH(QString, guardado);
        QFETCH(int, enfermedad);
        Escenario e;
        const qint64 p = AgregarProducto(e.g.db(), QStringLiteral("Leche"), QStringLiteral("Descarte"));
        const QMap<QString, qint64> protocolos = {
            {QStringLiteral("otro"), e.otro},
            {QStringLiteral("mastitis"), e.mastitis},
            {QStringLiteral("metritis"), AgregarProtocolo(e.g.db(), QStringLiteral("Metritis leche"), false,
                                                          AgregarTratamiento(e.g.db(), p, {}, {}, {}, 4))}};
        CasoPrueba c(AgregarVaca(e.g.db(), QStringLiteral("60")), QDate::currentDate());
        c.protocolo = e.otro;
        const qint64 id = AgregarCaso(e.g.db(), c);
        // Disease 2 is written with SQL after the case is added, so the dialog opens showing it.
        EjecutarConsulta(e.g.db(),
                         QStringLiteral("UPDATE Mastitis SET MastitisEnfermedadID = 2 WHERE MastitisID = ?"),
                         {id});
        e.v->PreparaQueryMastitis();

        Conducir<TFModificaVacas>([&](TFModificaVacas& d) {
            QCOMPARE(d.cultivo->enfermedad().toInt(), 2);
            for (const QString& paso : pasos)
                d.tildarProtocolo(protocolos.value(paso.mid(1)), paso.startsWith(QLatin1Char('+')));
            d.butAceptar->click();
            if (!aceptado) {
                QCOMPARE(TextosMostrados(),
                         QStringList{
                             QStringLiteral("Debe seleccionar un protocolo para poder modificar el caso.")});
                QVERIFY(d.isVisible());
                d.butCancelar->click();
            }
        });
        // The answer for the correction's confirmation is queued before the button opens the
        // dialog.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        e.v->ButModificarClick();
        const QVariantMap m = ultimoCaso(e.g.db());
        QCOMPARE(m.value(QStringLiteral("ProtocoloXMastitisProtocoloID")).toLongLong(),
                 protocolos.value(guardado));
        QCOMPARE(m.value(QStringLiteral("MastitisEnfermedadID")).toInt(), enfermedad);
    }

    void correccionYEliminacion()
    {
        Escenario e;
        const qint64 vaca = AgregarVaca(e.g.db(), QStringLiteral("50"));
        const qint64 otra = AgregarVaca(e.g.db(), QStringLiteral("51"));
        CasoPrueba c(vaca, QDate::currentDate());
        c.di = true;
        c.grado = 3;
        c.protocolo = e.mastitis;
        const qint64 id = AgregarCaso(e.g.db(), c);
        // The case starts with grade 3, culture "G -" and bacteria 6, so the first correction
        // shows what blank inputs leave.
        EjecutarConsulta(
            e.g.db(),
            QStringLiteral("UPDATE Mastitis SET MastitisResultadoCultivo = 'G -', MastitisBacteriaID = 6 "
                           "WHERE MastitisID = ?"),
            {id});
        e.v->PreparaQueryMastitis();
        QCOMPARE(e.v->dbgTurno->tabla()->filas(), 1);

        // Culture open with no button checked, no grade ticked: both stay; another cow; "T".
        Conducir<TFModificaVacas>([&](TFModificaVacas& d) {
            QVERIFY(d.cultivo->cultivoAbierto());
            QCOMPARE(d.cultivo->resultado(), QStringLiteral("G -"));
            // An empty culture choice and no grade keep the stored values, so only the cow and the
            // shift change.
            d.cultivo->desmarcarCultivo();
            d.grado->setGrado(QVariant());
            d.cmbRP->setCurrentIndex(d.cmbRP->findData(otra));
            d.rdTarde->setChecked(true);
            d.butAceptar->click();
        });
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        e.v->ButModificarClick();
        QVariantMap m = ultimoCaso(e.g.db());
        QCOMPARE(m.value(QStringLiteral("MastitisGrado")).toInt(), 3);
        QCOMPARE(m.value(QStringLiteral("MastitisResultadoCultivo")).toString(), QStringLiteral("G -"));
        QCOMPARE(m.value(QStringLiteral("MastitisBacteriaID")).toInt(), 6);
        QCOMPARE(m.value(QStringLiteral("MastitisRPID")).toLongLong(), otra);
        QCOMPARE(m.value(QStringLiteral("MastitisTurnoHora")).toDouble(), 0.5);
        QCOMPARE(m.value(QStringLiteral("MastitisAviso7")).toInt(), 0);
        QCOMPARE(e.v->dbgTurno->tabla()->filas(), 0); // moved to "Tarde": it leaves the list of "Mañana"

        // Culture covered (a non-mastitis protocol ticked): bacteria and result are cleared.
        e.v->rdTarde->click();
        QCOMPARE(e.v->dbgTurno->tabla()->filas(), 1);
        Conducir<TFModificaVacas>([&](TFModificaVacas& d) {
            d.tildarProtocolo(e.mastitis, false);
            d.tildarProtocolo(e.otro, true);
            // Ticking the non-mastitis protocol closes culture. The stored result then becomes an
            // empty string, and bacteria reads 0.
            QVERIFY(!d.cultivo->cultivoAbierto());
            d.butAceptar->click();
        });
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        e.v->ButModificarClick();
        m = ultimoCaso(e.g.db());
        QCOMPARE(m.value(QStringLiteral("MastitisResultadoCultivo")).toString(), QString());
        QCOMPARE(m.value(QStringLiteral("MastitisBacteriaID")).toInt(), 0);
        QCOMPARE(m.value(QStringLiteral("ProtocoloXMastitisProtocoloID")).toLongLong(), e.otro);

        // Cancelling changes nothing; deleting removes the case and its link.
        Conducir<TFModificaVacas>([](TFModificaVacas& d) { d.butCancelar->click(); });
        // Cancelling leaves the row equal to the map read after the last correction.
        e.v->ButModificarClick();
        QCOMPARE(ultimoCaso(e.g.db()), m);
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        // Deleting removes the case row and its protocol link but keeps both cows.
        e.v->butEliminarClick();
        QCOMPARE(casos(e.g.db()), 0);
        QCOMPARE(ValorUnico(e.g.db(), QStringLiteral("SELECT COUNT(*) FROM ProtocolosXMastitis")).toInt(), 0);
        QCOMPARE(ValorUnico(e.g.db(), QStringLiteral("SELECT COUNT(*) FROM RPs")).toInt(), 2);
    }
};

// QTEST_MAIN builds the application object and runs each private slot. The moc include is needed
// because TstCargarVacas is declared with Q_OBJECT in a .cpp file.
QTEST_MAIN(TstCargarVacas)
#include "tst_cargar_vacas.moc"
