/*
 * Tests the protocol catalogue at two levels. Free functions are called directly: ValidarProtocolo
 * on a filled EntradaProtocolo, ProductosParaProtocolo for the editor's product lists,
 * ListarProtocolos, LeerProtocoloParaEditar, GuardarProtocolo and MotivoCodigoRepetido. The list
 * window TFListadoProtocolos and its editor TFCargaProtocolo are also driven like a user. For
 * window tests, the answers to the protocol-kind question and the save confirmation are queued
 * with Dialogs::ResponderMensaje, and the editor's script is registered with Conducir before
 * agregar or modificar opens it. Results are read back with SQL. Row counts of Protocolos and
 * Tratamientos taken before and after show when a refused save wrote nothing.
 */
#include "catalogues/Productos.h"
#include "catalogues/Protocolos.h"
#include "catalogues/Tratamientos.h"
#include "catalogues/ui/UCargaProtocolo.h"
#include "catalogues/ui/UListadoProtocolos.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// The table text is pasted after FROM as is, so callers may append a WHERE clause to it, as the
// second-treatment check does.
int contar(const Database& db, const QString& tabla)
{
    return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toInt();
}

// Reads the composed protocol name from the vProtocolos view, such as "3 pomos X + 1 x 10 cc Y",
// rather than the name typed in the editor.
QString nombreVisible(const Database& db, qint64 protocolo)
{
    return ValorUnico(db, QStringLiteral("SELECT ProtocoloNombre FROM vProtocolos WHERE ProtocoloID = ?"),
                      {protocolo})
        .toString();
}

// Adds a protocol through the list window: the kind question, then the editor filled by `llenar`.
qint64 agregarPorVentana(TFListadoProtocolos* v, bool mastitis, std::function<void(TFCargaProtocolo&)> llenar)
{
    // The first queued answer goes to the kind question agregar asks: "Si" makes a mastitis
    // protocol, "No" any other kind.
    Dialogs::ResponderMensaje(mastitis ? Dialogs::Boton::Si : Dialogs::Boton::No);
    qint64 guardado = 0;
    bool abierto = false;
    // The script must be registered before agregar below, because the editor opens inside that
    // call.
    Conducir<TFCargaProtocolo>([&](TFCargaProtocolo& e) {
        abierto = true;
        llenar(e);
        // protocoloGuardado is read after the script's last click, so it gives the id of the saved
        // protocol; if the script never runs, guardado stays 0.
        guardado = e.protocoloGuardado();
    });
    v->agregar();
    // qFail records the failure only; the function still goes on to return 0.
    if (!abierto) QTest::qFail("No se abrió el editor de protocolos", __FILE__, __LINE__);
    return guardado;
}

} // namespace

class TstProtocolos : public QObject
{
    Q_OBJECT

private slots:
    // The Spanish (Argentina) locale makes the comma the decimal separator, which the dose values
    // such as "2,5" are written for.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void validaciones_data()
    {
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<QString>("descarte");
        QTest::addColumn<QString>("mensaje");
        // Each row gives the first treatment's interval and withdrawal as typed, plus the expected
        // message; an empty message means the entry passes.
        QTest::newRow("intervalo vacío") << ""
                                         << "4"
                                         << "Debe cargar el intervalo, mínímo 1 turno.";
        QTest::newRow("intervalo 0") << "0"
                                     << "4"
                                     << "Debe cargar el intervalo, mínímo 1 turno.";
        QTest::newRow("descarte 0") << "2"
                                    << "0"
                                    << "Debe cargar el descarte, mínimo 1 turno.";
        // Any way of writing zero is zero: the case would get no line on the treatment list.
        QTest::newRow("intervalo 00") << "00"
                                      << "4"
                                      << "Debe cargar el intervalo, mínímo 1 turno.";
        QTest::newRow("descarte 000") << "2"
                                      << "000"
                                      << "Debe cargar el descarte, mínimo 1 turno.";
        // A leading zero before a nonzero digit is accepted in both boxes.
        QTest::newRow("01 pasa") << "01"
                                 << "01"
                                 << "";
    }
    void validaciones()
    {
        QFETCH(QString, frecuencia);
        QFETCH(QString, descarte);
        QFETCH(QString, mensaje);
        // Only the name, the first product and its quantity and dose are set; the interval and
        // withdrawal come from the data row.
        EntradaProtocolo e;
        e.nombre = QStringLiteral("P");
        e.primero.producto = 1;
        e.primero.cantidad = QStringLiteral("3");
        e.primero.dosis = QStringLiteral("1");
        e.primero.frecuencia = frecuencia;
        e.primero.descarte = descarte;
        const std::optional<ErrorProtocolo> r = ValidarProtocolo(e);
        // When validation passes, r is empty and the empty string is compared with the row's empty
        // message.
        QCOMPARE(r ? r->mensaje : QString(), mensaje);
        // A locked input is never checked.
        e.primero.frecuenciaHabilitada = false;
        // The withdrawal is set back to a valid 4, so the locked interval is the only possible
        // cause of an error.
        e.primero.descarte = QStringLiteral("4");
        QVERIFY(!ValidarProtocolo(e));
        // A second product needs its four values; its interval message has no final period.
        e.segundo.producto = 2;
        e.segundo.cantidad = QStringLiteral("1");
        e.segundo.dosis = QStringLiteral("10");
        e.segundo.descarte = QStringLiteral("2");
        // The second treatment's interval is left empty, which is the one value it lacks.
        QCOMPARE(ValidarProtocolo(e)->mensaje, QStringLiteral("Debe cargar el intervalo, mínimo 1 turno"));
    }

