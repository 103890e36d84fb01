/*
 * Checks the treatment history report. ActualizarHistorial is checked under each FiltroHistorial
 * option and against the saved view vHistorial, along with the texts of DescripcionFiltro. The
 * TFInformeHistorial window is checked for its filter boxes, the bacteria and production dialogs,
 * the multiple-RP filter and the unique-RP list. It is also checked for printing without clipped
 * text, grid sorting and totals, and spreadsheet export. Rodeo builds the shared herd. Modal
 * windows are driven by registering a Conducir handler before the call that opens them, while file
 * and message prompts are answered ahead of time through Dialogs.
 */
#include "data/Dominio.h"
#include "data/SqlValues.h"
#include "platform/Formato.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/Historial.h"
#include "reports/ui/UCargaLitros.h"
#include "reports/ui/UInformeHistorial.h"
#include "reports/ui/UListaVacas.h"
#include "reports/ui/USeleccionarBacteria.h"
#include "support/Fixture.h"
#include "support/Gui.h"
#include "support/Pdf.h"
#include "support/Planilla.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// Three cows: 1 with three mastitis cases, 2 (culled) with one, 3 with a non-mastitis case.
struct Rodeo
{
    // Ids of the two protocols and the three cows, for the tests to refer to.
    qint64 mastitis = 0, otro = 0, vaca1 = 0, vaca2 = 0, vaca3 = 0;
    explicit Rodeo(const Database& db)
    {
        // A mastitis protocol, plus a non-mastitis one (flag false) whose only treatment uses a
        // "Descarte" product.
        mastitis = ProtocoloPomo(db, QStringLiteral("P"), 3, 2, 4);
        otro = AgregarProtocolo(
            db, QStringLiteral("o"), false,
            AgregarTratamiento(db, AgregarProducto(db, QStringLiteral("D"), QStringLiteral("Descarte")), {},
                               {}, {}, 4));
        // The third argument is the daily yield, read back as RPLitros: 20, 30 and 10 litres.
        vaca1 = AgregarVaca(db, QStringLiteral("1"), 20);
        vaca2 = AgregarVaca(db, QStringLiteral("2"), 30);
        vaca3 = AgregarVaca(db, QStringLiteral("3"), 10);
        // Cow 2 is culled on day 50, stored as a Julian day number, which is after every period
        // the tests use.
        EjecutarConsulta(db, QStringLiteral("UPDATE RPs SET RPBajaFecha = ? WHERE RPID = ?"),
                         {dia(50).toJulianDay(), vaca2});
        // Cow 1 has cases on days 0, 10 and 20.
        for (int d : {0, 10, 20})
            caso(db, vaca1, d, mastitis, true);
        caso(db, vaca2, 5, mastitis, true);
        // Cow 3's case has no quarter marked.
        caso(db, vaca3, 7, otro, false);
    }
    // Adds one case on day d, marked in quarter DI only when cuarto is set, and returns its id.
    static qint64 caso(const Database& db, qint64 vaca, int d, qint64 prot, bool cuarto)
    {
        CasoPrueba c(vaca, dia(d));
        c.di = cuarto;
        c.protocolo = prot;
        return AgregarCaso(db, c);
    }
};

// Returns the RP of each row in the order returned, so tests compare both membership and order.
QStringList rps(const QList<FilaHistorial>& f)
{
    QStringList r;
    for (const FilaHistorial& h : f)
        r << h.rp;
    return r;
}

} // namespace

