/*
 * Qt Test cases for the bacteria and disease name-list windows, each run inside an EntornoGui that
 * supplies the database and the open windows. Each test opens a list window with EjecutaForm,
 * drives the name dialog through a Conducir callback registered before the button or double click
 * that opens it, and answers message boxes through Dialogs before the click that raises them.
 * Results are checked twice, on the window's table or current row and on the database read back
 * through the fixture helpers.
 */
#include "cases/ListasNombres.h"
#include "cases/ui/UCargaNombre.h"
#include "cases/ui/UListaBacterias.h"
#include "cases/ui/UListaEnfermedades.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

class TstListasNombres : public QObject
{
    Q_OBJECT

private slots:
    // A name written while the window is open (from case entry or another window) shows at once;
    // a double click on it opens "Modificar".
    void cambiosYDobleClic_data()
    {
        QTest::addColumn<bool>("bacterias");
        QTest::newRow("bacterias") << true;
        QTest::newRow("enfermedades") << false;
    }
    void cambiosYDobleClic()
    {
        QFETCH(bool, bacterias);
        EntornoGui g;
        // The two branches of the conditional have different pointer types, so one is cast to the
        // shared base TFListaNombres for the expression to compile.
        TFListaNombres* v = bacterias ? static_cast<TFListaNombres*>(EjecutaForm<TFBacterias>())
                                      : EjecutaForm<TFEnfermedades>();
        const ListaNombres& lista = bacterias ? ListaBacterias() : ListaEnfermedades();
        // Lets pending events run so the window is fully up before a name is written to the
        // database behind its back.
        QApplication::processEvents();
        const qint64 id = AgregarNombre(g.db(), lista, QStringLiteral("Aaa nueva"));
        // No refresh is called first: the name written directly must already be in the window's
        // table.
        QVERIFY(v->tabla()->localizar(QStringLiteral("ID"), id) >= 0);
        // Selecting the new row by its ID makes the view's current index point at it for the
        // double click below.
        v->refrescar(QStringLiteral("ID"), id);
        // Registered before the double click; the dialog must come up filled with the stored name,
        // and the callback renames it and accepts.
        Conducir<TFCargaNombre>([](TFCargaNombre& d) {
            QCOMPARE(d.edtNombre->text(), QStringLiteral("Aaa nueva"));
            d.edtNombre->setText(QStringLiteral("Aaa renombrada"));
            d.butAceptar->click();
        });
        QTableView* vista = v->grilla()->vista();
        // A double click is a click followed by the second press.
        const QPoint fila = vista->visualRect(vista->currentIndex()).center();
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, fila);
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, fila);
        // Reads the list back from the database to prove the rename kept the same ID rather than
        // adding a second entry.
        const QList<EntradaNombre> nombres = LeerLista(g.db(), lista);
        QVERIFY(std::any_of(nombres.begin(), nombres.end(), [&](const EntradaNombre& e) {
            return e.id == id && e.nombre == QStringLiteral("Aaa renombrada");
        }));
        // The window's current row must show the new name too, not only the database.
        QCOMPARE(v->actual(QStringLiteral("Nombre")).toString(), QStringLiteral("Aaa renombrada"));
    }

    void bacterias()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFBacterias>();
        // Row count before any change, the baseline for both the refused blank name and the later
        // delete.
        const int antes = v->tabla()->filas();
        // A name of blanks only adds nothing, without a word.
        Conducir<TFCargaNombre>([](TFCargaNombre& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Cargar bacteria"));
            d.edtNombre->setText(QStringLiteral("   "));
            d.butAceptar->click();
        });
        v->butAgregar->click();
        QCOMPARE(v->tabla()->filas(), antes);
        Conducir<TFCargaNombre>([](TFCargaNombre& d) {
            // A leading blank, quotes and a semicolon are kept exactly as typed, as the comparison
            // below shows; only a name of blanks alone is dropped.
            d.edtNombre->setText(QStringLiteral(" Strep. \"nueva\"; x"));
            d.butAceptar->click();
        });
        v->butAgregar->click();
        QCOMPARE(v->tabla()->filas(), antes + 1);
        const qint64 nueva = v->actual(QStringLiteral("ID")).toLongLong();
        QCOMPARE(v->actual(QStringLiteral("Nombre")).toString(), QStringLiteral(" Strep. \"nueva\"; x"));

        // Used by a case: refused; the case shows a renamed bacteria's new name.
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("1")), dia(0));
        c.di = true;
        const qint64 caso = AgregarCaso(g.db(), c);
        // Links the new bacteria to the case directly in the database so the delete below finds it
        // in use.
        EjecutarConsulta(g.db(),
                         QStringLiteral("UPDATE Mastitis SET MastitisBacteriaID = ? WHERE MastitisID = ?"),
                         {nueva, caso});
        v->butEliminar->click();
        // TextosMostrados collects the messages shown, so exactly this one message, with no
        // confirmation question, must appear.
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral(
                                        "La bacteria está en uso en el historial. No es posible borrarla.")});
        Conducir<TFCargaNombre>([](TFCargaNombre& d) {
            d.edtNombre->setText(QStringLiteral("Renombrada"));
            d.butAceptar->click();
        });
        // Modificar acts on the row still current after the refused delete, the new bacteria.
        v->butModificar->click();
        QCOMPARE(ValorUnico(g.db(),
                            QStringLiteral("SELECT BacteriaNombre FROM vHistorial WHERE MastitisID = ?"),
                            {caso})
                     .toString(),
                 QStringLiteral("Renombrada"));

        // One never recorded is deleted after the question.
        EjecutarConsulta(g.db(), QStringLiteral("UPDATE Mastitis SET MastitisBacteriaID = NULL"));
        // The answer is queued before the click so the confirmation question is answered with Yes.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->butEliminar->click();
        QCOMPARE(v->tabla()->filas(), antes);
    }

    void enfermedades()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFEnfermedades>();
        // A fresh environment starts with seven diseases in the list.
        QCOMPARE(v->tabla()->filas(), 7);
        // Selects the row by its name so the ID of Metritis can be read from the current row.
        v->refrescar(QStringLiteral("Nombre"), QStringLiteral("Metritis"));
        const qint64 metritis = v->actual(QStringLiteral("ID")).toLongLong();
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("1")), dia(0));
        const qint64 caso = AgregarCaso(g.db(), c);
        EjecutarConsulta(g.db(),
                         QStringLiteral("UPDATE Mastitis SET MastitisEnfermedadID = ? WHERE MastitisID = ?"),
                         {metritis, caso});
        v->butEliminar->click();
        QCOMPARE(TextosMostrados(),
                 QStringList{
                     QStringLiteral("La enfermedad está en uso en el historial. No es posible borrarla.")});
        // The refused delete leaves all seven rows.
        QCOMPARE(v->tabla()->filas(), 7);
        // The next ID is linked to no case, so no reason to refuse its deletion is returned.
        QCOMPARE(MotivoParaNoBorrarNombre(g.db(), ListaEnfermedades(), metritis + 1), std::nullopt);
    }
};

QTEST_MAIN(TstListasNombres)
#include "tst_listas_nombres.moc"
