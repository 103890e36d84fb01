// What a user sees when another PC changed the row they were editing.
#include "cases/Casos.h"
#include "cases/Rodeo.h"
#include "cases/ui/UAdministracionVacas.h"
#include "cases/ui/UVacas.h"
#include "catalogues/Protocolos.h"
#include "catalogues/ui/UCargaProtocolo.h"
#include "catalogues/ui/UListadoProtocolos.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

class TstDosPcsVentanas : public QObject
{
    Q_OBJECT

private slots:
    // While this PC's user edits cow 300 (ticks "Rechazo"), the other PC marks it "Crónica a MC":
    // the save is refused, the user is told, and the row shows the other PC's values.
    void vacaCambiadaMientrasSeEdita()
    {
        EntornoGui g;
        const qint64 id = AgregarVaca(g.db(), QStringLiteral("300"));
        Database otra;
        otra.abrir(g.db().archivo());
        auto* v = EjecutaForm<TFAdministracionVacas>();
        v->refrescar(QStringLiteral("RPID"), id);
        Conducir<TFVacas>([&](TFVacas& d) {
            const Vaca antes = *LeerVaca(otra, id);
            Vaca cronica = antes;
            cronica.cronica = true;
            ModificarVaca(otra, cronica, antes, dia(0));
            d.chkRechazo->setChecked(true);
            d.butAceptar->click();
        });
        v->modificar();
        QVERIFY2(TextosMostrados().last().startsWith(
                     QStringLiteral("Otro usuario modificó la vaca RP 300 mientras usted la editaba.")),
                 qPrintable(TextosMostrados().last()));
        QVERIFY(LeerVaca(g.db(), id)->cronica);
        QVERIFY(!LeerVaca(g.db(), id)->rechazo);
        QVERIFY(v->actual(QStringLiteral("RPCronica")).toBool());
        QVERIFY(!v->actual(QStringLiteral("RPRechazo")).toBool());
    }

    // While this PC's user edits a protocol, the other PC sets its withdrawal to 8 shifts: the
    // editor stays open with the user's values, the message says what the protocol holds now, and
    // the other PC's withdrawal is kept.
    void protocoloCambiadoMientrasSeEdita()
    {
        EntornoGui g;
        const qint64 prot = ProtocoloPomo(g.db(), QStringLiteral("Pomo"), 3, 1, 6);
        Database otra;
        otra.abrir(g.db().archivo());
        auto* v = EjecutaForm<TFListadoProtocolos>();
        v->refrescar(QStringLiteral("ProtocoloID"), prot);
        Conducir<TFCargaProtocolo>([&](TFCargaProtocolo& e) {
            for (const FilaProtocolo& f : ListarProtocolos(otra))
                if (f.id == prot) {
                    const EntradaProtocolo visto = LeerProtocoloParaEditar(otra, f);
                    EntradaProtocolo ocho = visto;
                    ocho.primero.descarte = QStringLiteral("8");
                    GuardarProtocolo(otra, ocho, visto);
                }
            e.edtDescarte1->setText(QStringLiteral("5"));
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            e.butAceptar->click();
            QVERIFY(e.isVisible());
            QCOMPARE(e.edtDescarte1->text(), QStringLiteral("5"));
            e.reject();
        });
        v->modificar();
        const QString m = TextosMostrados().last();
        QVERIFY2(
            m.startsWith(QStringLiteral("Otro usuario modificó el protocolo mientras usted lo editaba.")),
            qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("descarte 8 turnos")), qPrintable(m));
        QCOMPARE(ValorUnico(g.db(),
                            QStringLiteral("SELECT TratamientoDescarte FROM Tratamientos JOIN "
                                           "TratamientosXProtocolo ON TratamientoID = "
                                           "TratamientoXProtocoloTratamientoID WHERE "
                                           "TratamientoXProtocoloProtocoloID = ?"),
                            {prot})
                     .toInt(),
                 8);
    }
};

QTEST_MAIN(TstDosPcsVentanas)
#include "tst_dos_pcs_ventanas.moc"
