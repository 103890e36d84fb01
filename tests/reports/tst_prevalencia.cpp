/*
 * Tests the prevalence and incidence calculation and its report window. armar adds four cows with
 * cases around 1 June 2024. The calculation tests call CalcularPrevalencia, RegistroAGuardar and
 * the separate counting functions directly on a temporary database. The window tests drive
 * TFInformePrevalencia through EntornoGui, queuing dialog answers with Dialogs::Responder* before
 * each call and catching the new-cases list and the print preview with Conducir. Checks cover the
 * figures on screen, the stored records, the charts' locale and axes, the PDF and spreadsheet
 * output, and the refusal of badly typed cow counts.
 */
#include "data/Contadores.h"
#include "data/DemoFarm.h"
#include "data/Estado.h"
#include "data/Region.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/Prevalencia.h"
#include "reports/ui/UInformePrevalencia.h"
#include "reports/ui/UListaVacas.h"
#include "support/Fixture.h"
#include "support/Gui.h"
#include "support/Pdf.h"
#include "support/Planilla.h"

#include <QAccessible>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

namespace {

// On 1 June: one cow in treatment, two new cases in the fifteen days after, one cow to discount.
void armar(const Database& db)
{
    // All four cases share one protocol, so they differ only by cow and date.
    const qint64 corto = ProtocoloPomo(db, QStringLiteral("Corto"), 3, 2, 4);
    const auto caso = [&](const char* rp, QDate fecha) {
        CasoPrueba c(AgregarVaca(db, QString::fromLatin1(rp)), fecha);
        c.di = true;
        c.protocolo = corto;
        AgregarCaso(db, c);
    };
    // A's case starts two days before 1 June, so it is the one cow in treatment on the start day.
    caso("A", QDate(2024, 5, 30)); // in treatment on 1 June, discounted
    // B on 5 June and C on 16 June fall in the window from 2 to 16 June, so they are the two new
    // cases.
    caso("B", QDate(2024, 6, 5));
    caso("C", QDate(2024, 6, 16));
    // D on 17 June is one day past r.fin, so it is never counted.
    caso("D", QDate(2024, 6, 17)); // after the period
}

// A step of 1, 2 or 5 times a power of ten.
bool pasoRedondo(double paso)
{
    // Divides by the power of ten at or below paso. The 1e-9 keeps an exact power such as
    // log10(100) = 2 from flooring to 1. For example, paso 0.5 gives floor(-0.30) = -1 and
    // mantissa 5, which is round; paso 0.25 gives mantissa 2.5, which is not.
    const double mantisa = paso / std::pow(10.0, std::floor(std::log10(paso) + 1e-9));
    return qFuzzyCompare(mantisa, 1.0) || qFuzzyCompare(mantisa, 2.0) || qFuzzyCompare(mantisa, 5.0);
}

} // namespace

