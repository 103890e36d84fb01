#include "catalogues/EditoresOcultos.h"
#include "catalogues/Productos.h"
#include "catalogues/UProtocolos.h"
#include "catalogues/UTratamientos.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

class TstEditoresOcultos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void menusOcultosAbrenSusVentanas()
    {
        EntornoGui g;
        RegistrarSiFalta(g);
        QAction* a = g.principal->accion(QStringLiteral("actCargaTratamientos"));
        QVERIFY(!a->isVisible());
        QVERIFY(g.principal->ejecutar(QStringLiteral("actCargaTratamientos")));
        QVERIFY(FindForm<TFTratamientos>());
        QVERIFY(g.principal->ejecutar(QStringLiteral("actProtocolos")));
        QVERIFY(FindForm<TFProtocolos>());
    }

    void tratamientoEnUsoNoSeBorra()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFTratamientos>();
        const qint64 p =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Iny"), QStringLiteral("Inyectable"));
        const qint64 primero = ubrenova::prueba::AgregarTratamiento(g.db(), p, 1, 10, 1, 2);
        const qint64 segundo = ubrenova::prueba::AgregarTratamiento(g.db(), p, 2, 10, 1, 2);
        const qint64 suelto = ubrenova::prueba::AgregarTratamiento(g.db(), p, 3, 10, 1, 2);
        AgregarProtocolo(g.db(), QStringLiteral("x"), true, primero, segundo);
        for (qint64 t : {primero, segundo}) {
            v->refrescar(QStringLiteral("TratamientoID"), t);
            v->butEliminar->click();
        }
        QCOMPARE(TextosMostrados(),
                 QStringList(2, QStringLiteral(
                                    "El tratamiento tiene protocolos asociados. No es posible borrarlo.")));
        v->refrescar(QStringLiteral("TratamientoID"), suelto);
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->butEliminar->click();
        QVERIFY(!LeerTratamiento(g.db(), suelto));
        QVERIFY(LeerTratamiento(g.db(), primero));
    }

    void cargaDeTratamiento()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFTratamientos>();
        const qint64 pomo =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Pomito"), QStringLiteral("Pomo"));
        AlAbrirModal<TFCargaTratamientos>([&](TFCargaTratamientos* d) {
            d->butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto, QStringLiteral("Debe seleccionar un producto."));
            d->dbcmbProducto->hidePopup();
            d->elegirProducto(pomo);
            QVERIFY(!d->edtDosis->isEnabled());
            d->edtCantidad->setText(QStringLiteral("3"));
            d->butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto, QStringLiteral("Debe cargar la frecuencia."));
            QCOMPARE(d->focusWidget(), d->edtCantidad);
            d->edtFrecuencia->setText(QStringLiteral("2"));
            d->edtDescarte->setText(QStringLiteral("4"));
            d->butAceptar->click();
        });
        v->butAgregar->click();
        const std::optional<FilaTratamiento> t =
            LeerTratamiento(g.db(), v->actual(QStringLiteral("TratamientoID")).toLongLong());
        QVERIFY(t);
        QCOMPARE(t->etiqueta(), QStringLiteral("Pomito x 3"));
        QVERIFY(t->dosis.isNull());
    }

    void validacionDeTratamiento_data()
    {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<QString>("dosis");
        QTest::addColumn<QString>("descarte");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("válido") << "2"
                                << "2"
                                << "2,5"
                                << "4"
                                << "";
        QTest::newRow("cantidad con decimales") << "1,5"
                                                << "1"
                                                << "10"
                                                << "4"
                                                << "";
        QTest::newRow("cantidad en letras") << "dos"
                                            << "2"
                                            << "10"
                                            << "4"
                                            << "La cantidad debe ser un número mayor que cero.";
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
        TratamientoTecleado t{1, cantidad, frecuencia, dosis, descarte};
        const std::optional<ErrorTratamiento> e = ValidarTratamientoSuelto(t);
        QCOMPARE(e ? e->mensaje : QString(), mensaje);
        // Inputs the product's type locks are not checked.
        t.cantidadHabilitada = t.frecuenciaHabilitada = t.dosisHabilitada = false;
        t.descarte = QStringLiteral("4");
        QVERIFY(!ValidarTratamientoSuelto(t));
    }

    void dialogoRechazaDescarteConDecimales()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFTratamientos>();
        const qint64 iny =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Iny"), QStringLiteral("Inyectable"));
        const int antes = v->tabla()->filas();
        AlAbrirModal<TFCargaTratamientos>([&](TFCargaTratamientos* d) {
            d->elegirProducto(iny);
            QTest::keyClicks(d->edtCantidad, QStringLiteral("3"));
            QTest::keyClicks(d->edtFrecuencia, QStringLiteral("2"));
            QTest::keyClicks(d->edtDosis, QStringLiteral("10"));
            QTest::keyClicks(d->edtDescarte, QStringLiteral("3,5"));
            d->butAceptar->click();
            QCOMPARE(TextosMostrados(),
                     QStringList{QStringLiteral("El descarte debe ser un número entero, sin decimales.")});
            QVERIFY(d->isVisible());
        });
        v->butAgregar->click();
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
        for (int i = 1; i <= 3; ++i)
            AgregarDetalle(g.db(), prot, ubrenova::prueba::AgregarTratamiento(g.db(), p, i, 10, 1, 2));
        auto* v = EjecutaForm<TFProtocolos>();
        v->refrescar(prot);
        QCOMPARE(v->dbgDetalle->tabla()->filas(), 3);
        QCOMPARE(v->dbgDetalle->tabla()->valor(2, QStringLiteral("Cantidad")).toDouble(), 3.0);

        // In use by a case: not deleted here either.
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("1")), dia(0));
        c.protocolo = prot;
        AgregarCaso(g.db(), c);
        v->BotonesDB(2);
        QCOMPARE(TextosMostrados(),
                 QStringList{QStringLiteral("El protocolo seleccionado está en uso, no se puede eliminar")});
        EjecutarConsulta(g.db(), QStringLiteral("DELETE FROM ProtocolosXMastitis"));
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->BotonesDB(2);
        QCOMPARE(ValorUnico(g.db(),
                            QStringLiteral("SELECT COUNT(*) FROM TratamientosXProtocolo WHERE "
                                           "TratamientoXProtocoloProtocoloID = ?"),
                            {prot})
                     .toInt(),
                 0);
    }

private:
    static void RegistrarSiFalta(EntornoGui& g);
};

#include "app/Ventanas.h"
void TstEditoresOcultos::RegistrarSiFalta(EntornoGui& g)
{
    RegistrarVentanas(*g.principal);
}

QTEST_MAIN(TstEditoresOcultos)
#include "tst_editores_ocultos.moc"
