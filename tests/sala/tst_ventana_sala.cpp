/*
 * Tests the parlour ticks as the desktop windows show them. EntornoGui supplies the application
 * and the farm database. Ticks are written directly with MarcarAplicado, then the treatment report
 * form is pointed at a date and shift with fijar and rebuilt with GenerarReporte before its grid
 * is read. The phone dialog is opened on the same database file. An answer is queued with
 * Dialogs::ResponderMensaje before each revocar, because revocar asks the user to confirm.
 */
#include "data/Estado.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "sala/Dispositivos.h"
#include "sala/ListaSala.h"
#include "sala/ui/USalaOrdeno.h"
#include "schedule/ui/UInformeTratamientos.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;
using namespace ubrenova::ui;

class TstVentanaSala : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    // The tick given in the parlour shows in the treatment list's "Aplicado" column, on its line
    // and shift only.
    void columnaAplicado()
    {
        EntornoGui g;
        CasoPrueba c(AgregarVaca(g.db(), QStringLiteral("10")), dia(0));
        c.marcarCuartos(QStringLiteral("DI"));
        c.protocolo = ProtocoloPomo(g.db(), QStringLiteral("Mastitar"), 3, 2, 4);
        const qint64 caso = AgregarCaso(g.db(), c);
        MarcarAplicado(g.db(), LeerEstado(g.db()), dia(0), QStringLiteral("M"), caso,
                       QStringLiteral("Aplicar (1º) Mastitar cuarto DI"), true,
                       QStringLiteral("Teléfono de Juan"), QDateTime(dia(0), QTime(6, 5)));
        // After every fijar, GenerarReporte has to run before vtInforme is read, or the grid still
        // shows the previous date and shift.
        auto* v = EjecutaForm<TFInformeTratamientos>();
        v->fijar(dia(0), QStringLiteral("M"));
        v->GenerarReporte();
        // The cell reads "✓", then the tick time as HH:mm (06:05 here), then the device name.
        QCOMPARE(v->vtInforme->valor(0, QStringLiteral("Aplicado")).toString(),
                 QStringLiteral("✓ 06:05 Teléfono de Juan"));
        v->fijar(dia(1), QStringLiteral("M"));
        v->GenerarReporte();
        QCOMPARE(v->vtInforme->valor(0, QStringLiteral("Detalle")).toString(),
                 QStringLiteral("Aplicar (2º) Mastitar cuarto DI"));
        // Day 1's dose has an empty Aplicado cell, because the tick was made on day 0's line.
        QVERIFY(v->vtInforme->valor(0, QStringLiteral("Aplicado")).toString().isEmpty());
    }

    // The dialog lists the paired phones; revoking one (after the user confirms) turns its token
    // away at once.
    void revocarTelefono()
    {
        EntornoGui g;
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString token =
            Emparejar(g.db(), NuevoCodigo(g.db(), ahora).codigo, QStringLiteral("Ordeñe 1"), ahora);
        // The dialog opens the database file used by the main window, so it lists the phone paired
        // above.
        TFSalaOrdeno d(g.principal->archivoBase());
        QCOMPARE(d.tblDispositivos->rowCount(), 1);
        QCOMPARE(d.tblDispositivos->item(0, 0)->text(), QStringLiteral("Ordeñe 1"));
        // Column 3 holds the state text: "Habilitado" before revoking, "Dado de baja" after.
        QCOMPARE(d.tblDispositivos->item(0, 3)->text(), QStringLiteral("Habilitado"));
        QVERIFY(!d.butCodigo->isEnabled()); // no code while the server is stopped
        d.tblDispositivos->setCurrentCell(0, 0);
        // With No queued, revocar leaves the device alone and its token still resolves.
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        d.revocar();
        QVERIFY(DispositivoDeToken(g.db(), token));
        // With Si queued, revocar revokes at once: the token stops resolving and the row stays
        // with its new state.
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        d.revocar();
        QVERIFY(!DispositivoDeToken(g.db(), token));
        QCOMPARE(d.tblDispositivos->item(0, 3)->text(), QStringLiteral("Dado de baja"));
    }
};

// QTEST_MAIN, because the form and the dialog need a widget application.
QTEST_MAIN(TstVentanaSala)
#include "tst_ventana_sala.moc"
