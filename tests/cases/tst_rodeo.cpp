/*
 * Tests the herd window and its cow dialog against a scratch database: adding cows, RP numbers
 * shared by a culled cow and its successor, the lost-quarter log, culling and returning a cow,
 * multiple modification, updates across open windows, double click, deletion of a cow with cases,
 * filters, and PDF and spreadsheet export. Each test seeds rows through fixture helpers. It then
 * queues a dialog script with Conducir and the message answers with Dialogs::ResponderMensaje, and
 * only then calls the window action that opens those dialogs. The result is checked in the
 * database and in the list of messages shown.
 */
#include "cases/Rodeo.h"
#include "cases/ui/ControlesCaso.h"
#include "cases/ui/UAdministracionVacas.h"
#include "cases/ui/UCargarVacas.h"
#include "cases/ui/UVacas.h"
#include "platform/ui/report/VistaPrevia.h"
#include "support/Fixture.h"
#include "support/Gui.h"
#include "support/Pdf.h"
#include "support/Planilla.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// Turns each entry of HistorialCuartosPerdidos into its four quarter marks joined by '|'. For
// example, an entry where only the second quarter became lost reads "|Alta||". A cow with no
// quarter changes gives an empty list.
QStringList registro(const Database& db, qint64 vaca)
{
    QStringList r;
    for (const CambioCuarto& c : HistorialCuartosPerdidos(db, vaca))
        r << (c.cuartos[0] + QLatin1Char('|') + c.cuartos[1] + QLatin1Char('|') + c.cuartos[2] +
              QLatin1Char('|') + c.cuartos[3]);
    return r;
}

// Looks up the RPID for an exact RP text. ORDER BY RPID DESC makes a reused number give its newest
// row. The multiple modification test expects 0 for a number with no row.
qint64 idDe(const Database& db, const QString& rp)
{
    return ValorUnico(db, QStringLiteral("SELECT RPID FROM RPs WHERE RPRP = ? ORDER BY RPID DESC"), {rp})
        .toLongLong();
}

} // namespace

class TstRodeo : public QObject
{
    Q_OBJECT

private slots:
    // Set once for every test, so that dates and other locale-formatted text match the Spanish
    // strings the tests compare against.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    // Adding cows through the dialog: blank and duplicate numbers are refused, a culled cow's
    // number may be taken, and odd characters are kept.
    void agregarVacas()
    {
        EntornoGui g;
        Vaca baja;
        baja.rp = QStringLiteral("A12");
        baja.bajaFecha = dia(0);
        baja.bajaCondicion = QStringLiteral("Venta");
        const qint64 vieja = AgregarVacaRodeo(g.db(), baja, dia(0));
        Vaca activa;
        activa.rp = QStringLiteral("C3");
        AgregarVacaRodeo(g.db(), activa, dia(0));
        // The herd window must exist before any script is queued, because agregar() is what opens
        // the cow dialog.
        auto* v = EjecutaForm<TFAdministracionVacas>();
        // Blank, then a number of a cow in the herd: refused, and the dialog opens again. A culled
        // cow's number is given to the new cow, as case entry does.
        for (const QString& rp : {QStringLiteral("   "), QStringLiteral("c3"), QStringLiteral("a12")})
            Conducir<TFVacas>([rp](TFVacas& d) {
                // Each script drives one opening of TFVacas. The two refusals reopen the dialog,
                // so the three scripts are used up in order: blank, "c3", then "a12".
                d.edtRP->setText(rp);
                d.butAceptar->click();
            });
        // Runs the add flow. The queued scripts answer the dialogs it opens.
        v->agregar();
        // Only two messages: "c3" clashes with the herd cow "C3" regardless of case, while "a12"
        // matches only the culled "A12" and is accepted.
        QCOMPARE(TextosMostrados(), QStringList({"Falta el RP.", "El RP c3 ya existe."}));
        const qint64 a12 = idDe(g.db(), QStringLiteral("a12"));
        // The accepted "a12" is a new row, not the culled one reused.
        QVERIFY(a12 > 0 && a12 != vieja);
        // A look-up in a different case ("A12") lands on the new herd cow, not the culled row with
        // that exact text.
        QCOMPARE(BuscarVacaPorRP(g.db(), QStringLiteral("A12"))->id, a12);

        Conducir<TFVacas>([](TFVacas& d) {
            // Quotes and a semicolon in the RP must round-trip unchanged through the insert and
            // the look-up.
            d.edtRP->setText(QStringLiteral("B7 \"x\";"));
            d.butAceptar->click();
        });
        v->agregar();
        const qint64 b7 = idDe(g.db(), QStringLiteral("B7 \"x\";"));
        QVERIFY(b7 > 0);
        // Added without lost quarters: the log of lost quarters has nothing to say.
        QCOMPARE(registro(g.db(), b7), QStringList());
        // After the add, the window's current row is the new cow.
        QCOMPARE(v->actual(QStringLiteral("RPRP")).toString(), QStringLiteral("B7 \"x\";"));
    }

