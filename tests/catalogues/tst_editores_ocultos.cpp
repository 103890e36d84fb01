/*
 * Tests the catalogue editors reached only from hidden menu actions, treatments and hidden
 * protocols. The tests cover opening from the hidden actions, refusing to delete a record in use,
 * and the treatment dialog's checks. They also cover which inputs each product type opens, how
 * long notes are kept, and editing a protocol and its detail rows. Window tests use EntornoGui
 * with scripts queued through Conducir before the button that opens the dialog. Pure functions
 * such as ValidarTratamientoSuelto, CamposPorTipo and NotasEditadas are driven from data tables.
 */
#include "catalogues/Productos.h"
#include "catalogues/ProtocolosOcultos.h"
#include "catalogues/Tratamientos.h"
#include "catalogues/ui/UCargaProtocoloDetalle.h"
#include "catalogues/ui/UCargaProtocoloOculto.h"
#include "catalogues/ui/UCargaTratamientos.h"
#include "catalogues/ui/UProtocolosOcultos.h"
#include "catalogues/ui/UTratamientos.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

class TstEditoresOcultos : public QObject
{
    Q_OBJECT

private slots:
    // Set once for all tests. The validation rows use a decimal comma ("2,5" accepted, "2.5"
    // refused).
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void menusOcultosAbrenSusVentanas()
    {
        EntornoGui g;
        // The window actions must be registered on the main window before they can be looked up or
        // run by name.
        RegistrarSiFalta(g);
        QAction* a = g.principal->accion(QStringLiteral("actCargaTratamientos"));
        // The action is hidden from the menus, yet ejecutar still runs it and opens the window.
        QVERIFY(!a->isVisible());
        QVERIFY(g.principal->ejecutar(QStringLiteral("actCargaTratamientos")));
        QVERIFY(FindForm<TFTratamientos>());
        QVERIFY(g.principal->ejecutar(QStringLiteral("actProtocolos")));
        QVERIFY(FindForm<TFProtocolosOcultos>());
    }