    // The products each list of the editor offers, by the protocol's kind and whether it is new.
    void productosQueOfrece_data()
    {
        QTest::addColumn<bool>("mastitis");
        QTest::addColumn<bool>("nuevo");
        QTest::addColumn<QStringList>("primero");
        // These are the names added by this test other than the tube, in sorted order; "Sin tipo"
        // is the product whose type is set to NULL below.
        const QStringList propios = {QStringLiteral("Cultivo"), QStringLiteral("Descartar"),
                                     QStringLiteral("Inyecto"), QStringLiteral("Sin tipo")};
        // A mastitis protocol offers only the tube and the injectable in its first list, whether
        // new or existing.
        QTest::newRow("mastitis nuevo") << true << true << QStringList{"Inyecto", "Pomito"};
        QTest::newRow("mastitis existente") << true << false << QStringList{"Inyecto", "Pomito"};
        // Any other protocol takes anything but a tube; the system's products only when modified.
        QTest::newRow("no mastitis nuevo") << false << true << propios;
        // kProductosHastaAlta, the names of the system's products, appear only when an existing
        // protocol that is not for mastitis is edited.
        QTest::newRow("no mastitis existente") << false << false << propios + kProductosHastaAlta;
    }
    void productosQueOfrece()
    {
        QFETCH(bool, mastitis);
        QFETCH(bool, nuevo);
        QFETCH(QStringList, primero);
        BaseTemporal b;
        ubrenova::AgregarProducto(b.db, QStringLiteral("Pomito"), kTipoPomo);
        ubrenova::AgregarProducto(b.db, QStringLiteral("Inyecto"), kTipoInyectable);
        ubrenova::AgregarProducto(b.db, QStringLiteral("Descartar"), kTipoDescarte);
        ubrenova::AgregarProducto(b.db, QStringLiteral("Cultivo"), kTipoCet);
        // Added as a tube and then given a NULL type by direct SQL, so the lists can be checked
        // for a product with no type at all.
        const qint64 sinTipo = ubrenova::AgregarProducto(b.db, QStringLiteral("Sin tipo"), kTipoPomo);
        EjecutarConsulta(
            b.db, QStringLiteral("UPDATE Productos SET ProductoTipo = NULL WHERE ProductoID = ?"), {sinTipo});
        // Names are sorted before comparing, so the order in which ProductosParaProtocolo returns
        // products does not matter.
        const auto nombres = [](const QList<Producto>& productos) {
            QStringList r;
            for (const Producto& p : productos)
                r << p.nombre;
            r.sort();
            return r;
        };
        const ProductosDeProtocolo ofrecidos = ProductosParaProtocolo(b.db, mastitis, nuevo);
        primero.sort();
        QCOMPARE(nombres(ofrecidos.primero), primero);
        // In all four cases the second list holds only the injectable.
        QCOMPARE(nombres(ofrecidos.segundo), QStringList{QStringLiteral("Inyecto")});
    }

    // The list names the system's protocols by their product and their kind: the permanent withdrawal
    // a discard, the culture-and-wait ones a CET.
    void protocolosDelSistema()
    {
        BaseTemporal b;
        QMap<QString, FilaProtocolo> filas;
        // Keyed by first product name: a QMap keeps its keys sorted, which lets them be compared
        // with the sorted constant list.
        for (const FilaProtocolo& f : ListarProtocolos(b.db))
            if (f.sistema) filas.insert(f.producto1, f);
        QStringList esperados = kProductosHastaAlta;
        esperados.sort();
        QCOMPARE(filas.keys(), esperados);
        for (const FilaProtocolo& f : filas) {
            // Only the permanent-withdrawal protocol is of the discard type; every other system
            // protocol is of the CET type.
            QCOMPARE(f.tipo, f.producto1 == kDescartePermanente ? kTipoDescarte : kTipoCet);
            QCOMPARE(f.cNombre(), f.producto1);
        }
    }