class TstHistorial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void filtros()
    {
        BaseTemporal b;
        Rodeo r(b.db);
        FiltroHistorial f;
        f.desde = dia(0);
        f.hasta = dia(30);
        // Rows come ordered by RP: cow 1's three cases, then cows 2 and 3.
        QCOMPARE(rps(ActualizarHistorial(b.db, f)), QStringList({"1", "1", "1", "2", "3"}));
        f.tipo = TipoProtocolo::NoMastitis;
        QCOMPARE(rps(ActualizarHistorial(b.db, f)), QStringList({"3"}));
        f.tipo = TipoProtocolo::Todos;
        f.ocultarBajas = true;
        // Cow 2 is hidden even though its culling, on day 50, falls after the period.
        QCOMPARE(rps(ActualizarHistorial(b.db, f)), QStringList({"1", "1", "1", "3"}));
        f.ocultarBajas = false;
        // Without the count every figure is 0, so "Más de" empties the list.
        f.masDe = 1;
        QVERIFY(ActualizarHistorial(b.db, f).isEmpty());
        f.contarTratamientos = true;
        // With counting on, cow 1 has 3 treatments and is the only cow above 1.
        QCOMPARE(rps(ActualizarHistorial(b.db, f)), QStringList({"1", "1", "1"}));
        f.masDe.reset();
        const QList<FilaHistorial> todas = ActualizarHistorial(b.db, f);
        QCOMPARE(todas.first().cantidadTratamientos, 3);
        QCOMPARE(todas.last().cantidadTratamientos, 1);
        f.tipo = TipoProtocolo::Mastitis;
        f.hasta = dia(12);
        // Up to day 12, only cow 1's day-0 and day-10 cases count, giving 2.
        QCOMPARE(ActualizarHistorial(b.db, f).first().cantidadTratamientos, 2);
        // The culled cow's line says so; withdrawn litres are days x litres per day.
        f.hasta = dia(30);
        const FilaHistorial dos = ActualizarHistorial(b.db, f).at(3);
        QVERIFY(dos.baja);
        // For cow 2, 4.5 days x 30 litres = 135 litres.
        QCOMPARE(dos.descarte.toDouble(), 4.5);
        QCOMPARE(dos.litrosDescartados().toDouble(), 135.0);

        // RPs match after trimming; a blank line adds an empty value, which matches nothing.
        f = FiltroHistorial{};
        f.desde = dia(0);
        f.hasta = dia(30);
        f.rps = {QStringLiteral(" 2 "), QString(), QStringLiteral("3")};
        QCOMPARE(rps(ActualizarHistorial(b.db, f)), QStringList({"2", "3"}));
        f.rps.clear();
        // Each RP appears once.
        QCOMPARE(RPUnicos(ActualizarHistorial(b.db, f)), QStringList({"1", "2", "3"}));
    }

    // The report's rows are the saved history's rows, also for a case with two links, a protocol
    // with two lines of treatments, a link to a protocol that is gone, a case with no link, one on
    // three shifts a day and one with no count of shifts, under each kind of protocol.
    void comoLaConsultaGuardada_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::newRow("todos") << static_cast<int>(TipoProtocolo::Todos);
        QTest::newRow("mastitis") << static_cast<int>(TipoProtocolo::Mastitis);
        QTest::newRow("no mastitis") << static_cast<int>(TipoProtocolo::NoMastitis);
    }
    void comoLaConsultaGuardada()
    {
        QFETCH(int, tipo);
        BaseTemporal b;
        const Database& db = b.db;
        const qint64 pomo = ProtocoloPomo(db, QStringLiteral("P"), 3, 2, 4);
        // An injectable treatment that becomes the first line of the two-line protocol "Doble";
        // the second line is inserted straight into TratamientosXProtocolo.
        const qint64 inyectable = AgregarTratamiento(
            db, AgregarProducto(db, QStringLiteral("I"), QStringLiteral("Inyectable")), 2, 10, 3, 6);
        const qint64 doble = AgregarProtocolo(db, QStringLiteral("Doble"), true, inyectable);
        EjecutarConsulta(
            db,
            QStringLiteral("INSERT INTO TratamientosXProtocolo (TratamientoXProtocoloProtocoloID, "
                           "TratamientoXProtocoloTratamientoID) VALUES (?, ?)"),
            {doble,
             AgregarTratamiento(db, AgregarProducto(db, QStringLiteral("J"), QStringLiteral("Inyectable")), 1,
                                5, 1, 9)});
        // The system's permanent culling protocol.
        const qint64 permanente = ProtocoloDelSistema(db, kDescartePermanente);
        const qint64 vaca = AgregarVaca(db, QStringLiteral("1"), 25);
        const qint64 otra = AgregarVaca(db, QStringLiteral("2"), 15);
        // Each case is in quarter DD, with two shifts a day unless given otherwise; a nullopt
        // protocol leaves the case unlinked.
        const auto caso = [&](qint64 v, int d, std::optional<qint64> protocolo, int turnos = 2) {
            CasoPrueba c(v, dia(d), QStringLiteral("M"), turnos);
            c.dd = true;
            c.protocolo = protocolo;
            return AgregarCaso(db, c);
        };
        caso(vaca, 0, pomo);
        // A second link, to permanent culling with a manual discharge on day 12, gives this case
        // two links.
        const qint64 dosEnlaces = caso(vaca, 3, pomo);
        EjecutarConsulta(db,
                         QStringLiteral("INSERT INTO ProtocolosXMastitis (ProtocoloXMastitisMastitisID, "
                                        "ProtocoloXMastitisProtocoloID, ProtocoloXMastitisAltaManual) "
                                        "VALUES (?, ?, ?)"),
                         {dosEnlaces, permanente, dia(12).toJulianDay()});
        // The two-line protocol, on three shifts a day.
        caso(otra, 1, doble, 3);
        DarAltaManual(db, caso(otra, 2, permanente), dia(9), QStringLiteral("T"));
        // A case with no link at all.
        caso(otra, 4, std::nullopt);
        // Repoints the new case's link to protocol 9999, an id the test never creates.
        EjecutarConsulta(db,
                         QStringLiteral("UPDATE ProtocolosXMastitis SET ProtocoloXMastitisProtocoloID = 9999 "
                                        "WHERE ProtocoloXMastitisMastitisID = ?"),
                         {caso(vaca, 5, pomo)});
        // Clears the shift count of a new pomo case.
        EjecutarConsulta(db, QStringLiteral("UPDATE Mastitis SET MastitisTurnos = NULL WHERE MastitisID = ?"),
                         {caso(otra, 6, pomo)});

        // Builds one comparable line per row: id, protocol, withdrawal (or "-" when NULL),
        // discharge date and count. The withdrawal is printed to 15 significant digits so that
        // small differences show.
        const auto linea = [](qint64 id, const QVariant& protocolo, const QVariant& descarte,
                              const QDate& alta, int cantidad) {
            return QStringLiteral("%1 | %2 | %3 | %4 | %5")
                .arg(id)
                .arg(protocolo.toString(),
                     descarte.isNull() ? QStringLiteral("-") : QString::number(descarte.toDouble(), 'g', 15),
                     alta.toString(Qt::ISODate))
                .arg(cantidad);
        };
        FiltroHistorial f;
        f.desde = dia(0);
        f.hasta = dia(30);
        f.tipo = static_cast<TipoProtocolo>(tipo);
        f.contarTratamientos = true;
        QStringList informe;
        for (const FilaHistorial& h : ActualizarHistorial(db, f))
            informe << linea(h.mastitisId, h.protocolo, h.descarte, h.fechaAlta, h.cantidadTratamientos);

        // The same protocol-kind condition, applied to the saved view.
        const QString deTipo = f.tipo == TipoProtocolo::Mastitis ? QStringLiteral("AND ProtocoloMastitis")
                               : f.tipo == TipoProtocolo::NoMastitis
                                   ? QStringLiteral("AND NOT ProtocoloMastitis")
                                   : QString();
        QSqlQuery q =
            AbrirConsulta(db,
                          QStringLiteral("SELECT MastitisID, ProtocoloNombre, Descarte, FechaAlta FROM "
                                         "vHistorial WHERE MastitisFecha BETWEEN ? AND ? ") +
                              deTipo,
                          {Dia(f.desde), Dia(f.hasta)});
        QStringList guardada;
        while (q.next())
            guardada << linea(q.value(0).toLongLong(), q.value(1), q.value(2), FechaDe(q.value(3)), 0);
        // Drops the count and sorts, so only the collection of rows is compared, not their order.
        const auto sinCuenta = [](QStringList l) {
            for (QString& x : l)
                x = x.section(QStringLiteral(" | "), 0, 3);
            l.sort();
            return l;
        };
        QCOMPARE(sinCuenta(informe), sinCuenta(guardada));
        // The two-link case gives its two rows twice; the two-line protocol four rows four times.
        QCOMPARE(informe.size(), f.tipo == TipoProtocolo::Todos      ? 25
                                 : f.tipo == TipoProtocolo::Mastitis ? 20
                                                                     : 3);
    }

    void descripcionFiltro_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("masDe");
        QTest::addColumn<bool>("ocultarBajas");
        QTest::addColumn<QStringList>("rps");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sin filtros") << int(TipoProtocolo::Todos) << 0 << false << QStringList()
                                     << "Filtros: Todos";
        // Parts come in a fixed order joined by "; ", and the RPs are trimmed and joined by ", ".
        QTest::newRow("todos")
            << int(TipoProtocolo::Mastitis) << 5 << true << QStringList{" 12 ", "7"}
            << "Filtros: Mastitis; Más de 5 tratamientos; Ocultar bajas; Filtro múltiple RP: 12, 7";
        QTest::newRow("no mastitis") << int(TipoProtocolo::NoMastitis) << 0 << true << QStringList()
                                     << "Filtros: No mastitis; Ocultar bajas";
    }
    void descripcionFiltro()
    {
        QFETCH(int, tipo);
        QFETCH(int, masDe);
        QFETCH(bool, ocultarBajas);
        QFETCH(QStringList, rps);
        QFETCH(QString, texto);
        FiltroHistorial f;
        f.tipo = static_cast<TipoProtocolo>(tipo);
        // A masDe of 0 stands for no "Más de" limit, so the field stays unset.
        if (masDe) f.masDe = masDe;
        f.ocultarBajas = ocultarBajas;
        f.rps = rps;
        QCOMPARE(DescripcionFiltro(f), texto);
    }

    // The boxes rebuild the list when their state changes, however it changes (here as a screen
    // reader does it, without a click).
    void reaccionaAlEstado_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<int>("filas");
        // Rows expected after the change, out of the 5 shown first. Hiding culled cow 2 leaves 4,
        // only cow 3 is non-mastitis, and cows 1 and 2 give 4 mastitis rows.
        QTest::newRow("Ocultar bajas") << "chkBajas" << 4;
        QTest::newRow("No mastitis") << "rbNoMastitis" << 1;
        QTest::newRow("Mastitis") << "rbMastitis" << 4;
    }
    void reaccionaAlEstado()
    {
        QFETCH(QString, caja);
        QFETCH(int, filas);
        EntornoGui g;
        Rodeo r(g.db());
        auto* v = EjecutaForm<TFInformeHistorial>();
        v->dtpDesde->setDate(dia(0));
        v->dtpHasta->setDate(dia(30));
        // Reloads after setting the period, so that the box change below is what alters the list.
        v->ActualizarHistorial();
        QCOMPARE(v->historial->filas(), 5);
        QAbstractButton* b = caja == QStringLiteral("chkBajas") ? static_cast<QAbstractButton*>(v->chkBajas)
                             : caja == QStringLiteral("rbNoMastitis")
                                 ? static_cast<QAbstractButton*>(v->rbNoMastitis)
                                 : static_cast<QAbstractButton*>(v->rbMastitis);
        b->setChecked(true);
        QCOMPARE(v->historial->filas(), filas);
    }

    // "Producción" keeps to 0-200 litres a day: a value out of bounds is refused with a message and
    // the dialog stays open; the core refuses it too.
    void produccionFueraDeLimite()
    {
        EntornoGui g;
        Rodeo r(g.db());
        // The core refuses 250 on its own, with no window involved.
        QVERIFY_THROWS_EXCEPTION(DbError, FijarLitros(g.db(), r.vaca1, 250));
        auto* v = EjecutaForm<TFInformeHistorial>();
        v->dtpDesde->setDate(dia(0));
        v->dtpHasta->setDate(dia(30));
        v->ActualizarHistorial();
        // Row 0 is a cow 1 case, so the dialog edits cow 1's yield.
        v->dbgTratamientos->irAFila(0);
        const auto litros = [&] {
            return ValorUnico(g.db(), QStringLiteral("SELECT RPLitros FROM RPs WHERE RPID = ?"), {r.vaca1})
                .toInt();
        };
        bool abierto = false;
        // Runs when the dialog opens. After the refused Aceptar the dialog is still visible, and
        // Cancelar then closes it.
        Conducir<TFCargaLitros>([&](TFCargaLitros& d) {
            d.edtLitros->setText(QStringLiteral("250"));
            d.butAceptar->click();
            abierto = d.isVisible();
            d.butCancelar->click();
        });
        v->butProduccionClick();
        QVERIFY(abierto);
        QCOMPARE(TextosMostrados().last(),
                 QStringLiteral(
                     "La producción promedio debe ser un número entero de litros por día, de 0 a 200."));
        // Cow 1's yield is still 20 litres.
        QCOMPARE(litros(), 20);
        // 200 is the top of the range and is accepted.
        Conducir<TFCargaLitros>([](TFCargaLitros& d) {
            d.edtLitros->setText(QStringLiteral("200"));
            d.butAceptar->click();
        });
        v->butProduccionClick();
        QCOMPARE(litros(), 200);
    }

    void ventana()
    {
        EntornoGui g;
        Rodeo r(g.db());
        // sRP is shared, static filter state; it is cleared here and again at the end so no other
        // test sees it.
        TFInformeHistorial::sRP().clear();
        auto* v = EjecutaForm<TFInformeHistorial>();
        QCOMPARE(v->butBuscaRP->text(), QStringLiteral("Filtro múltiple RP"));
        v->dtpDesde->setDate(dia(0));
        v->dtpHasta->setDate(dia(30));
        v->ActualizarHistorial();
        QCOMPARE(v->historial->filas(), 5);
        // "Bacteria" only on mastitis lines.
        v->dbgTratamientos->irAFila(4);
        QVERIFY(!v->butBacteria->isEnabled());
        v->dbgTratamientos->irAFila(0);
        QVERIFY(v->butBacteria->isEnabled());
        // Picks the bacteria at index 2 and accepts; the message that follows is answered Yes.
        Conducir<TFSeleccionarBacteria>([](TFSeleccionarBacteria& d) {
            d.cmbBacteria->setCurrentIndex(2);
            d.butAceptar->click();
        });
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->butBacteriaClick();
        // The current row now shows a bacteria name.
        QVERIFY(!v->historial->valor(v->dbgTratamientos->filaActual(), QStringLiteral("BacteriaNombre"))
                     .toString()
                     .isEmpty());

        // A list of RPs that matches nothing: a warning, and the filter stays off.
        v->filtroMultiple({QStringLiteral("99")});
        QCOMPARE(TextosMostrados().last(),
                 QStringLiteral("No se encontraron registros para los RP ingresados."));
        QVERIFY(TFInformeHistorial::sRP().isEmpty());
        QCOMPARE(v->butBuscaRP->text(), QStringLiteral("Filtro múltiple RP"));
        QCOMPARE(v->historial->filas(), 5);
        v->filtroMultiple({QStringLiteral("3")});
        QCOMPARE(v->historial->filas(), 1);
        QCOMPARE(v->butBuscaRP->text(), QStringLiteral("Sacar filtro"));
        // With the filter on, the first cell is drawn in blue.
        QCOMPARE(v->dbgTratamientos->vista()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::blue));
        // The same button now takes the filter off.
        v->butBuscaRPClick();
        QCOMPARE(v->historial->filas(), 5);
        QCOMPARE(v->butBuscaRP->text(), QStringLiteral("Filtro múltiple RP"));

        // "RP únicos" lists each cow once; on an empty list it opens empty.
        QStringList unicos;
        bool abierta = false;
        // Runs on each opening of the unique-RP list, so it is registered again before each
        // rpUnicos call.
        const auto leerLista = [&](TFListaVacas& l) {
            abierta = true;
            QCOMPARE(l.windowTitle(), QStringLiteral("Historial RP únicos"));
            QVERIFY(l.butReporte->isHidden());
            for (int i = 0; i < l.qryVacas->filas(); ++i)
                unicos << l.qryVacas->valor(i, QStringLiteral("RP")).toString();
        };
        Conducir<TFListaVacas>(leerLista);
        v->rpUnicos();
        QCOMPARE(unicos, QStringList({"1", "2", "3"}));
        unicos.clear();
        abierta = false;
        // In a period with no cases, the list still opens, empty.
        v->dtpDesde->setDate(dia(100));
        v->dtpHasta->setDate(dia(101));
        v->ActualizarHistorial();
        Conducir<TFListaVacas>(leerLista);
        v->rpUnicos();
        QVERIFY(abierta);
        QVERIFY(unicos.isEmpty());
        // Nothing on an empty list: no dialog opens.
        Dialogs::OlvidarMostrados();
        v->butBacteriaClick();
        v->butProduccionClick();
        QVERIFY(Dialogs::Mostrados().isEmpty());

        QTemporaryDir dir;
        v->dtpDesde->setDate(dia(0));
        v->dtpHasta->setDate(dia(30));
        // Mastitis only, with RPs 1 and 2, so the filter line in the PDF names both.
        v->rbMastitis->setChecked(true);
        v->filtroMultiple({QStringLiteral("1"), QStringLiteral("2")});
        Conducir<VistaPrevia>([&](VistaPrevia& p) {
            Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("h.pdf")));
            p.exportarPdf();
        });
        v->reporte();
        const QString t = TextoPdf(dir.filePath(QStringLiteral("h.pdf"))).simplified();
        QVERIFY(t.contains(QStringLiteral("Informe Historial")));
        QVERIFY(t.contains(QStringLiteral("Período: ") + dia(0).toString(QStringLiteral("dd/MM/yyyy")) +
                           QStringLiteral(" a ") + dia(30).toString(QStringLiteral("dd/MM/yyyy"))));
        // The mastitis protocol prints as "3 pomos P".
        QVERIFY(t.contains(QStringLiteral("3 pomos P")));
        // The printed list says which filters produced it.
        QVERIFY(t.contains(QStringLiteral("Filtros: Mastitis; Filtro múltiple RP: 1, 2")));
        TFInformeHistorial::sRP().clear();
    }
    // "Producción" takes the yield as typed: a whole number is stored, anything else (a decimal
    // comma or point, a thousands mark) is refused with the rule's message, never read as another
    // number.
    void produccionComoSeEscribe_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<int>("guardado");
        // A stored value of 20 means cow 1's yield was left unchanged.
        QTest::newRow("entero") << "12" << 12;
        QTest::newRow("coma decimal") << "12,5" << 20;
        QTest::newRow("coma decimal sobre el límite") << "20,5" << 20;
        QTest::newRow("punto decimal") << "12.5" << 20;
        QTest::newRow("punto de miles") << "1.200" << 20;
    }
    void produccionComoSeEscribe()
    {
        QFETCH(QString, tecleado);
        QFETCH(int, guardado);
        EntornoGui g;
        Rodeo r(g.db());
        auto* v = EjecutaForm<TFInformeHistorial>();
        v->dtpDesde->setDate(dia(0));
        v->dtpHasta->setDate(dia(30));
        v->ActualizarHistorial();
        v->dbgTratamientos->irAFila(0);
        QString enLaCaja;
        bool abierto = false;
        Conducir<TFCargaLitros>([&](TFCargaLitros& d) {
            d.edtLitros->clear();
            // Typed key by key, as a user types, instead of set directly.
            QTest::keyClicks(d.edtLitros, tecleado);
            enLaCaja = d.edtLitros->text();
            d.butAceptar->click();
            abierto = d.isVisible();
            // Cancel only if the dialog is still open, since an accepted value closes it.
            if (abierto) d.butCancelar->click();
        });
        Dialogs::OlvidarMostrados();
        v->butProduccionClick();
        // The box holds exactly what was typed, with no characters dropped.
        QCOMPARE(enLaCaja, tecleado);
        // A row counts as refused when its stored value differs from what toInt reads. "12" reads
        // 12 and is kept, while "12,5", "20,5", "12.5" and "1.200" all fail toInt and read 0,
        // which is not 20.
        const bool rechazado = guardado != tecleado.toInt();
        QCOMPARE(abierto, rechazado);
        QCOMPARE(TextosMostrados(),
                 rechazado ? QStringList{QStringLiteral("La producción promedio debe ser un número entero de "
                                                        "litros por día, de 0 a 200.")}
                           : QStringList());
        QCOMPARE(
            ValorUnico(g.db(), QStringLiteral("SELECT RPLitros FROM RPs WHERE RPID = ?"), {r.vaca1}).toInt(),
            guardado);
    }

    // The printed history shows every cell whole (long bacteria and protocol names, the titles),
    // on the landscape page it is drawn for and on a portrait one chosen in the page setup, at the
    // same type size; the page chosen is the one the next preview of the history opens on.
    void impresoSinRecortes()
    {
        EntornoGui g;
        Rodeo r(g.db());
        // Finds a bacteria id by its exact stored name.
        const auto bacteria = [&](const char* nombre) {
            return ValorUnico(g.db(),
                              QStringLiteral("SELECT BacteriaID FROM Bacterias WHERE BacteriaNombre = ?"),
                              {QString::fromLatin1(nombre)})
                .toLongLong();
        };
        // The fixture's mastitis cases from day 0 to 30; the first two get long bacteria names and
        // the first also gets a long observation.
        const QList<FilaHistorial> casos = [&] {
            FiltroHistorial f;
            f.desde = dia(0);
            f.hasta = dia(30);
            f.tipo = TipoProtocolo::Mastitis;
            return ActualizarHistorial(g.db(), f);
        }();
        FijarBacteria(g.db(), casos.at(0).mastitisId, bacteria("Streptococcus agalactiae"));
        FijarBacteria(g.db(), casos.at(1).mastitisId, bacteria("Streptococcus dysgalactiae"));
        EjecutarConsulta(g.db(),
                         QStringLiteral("UPDATE Mastitis SET MastitisObservaciones = ? WHERE MastitisID = ?"),
                         {QStringLiteral("Revisar en el próximo control lechero junto con el veterinario del "
                                         "establecimiento"),
                          casos.at(0).mastitisId});
        auto* v = EjecutaForm<TFInformeHistorial>();
        v->dtpDesde->setDate(dia(0));
        v->dtpHasta->setDate(dia(30));
        v->ActualizarHistorial();
        QTemporaryDir dir;
        // Landscape is the page the report is drawn for; portrait is chosen in the preview.
        for (const QPageLayout::Orientation o : {QPageLayout::Landscape, QPageLayout::Portrait}) {
            // Each orientation writes its own file, named by the enum's value.
            const QString pdf = dir.filePath(QStringLiteral("h%1.pdf").arg(int(o)));
            QStringList recortados;
            double escala = 0;
            QList<double> puntos;
            Conducir<VistaPrevia>([&](VistaPrevia& p) {
                // Portrait on A4, keeping the template's margins.
                if (o == QPageLayout::Portrait) p.aplicarPagina(o, QPageSize::A4, p.plantilla().margenesMm);
                Dialogs::ResponderArchivo(pdf);
                p.exportarPdf();
                recortados = TextosRecortados(p.reporte(), pdf);
                escala = p.reporte().escala;
                // Collects the font sizes of the data cells on the first page that show a
                // Streptococcus name.
                for (const reporte::Elemento& e : p.reporte().paginas.value(0).elementos)
                    if (e.origen == reporte::Elemento::Origen::Datos &&
                        e.texto.startsWith(QStringLiteral("Streptococcus")))
                        puntos << e.fuente.puntos;
            });
            v->reporte();
            QVERIFY2(recortados.isEmpty(), qPrintable(recortados.join(QLatin1Char('\n'))));
            // A scale of 1 means the report fits through its layout, not by shrinking.
            QCOMPARE(escala, 1.0);
            // Both bacteria cells are at 8 points on either page.
            QCOMPARE(puntos, QList<double>({8.0, 8.0}));
            const QString t = TextoPdf(pdf).simplified();
            // Words from the ends of the long texts must survive whole in the PDF.
            for (const char* palabra : {"agalactiae", "dysgalactiae", "establecimiento", "día"})
                QVERIFY2(t.contains(QString::fromUtf8(palabra)), palabra);
        }
        QPageLayout::Orientation siguiente = QPageLayout::Landscape;
        Conducir<VistaPrevia>([&](VistaPrevia& p) { siguiente = p.reporte().orientacion; });
        v->reporte();
        QCOMPARE(siguiente, QPageLayout::Portrait);
    }
    // The grid sorts by the withdrawal figures too, totals the litres withdrawn under them, and its
    // spreadsheet keeps the hidden "Litros acumulado" column's place empty.
    void grillaOrdenTotalYPlanilla()
    {
        EntornoGui g;
        Rodeo r(g.db());
        auto* v = EjecutaForm<TFInformeHistorial>();
        v->dtpDesde->setDate(dia(0));
        v->dtpHasta->setDate(dia(30));
        v->ActualizarHistorial();
        const QList<ColumnaGrilla>& columnas = v->dbgTratamientos->columnas();
        // Returns the grid column index of a field, or -1.
        const auto columna = [&](const char* campo) {
            for (int i = 0; i < columnas.size(); ++i)
                if (columnas.at(i).campo == QString::fromLatin1(campo)) return i;
            return -1;
        };
        for (const char* campo : {"CDescarte", "CLitros"}) {
            const int c = columna(campo);
            // A single sort gives a descending order and a descending marker.
            v->dbgTratamientos->OrdenaPorColumna(c);
            QCOMPARE(v->dbgTratamientos->marca(c), DataGrid::Marca::Descendente);
            QList<double> valores;
            for (int f : v->dbgTratamientos->filasVisibles())
                valores << v->historial->valor(f, QString::fromLatin1(campo)).toDouble();
            // Five rows in non-increasing order (sorted when read backwards) and not all equal.
            QVERIFY(valores.size() == 5 && std::is_sorted(valores.rbegin(), valores.rend()));
            QVERIFY(valores.first() > valores.last());
        }
        double litros = 0;
        for (int f = 0; f < v->historial->filas(); ++f)
            litros += v->historial->valor(f, QStringLiteral("CLitros")).toDouble();
        QVERIFY(litros > 0);
        // The footer shows the litres summed over all rows, formatted ",##0".
        QCOMPARE(v->dbgTratamientos->textoPie(columna("CLitros")),
                 FormatoValor(litros, QStringLiteral(",##0")));

        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("h.xlsx"));
        Dialogs::ResponderArchivo(ruta);
        // Any yes/no message during the export is answered No.
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        v->exportar();
        const QMap<QString, QString> celdas = LeerPlanilla(ruta);
        const int oculta = columna("LitrosAcumulado");
        QVERIFY(oculta > 0);
        QVERIFY(!columnas.at(oculta).visible);
        // Builds the column letter from the grid index, with 0 as A; only single letters are made,
        // so up to 26 columns.
        const auto ref = [](int c, int fila) {
            return QString(QLatin1Char(char('A' + c))) + QString::number(fila);
        };
        // Row 3 holds the headers and row 4 the first data row. Spreadsheet columns match grid
        // indices, so the hidden column keeps its place between its neighbours with no cells.
        QCOMPARE(celdas.value(ref(oculta - 1, 3)), QStringLiteral("Litros descartados"));
        QVERIFY(!celdas.contains(ref(oculta, 3)));
        QVERIFY(!celdas.contains(ref(oculta, 4)));
        QCOMPARE(celdas.value(ref(oculta + 1, 3)), QStringLiteral("Tratamiento realizado"));
    }
};

QTEST_MAIN(TstHistorial)
#include "tst_historial.moc"