    void tratamientoEnUsoNoSeBorra()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFTratamientos>();
        const qint64 p =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Iny"), QStringLiteral("Inyectable"));
        // The second number is the quantity, as the detail tests below read it back as Cantidad.
        const qint64 primero = ubrenova::prueba::AgregarTratamiento(g.db(), p, 1, 10, 1, 2);
        const qint64 segundo = ubrenova::prueba::AgregarTratamiento(g.db(), p, 2, 10, 1, 2);
        const qint64 suelto = ubrenova::prueba::AgregarTratamiento(g.db(), p, 3, 10, 1, 2);
        // Links the first two treatments to a protocol; the third stays free.
        AgregarProtocolo(g.db(), QStringLiteral("x"), true, primero, segundo);
        // Each deletion attempt is refused with the same message, so two messages are expected.
        for (qint64 t : {primero, segundo}) {
            v->refrescar(QStringLiteral("TratamientoID"), t);
            v->butEliminar->click();
        }
        QCOMPARE(TextosMostrados(),
                 QStringList(2, QStringLiteral(
                                    "El tratamiento tiene protocolos asociados. No es posible borrarlo.")));
        v->refrescar(QStringLiteral("TratamientoID"), suelto);
        // The free treatment asks for confirmation, and Yes is queued before the click.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->butEliminar->click();
        QVERIFY(!LeerTratamiento(g.db(), suelto));
        // The linked treatment is still there.
        QVERIFY(LeerTratamiento(g.db(), primero));
    }

    void cargaDeTratamiento()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFTratamientos>();
        const qint64 pomo =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Pomito"), QStringLiteral("Pomo"));
        Conducir<TFCargaTratamientos>([&](TFCargaTratamientos& d) {
            // Accepting with no product is the first refusal.
            d.butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto, QStringLiteral("Debe seleccionar un producto."));
            d.dbcmbProducto->hidePopup();
            d.elegirProducto(pomo);
            // A pomo takes no dose, so its input is disabled.
            QVERIFY(!d.edtDosis->isEnabled());
            d.edtCantidad->setText(QStringLiteral("3"));
            // With the quantity given but no frequency, accept is refused again.
            d.butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto, QStringLiteral("Debe cargar la frecuencia."));
            QCOMPARE(d.focusWidget(), d.edtCantidad);
            d.edtFrecuencia->setText(QStringLiteral("2"));
            d.edtDescarte->setText(QStringLiteral("4"));
            d.butAceptar->click();
        });
        v->butAgregar->click();
        const std::optional<FilaTratamiento> t =
            LeerTratamiento(g.db(), v->actual(QStringLiteral("TratamientoID")).toLongLong());
        QVERIFY(t);
        // The label joins the product name and the quantity.
        QCOMPARE(t->etiqueta(), QStringLiteral("Pomito x 3"));
        // The dose is stored as NULL, not zero, for a type that takes none.
        QVERIFY(t->dosis.isNull());
    }

    void validacionDeTratamiento_data()
    {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<QString>("dosis");
        QTest::addColumn<QString>("descarte");
        QTest::addColumn<QString>("mensaje");
        // The empty message means valid. Each other row breaks exactly one input.
        QTest::newRow("válido") << "2"
                                << "2"
                                << "2,5"
                                << "4"
                                << "";
        // A quantity counts applications: a whole number, never rounded from what was typed.
        QTest::newRow("cantidad con decimales")
            << "1,5"
            << "1"
            << "10"
            << "4"
            << "La cantidad debe ser un número entero de aplicaciones, mínimo 1.";
        QTest::newRow("cantidad en letras")
            << "dos"
            << "2"
            << "10"
            << "4"
            << "La cantidad debe ser un número entero de aplicaciones, mínimo 1.";
        // Zero is refused, as the minimum is 1.
        QTest::newRow("cantidad 0") << "0"
                                    << "2"
                                    << "10"
                                    << "4"
                                    << "La cantidad debe ser un número entero de aplicaciones, mínimo 1.";
        QTest::newRow("frecuencia 1,5") << "2"
                                        << "1,5"
                                        << "10"
                                        << "4"
                                        << "La frecuencia debe ser un número de turnos, mínimo 1.";
        QTest::newRow("dosis con punto") << "2"
                                         << "2"
                                         << "2.5"
                                         << "4"
                                         << "La dosis debe ser un número mayor que cero.";
        QTest::newRow("frecuencia en letras") << "2"
                                              << "x"
                                              << "10"
                                              << "4"
                                              << "La frecuencia debe ser un número de turnos, mínimo 1.";
        QTest::newRow("frecuencia 0") << "2"
                                      << "0"
                                      << "10"
                                      << "4"
                                      << "La frecuencia debe ser un número de turnos, mínimo 1.";
        QTest::newRow("dosis en letras") << "2"
                                         << "2"
                                         << "diez"
                                         << "4"
                                         << "La dosis debe ser un número mayor que cero.";
        QTest::newRow("descarte 3,5") << "2"
                                      << "2"
                                      << "10"
                                      << "3,5"
                                      << "El descarte debe ser un número entero, sin decimales.";
        QTest::newRow("descarte en letras") << "2"
                                            << "2"
                                            << "10"
                                            << "tres"
                                            << "El descarte debe ser un número entero, sin decimales.";
        // A descarte of only a space counts as missing, not as a bad number.
        QTest::newRow("descarte vacío") << "2"
                                        << "2"
                                        << "10"
                                        << " "
                                        << "Debe cargar el descarte.";
    }
    void validacionDeTratamiento()
    {
        QFETCH(QString, cantidad);
        QFETCH(QString, frecuencia);
        QFETCH(QString, dosis);
        QFETCH(QString, descarte);
        QFETCH(QString, mensaje);
        // The four texts are validated exactly as they were typed.
        TratamientoTecleado t{1, cantidad, frecuencia, dosis, descarte};
        const std::optional<ErrorTratamiento> e = ValidarTratamientoSuelto(t);
        QCOMPARE(e ? e->mensaje : QString(), mensaje);
        // Inputs the product's type locks are not checked.
        t.cantidadHabilitada = t.frecuenciaHabilitada = t.dosisHabilitada = false;
        // The withdrawal has no lock of its own, so it is set valid for the second check to pass.
        t.descarte = QStringLiteral("4");
        QVERIFY(!ValidarTratamientoSuelto(t));
    }

    // The inputs the treatment dialog opens for the chosen product's type.
    void camposPorTipo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("cantidad");
        QTest::addColumn<bool>("frecuencia");
        QTest::addColumn<bool>("dosis");
        QTest::addColumn<bool>("descarte");
        // Type constants map to the inputs the dialog enables; any other value opens nothing.
        QTest::newRow("pomo") << kTipoPomo << true << true << false << true;
        QTest::newRow("inyectable") << kTipoInyectable << true << true << true << true;
        QTest::newRow("descarte") << kTipoDescarte << false << false << false << true;
        QTest::newRow("CET") << kTipoCet << false << false << false << true;
        // With no type, every input is closed, including the withdrawal.
        QTest::newRow("sin tipo") << QString() << false << false << false << false;
    }
    void camposPorTipo()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, cantidad);
        QFETCH(bool, frecuencia);
        QFETCH(bool, dosis);
        QFETCH(bool, descarte);
        const CamposTratamiento c = CamposPorTipo(tipo);
        QCOMPARE(c.cantidad, cantidad);
        QCOMPARE(c.frecuencia, frecuencia);
        QCOMPARE(c.dosis, dosis);
        QCOMPARE(c.descarte, descarte);
        // A value the type does not take is emptied, so that it is not saved; the withdrawal never is.
        QCOMPARE(c.vaciarCantidad, !cantidad);
        QCOMPARE(c.vaciarFrecuencia, !frecuencia);
        QCOMPARE(c.vaciarDosis, !dosis);
    }

    // Lists and the dialog show the first 100 characters of the notes; an edit that leaves them as shown
    // keeps the hidden end.
    void notasLargas_data()
    {
        // 103 characters, so the visible part is the first 100 'a's and "fin" stays hidden.
        const QString larga = QString(100, QLatin1Char('a')) + QStringLiteral("fin");
        QTest::addColumn<QString>("guardadas");
        QTest::addColumn<QString>("editadas");
        QTest::addColumn<QString>("escritas");
        // The edit equals the visible text, so the full stored notes are written back.
        QTest::newRow("larga sin tocar") << larga << QString(100, QLatin1Char('a')) << larga;
        QTest::newRow("larga cambiada") << larga << QStringLiteral("otra") << QStringLiteral("otra");
        QTest::newRow("corta cambiada")
            << QStringLiteral("una") << QStringLiteral("dos") << QStringLiteral("dos");
        // Clearing the notes writes them empty, not the old text.
        QTest::newRow("borradas") << QStringLiteral("una") << QString() << QString();
    }
    void notasLargas()
    {
        QFETCH(QString, guardadas);
        QFETCH(QString, editadas);
        QFETCH(QString, escritas);
        // NotasVisibles keeps at most 100 characters; shorter notes come back whole.
        QCOMPARE(NotasVisibles(guardadas), guardadas.left(100));
        QCOMPARE(NotasEditadas(editadas, guardadas), escritas);
    }

    void modificarProtocoloYSuDetalle()
    {
        EntornoGui g;
        const qint64 p =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Iny"), QStringLiteral("Inyectable"));
        const qint64 t = ubrenova::prueba::AgregarTratamiento(g.db(), p, 2, 10, 1, 2);
        const qint64 prot =
            AgregarProtocoloSimple(g.db(), {0, QStringLiteral("Viejo"), true, QStringLiteral("nota"), false});
        auto* v = EjecutaForm<TFProtocolosOcultos>();
        // Selects the protocol, so the next edit opens on it.
        v->refrescar(prot);
        Conducir<TFCargaProtocoloOculto>([](TFCargaProtocoloOculto& d) {
            QCOMPARE(d.edtNombre->text(), QStringLiteral("Viejo"));
            QCOMPARE(d.memNotas->toPlainText(), QStringLiteral("nota"));
            QVERIFY(!d.chkVisible->isChecked());
            d.edtNombre->clear();
            // The first accept has an empty name and is refused, keeping the dialog open.
            d.butAceptar->click(); // a protocol needs a name
            QVERIFY(d.isVisible());
            d.edtNombre->setText(QStringLiteral("Nuevo"));
            d.chkVisible->setChecked(true);
            d.butAceptar->click();
        });
        // Opens the edit dialog on the selected protocol, which then runs the queued script.
        v->BotonesDB(3);
        // Only the missing-name message: the second accept went through.
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral("Debe ingresar el nombre del protocolo.")});
        const std::optional<FilaProtocoloSimple> leido = LeerProtocoloSimple(g.db(), prot);
        QVERIFY(leido);
        QCOMPARE(leido->nombre, QStringLiteral("Nuevo"));
        QVERIFY(leido->visible);
        // The mastitis flag is not in the dialog and survives the edit.
        QVERIFY(leido->mastitis);

        Conducir<TFCargaProtocoloDetalle>([&](TFCargaProtocoloDetalle& d) {
            // The first accept of the detail dialog has no treatment chosen.
            d.butAceptar->click(); // a link row needs its treatment
            QCOMPARE(TextosMostrados().last(), QStringLiteral("Debe seleccionar un tratamiento."));
            QVERIFY(d.isVisible());
            d.dbcmbTratamiento->hidePopup();
            // Choosing the treatment fills quantity and dose from it (2 and 10).
            d.elegir(t);
            QCOMPARE(d.edtCantidad->text(), QStringLiteral("2"));
            QCOMPARE(d.edtDosis->text(), QStringLiteral("10"));
            d.butAceptar->click();
        });
        // Adds a detail row through the queued script; the detail grid then holds one row.
        v->BotonesDBD(1);
        QCOMPARE(v->dbgDetalle->tabla()->filas(), 1);
        QCOMPARE(v->dbgDetalle->tabla()->valor(0, QStringLiteral("TratamientoID")).toLongLong(), t);
    }

    void dialogoRechazaDescarteConDecimales()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFTratamientos>();
        const qint64 iny =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Iny"), QStringLiteral("Inyectable"));
        const int antes = v->tabla()->filas();
        Conducir<TFCargaTratamientos>([&](TFCargaTratamientos& d) {
            d.elegirProducto(iny);
            // keyClicks types character by character, as a user would, so the input goes through
            // the same handling as the keyboard.
            QTest::keyClicks(d.edtCantidad, QStringLiteral("3"));
            QTest::keyClicks(d.edtFrecuencia, QStringLiteral("2"));
            QTest::keyClicks(d.edtDosis, QStringLiteral("10"));
            QTest::keyClicks(d.edtDescarte, QStringLiteral("3,5"));
            d.butAceptar->click();
            QCOMPARE(TextosMostrados(),
                     QStringList{QStringLiteral("El descarte debe ser un número entero, sin decimales.")});
            // After the refusal, the dialog stays open.
            QVERIFY(d.isVisible());
        });
        v->butAgregar->click();
        // Neither the grid nor the table gained a treatment for the product.
        QCOMPARE(v->tabla()->filas(), antes);
        QCOMPARE(
            ValorUnico(g.db(),
                       QStringLiteral("SELECT COUNT(*) FROM Tratamientos WHERE TratamientoProductoID = ?"),
                       {iny})
                .toInt(),
            0);
    }

    void protocoloDeTresTratamientos()
    {
        EntornoGui g;
        const qint64 p =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Iny"), QStringLiteral("Inyectable"));
        const qint64 prot =
            AgregarProtocoloSimple(g.db(), {0, QStringLiteral("Tres"), true, QString(), true});
        // Three treatments with quantities 1, 2 and 3, linked in that order.
        for (int i = 1; i <= 3; ++i)
            AgregarDetalle(g.db(), prot, ubrenova::prueba::AgregarTratamiento(g.db(), p, i, 10, 1, 2));
        auto* v = EjecutaForm<TFProtocolosOcultos>();
        v->refrescar(prot);
        QCOMPARE(v->dbgDetalle->tabla()->filas(), 3);
        // The third detail row has quantity 3, so the rows keep the order they were linked in.
        QCOMPARE(v->dbgDetalle->tabla()->valor(2, QStringLiteral("Cantidad")).toDouble(), 3.0);

        // In use by a case: not deleted here either.
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("1")), dia(0));
        c.protocolo = prot;
        AgregarCaso(g.db(), c);
        // With a case using the protocol, deletion is refused.
        v->BotonesDB(2);
        QCOMPARE(TextosMostrados(),
                 QStringList{QStringLiteral("El protocolo seleccionado está en uso, no se puede eliminar")});
        // Removing every case link frees the protocol for deletion.
        EjecutarConsulta(g.db(), QStringLiteral("DELETE FROM ProtocolosXMastitis"));
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->BotonesDB(2);
        // Deleting the protocol also removes its detail rows.
        QCOMPARE(ValorUnico(g.db(),
                            QStringLiteral("SELECT COUNT(*) FROM TratamientosXProtocolo WHERE "
                                           "TratamientoXProtocoloProtocoloID = ?"),
                            {prot})
                     .toInt(),
                 0);
    }

private:
    // Kept out of line so that app/ui/Ventanas.h is included only where it is used.
    static void RegistrarSiFalta(EntornoGui& g);
};

#include "app/ui/Ventanas.h"
// Registers the application's windows and their actions on the test's main window.
void TstEditoresOcultos::RegistrarSiFalta(EntornoGui& g)
{
    RegistrarVentanas(*g.principal);
}

// Builds a full QApplication, since these tests open windows.
QTEST_MAIN(TstEditoresOcultos)
#include "tst_editores_ocultos.moc"