    // A number that names a culled cow and its successor in the herd: every look-up and write acts
    // on the one in the herd, and the cow dialog says which of the two it shows.
    void rpReutilizado()
    {
        EntornoGui g;
        Vaca vieja;
        vieja.rp = QStringLiteral("1004");
        vieja.bajaFecha = dia(0);
        vieja.bajaCondicion = QStringLiteral("Venta");
        // The culled 1004 is added first, so the herd cow gets the higher RPID.
        const qint64 baja = AgregarVacaRodeo(g.db(), vieja, dia(0));
        Vaca nueva;
        nueva.rp = QStringLiteral("1004");
        const qint64 activa = AgregarVacaRodeo(g.db(), nueva, dia(1));
        // The look-up picks the herd cow even though both rows have the same text.
        QCOMPARE(BuscarVacaPorRP(g.db(), QStringLiteral("1004"))->id, activa);

        // Even when the list shows the culled one first.
        CambioMultiple c;
        c.cronica = true;
        // Only the second quarter becomes lost; chronic is a flag and leaves no quarter log row.
        c.perdido = {false, true, false, false};
        // Both rows are listed, the culled one first, to show that list order does not decide
        // which cow is changed.
        const QList<QPair<qint64, QString>> mostradas = {{baja, QStringLiteral("1004")},
                                                         {activa, QStringLiteral("1004")}};
        // Callback passed to ModificacionMultiple; it answers false for every RP it is given.
        const auto nunca = [](const QString&) { return false; };
        const QList<VacaModificada> r =
            ModificacionMultiple(g.db(), {QStringLiteral("1004")}, mostradas, c, dia(2), nunca);
        // One RP entered gives one modified cow, even with two listed rows matching it.
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().id, activa);
        QVERIFY(LeerVaca(g.db(), activa)->cronica);
        QVERIFY(LeerVaca(g.db(), activa)->perdido[1]);
        QVERIFY(!LeerVaca(g.db(), baja)->cronica);
        QCOMPARE(registro(g.db(), activa), QStringList{QStringLiteral("|Alta||")});
        // The same change again: no quarter changes, no log row.
        ModificacionMultiple(g.db(), {QStringLiteral("1004")}, mostradas, c, dia(3), nunca);
        QCOMPARE(registro(g.db(), activa), QStringList{QStringLiteral("|Alta||")});
        // The culled cow gets no log entry at all.
        QCOMPARE(registro(g.db(), baja), QStringList());