class TstPrevalencia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void cifras_data()
    {
        QTest::addColumn<QVariant>("vo");
        QTest::addColumn<QVariant>("prevalencia");
        QTest::addColumn<QVariant>("incidencia");
        QTest::addColumn<QVariant>("sanas");
        // In these rows healthy cows are VO minus the one cow in treatment (101→100, 1→0, 0→-1),
        // and prevalence is 100 × 1 / VO (101→100/101, 1→100). VO 0 gives no prevalence, and a
        // blank VO gives no figures at all.
        QTest::newRow("VO 101") << QVariant(101) << QVariant(100.0 / 101) << QVariant(2.0) << QVariant(100);
        QTest::newRow("VO vacío") << QVariant() << QVariant() << QVariant() << QVariant();
        QTest::newRow("VO 0") << QVariant(0) << QVariant() << QVariant() << QVariant(-1);
        QTest::newRow("VO = T") << QVariant(1) << QVariant(100.0) << QVariant() << QVariant(0);
    }
    void cifras()
    {
        QFETCH(QVariant, vo);
        QFETCH(QVariant, prevalencia);
        QFETCH(QVariant, incidencia);
        QFETCH(QVariant, sanas);
        BaseTemporal b;
        armar(b.db);
        const ResultadoPrevalencia r = CalcularPrevalencia(
            b.db, QDate(2024, 6, 1), vo.isValid() ? std::optional<int>(vo.toInt()) : std::nullopt, true);
        QCOMPARE(r.enTratamiento, 1);
        QCOMPARE(r.nuevos.size(), 2);
        QCOMPARE(r.descontar, 1);
        // The window of new cases ends 15 days after the start, matching the d+1 to d+15 range
        // used with NuevosCasos below.
        QCOMPARE(r.fin, QDate(2024, 6, 16));
        // An unset optional becomes an invalid QVariant, so it compares equal to the empty cells
        // of the row.
        QCOMPARE(r.prevalencia ? QVariant(*r.prevalencia) : QVariant(), prevalencia);
        QCOMPARE(r.incidencia ? QVariant(*r.incidencia) : QVariant(), incidencia);
        QCOMPARE(r.sanas ? QVariant(*r.sanas) : QVariant(), sanas);
    }

    // What "Guardar" stores comes from the calculation: figures without a value as 0, a blank VO as
    // 0, healthy cows without a value as empty, and the look-back window as -14 or -21.
    void registroAGuardar_data()
    {
        QTest::addColumn<QVariant>("vo");
        QTest::addColumn<bool>("b14");
        QTest::addColumn<double>("prevalencia");
        QTest::addColumn<double>("incidencia");
        QTest::addColumn<QVariant>("sanas");
        QTest::addColumn<int>("evaluacion");
        QTest::newRow("VO 101, 14 días")
            << QVariant(101) << true << 100.0 / 101 << 2.0 << QVariant(100) << -14;
        // Blank VO with the 21-day window: missing figures are stored as 0.0, VO as 0, and healthy
        // cows stay empty.
        QTest::newRow("VO vacío, 21 días") << QVariant() << false << 0.0 << 0.0 << QVariant() << -21;
    }
    void registroAGuardar()
    {
        QFETCH(QVariant, vo);
        QFETCH(bool, b14);
        QFETCH(double, prevalencia);
        QFETCH(double, incidencia);
        QFETCH(QVariant, sanas);
        QFETCH(int, evaluacion);
        BaseTemporal b;
        armar(b.db);
        const QDate inicio(2024, 6, 1);
        const ResultadoPrevalencia r = CalcularPrevalencia(
            b.db, inicio, vo.isValid() ? std::optional<int>(vo.toInt()) : std::nullopt, b14);
        const RegistroPrevalencia g = RegistroAGuardar(r);
        QCOMPARE(g.fecha, inicio);
        QCOMPARE(g.fechaFin, QDate(2024, 6, 16));
        QCOMPARE(FinIncidencia(inicio), QDate(2024, 6, 16));
        // toInt of an invalid QVariant is 0, so the blank row expects a stored 0; the next line
        // checks that it is a 0 and not a null.
        QCOMPARE(g.vo.toInt(), vo.toInt());
        QVERIFY(!g.vo.isNull());
        QCOMPARE(g.vacasTratamiento.toInt(), 1);
        QCOMPARE(g.nuevos.toInt(), static_cast<int>(r.nuevos.size()));
        QCOMPARE(g.prevalencia, prevalencia);
        QCOMPARE(g.incidencia, incidencia);
        QCOMPARE(g.vacasSanas, sanas);
        QCOMPARE(g.evaluacion.toInt(), evaluacion);
    }

    void contadoresJuntosIgualesAPorSeparado()
    {
        BaseTemporal b;
        // A 150-cow demo farm over two years gives enough cases for the combined count to be
        // compared meaningfully with the separate queries.
        OpcionesDemo op;
        op.vacas = 150;
        op.anios = 2;
        op.hasta = QDate(2025, 6, 30);
        LlenarTamboDemo(b.db, op);
        // Two dates, each with both the 14-day and the 21-day window.
        for (const QDate& d : {QDate(2024, 9, 1), QDate(2025, 3, 15)})
            for (bool b14 : {true, false}) {
                const ContadoresPrevalencia c = ContarParaPrevalencia(b.db, d, b14);
                QCOMPARE(c.enTratamiento, VacasEnTratamiento(b.db, d));
                // The separate queries start on the day after d, as the combined count is expected
                // to.
                QCOMPARE(c.descontar, DescontarSanas(b.db, d.addDays(1), b14));
                const QList<NuevoCaso> n = NuevosCasos(b.db, d.addDays(1), d.addDays(15), b14);
                QCOMPARE(c.nuevos.size(), n.size());
                // The new cases must come in the same order, not just in the same number.
                for (int i = 0; i < n.size(); ++i)
                    QCOMPARE(c.nuevos.at(i).rp, n.at(i).rp);
            }
    }

    // A case recorded later, left without a discharge day, does not change the figures of an earlier
    // start day; it counts from its own day on.
    void casoPosteriorSinAlta_data()
    {
        QTest::addColumn<QString>("rp");
        QTest::addColumn<QString>("producto");
        QTest::addColumn<QDate>("fecha");
        // Row 1 adds a later permanent-discard case to B, which is already a new case of the
        // period; row 2 adds a culture without treatment for a new cow, E.
        QTest::newRow("descarte permanente de un caso nuevo del período")
            << "B"
            << "Descarte permanente" << QDate(2024, 7, 10);
        QTest::newRow("cultivo sin alta de otra vaca") << "E"
                                                       << "CET sin tratamiento" << QDate(2024, 8, 1);
    }
    void casoPosteriorSinAlta()
    {
        QFETCH(QString, rp);
        QFETCH(QString, producto);
        QFETCH(QDate, fecha);
        BaseTemporal b;
        armar(b.db);
        const QDate inicio(2024, 6, 1);
        // VO 101 gives prevalence and incidence values, so both can be dereferenced below.
        const ResultadoPrevalencia antes = CalcularPrevalencia(b.db, inicio, 101, true);
        const QVariant existente =
            ValorUnico(b.db, QStringLiteral("SELECT RPID FROM RPs WHERE RPRP = ?"), {rp});
        // Reuses the cow when its RP already exists; otherwise it adds it.
        CasoPrueba c(existente.isNull() ? AgregarVaca(b.db, rp) : existente.toLongLong(), fecha);
        c.td = true;
        c.protocolo = ProtocoloDelSistema(b.db, producto);
        AgregarCaso(b.db, c);
        const ResultadoPrevalencia despues = CalcularPrevalencia(b.db, inicio, 101, true);
        QCOMPARE(despues.enTratamiento, antes.enTratamiento);
        QCOMPARE(despues.nuevos.size(), antes.nuevos.size());
        QCOMPARE(despues.descontar, antes.descontar);
        QCOMPARE(*despues.prevalencia, *antes.prevalencia);
        QCOMPARE(*despues.incidencia, *antes.incidencia);
        // The later case counts from its own day on: no cow is in treatment the day before, and
        // one is on the day itself.
        QCOMPARE(VacasEnTratamiento(b.db, fecha.addDays(-1)), 0);
        QCOMPARE(VacasEnTratamiento(b.db, fecha), 1);
    }

    // "Guardar" stores the figures of the date shown, never those of an earlier calculation.
    void guardarTrasCambiarFecha()
    {
        EntornoGui g;
        armar(g.db());
        auto* v = EjecutaForm<TFInformePrevalencia>();
        v->edtVO->setText(QStringLiteral("101"));
        // No declines the list of new cases that calcular offers after showing the figures.
        v->cambiarInicio(QDate(2024, 6, 1));
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        v->calcular();
        // 2,00 is the 1 June incidence, written with the locale's decimal comma.
        QCOMPARE(v->lblInc->text(), QStringLiteral("2,00"));
        const QDate otra(2024, 6, 10);
        // The date changes without a new calculation, so guardar must work on 10 June and not
        // reuse the 1 June figures.
        v->cambiarInicio(otra);
        // Clears the record of shown dialogs so only guardar's confirmation is compared.
        Dialogs::OlvidarMostrados();
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->guardar();
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral(
                                        "¿Confirma el agregado de registro de prevalencia e incidencia?")});
        const ResultadoPrevalencia esperado = CalcularPrevalencia(g.db(), otra, 101, true);
        // If 10 June also gave 2.0, storing the old figures would go unnoticed; this makes the
        // test meaningful.
        QVERIFY(*esperado.incidencia != 2.0);
        const QList<RegistroPrevalencia> r = ListarPrevalencias(g.db());
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().fecha, otra);
        QCOMPARE(r.first().incidencia, *esperado.incidencia);
        // A prevalence without a value is stored as 0.
        QCOMPARE(r.first().prevalencia, esperado.prevalencia.value_or(0));
        QCOMPARE(r.first().vacasTratamiento.toInt(), esperado.enTratamiento);
        QCOMPARE(r.first().nuevos.toInt(), static_cast<int>(esperado.nuevos.size()));
        QCOMPARE(r.first().vacasSanas.toInt(), *esperado.sanas);
        // The figures stored are the ones on screen.
        QCOMPARE(v->lblInicial->text(), FechaCorta(otra));
        QCOMPARE(v->lblEnTrat->text(), QString::number(esperado.enTratamiento));
    }

    void ventana()
    {
        EntornoGui g;
        armar(g.db());
        auto* v = EjecutaForm<TFInformePrevalencia>();
        v->cambiarInicio(QDate(2024, 6, 1));
        v->edtVO->setText(QStringLiteral("101"));
        // The typed VO goes straight to the farm's stored state, before any calculation.
        QCOMPARE(LeerEstado(g.db()).vo, 101);
        QStringList nuevos;
        Conducir<TFListaVacas>([&](TFListaVacas& l) {
            QCOMPARE(l.windowTitle(), QStringLiteral("Nuevos casos"));
            for (int i = 0; i < l.qryVacas->filas(); ++i)
                nuevos << l.qryVacas->valor(i, QStringLiteral("RP")).toString();
        });
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        // Clicked as a user does: the focus leaves the date box before the figures are calculated.
        QTest::mouseClick(v->butCalcular, Qt::LeftButton);
        QCOMPARE(nuevos, QStringList({"B", "C"}));
        QCOMPARE(v->lblEnTrat->text(), QStringLiteral("1"));
        QCOMPARE(v->lblSanas->text(), QStringLiteral("100"));
        // 100/101 is about 0.990, shown with two decimals and a comma.
        QCOMPARE(v->lblPrev->text(), QStringLiteral("0,99"));
        QCOMPARE(v->lblInc->text(), QStringLiteral("2,00"));
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->guardar();
        QCOMPARE(v->prevalencias->filas(), 1);
        // The charts write each stored figure in the regional notation, over an axis of round steps.
        QCOMPARE(TextosDeValores(v->graficoPrevalencia->chart()), QStringList{QStringLiteral("0,99")});
        QCOMPARE(TextosDeValores(v->graficoIncidencia->chart()), QStringList{QStringLiteral("2,00")});
        for (QChartView* grafico : {v->graficoPrevalencia, v->graficoIncidencia}) {
            QVERIFY(grafico->chart()->localizeNumbers());
            QCOMPARE(grafico->chart()->locale().decimalPoint(), QStringLiteral(","));
            auto* eje = qobject_cast<QValueAxis*>(grafico->chart()->axes(Qt::Vertical).value(0));
            QVERIFY(eje);
            QCOMPARE(eje->labelFormat(), QStringLiteral("%.2f"));
            QCOMPARE(eje->min(), 0.0);
            // The tick step is the range divided by the intervals. For example, max 1.5 with four
            // ticks gives 0.5, which passes; max 1 with four ticks gives 1/3, which fails.
            QVERIFY(pasoRedondo((eje->max() - eje->min()) / (eje->tickCount() - 1)));
        }
        // A change clears the figures shown; storing then calculates them again for what is shown.
        v->rb21->setChecked(true);
        QVERIFY(v->lblEnTrat->text().isEmpty());
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->guardar();
        QCOMPARE(v->lblEnTrat->text(), QStringLiteral("1"));
        const QList<RegistroPrevalencia> r = ListarPrevalencias(g.db());
        QCOMPARE(r.size(), 2);
        // The second record is the 21-day one; with this data its prevalence and incidence equal
        // the 14-day figures, and only the evaluation differs.
        QCOMPARE(r.at(1).prevalencia, 100.0 / 101);
        QCOMPARE(r.at(1).incidencia, 2.0);
        QCOMPARE(r.at(1).vacasTratamiento.toInt(), 1);
        QCOMPARE(r.at(1).evaluacion.toInt(), -21);
        QCOMPARE(r.at(0).evaluacion.toInt(), -14);
        QCOMPARE(r.at(0).nuevos.toInt(), 2);
        QCOMPARE(r.at(0).fechaFin, QDate(2024, 6, 16));
        // No to the confirmation keeps both records; Yes deletes one; Yes to delete-all then
        // empties the grid.
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        v->borrarTodos();
        QCOMPARE(ListarPrevalencias(g.db()).size(), 2);
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->borrarRegistro();
        QCOMPARE(ListarPrevalencias(g.db()).size(), 1);
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->borrarTodos();
        QCOMPARE(v->prevalencias->filas(), 0);
    }
    // "Calcular" pressed while the cursor is still in the date just typed (a screen reader or voice
    // control presses it without moving the focus): the figures of the typed day are on screen when
    // the question comes, and stay there while the list of new cases is open and after.
    void preguntaSobreResultados()
    {
        EntornoGui g;
        armar(g.db());
        auto* v = EjecutaForm<TFInformePrevalencia>();
        v->edtVO->setText(QStringLiteral("101"));
        v->cambiarInicio(QDate(2024, 5, 20));
        // The window must be active for setFocus and the key clicks to reach the date box.
        v->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v->window()));
        v->dtpInicio->setFocus();
        QVERIFY(v->dtpInicio->hasFocus());
        // Typing "01" into the day and "06" into the month turns 20/05/2024 into 01/06/2024 while
        // the focus stays in the box.
        v->dtpInicio->setCurrentSection(QDateTimeEdit::DaySection);
        v->dtpInicio->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(v->dtpInicio, QStringLiteral("01"));
        v->dtpInicio->setCurrentSection(QDateTimeEdit::MonthSection);
        v->dtpInicio->setSelectedSection(QDateTimeEdit::MonthSection);
        QTest::keyClicks(v->dtpInicio, QStringLiteral("06"));
        QCOMPARE(v->dtpInicio->text(), QStringLiteral("01/06/2024"));
        QStringList enPantalla, nuevos, impreso;
        Conducir<TFListaVacas>([&](TFListaVacas& l) {
            // The list takes the focus, as it does for the user.
            l.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&l));
            QVERIFY(!v->dtpInicio->hasFocus());
            enPantalla << v->lblInicial->text() << v->lblEnTrat->text() << v->lblNuevos->text()
                       << v->lblInc->text();
            for (int i = 0; i < l.qryVacas->filas(); ++i)
                nuevos << l.qryVacas->valor(i, QStringLiteral("RP")).toString();
            // The printed list names the evaluation it comes from.
            Conducir<VistaPrevia>([&](VistaPrevia& p) { impreso = p.reporte().textos(0); });
            l.reporte();
        });
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        // Presses Calcular through its accessibility action, which, unlike mouseClick, leaves the
        // focus in the date box.
        auto* accion = QAccessible::queryAccessibleInterface(v->butCalcular)->actionInterface();
        QVERIFY(accion);
        accion->doAction(QAccessibleActionInterface::pressAction());
        // The start date, one cow in treatment, two new cases and incidence 2,00, as expected for
        // 1 June.
        const QStringList figuras{QStringLiteral("01/06/2024"), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("2,00")};
        // Waits until the list handler has run and captured the labels.
        QTRY_COMPARE(enPantalla.size(), figuras.size());
        QCOMPARE(enPantalla, figuras);
        QCOMPARE(nuevos, QStringList({"B", "C"}));
        QVERIFY2(
            impreso.contains(QStringLiteral("Evaluación del 01/06/2024: casos del 02/06/2024 al 16/06/2024")),
            qPrintable(impreso.join(QLatin1Char('|'))));
        QCOMPARE(QStringList(
                     {v->lblInicial->text(), v->lblEnTrat->text(), v->lblNuevos->text(), v->lblInc->text()}),
                 figuras);
    }

    // A VO that cannot be (fewer cows in milk than the cows counted) is pointed out; an incidence
    // without a value reads "—" on screen, in the grid, on the chart and on paper, and is stored as 0.
    // A number of cows typed with a separator or a letter is refused as typed: nothing calculated,
    // the farm's setting left as it was.
    void vacasEnOrdenioComoSeEscriben_data()
    {
        QTest::addColumn<QString>("vo");
        // Four refused forms: a thousands separator, a decimal comma, the letter o in place of
        // zero, and a minus sign.
        QTest::newRow("miles con punto") << QStringLiteral("1.000");
        QTest::newRow("decimal") << QStringLiteral("12,5");
        QTest::newRow("letras") << QStringLiteral("1o1");
        QTest::newRow("negativo") << QStringLiteral("-5");
    }
    void vacasEnOrdenioComoSeEscriben()
    {
        QFETCH(QString, vo);
        EntornoGui g;
        armar(g.db());
        auto* v = EjecutaForm<TFInformePrevalencia>();
        v->edtVO->setText(QStringLiteral("101"));
        v->cambiarInicio(QDate(2024, 6, 1));
        v->edtVO->setText(vo);
        // The box keeps the text as typed rather than correcting it.
        QCOMPARE(v->edtVO->text(), vo);
        Dialogs::OlvidarMostrados();
        v->calcular();
        QCOMPARE(TextosMostrados(),
                 QStringList{
                     QStringLiteral("Las vacas en ordeño deben ser un número entero, sin puntos ni comas.")});
        QVERIFY(v->lblPrev->text().isEmpty());
        // The stored VO is still the 101 typed first; the refused text never reached the farm's
        // state.
        QCOMPARE(LeerEstado(g.db()).vo, 101);
    }

    void vacasEnOrdenio_data()
    {
        QTest::addColumn<QString>("vo");
        QTest::addColumn<bool>("aviso");
        QTest::addColumn<QString>("incidencia"); // as shown
        QTest::addColumn<double>("guardada");
        // VO 1 equals the cows in treatment: the incidence shows "—" and is stored as 0 with no
        // warning. Only VO 0 brings the warning.
        QTest::newRow("VO 101") << QStringLiteral("101") << false << QStringLiteral("2,00") << 2.0;
        QTest::newRow("VO igual a las vacas en tratamiento")
            << QStringLiteral("1") << false << QStringLiteral("—") << 0.0;
        QTest::newRow("VO menor que las vacas contadas")
            << QStringLiteral("0") << true << QStringLiteral("—") << 0.0;
    }
    void vacasEnOrdenio()
    {
        QFETCH(QString, vo);
        QFETCH(bool, aviso);
        QFETCH(QString, incidencia);
        QFETCH(double, guardada);
        EntornoGui g;
        armar(g.db());
        auto* v = EjecutaForm<TFInformePrevalencia>();
        v->edtVO->setText(vo);
        v->cambiarInicio(QDate(2024, 6, 1));
        Dialogs::OlvidarMostrados();
        // The warning's answer is queued ahead of the No for the new-cases question.
        if (aviso) Dialogs::ResponderMensaje(Dialogs::Boton::Aceptar);
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        v->calcular();
        const QStringList avisos = TextosMostrados().filter(QStringLiteral("Las vacas en ordeño"));
        QCOMPARE(avisos.size(), aviso ? 1 : 0);
        if (aviso)
            QCOMPARE(
                avisos.first(),
                QStringLiteral("Las vacas en ordeño (0) son menos que las vacas contadas: 1 en tratamiento "
                               "en la fecha inicial y 1 con casos en los 14 días previos. La prevalencia y "
                               "las vacas sanas no tienen sentido; corrija las vacas en ordeño."));
        QCOMPARE(v->lblInc->text(), incidencia);
        Dialogs::ResponderMensaje(Dialogs::Boton::Si);
        v->guardar();
        QCOMPARE(ListarPrevalencias(g.db()).value(0).incidencia, guardada);
        // Checks that column 7 is the incidence field before reading its cell, so a moved column
        // fails here.
        const int columna = 7;
        QCOMPARE(v->grilla->columnas().at(columna).campo, QStringLiteral("PrevalenciaIncidencia"));
        QCOMPARE(v->grilla->vista()->model()->index(0, columna).data().toString(), incidencia);
        QCOMPARE(TextosDeValores(v->graficoIncidencia->chart()), QStringList{incidencia});
        QTemporaryDir dir;
        Conducir<VistaPrevia>([&](VistaPrevia& p) {
            Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("p.pdf")));
            p.exportarPdf();
        });
        v->reporte();
        // Takes the PDF lines for the 1 June record; the first one must end with the incidence and
        // then the -14 window.
        const QStringList linea = TextoPdf(dir.filePath(QStringLiteral("p.pdf")))
                                      .split(QLatin1Char('\n'))
                                      .filter(QStringLiteral("01/06/2024"));
        QVERIFY(!linea.isEmpty());
        QVERIFY2(linea.first().simplified().endsWith(incidencia + QStringLiteral(" -14")),
                 qPrintable(linea.first()));
    }

    // Every day of the window has its year whole: the grid, the charts, the printed list and its
    // charts, and the spreadsheet exported from the preview.
    void fechasConAnio()
    {
        EntornoGui g;
        armar(g.db());
        auto* v = EjecutaForm<TFInformePrevalencia>();
        v->edtVO->setText(QStringLiteral("101"));
        // Two start days 15 days apart, so the first window ends on 16/01/2026, the same day the
        // second record starts.
        for (const QDate& d : {QDate(2026, 1, 1), QDate(2026, 1, 16)}) {
            v->cambiarInicio(d);
            Dialogs::ResponderMensaje(Dialogs::Boton::Si);
            v->guardar();
        }
        QAbstractItemModel* m = v->grilla->vista()->model();
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("01/01/2026"));
        QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("16/01/2026"));
        // Column 4 is the first record's end date: 1 January plus 15 days.
        QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("16/01/2026"));
        auto* ejeX =
            qobject_cast<QBarCategoryAxis*>(v->graficoPrevalencia->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(ejeX);
        // The bar categories show the full year, not a shortened date.
        QCOMPARE(ejeX->categories(), QStringList({"01/01/2026", "16/01/2026"}));
        QTemporaryDir dir;
        Conducir<VistaPrevia>([&](VistaPrevia& p) {
            Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("p.pdf")));
            p.exportarPdf();
            Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("p.xlsx")));
            p.exportarPlanilla();
        });
        v->reporte();
        const QString t = TextoPdf(dir.filePath(QStringLiteral("p.pdf")));
        // Matches a dd/MM/yy date only where the year stops after two digits, so full dates such
        // as 16/01/2026 do not match.
        QVERIFY(!t.contains(QRegularExpression(QStringLiteral("\\b\\d\\d/\\d\\d/\\d\\d\\b(?!\\d)"))));
        // Twice in the list (start and end of the second row), and under the bars of both charts.
        QVERIFY2(t.count(QStringLiteral("16/01/2026")) >= 4, qPrintable(t));
        // No ellipsis, so no date is cut short for lack of room.
        QVERIFY(!t.contains(QStringLiteral("…")));
        bool alguna = false;
        for (const CeldaPlanilla& c : LeerCeldas(dir.filePath(QStringLiteral("p.xlsx")))) {
            // Checks only numeric cells with a day format; each must carry a four-digit year.
            // alguna makes sure at least one such cell exists.
            if (!c.numero || !c.formato.contains(QStringLiteral("dd"))) continue;
            alguna = true;
            QCOMPARE(c.formato, QStringLiteral("dd/mm/yyyy"));
        }
        QVERIFY(alguna);
    }
};

QTEST_MAIN(TstPrevalencia)
#include "tst_prevalencia.moc"
