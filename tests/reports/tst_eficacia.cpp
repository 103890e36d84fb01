#include "CasoEnCuartos.h"
#include "platform/MemTable.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/Eficacia.h"
#include "reports/ui/UInformeEficacia.h"
#include "support/Gui.h"
#include "support/Pdf.h"

#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

class TstEficacia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void eficacia()
    {
        BaseTemporal b;
        // One application every 2 shifts: the treatment ends on the case day.
        const qint64 precio = ubrenova::prueba::AgregarProducto(b.db, QStringLiteral("Pomo"),
                                                                QStringLiteral("Pomo"), false, 100.0);
        const qint64 recae =
            AgregarProtocolo(b.db, QStringLiteral("r"), true, AgregarTratamiento(b.db, precio, 1, 1, 2, 2));
        const qint64 cura = ProtocoloPomo(b.db, QStringLiteral("Cura"), 1, 2, 2, 10.0);
        const qint64 otro =
            AgregarProtocolo(b.db, QStringLiteral("o"), false,
                             AgregarTratamiento(b.db,
                                                ubrenova::prueba::AgregarProducto(b.db, QStringLiteral("D"),
                                                                                  QStringLiteral("Descarte")),
                                                {}, {}, {}, 2));
        CasoPrueba a(AgregarVaca(b.db, QStringLiteral("A")), dia(0));
        a.di = a.dd = true;
        a.protocolo = recae;
        AgregarCaso(b.db, a);
        CasoPrueba a2(a.vaca, dia(10));
        a2.di = a2.dd = true;
        a2.protocolo = otro; // any later case on the quarter is a relapse, whatever its protocol
        AgregarCaso(b.db, a2);
        CasoEnCuartos(b.db, QStringLiteral("C"), dia(0), cura, QStringLiteral("TI"));
        CasoPrueba c2(ValorUnico(b.db, QStringLiteral("SELECT RPID FROM RPs WHERE RPRP = 'C'")).toLongLong(),
                      dia(18));
        c2.ti = true;
        c2.protocolo = cura;
        AgregarCaso(b.db, c2);

        QList<FilaEficacia> r21 = Eficacia(b.db, dia(0), dia(5), 21);
        QCOMPARE(r21.size(), 2);
        QCOMPARE(r21.at(0).protocolo, QStringLiteral("1 pomo Cura"));
        QCOMPARE(r21.at(0).nroTrat, 1.0);
        QCOMPARE(r21.at(0).curados, 0.0); // the case on day 18 falls within 21 days
        QCOMPARE(r21.at(1).protocolo, QStringLiteral("1 pomo Pomo"));
        QCOMPARE(r21.at(1).nroTrat, 2.0);
        QCOMPARE(r21.at(1).curados, 0.0);
        QCOMPARE(r21.at(1).recidivas, 2.0);
        QCOMPARE(*r21.at(1).cCurados, 0.0);
        QCOMPARE(*r21.at(1).cRecidivas, 100.0);
        QVERIFY(!r21.at(1).cCostoCura);
        QCOMPARE(r21.at(1).totalCosto.toDouble(), 100.0); // no second treatment adds 0
        // With 14 days the day-18 case is no relapse.
        QList<FilaEficacia> r14 = Eficacia(b.db, dia(0), dia(5), 14);
        QCOMPARE(r14.at(0).curados, 1.0);
        QCOMPARE(*r14.at(0).cCostoCura, 10.0);
    }

    // No case day later than the follow-up can judge; a day already chosen past it stays.
    void diaMaximo_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<int>("elegido"); // days before today
        QTest::addColumn<int>("maximo");  // days before today
        QTest::newRow("21 días, antes del límite") << 21 << 30 << 21;
        QTest::newRow("21 días, en el límite") << 21 << 21 << 21;
        QTest::newRow("21 días, elegido con 14") << 21 << 14 << 14;
        QTest::newRow("14 días, antes del límite") << 14 << 21 << 14;
    }
    void diaMaximo()
    {
        QFETCH(int, dias);
        QFETCH(int, elegido);
        QFETCH(int, maximo);
        const QDate hoy(2025, 3, 10);
        QCOMPARE(UltimoDiaEvaluable(hoy, dias), hoy.addDays(-dias));
        QCOMPARE(DiaMaximoEficacia(hoy, dias, hoy.addDays(-elegido)), hoy.addDays(-maximo));
    }

    // The window opens on the last days the follow-up can judge; switching it never moves the
    // days already chosen, and says when some cases of the period are not counted yet.
    void ventana()
    {
        EntornoGui g;
        const QDate hoy = QDate::currentDate();
        auto* efi = EjecutaForm<TFInformeEficacia>();
        QCOMPARE(efi->dtpHasta->date(), hoy.addDays(-21));
        QVERIFY(efi->lblAviso->isHidden());
        efi->rb14->click();
        QCOMPARE(efi->dtpHasta->date(), hoy.addDays(-21));
        QVERIFY(efi->lblAviso->isHidden());
        efi->dtpHasta->setDate(hoy.addDays(-14));
        efi->refrescar();
        efi->rb21->setChecked(true);
        QCOMPARE(efi->dtpHasta->date(), hoy.addDays(-14));
        QCOMPARE(efi->dtpDesde->date(), hoy.addDays(-51));
        QVERIFY(!efi->lblAviso->isHidden());
        QCOMPARE(efi->lblAviso->text(),
                 QStringLiteral("Los casos posteriores al %1 todavía no cumplen 21 días "
                                "y no se cuentan")
                     .arg(hoy.addDays(-21).toString(QStringLiteral("dd/MM/yyyy"))));
        efi->dtpHasta->setDate(hoy.addDays(-30));
        efi->refrescar();
        QVERIFY(efi->lblAviso->isHidden());
    }

    // A "Hasta" later than the follow-up allows, typed in full, stays as typed; the cases whose
    // follow-up is not over are left out of the table (never counted as cured), and the window and
    // the printed report say so.
    void limiteDelSeguimiento_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<double>("cuartos");
        QTest::newRow("21 días") << 21 << 1.0;
        QTest::newRow("14 días") << 14 << 2.0;
    }
    void limiteDelSeguimiento()
    {
        QFETCH(int, dias);
        QFETCH(double, cuartos);
        EntornoGui g;
        const QDate hoy = QDate::currentDate();
        const qint64 cura = ProtocoloPomo(g.db(), QStringLiteral("Cura"), 1, 2, 2, 10.0);
        CasoEnCuartos(g.db(), QStringLiteral("A"), hoy.addDays(-40), cura, QStringLiteral("TI"));
        CasoEnCuartos(g.db(), QStringLiteral("B"), hoy.addDays(-17), cura, QStringLiteral("TI"));
        CasoEnCuartos(g.db(), QStringLiteral("C"), hoy.addDays(-5), cura, QStringLiteral("TI"));
        auto* efi = EjecutaForm<TFInformeEficacia>();
        (dias == 14 ? efi->rb14 : efi->rb21)->click();
        efi->dtpDesde->setDate(hoy.addDays(-60));
        efi->dtpHasta->setFocus();
        efi->dtpHasta->setCurrentSection(QDateTimeEdit::DaySection);
        efi->dtpHasta->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(efi->dtpHasta, hoy.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(efi->dtpHasta, Qt::Key_Return);
        QCOMPARE(efi->dtpHasta->date(), hoy);
        QCOMPARE(efi->eficacia->filas(), 1);
        QCOMPARE(efi->eficacia->valor(0, QStringLiteral("NroTrat")).toDouble(), cuartos);
        QCOMPARE(efi->eficacia->valor(0, QStringLiteral("Curados")).toDouble(), cuartos);
        const QString aviso =
            QStringLiteral("Los casos posteriores al %1 todavía no cumplen %2 días y no se cuentan")
                .arg(hoy.addDays(-dias).toString(QStringLiteral("dd/MM/yyyy")))
                .arg(dias);
        QCOMPARE(efi->lblAviso->text(), aviso);
        QVERIFY(!efi->lblAviso->isHidden());
        QTemporaryDir dir;
        QStringList recortados{QStringLiteral("sin vista previa")};
        Conducir<VistaPrevia>([&](VistaPrevia& p) {
            Dialogs::ResponderArchivo(dir.filePath(QStringLiteral("e.pdf")));
            p.exportarPdf();
            // Every title and figure whole and apart from its neighbours.
            recortados = TextosRecortados(p.reporte(), dir.filePath(QStringLiteral("e.pdf")));
        });
        efi->reporte();
        QVERIFY2(recortados.isEmpty(), qPrintable(recortados.join(QLatin1Char('\n'))));
        QVERIFY(TextoPdf(dir.filePath(QStringLiteral("e.pdf"))).simplified().contains(aviso));
    }
};

QTEST_MAIN(TstEficacia)
#include "tst_eficacia.moc"