    void pomoUnaAplicacion()
    {
        EntornoGui g;
        const qint64 pomo =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Mastitar"), QStringLiteral("Pomo"));
        auto* v = EjecutaForm<TFListadoProtocolos>();
        // The count before adding lets the test check below that exactly one protocol was added.
        const int protocolos = contar(g.db(), QStringLiteral("Protocolos"));
        const qint64 id = agregarPorVentana(v, true, [&](TFCargaProtocolo& e) {
            QCOMPARE(e.lblTipo->text(), QStringLiteral("Protocolo destinado a tratar casos de mastitis"));
            // The short-name box is shown for a mastitis protocol; the discard test further down
            // checks that it is hidden otherwise.
            QVERIFY(e.edtCodigo->isVisible());
            QVERIFY(!e.chkAparece->isChecked());
            // Choosing a tube fills in its type and locks the dose at 1.
            e.elegirProducto1(pomo);
            QCOMPARE(e.edtTipo->text(), QStringLiteral("Pomo"));
            QCOMPARE(e.edtDosis1->text(), QStringLiteral("1"));
            QVERIFY(!e.edtDosis1->isEnabled());
            // After a quantity of 1 is typed, the interval reads 1 and cannot be edited.
            QTest::keyClicks(e.edtCantidad1, QStringLiteral("1"));
            QCOMPARE(e.edtFrecuencia1->text(), QStringLiteral("1"));
            QVERIFY(!e.edtFrecuencia1->isEnabled());
            // Withdrawal "0" is refused and keeps the dialog open with the focus on it.
            e.edtDescarte1->setText(QStringLiteral("0"));
            e.butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto,
                     QStringLiteral("Debe cargar el descarte, mínimo 1 turno."));
            QVERIFY(e.isVisible());
            e.edtDescarte1->setText(QStringLiteral("6"));
            // The surrounding spaces are stored trimmed, while the quotes and the semicolon are
            // kept.
            e.edtNombre->setText(QStringLiteral("  Mastitar \"rápido\"; 1 pomo  "));
            // The short name typed in lowercase is stored in uppercase, as "MA1X" below.
            QTest::keyClicks(e.edtCodigo, QStringLiteral("ma1x"));
            e.chkAparece->setChecked(true);
            // This "Si" answers the confirmation shown on the second Aceptar, which then saves.
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            e.butAceptar->click();
        });
        QVERIFY(id > 0);
        QCOMPARE(contar(g.db(), QStringLiteral("Protocolos")), protocolos + 1);
        // Joins the protocol with its link row and its first treatment; exactly one row must come
        // back.
        QSqlQuery q = AbrirConsulta(
            g.db(),
            QStringLiteral("SELECT ProtocoloNombre, ProtocoloMastitis, ProtocoloVisible, ProtocoloCodigo, "
                           "TratamientoCantidad, TratamientoFrecuencia, TratamientoDosis, "
                           "TratamientoDescarte, TratamientoXProtocoloTratamientoID2 FROM Protocolos "
                           "JOIN TratamientosXProtocolo ON TratamientoXProtocoloProtocoloID = ProtocoloID "
                           "JOIN Tratamientos ON TratamientoXProtocoloTratamientoID = TratamientoID "
                           "WHERE ProtocoloID = ?"),
            {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Mastitar \"rápido\"; 1 pomo"));
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toString(), QStringLiteral("MA1X"));
        QCOMPARE(q.value(4).toDouble(), 1.0);
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toDouble(), 1.0);
        QCOMPARE(q.value(7).toInt(), 6);
        // The link row's second-treatment column stays NULL when no second product was chosen.
        QVERIFY(q.value(8).isNull());
        QVERIFY(!q.next());
        // With one application, the composed name uses the singular "pomo" before the product
        // name.
        QCOMPARE(nombreVisible(g.db(), id), QStringLiteral("1 pomo Mastitar"));
        // After saving, the list's current row is the new protocol.
        QCOMPARE(v->actual(QStringLiteral("ProtocoloID")).toLongLong(), id);
    }

    void intervaloCeroEnAgregar()
    {
        EntornoGui g;
        const qint64 iny =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Inyecto"), QStringLiteral("Inyectable"));
        auto* v = EjecutaForm<TFListadoProtocolos>();
        const int protocolos = contar(g.db(), QStringLiteral("Protocolos"));
        const int tratamientos = contar(g.db(), QStringLiteral("Tratamientos"));
        agregarPorVentana(v, true, [&](TFCargaProtocolo& e) {
            e.elegirProducto1(iny);
            QTest::keyClicks(e.edtCantidad1, QStringLiteral("3"));
            // Typing "00" keeps both characters; the check reads it as zero, like "0".
            QTest::keyClicks(e.edtFrecuencia1, QStringLiteral("00"));
            QTest::keyClicks(e.edtDosis1, QStringLiteral("10"));
            QTest::keyClicks(e.edtDescarte1, QStringLiteral("4"));
            e.butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto,
                     QStringLiteral("Debe cargar el intervalo, mínímo 1 turno."));
            QVERIFY(e.isVisible());
            // The refusal sends the focus to the interval box so that it can be corrected.
            QCOMPARE(e.focusWidget(), e.edtFrecuencia1);
        });
        // Neither the protocol nor its treatment was written, so a refused save leaves no partial
        // rows.
        QCOMPARE(contar(g.db(), QStringLiteral("Protocolos")), protocolos);
        QCOMPARE(contar(g.db(), QStringLiteral("Tratamientos")), tratamientos);
    }

    void protocoloConSegundoProducto()
    {
        EntornoGui g;
        const qint64 x = ubrenova::AgregarProducto(g.db(), QStringLiteral("X"), QStringLiteral("Pomo"));
        const qint64 y = ubrenova::AgregarProducto(g.db(), QStringLiteral("Y"), QStringLiteral("Inyectable"));
        auto* v = EjecutaForm<TFListadoProtocolos>();
        const qint64 id = agregarPorVentana(v, true, [&](TFCargaProtocolo& e) {
            e.elegirProducto1(x);
            // With a tube as first product the dose is not typed, since choosing the tube fills it
            // in.
            e.edtCantidad1->setText(QStringLiteral("3"));
            e.edtFrecuencia1->setText(QStringLiteral("2"));
            e.edtDescarte1->setText(QStringLiteral("4"));
            // The second product's interval is left empty on purpose; its message carries no final
            // period.
            e.elegirProducto2(y);
            e.edtCantidad2->setText(QStringLiteral("1"));
            e.edtDosis2->setText(QStringLiteral("10"));
            e.edtDescarte2->setText(QStringLiteral("2"));
            e.butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto,
                     QStringLiteral("Debe cargar el intervalo, mínimo 1 turno"));
            // The focus moves to the second interval box, the input that was refused.
            QCOMPARE(e.focusWidget(), e.edtFrecuencia2);
            e.edtFrecuencia2->setText(QStringLiteral("2"));
            e.edtNombre->setText(QStringLiteral("Doble"));
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            e.butAceptar->click();
        });
        // The tube is shown as a plural count and the injectable as quantity x dose cc, joined by
        // "+".
        QCOMPARE(nombreVisible(g.db(), id), QStringLiteral("3 pomos X + 1 x 10 cc Y"));
        // The CMas column of the current row shows "+" for a protocol with a second product.
        QCOMPARE(v->actual(QStringLiteral("CMas")).toString(), QStringLiteral("+"));
    }

    void noMastitisConDescarte()
    {
        EntornoGui g;
        const qint64 desc =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Antibiótico"), QStringLiteral("Descarte"));
        auto* v = EjecutaForm<TFListadoProtocolos>();
        const qint64 id = agregarPorVentana(v, false, [&](TFCargaProtocolo& e) {
            // A protocol that is not for mastitis has no visible short-name box.
            QVERIFY(!e.edtCodigo->isVisible());
            // The first list has no tube and no system product.
            for (int i = 0; i < e.cmbProducto1->count(); ++i) {
                QVERIFY(e.cmbProducto1->itemText(i) != QStringLiteral("Descarte permanente"));
                // The value under Qt::UserRole + 1 of each entry is compared with the tube type
                // name.
                QVERIFY(e.cmbProducto1->itemData(i, Qt::UserRole + 1).toString() != QStringLiteral("Pomo"));
            }
            e.elegirProducto1(desc);
            // With a discard product only the withdrawal box stays enabled, and no second product
            // can be chosen.
            for (QWidget* w : std::initializer_list<QWidget*>{e.edtCantidad1, e.edtFrecuencia1, e.edtDosis1,
                                                              e.cmbProducto2})
                QVERIFY(!w->isEnabled());
            QVERIFY(e.edtDescarte1->isEnabled());
            // The withdrawal is still empty here, so this first Aceptar is refused with its
            // message.
            e.butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto,
                     QStringLiteral("Debe cargar el descarte, mínimo 1 turno."));
            e.edtDescarte1->setText(QStringLiteral("4"));
            e.edtNombre->setText(QStringLiteral("Antibiótico"));
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            e.butAceptar->click();
        });
        // A discard protocol's composed name is the product name followed by its withdrawal in
        // shifts.
        QCOMPARE(nombreVisible(g.db(), id), QStringLiteral("Antibiótico - 4 turnos"));
        // The result "|0" shows an empty short name and a mastitis flag of 0.
        QCOMPARE(
            ValorUnico(g.db(),
                       QStringLiteral("SELECT ProtocoloCodigo || '|' || ProtocoloMastitis FROM Protocolos "
                                      "WHERE ProtocoloID = ?"),
                       {id})
                .toString(),
            QStringLiteral("|0"));
    }

    void agregarSegundoAUnExistente()
    {
        EntornoGui g;
        // A tube protocol with quantity 3, whose composed name starts with "3 pomos X".
        const qint64 prot = ProtocoloPomo(g.db(), QStringLiteral("X"), 3, 2, 4);
        const qint64 y = ubrenova::AgregarProducto(g.db(), QStringLiteral("Y"), QStringLiteral("Inyectable"));
        auto* v = EjecutaForm<TFListadoProtocolos>();
        v->refrescar(QStringLiteral("ProtocoloID"), prot);
        const int tratamientos = contar(g.db(), QStringLiteral("Tratamientos"));
        // The editor opened by modificar shows the stored quantity of the first treatment.
        Conducir<TFCargaProtocolo>([&](TFCargaProtocolo& e) {
            QCOMPARE(e.edtCantidad1->text(), QStringLiteral("3"));
            e.elegirProducto2(y);
            e.edtCantidad2->setText(QStringLiteral("2"));
            e.edtFrecuencia2->setText(QStringLiteral("2"));
            // The dose uses the decimal comma, and the comma is kept in the composed name.
            e.edtDosis2->setText(QStringLiteral("2,5"));
            e.edtDescarte2->setText(QStringLiteral("2"));
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            e.butAceptar->click();
        });
        v->modificar();
        // Adding a second product writes one new treatment and still leaves a single link row for
        // the protocol, as the next check counts.
        QCOMPARE(contar(g.db(), QStringLiteral("Tratamientos")), tratamientos + 1);
        // contar receives the WHERE clause as part of its table text.
        QCOMPARE(contar(g.db(),
                        QStringLiteral("TratamientosXProtocolo WHERE TratamientoXProtocoloProtocoloID = ") +
                            QString::number(prot)),
                 1);
        QCOMPARE(nombreVisible(g.db(), prot), QStringLiteral("3 pomos X + 2 x 2,5 cc Y"));
    }

    // A protocol's second product is kept when saved unchanged, and can be taken out in "Modificar":
    // the second list offers an empty choice, and the protocol is left with its first treatment.
    void segundoProductoSeQuita()
    {
        EntornoGui g;
        const qint64 x = ubrenova::AgregarProducto(g.db(), QStringLiteral("X"), kTipoPomo);
        const qint64 y = ubrenova::AgregarProducto(g.db(), QStringLiteral("Y"), kTipoInyectable);
        // Kept in t2 to check later that an unchanged save reuses this treatment rather than
        // writing a new one.
        const qint64 t2 = ubrenova::prueba::AgregarTratamiento(g.db(), y, 1, 10, 1, 2);
        const qint64 prot = AgregarProtocolo(g.db(), QStringLiteral("p"), true,
                                             ubrenova::prueba::AgregarTratamiento(g.db(), x, 3, 1, 2, 4), t2);
        auto* v = EjecutaForm<TFListadoProtocolos>();
        v->refrescar(QStringLiteral("ProtocoloID"), prot);
        const auto segundo = [&] {
            return ValorUnico(
                g.db(),
                QStringLiteral("SELECT TratamientoXProtocoloTratamientoID2 FROM TratamientosXProtocolo "
                               "WHERE TratamientoXProtocoloProtocoloID = ?"),
                {prot});
        };
        bool abierto = false;
        Conducir<TFCargaProtocolo>([&](TFCargaProtocolo& e) {
            abierto = true;
            // The editor opens with the stored second product selected.
            QCOMPARE(e.cmbProducto2->currentText(), QStringLiteral("Y"));
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            e.butAceptar->click();
        });
        v->modificar();
        QVERIFY(abierto);
        // The same treatment id is still linked after the unchanged save.
        QCOMPARE(segundo().toLongLong(), t2);
        QCOMPARE(nombreVisible(g.db(), prot), QStringLiteral("3 pomos X + 1 x 10 cc Y"));

        Conducir<TFCargaProtocolo>([&](TFCargaProtocolo& e) {
            // The entry with empty text is the choice that removes the second product.
            const int vacio = e.cmbProducto2->findText(QString());
            QVERIFY(vacio >= 0);
            e.cmbProducto2->setCurrentIndex(vacio);
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            e.butAceptar->click();
        });
        v->modificar();
        // The link's second-treatment column is NULL, and the composed name drops the "+ ..."
        // part.
        QVERIFY(segundo().isNull());
        QCOMPARE(nombreVisible(g.db(), prot), QStringLiteral("3 pomos X"));
    }

    // Number boxes keep what was typed; a number the rule does not take is refused with its
    // message and nothing is written: whole applications and shifts, a dose with the decimal comma.
    void numerosComoSeEscriben_data()
    {
        // caja names the box under test by the same words as the nombres list in the test below.
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mensaje");
        const QString cantidad =
            QStringLiteral("La cantidad debe ser un número entero de aplicaciones, mínimo 1.");
        const QString intervalo = QStringLiteral("Debe cargar el intervalo, mínímo 1 turno.");
        const QString descarte = QStringLiteral("Debe cargar el descarte, mínimo 1 turno.");
        const QString dosis = QStringLiteral("La dosis debe ser un número mayor que cero, con coma decimal.");
        QTest::newRow("intervalo 0,5") << "frecuencia"
                                       << "0,5" << intervalo;
        QTest::newRow("descarte 0,5") << "descarte"
                                      << "0,5" << descarte;
        QTest::newRow("descarte 1.5") << "descarte"
                                      << "1.5" << descarte;
        // Letters, a minus sign, a dot and an exponent in one text are all refused as a quantity.
        QTest::newRow("cantidad abc-1.5e3") << "cantidad"
                                            << "abc-1.5e3" << cantidad;
        QTest::newRow("cantidad 2,5") << "cantidad"
                                      << "2,5" << cantidad;
        QTest::newRow("cantidad 0") << "cantidad"
                                    << "0" << cantidad;
        QTest::newRow("cantidad -2") << "cantidad"
                                     << "-2" << cantidad;
        // A dot is not the decimal separator here, so "2.5" is refused as a dose.
        QTest::newRow("dosis 2.5") << "dosis"
                                   << "2.5" << dosis;
        // Exponent notation is refused for the dose.
        QTest::newRow("dosis 1e3") << "dosis"
                                   << "1e3" << dosis;
        QTest::newRow("dosis 0") << "dosis"
                                 << "0" << dosis;
    }
    void numerosComoSeEscriben()
    {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, mensaje);
        EntornoGui g;
        const qint64 iny =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Inyecto"), QStringLiteral("Inyectable"));
        auto* v = EjecutaForm<TFListadoProtocolos>();
        const int tratamientos = contar(g.db(), QStringLiteral("Tratamientos"));
        agregarPorVentana(v, true, [&](TFCargaProtocolo& e) {
            e.elegirProducto1(iny);
            e.edtNombre->setText(QStringLiteral("Inyecto"));
            // Three boxes get the valid values from buenos; the box named by caja gets the typed
            // text under test instead.
            QLineEdit* cajas[] = {e.edtCantidad1, e.edtFrecuencia1, e.edtDosis1, e.edtDescarte1};
            const QStringList nombres = {"cantidad", "frecuencia", "dosis", "descarte"};
            const QStringList buenos = {"3", "2", "2,5", "4"};
            for (int i = 0; i < 4; ++i)
                QTest::keyClicks(cajas[i], nombres.at(i) == caja ? tecleado : buenos.at(i));
            QLineEdit* probada = cajas[nombres.indexOf(caja)];
            // The box holds exactly what was typed, with no character filtered out while typing.
            QCOMPARE(probada->text(), tecleado);
            e.butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto, mensaje);
            QVERIFY(e.isVisible());
            // After the refusal the focus is on the box that failed, and its text is left as
            // typed.
            QCOMPARE(e.focusWidget(), probada);
            QCOMPARE(probada->text(), tecleado);
        });
        // No treatment was written for any refused value.
        QCOMPARE(contar(g.db(), QStringLiteral("Tratamientos")), tratamientos);
    }

    // A dose with the regional comma is saved as typed.
    void dosisConComa()
    {
        EntornoGui g;
        const qint64 iny =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Inyecto"), QStringLiteral("Inyectable"));
        auto* v = EjecutaForm<TFListadoProtocolos>();
        const qint64 id = agregarPorVentana(v, true, [&](TFCargaProtocolo& e) {
            e.elegirProducto1(iny);
            e.edtNombre->setText(QStringLiteral("Inyecto"));
            QTest::keyClicks(e.edtCantidad1, QStringLiteral("3"));
            QTest::keyClicks(e.edtFrecuencia1, QStringLiteral("2"));
            QTest::keyClicks(e.edtDosis1, QStringLiteral("2,5"));
            QTest::keyClicks(e.edtDescarte1, QStringLiteral("4"));
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            e.butAceptar->click();
        });
        // The composed name keeps the dose as typed, with its comma.
        QCOMPARE(nombreVisible(g.db(), id), QStringLiteral("3 x 2,5 cc Inyecto"));
    }

    // An empty name and a short name another protocol has are refused before anything is written.
    void nombreVacioYAbreviadoRepetido()
    {
        EntornoGui g;
        const qint64 iny =
            ubrenova::AgregarProducto(g.db(), QStringLiteral("Inyecto"), QStringLiteral("Inyectable"));
        const qint64 otro = ProtocoloPomo(g.db(), QStringLiteral("Otro"), 2, 2, 4);
        // Gives the other protocol the short name "CX" directly in the database.
        EjecutarConsulta(g.db(),
                         QStringLiteral("UPDATE Protocolos SET ProtocoloCodigo = 'CX' WHERE ProtocoloID = ?"),
                         {otro});
        auto* v = EjecutaForm<TFListadoProtocolos>();
        const int protocolos = contar(g.db(), QStringLiteral("Protocolos"));
        agregarPorVentana(v, true, [&](TFCargaProtocolo& e) {
            e.elegirProducto1(iny);
            e.edtCantidad1->setText(QStringLiteral("3"));
            e.edtFrecuencia1->setText(QStringLiteral("2"));
            e.edtDosis1->setText(QStringLiteral("10"));
            e.edtDescarte1->setText(QStringLiteral("4"));
            // Spaces alone count as an empty name.
            e.edtNombre->setText(QStringLiteral("   "));
            e.butAceptar->click();
            QCOMPARE(Dialogs::Mostrados().last().texto,
                     QStringLiteral("Debe cargar el nombre del protocolo."));
            QCOMPARE(e.focusWidget(), e.edtNombre);
            e.edtNombre->setText(QStringLiteral("Nuevo"));
            // "cx" is compared in uppercase, so it clashes with the stored "CX".
            QTest::keyClicks(e.edtCodigo, QStringLiteral("cx"));
            e.butAceptar->click();
            QCOMPARE(
                Dialogs::Mostrados().last().texto,
                QStringLiteral("El nombre abreviado \"CX\" ya lo usa el protocolo \"Otro\": la exportación "
                               "no podría distinguirlos. Elija otro."));
            QVERIFY(e.isVisible());
        });
        // Neither refusal added a protocol.
        QCOMPARE(contar(g.db(), QStringLiteral("Protocolos")), protocolos);
        // Its own short name does not stand in the way of a protocol's modification.
        FilaProtocolo fila;
        // Finds the listed row of the protocol that already uses "CX".
        for (const FilaProtocolo& f : ListarProtocolos(g.db()))
            if (f.id == otro) fila = f;
        EntradaProtocolo e = LeerProtocoloParaEditar(g.db(), fila);
        // Checking a protocol against itself finds no clash, because its own short name is not
        // counted.
        QVERIFY(!MotivoCodigoRepetido(g.db(), e));
        // Saving it must go through; an exception here fails the test.
        GuardarProtocolo(g.db(), e);
    }

    // The editor has no notes input: saving a protocol rewrites its treatments' values and leaves the
    // notes the older treatment catalogue gave them.
    void guardarConservaLasNotas()
    {
        BaseTemporal b;
        const qint64 x = ubrenova::AgregarProducto(b.db, QStringLiteral("X"), kTipoPomo);
        // The treatment is written directly, with a note, outside the protocol editor.
        FilaTratamiento t;
        t.producto = x;
        t.cantidad = 3;
        t.frecuencia = 2;
        t.descarte = 4;
        t.dosis = 1;
        t.notas = QStringLiteral("Aplicar tras el ordeñe");
        const qint64 tratamiento = AgregarTratamientoSuelto(b.db, t);
        const qint64 prot = AgregarProtocolo(b.db, QStringLiteral("p"), true, tratamiento);
        FilaProtocolo fila;
        for (const FilaProtocolo& f : ListarProtocolos(b.db))
            if (f.id == prot) fila = f;
        // LeerProtocoloParaEditar turns the stored numbers into the editor's texts, such as "3".
        EntradaProtocolo e = LeerProtocoloParaEditar(b.db, fila);
        QCOMPARE(e.primero.cantidad, QStringLiteral("3"));
        e.primero.cantidad = QStringLiteral("2");
        GuardarProtocolo(b.db, e);
        const std::optional<FilaTratamiento> guardado = LeerTratamiento(b.db, tratamiento);
        QVERIFY(guardado);
        // The quantity holds the new value, and the other values are rewritten unchanged.
        QCOMPARE(guardado->cantidad.toDouble(), 2.0);
        QCOMPARE(guardado->frecuencia.toDouble(), 2.0);
        QCOMPARE(guardado->descarte.toDouble(), 4.0);
        QCOMPARE(guardado->notas, QStringLiteral("Aplicar tras el ordeñe"));
    }

    void protegidosYEnUso()
    {
        EntornoGui g;
        auto* v = EjecutaForm<TFListadoProtocolos>();
        // System protocols can be neither modified nor deleted.
        v->refrescar(QStringLiteral("ProtocoloID"),
                     ProtocoloDelSistema(g.db(), QStringLiteral("Descarte permanente")));
        v->modificar();
        v->eliminar();
        // The messages come in call order, modificar first, and both end with a period.
        QCOMPARE(
            TextosMostrados(),
            QStringList(
                {"El protocolo \"Descarte permanente\" está definido por el sistema, no se puede modificar.",
                 "El protocolo \"Descarte permanente\" está definido por el sistema, no se puede "
                 "eliminar."}));

        const qint64 usado = ProtocoloPomo(g.db(), QStringLiteral("Usado"), 2, 2, 4);
        // A case for cow "1" on day 0 points at the protocol, which makes it in use.
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("1")), dia(0));
        c.di = true;
        c.protocolo = usado;
        AgregarCaso(g.db(), c);
        const qint64 libre = ProtocoloPomo(g.db(), QStringLiteral("Libre"), 2, 2, 4);
        // Clearing the recorded dialogs makes the next comparison see only the in-use message.
        Dialogs::OlvidarMostrados();
        v->refrescar(QStringLiteral("ProtocoloID"), usado);
        v->eliminar();
        QCOMPARE(TextosMostrados(),
                 QStringList{QStringLiteral("El protocolo seleccionado está en uso, no se puede eliminar")});

        // The treatment count before deleting shows below that deleting a protocol leaves its
        // treatments in place.
        const int tratamientos = contar(g.db(), QStringLiteral("Tratamientos"));
        v->refrescar(QStringLiteral("ProtocoloID"), libre);
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->eliminar();
        // Both the protocol row and its link rows are gone after the confirmed deletion.
        QCOMPARE(ValorUnico(g.db(), QStringLiteral("SELECT COUNT(*) FROM Protocolos WHERE ProtocoloID = ?"),
                            {libre})
                     .toInt(),
                 0);
        QCOMPARE(ValorUnico(g.db(),
                            QStringLiteral("SELECT COUNT(*) FROM TratamientosXProtocolo WHERE "
                                           "TratamientoXProtocoloProtocoloID = ?"),
                            {libre})
                     .toInt(),
                 0);
        QCOMPARE(contar(g.db(), QStringLiteral("Tratamientos")), tratamientos);
    }

    // At 1024 pixels every column of the list is on screen, the names included.
    void columnasEnPantalla()
    {
        EntornoGui g;
        ProtocoloPomo(g.db(), QStringLiteral("Un producto de nombre bastante largo"), 2, 2, 4);
        auto* v = EjecutaForm<TFListadoProtocolos>();
        // The main window is resized to 1024 x 768, and the queued layout events are then
        // processed.
        g.principal->resize(1024, 768);
        QApplication::processEvents();
        QTableView* t = v->grilla()->vista();
        QVERIFY(t->viewport()->width() > 900);
        int ultima = -1, nombre = -1;
        // Finds the last visible column and the one headed "Nombre", skipping hidden columns.
        for (int c = 0; c < t->model()->columnCount(); ++c) {
            if (t->isColumnHidden(c)) continue;
            ultima = c;
            if (t->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Nombre")) nombre = c;
        }
        QCOMPARE(t->model()->headerData(ultima, Qt::Horizontal).toString(),
                 QStringLiteral("Nombre abreviado"));
        // The last column's right edge lies within the viewport, so no column is cut off on the
        // right.
        QVERIFY(t->columnViewportPosition(ultima) + t->columnWidth(ultima) <= t->viewport()->width());
        // The name column keeps a width of at least 60 pixels.
        QVERIFY(nombre >= 0 && t->columnWidth(nombre) >= 60);
    }

    void ocultarYMostrar()
    {
        EntornoGui g;
        const qint64 prot = ProtocoloPomo(g.db(), QStringLiteral("Visible"), 2, 2, 4);
        auto* v = EjecutaForm<TFListadoProtocolos>();
        v->refrescar(QStringLiteral("ProtocoloID"), prot);
        // A visible protocol's button offers to hide it.
        QCOMPARE(v->bMostrar->text(), QStringLiteral("Ocultar"));
        // Counts the protocol only while its ProtocoloVisible flag is set in the vProtocolos view.
        const auto enCarga = [&] {
            return ValorUnico(
                       g.db(),
                       QStringLiteral(
                           "SELECT COUNT(*) FROM vProtocolos WHERE ProtocoloVisible AND ProtocoloID = ?"),
                       {prot})
                .toInt();
        };
        QCOMPARE(enCarga(), 1);
        // The click clears the visible flag but keeps the protocol as the current row.
        v->bMostrar->click();
        QCOMPARE(enCarga(), 0);
        QCOMPARE(v->actual(QStringLiteral("ProtocoloID")).toLongLong(), prot);
        QCOMPARE(v->bMostrar->text(), QStringLiteral("Mostrar"));
        const int fila = v->grilla()->filaActual();
        // The first cell of the current row is painted gray while the protocol is hidden.
        QCOMPARE(v->grilla()
                     ->vista()
                     ->model()
                     ->index(v->grilla()->vista()->currentIndex().row(), 0)
                     .data(Qt::ForegroundRole)
                     .value<QColor>(),
                 QColor(Qt::gray));
        QVERIFY(fila >= 0);
        // A second click makes the protocol visible again and turns the button text back to
        // "Ocultar".
        v->bMostrar->click();
        QCOMPARE(enCarga(), 1);
        QCOMPARE(v->bMostrar->text(), QStringLiteral("Ocultar"));
    }
};

QTEST_MAIN(TstProtocolos)
#include "tst_protocolos.moc"