        auto* v = EjecutaForm<TFAdministracionVacas>();
        // Selects the herd cow, so the next modificar() opens the dialog on it.
        v->refrescar(QStringLiteral("RPID"), activa);
        bool abierto = false;
        Conducir<TFVacas>([&](TFVacas& d) {
            abierto = true;
            // isVisibleTo checks the label against the dialog itself, so it holds while the dialog
            // is being driven.
            QVERIFY(d.lblOtra->isVisibleTo(&d));
            QCOMPARE(
                d.lblOtra->text(),
                QStringLiteral("Se muestra la vaca en el rodeo; hay otra con el RP 1004, dada de baja el %1.")
                    .arg(dia(0).toString(QStringLiteral("dd/MM/yyyy"))));
            d.butCancelar->click();
        });
        v->modificar();
        // A failed check inside the script only leaves the lambda. This flag catches the case
        // where the dialog never opened.
        QVERIFY(abierto);
        // Asked about the culled cow instead, the notice takes the other wording.
        QCOMPARE(
            AvisoRPRepetido(g.db(), *LeerVaca(g.db(), baja)),
            QStringLiteral("Se muestra la vaca dada de baja el %1; hay otra con el RP 1004, en el rodeo.")
                .arg(dia(0).toString(QStringLiteral("dd/MM/yyyy"))));
    }

    // Quarter log when editing a cow, and culling or returning a cow through the dialog.
    void cuartosYBaja()
    {
        EntornoGui g;
        Vaca c;
        c.rp = QStringLiteral("9");
        // Quarters 0 and 3 are lost at the add, which writes the first log row "Alta|||Alta".
        c.perdido = {true, false, false, true};
        const qint64 id = AgregarVacaRodeo(g.db(), c, dia(0));
        Vaca culled;
        culled.rp = QStringLiteral("10");
        culled.bajaFecha = dia(2);
        culled.bajaCondicion = QStringLiteral("Muerta");
        culled.bajaMotivo = QStringLiteral("obs");
        const qint64 id10 = AgregarVacaRodeo(g.db(), culled, dia(0));
        auto* v = EjecutaForm<TFAdministracionVacas>();

        // No change to the quarters: no log row.
        v->refrescar(QStringLiteral("RPID"), id);
        Conducir<TFVacas>([](TFVacas& d) {
            // The RP is locked when an existing cow is modified.
            QVERIFY(!d.edtRP->isEnabled());
            d.chkCronica->setChecked(true);
            d.butAceptar->click();
        });
        v->modificar();
        // Still the single row from the add: ticking chronic touches no quarter.
        QCOMPARE(registro(g.db(), id).size(), 1);
        QVERIFY(LeerVaca(g.db(), id)->cronica);
        // Unticking a lost quarter logs "Baja" for it.
        Conducir<TFVacas>([](TFVacas& d) {
            d.chkPerdido[3]->setChecked(false);
            // Quarter 1 is newly lost and quarter 3 is recovered, giving the row "|Alta||Baja".
            d.chkPerdido[1]->setChecked(true);
            d.butAceptar->click();
        });
        v->modificar();
        QCOMPARE(registro(g.db(), id), QStringList({"Alta|||Alta", "|Alta||Baja"}));

        // A culling needs its reason; unticking "Baja" returns the cow to the herd.
        v->refrescar(QStringLiteral("RPID"), id10);
        Conducir<TFVacas>([](TFVacas& d) {
            QVERIFY(d.chkBaja->isChecked());
            // The dialog loads the stored culling date, day 2.
            QCOMPARE(d.dtpBaja->date(), dia(2));
            d.chkBaja->click();
            // Unticking "Baja" empties the reason, so ticking it again leaves no reason.
            QCOMPARE(d.cmbMotivo->currentText(), QString());
            d.chkBaja->click();
            d.butAceptar->click();
            QCOMPARE(ubrenova::prueba::TextosMostrados().last(),
                     QStringLiteral("Debe ingresar un motivo para la baja."));
            // A refused accept keeps the dialog open for the next step of the script.
            QVERIFY(d.isVisible());
            // A third click unticks "Baja" again; accepting then returns the cow to the herd.
            d.chkBaja->click();
            d.butAceptar->click();
        });
        v->modificar();
        const Vaca vuelta = *LeerVaca(g.db(), id10);
        QVERIFY(!vuelta.bajaFecha.isValid());
        QVERIFY(vuelta.bajaCondicion.isEmpty());
        QVERIFY(vuelta.bajaMotivo.isEmpty());
        // Checks the column is NULL in the table itself, not only that the date reads back
        // invalid.
        QCOMPARE(ValorUnico(g.db(),
                            QStringLiteral("SELECT COUNT(*) FROM RPs WHERE RPBajaFecha IS NULL AND RPID = ?"),
                            {id10})
                     .toInt(),
                 1);
    }

    // Multiple modification from a pasted list of RPs, asking about unknown numbers or adding them
    // all.
    void modificacionMultiple()
    {
        EntornoGui g;
        for (const char* rp : {"1", "2"}) {
            Vaca x;
            x.rp = QString::fromLatin1(rp);
            // Only cow 1 starts chronic, to show the change never clears a flag.
            x.cronica = QByteArray(rp) == "1";
            AgregarVacaRodeo(g.db(), x, dia(0));
        }
        auto* v = EjecutaForm<TFAdministracionVacas>();
        Conducir<TFVacas>([](TFVacas& d) {
            QVERIFY(d.panRP->isVisible());
            // Blank lines are skipped and " 2 " is trimmed. Cow 2 is modified and no message
            // mentions an empty RP.
            d.memRP->setPlainText(QStringLiteral("1\n\n 2 \n3\n4"));
            d.chkRechazo->setChecked(true);
            d.chkPerdido[0]->setChecked(true);
            d.butAceptar->click();
        });
        // Answers are used in the order the questions come: confirm, add 3, decline 4.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si); // confirm
        Dialogs::ResponderMensaje(Dialogs::Boton::Si); // add 3
        Dialogs::ResponderMensaje(Dialogs::Boton::No); // skip 4
        v->modificacionMultiple();
        QCOMPARE(TextosMostrados(), QStringList({"¿Confirma la modificación de los RP ingresados?",
                                                 "No se encontró la vaca 3 ¿Desea darla de alta?",
                                                 "No se encontró la vaca 4 ¿Desea darla de alta?"}));
        for (const char* rp : {"1", "2", "3"}) {
            const Vaca x = *LeerVaca(g.db(), idDe(g.db(), QString::fromLatin1(rp)));
            QVERIFY(x.rechazo);
            QVERIFY(x.perdido[0]);
            QCOMPARE(x.cronica, QByteArray(rp) == "1"); // flags are only ever added
            // Cows 1 and 2 were changed and cow 3 was added, yet all end with the first quarter
            // logged as lost.
            QCOMPARE(registro(g.db(), x.id).last(), QStringLiteral("Alta|||"));
        }
        QCOMPARE(idDe(g.db(), QStringLiteral("4")), 0);

        // "Dar de alta a todos los RP no encontrados" adds without asking.
        Dialogs::OlvidarMostrados();
        Conducir<TFVacas>([](TFVacas& d) {
            d.memRP->setPlainText(QStringLiteral("5"));
            d.chkTodos->setChecked(true);
            d.butAceptar->click();
        });
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->modificacionMultiple();
        QCOMPARE(TextosMostrados().size(), 1);
        QVERIFY(idDe(g.db(), QStringLiteral("5")) > 0);
        // localizar returns a row index, or -1 when absent, so the new cow is already in the grid.
        QCOMPARE(v->tabla()->localizar(QStringLiteral("RPRP"), QStringLiteral("5")) >= 0, true);
    }

    // Cows reach every open window at once: a case for a new RP reaches the herd window, whose
    // multiple modification then finds it (and finds a cow its filters hide) instead of offering
    // to add it again; a cow added in the herd reaches case entry.
    void vacasEntreVentanasAbiertas()
    {
        // One herd window and one case-entry window are open together; changes made in either
        // reach the other.
        EntornoGui g;
        const qint64 mastitis = ProtocoloPomo(g.db(), QStringLiteral("P"), 1, 1, 2);
        Vaca baja;
        baja.rp = QStringLiteral("B3");
        baja.bajaFecha = dia(0);
        baja.bajaCondicion = QStringLiteral("Venta");
        const qint64 culled = AgregarVacaRodeo(g.db(), baja, dia(0));
        auto* rodeo = EjecutaForm<TFAdministracionVacas>();
        // This filter hides culled cows (filtrosYReporte shows it going from 3 to 2 rows), so B3
        // is not in the grid.
        rodeo->chkBajas->click();
        auto* carga = EjecutaForm<TFCargarVacas>();
        carga->recargarProtocolos();
        carga->cmbRPs->setEditText(QStringLiteral("N7"));
        carga->pad->presionar(0, true);
        carga->tildarProtocolo(mastitis, true);
        // Answers the one question raised while the case is added for the unknown RP N7.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        carga->butAgregarClick();
        // Lets the notice of the new cow reach the herd window before its grid is searched.
        QApplication::processEvents();
        QVERIFY(rodeo->tabla()->localizar(QStringLiteral("RPRP"), QStringLiteral("N7")) >= 0);

        Conducir<TFVacas>([](TFVacas& d) {
            // The lower-case "n7" and "b3" must match "N7" and the hidden culled "B3", with no
            // offer to add them.
            d.memRP->setPlainText(QStringLiteral("n7\nb3"));
            d.chkRechazo->setChecked(true);
            d.butAceptar->click();
        });
        Dialogs::OlvidarMostrados();
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        rodeo->modificacionMultiple();
        QCOMPARE(TextosMostrados(),
                 QStringList{QStringLiteral("¿Confirma la modificación de los RP ingresados?")});
        // Still two rows for these numbers: nothing was added again under either case.
        QCOMPARE(ValorUnico(g.db(),
                            QStringLiteral("SELECT COUNT(*) FROM RPs WHERE RPRP IN ('N7', 'n7', 'B3', 'b3')"))
                     .toInt(),
                 2);
        QVERIFY(LeerVaca(g.db(), idDe(g.db(), QStringLiteral("N7")))->rechazo);
        QVERIFY(LeerVaca(g.db(), culled)->rechazo);

        Conducir<TFVacas>([](TFVacas& d) {
            d.edtRP->setText(QStringLiteral("H9"));
            d.butAceptar->click();
        });
        rodeo->agregar();
        // Lets the new cow reach the case-entry combo.
        QApplication::processEvents();
        QVERIFY(carga->cmbRPs->findText(QStringLiteral("H9")) >= 0);
    }

    void dobleClicModifica()
    {
        EntornoGui g;
        AgregarVaca(g.db(), QStringLiteral("41"));
        AgregarVaca(g.db(), QStringLiteral("42"));
        auto* v = EjecutaForm<TFAdministracionVacas>();
        // Lets the grid lay out its rows, so visualRect gives a real cell.
        QApplication::processEvents();
        QStringList abiertos;
        Conducir<TFVacas>([&](TFVacas& d) {
            abiertos << d.windowTitle() + QLatin1Char(' ') + d.edtRP->text();
            d.chkCronica->setChecked(true);
            d.butAceptar->click();
        });
        QTableView* vista = v->grilla()->vista();
        // Second row of the grid, cow 42.
        const QRect celda = vista->visualRect(vista->model()->index(1, 0));
        // A double click: the first click, then the second one that the system reports as double.
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, celda.center());
        // Exactly one dialog opened, for the clicked cow and not the first row.
        QCOMPARE(abiertos, QStringList{QStringLiteral("Modificar vaca 42")});
        QVERIFY(LeerVaca(g.db(), idDe(g.db(), QStringLiteral("42")))->cronica);
    }

    void eliminarVacaConCasos()
    {
        EntornoGui g;
        const qint64 vaca = AgregarVaca(g.db(), QStringLiteral("77"));
        const qint64 otra = AgregarVaca(g.db(), QStringLiteral("78"));
        const qint64 prot = ProtocoloPomo(g.db(), QStringLiteral("P"), 1, 1, 2);
        // Three cases for cow 77 on days 0, 5 and 9, plus one case for cow 78 that must survive.
        for (int d : {0, 5, 9}) {
            CasoPrueba c(vaca, dia(d));
            c.di = true;
            c.protocolo = prot;
            AgregarCaso(g.db(), c);
        }
        CasoPrueba ajeno(otra, dia(1));
        ajeno.protocolo = prot;
        AgregarCaso(g.db(), ajeno);
        auto* v = EjecutaForm<TFAdministracionVacas>();
        v->refrescar(QStringLiteral("RPID"), vaca);
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->eliminar();
        // The warning counts the cow's cases (3).
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral(
                                        "La vaca RP 77 tiene 3 registros de mastitis ingresados ¿Confirma "
                                        "la eliminación? Esta acción no se puede deshacer.")});
        // The dialog defaults to No, so a stray Enter does not delete.
        QCOMPARE(Dialogs::Mostrados().first().botonPorDefecto, QStringLiteral("No"));
        QVERIFY(!LeerVaca(g.db(), vaca));
        // Only the other cow's case remains, with its protocol link.
        QCOMPARE(ValorUnico(g.db(), QStringLiteral("SELECT COUNT(*) FROM Mastitis")).toInt(), 1);
        QCOMPARE(ValorUnico(g.db(), QStringLiteral("SELECT COUNT(*) FROM ProtocolosXMastitis")).toInt(), 1);
        QCOMPARE(v->tabla()->localizar(QStringLiteral("RPID"), vaca), -1);
    }

    void filtrosYReporte()
    {
        EntornoGui g;
        Vaca a;
        a.rp = QStringLiteral("101");
        a.rechazo = true;
        AgregarVacaRodeo(g.db(), a, dia(0));
        Vaca b;
        b.rp = QStringLiteral("102");
        b.bajaFecha = QDate(2024, 5, 3);
        b.bajaCondicion = QStringLiteral("Venta");
        AgregarVacaRodeo(g.db(), b, dia(0));
        Vaca c;
        c.rp = QStringLiteral("103");
        c.perdido[2] = true;
        AgregarVacaRodeo(g.db(), c, dia(0));
        auto* v = EjecutaForm<TFAdministracionVacas>();
        // With no filter, all three cows are shown. The culled filter then drops 102, and the
        // quarter filter leaves only 103.
        QCOMPARE(v->tabla()->filas(), 3);
        v->chkBajas->click();
        QCOMPARE(v->tabla()->filas(), 2);
        v->chkCuartos->click();
        QCOMPARE(v->tabla()->filas(), 1);
        // Clicking both filters again brings back all three cows before the report.
        v->chkBajas->click();
        v->chkCuartos->click();

        // The temporary directory is removed when the test ends, with both exported files.
        QTemporaryDir dir;
        Conducir<VistaPrevia>([&](VistaPrevia& p) {
            // The file answer is queued inside the preview script, before the export asks for a
            // path.
            Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("lista.pdf")));
            p.exportarPdf();
        });
        v->reporte();
        const QString t = TextoPdf(dir.filePath(QStringLiteral("lista.pdf")));
        QVERIFY(t.contains(QStringLiteral("Lista de RP")));
        QVERIFY(t.contains(QStringLiteral("Tambo: Mi tambo")));
        // The culling date appears as dd/MM/yyyy.
        QVERIFY(t.contains(QStringLiteral("03/05/2024")));
        QVERIFY(t.contains(QStringLiteral("Venta")));
        QVERIFY(t.contains(QStringLiteral("3 vacas")));
        for (const char* rp : {"101", "102", "103"})
            QVERIFY(t.contains(QString::fromLatin1(rp)));
        // The last recorded dialog entry is the save dialog, and its proposed file name is
        // checked.
        QCOMPARE(QFileInfo(Dialogs::Mostrados().last().texto).fileName(),
                 QStringLiteral("Listado de RP.pdf"));

        // The spreadsheet has the report's columns, band headings over their columns: each value
        // under its own title even where the columns to its left are empty.
        Conducir<VistaPrevia>([&](VistaPrevia& p) {
            Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("lista.xlsx")));
            p.exportarPlanilla();
        });
        v->reporte();
        const QMap<QString, CeldaPlanilla> hoja = LeerCeldas(dir.filePath(QStringLiteral("lista.xlsx")));
        QVERIFY(!hoja.isEmpty());
        // Splits a cell reference into its letters and its digits, for example "C12" into "C" and
        // "12".
        const auto partes = [](const QString& ref) {
            int i = 0;
            while (i < ref.size() && ref.at(i).isLetter())
                ++i;
            return std::pair(ref.left(i), ref.mid(i));
        };
        // Finds the first cell, in key order of the map, whose value equals the text. It gives an
        // empty pair when none does.
        const auto donde = [&](const QString& texto) {
            for (auto it = hoja.cbegin(); it != hoja.cend(); ++it)
                if (it->valor == texto) return partes(it.key());
            return std::pair(QString(), QString());
        };
        // Combines the column of a title with the row of an RP, to read the cell where they cross.
        const auto bajo = [&](const QString& titulo, const QString& rp) {
            return hoja.value(donde(titulo).first + donde(rp).second);
        };
        // Cow 103 lost quarter 2, marked under "T I"; its "D D" cell stays empty.
        QCOMPARE(bajo(QStringLiteral("T I"), QStringLiteral("103")).valor, QStringLiteral("x"));
        QVERIFY(bajo(QStringLiteral("D D"), QStringLiteral("103")).valor.isEmpty());
        QCOMPARE(bajo(QStringLiteral("Rechazo"), QStringLiteral("101")).valor, QStringLiteral("x"));
        QCOMPARE(bajo(QStringLiteral("Motivo"), QStringLiteral("102")).valor, QStringLiteral("Venta"));
        QCOMPARE(bajo(QStringLiteral("Fecha"), QStringLiteral("102")).valor, QStringLiteral("03/05/2024"));
        QVERIFY(bajo(QStringLiteral("T D"), QStringLiteral("102")).valor.isEmpty());
        // A band heading sits over the first column of its band, which gives the column under the
        // heading's own letter.
        QCOMPARE(donde(QStringLiteral("Cuartos perdidos")).first, donde(QStringLiteral("D I")).first);
        QCOMPARE(donde(QStringLiteral("Baja")).first, donde(QStringLiteral("Fecha")).first);
    }
};

QTEST_MAIN(TstRodeo)
#include "tst_rodeo.moc"
