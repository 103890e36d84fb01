/*
 * Tests the product catalogue window (TFProductos) and its entry dialog (TFCargaProductos) by
 * driving them like a user and then reading the database directly. Each test builds an EntornoGui,
 * opens the window with EjecutaForm and moves the current row with refrescar. Conducir registers a
 * script for the dialog before the button click that opens it, and the script runs once the dialog
 * appears. Messages shown along the way are read back through TextosMostrados and
 * Dialogs::Mostrados. Answers to confirmations are queued beforehand with
 * Dialogs::ResponderMensaje.
 */
#include "catalogues/Productos.h"
#include "catalogues/ui/UCargaProductos.h"
#include "catalogues/ui/UListadoProtocolos.h"
#include "catalogues/ui/UProductos.h"
#include "catalogues/ui/UTratamientos.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

// QtTest runs each private slot as one test case, in declaration order.
class TstProductos : public QObject
{
    Q_OBJECT

private slots:
    // A product defined by the system refuses adding, editing and deleting alike, each with the
    // same message.
    void descartePermanenteBloqueaLosTresBotones()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFProductos>();
        // refrescar reloads the list and makes current the row whose named column holds the given
        // value.
        v->refrescar(QStringLiteral("ProductoNombre"), QStringLiteral("Descarte permanente"));
        const int productos = v->tabla()->filas();
        // All three buttons are clicked in turn, so the expected list below holds the message
        // three times, one per click.
        for (QPushButton* b : {v->butAgregar, v->butModificar, v->butEliminar})
            b->click();
        QCOMPARE(TextosMostrados(),
                 QStringList(3, QStringLiteral("El producto \"Descarte permanente\" está definido por el "
                                               "sistema, no se puede modificar")));
        // An unchanged row count shows that no click added or removed anything.
        QCOMPARE(v->tabla()->filas(), productos);
    }

    void agregarYModificar()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFProductos>();
        v->refrescar(QStringLiteral("ProductoNombre"), QStringLiteral("CET gram-negativo"));
        // The script runs when butAgregar opens the dialog below, so it must be registered before
        // that click.
        Conducir<TFCargaProductos>([](TFCargaProductos& d) {
            QCOMPARE(d.tipo(), QStringLiteral("Pomo"));
            d.edtNombre->setText(QStringLiteral("   "));
            // Spaces alone count as blank: the dialog stays open and puts the focus back on the
            // name box.
            d.butAceptar->click(); // a blank name is refused
            QVERIFY(d.isVisible());
            QCOMPARE(d.focusWidget(), d.edtNombre);
            d.edtNombre->setText(QStringLiteral("  Oxi \"LA\"; 20%"));
            // The second radio button of dbrgTipo stores the type "Inyectable", as checked further
            // down.
            d.dbrgTipo.at(1)->setChecked(true);
            d.butAceptar->click();
        });
        v->butAgregar->click();
        // Only the blank-name refusal was shown, so the second Aceptar saved without any message.
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral("Debe ingresar el nombre del producto.")});
        // After adding, the window's current row is the new product, which gives its id.
        const QVariant id = v->actual(QStringLiteral("ProductoID"));
        const std::optional<Producto> p = LeerProducto(g.db(), id.toLongLong());
        QVERIFY(p);
        // Leading spaces, quotes, the semicolon and the percent sign all reach the database
        // unchanged.
        QCOMPARE(p->nombre, QStringLiteral("  Oxi \"LA\"; 20%")); // stored as typed
        QCOMPARE(p->tipo, QStringLiteral("Inyectable"));

        // The edit dialog opens with the stored type; the third radio button stores "Descarte".
        Conducir<TFCargaProductos>([](TFCargaProductos& d) {
            QCOMPARE(d.tipo(), QStringLiteral("Inyectable"));
            d.dbrgTipo.at(2)->setChecked(true);
            d.butAceptar->click();
        });
        v->butModificar->click();
        QCOMPARE(LeerProducto(g.db(), id.toLongLong())->tipo, QStringLiteral("Descarte"));
    }

    // The registration number and meat withdrawal typed in the dialog are kept (the number trimmed,
    // "sin retiro" and a blank number as nothing), shown again on "Modificar" and cleared there.
    void datosOficiales()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFProductos>();
        v->refrescar(QStringLiteral("ProductoNombre"), QStringLiteral("CET gram-negativo"));
        Conducir<TFCargaProductos>([](TFCargaProductos& d) {
            // At its starting value the withdrawal spin box reads "sin retiro" rather than a
            // number.
            QCOMPARE(d.speRetiroCarne->text(), QStringLiteral("sin retiro"));
            d.edtNombre->setText(QStringLiteral("Oxitetraciclina LA"));
            d.edtRegistro->setText(QStringLiteral("  01-234/56 "));
            d.speRetiroCarne->setValue(28);
            d.butAceptar->click();
        });
        v->butAgregar->click();
        const qint64 id = v->actual(QStringLiteral("ProductoID")).toLongLong();
        // The spaces around the registration number are dropped before it is stored.
        QCOMPARE(LeerProducto(g.db(), id)->registro, QStringLiteral("01-234/56"));
        QCOMPARE(LeerProducto(g.db(), id)->retiroCarne, 28);

        Conducir<TFCargaProductos>([](TFCargaProductos& d) {
            QCOMPARE(d.edtRegistro->text(), QStringLiteral("01-234/56"));
            QCOMPARE(d.speRetiroCarne->value(), 28);
            d.edtRegistro->setText(QStringLiteral("   "));
            // A withdrawal of 0 is the "sin retiro" value, which the query below expects to be
            // stored as NULL.
            d.speRetiroCarne->setValue(0);
            d.butAceptar->click();
        });
        v->butModificar->click();
        QVERIFY(ValorUnico(g.db(),
                           QStringLiteral("SELECT ProductoRegistro IS NULL AND ProductoRetiroCarne IS NULL "
                                          "FROM Productos WHERE ProductoID = ?"),
                           {id})
                    .toBool());
        // Called directly, without the dialog, ModificarProducto throws DbError when the
        // withdrawal is one above kMaxRetiroCarne.
        QVERIFY_THROWS_EXCEPTION(DbError, ModificarProducto(g.db(), id, QStringLiteral("X"), kTipoPomo,
                                                            {QString(), kMaxRetiroCarne + 1}));
    }

    // A double click on a product opens "Modificar"; the new name reaches the protocol and treatment
    // lists open in other windows, and a product added elsewhere reaches the open product list.
    void dobleClicYCambiosEnVentanasAbiertas()
    {
        EntornoGui g;
        const qint64 pomo =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Mastitar"), QStringLiteral("Pomo"));
        // The new treatment uses the tube product, with a quantity of 3 and a dose of 1.
        const qint64 t = ubrenova::prueba::AgregarTratamiento(g.db(), pomo, 3, 1, 2, 4);
        const qint64 protocolo = AgregarProtocolo(g.db(), QStringLiteral("Tres pomos"), true, t);
        auto* protocolos = EjecutaForm<TFListadoProtocolos>();
        auto* tratamientos = EjecutaForm<TFTratamientos>();
        auto* productos = EjecutaForm<TFProductos>();
        // Pending events run so that all three windows finish opening before the product is
        // edited.
        QApplication::processEvents();
        productos->refrescar(QStringLiteral("ProductoID"), pomo);
        Conducir<TFCargaProductos>([](TFCargaProductos& d) {
            QCOMPARE(d.edtNombre->text(), QStringLiteral("Mastitar"));
            d.edtNombre->setText(QStringLiteral("Mastitar Plus"));
            d.butAceptar->click();
        });
        // The dialog script above runs from this double click; no button is pressed.
        QTableView* vista = productos->grilla()->vista();
        // A double click is a click followed by the second press.
        const QPoint fila = vista->visualRect(vista->currentIndex()).center();
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, fila);
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, fila);
        QCOMPARE(LeerProducto(g.db(), pomo)->nombre, QStringLiteral("Mastitar Plus"));
        // localizar gives the row index holding that ProtocoloID; the protocol list shows the
        // product name in its CNombre column.
        const int fp = protocolos->tabla()->localizar(QStringLiteral("ProtocoloID"), protocolo);
        QCOMPARE(protocolos->tabla()->valor(fp, QStringLiteral("CNombre")).toString(),
                 QStringLiteral("Mastitar Plus"));
        const int ft = tratamientos->tabla()->localizar(QStringLiteral("TratamientoID"), t);
        QCOMPARE(tratamientos->tabla()->valor(ft, QStringLiteral("LProducto")).toString(),
                 QStringLiteral("Mastitar Plus"));

        // The product is added straight to the database, not through the open product window.
        const qint64 nuevo =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Nuevo"), QStringLiteral("Inyectable"));
        // The open list shows the new product without any refrescar call.
        QVERIFY(productos->tabla()->localizar(QStringLiteral("ProductoID"), nuevo) >= 0);
        QCOMPARE(productos->actual(QStringLiteral("ProductoID")).toLongLong(), pomo); // the current row stays
    }

    void borrarConProtecciones()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFProductos>();
        // A system product can be neither deleted nor edited.
        v->refrescar(QStringLiteral("ProductoNombre"), QStringLiteral("CET sin tratamiento"));
        v->butEliminar->click();
        v->butModificar->click();
        // The messages come in click order: the delete refusal first, then the edit refusal.
        QCOMPARE(TextosMostrados(), QStringList({"Producto predeterminado. No es posible borrarlo.",
                                                 "Producto predeterminado. No es posible editarlo."}));
        // Mostrados keeps each dialog's title as well as its text.
        QCOMPARE(Dialogs::Mostrados().first().titulo, QStringLiteral("Error"));

        // A product used only as a protocol's second treatment is in use too.
        const qint64 segundo =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Segundo"), QStringLiteral("Inyectable"));
        // t1 uses a separate product; the protocol below takes t1 as its first treatment and t2 as
        // its second.
        const qint64 t1 = ubrenova::prueba::AgregarTratamiento(
            g.db(), ubrenova::AgregarProducto(g.db(), QStringLiteral("Primero"), QStringLiteral("Pomo")), 1,
            1, 1, 2);
        const qint64 t2 = ubrenova::prueba::AgregarTratamiento(g.db(), segundo, 1, 10, 1, 2);
        AgregarProtocolo(g.db(), QStringLiteral("p"), true, t1, t2);
        const qint64 libre =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Libre"), QStringLiteral("Pomo"));
        // Clearing the recorded dialogs makes the next comparison see only the message from this
        // click.
        Dialogs::OlvidarMostrados();
        v->refrescar(QStringLiteral("ProductoID"), segundo);
        v->butEliminar->click();
        QCOMPARE(
            TextosMostrados(),
            QStringList{QStringLiteral("El producto tiene tratamientos asociados. No es posible borrarlo.")});

        v->refrescar(QStringLiteral("ProductoID"), libre);
        // The queued "No" answers the delete confirmation, so the product must still exist
        // afterwards.
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        v->butEliminar->click();
        QVERIFY(LeerProducto(g.db(), libre));
        // A queued "Si" confirms the deletion, and the product can no longer be read.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->butEliminar->click();
        QVERIFY(!LeerProducto(g.db(), libre));
    }
};

// QTEST_MAIN supplies main() for this class; the .moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_MAIN(TstProductos)
#include "tst_productos.moc"
