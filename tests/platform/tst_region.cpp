/*
 * Checks region-dependent behaviour: the short-date pattern and text for several locales, both
 * from explicit calls and from the default locale used to format a bare value, and that installing
 * Qt's translation catalogue for a region puts standard dialog texts into Spanish until another
 * region's catalogue replaces it. The date test is data-driven: each row gives a locale, its
 * expected pattern and the text of one fixed day. The dialog test skips itself when the Spanish
 * catalogue cannot be loaded, so it only runs where that file is installed.
 */
#include "data/Region.h"
#include "platform/Formato.h"
#include "platform/ui/TraduccionesQt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::ui;

class TstRegion : public QObject
{
    Q_OBJECT

private slots:
    // Day and month on two digits and a four-digit year, in the region's own order and separator.
    void fechaCorta_data()
    {
        // The fixed day is 4 February, so day and month differ and the field order shows in the
        // text: 04/02 for day-first regions, 02/04 for en_US.
        QTest::addColumn<QLocale>("region");
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QString>("texto");
        QTest::newRow("es_AR") << QLocale(QLocale::Spanish, QLocale::Argentina) << "dd/MM/yyyy"
                               << "04/02/2026";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "MM/dd/yyyy"
                               << "02/04/2026";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "dd.MM.yyyy"
                               << "04.02.2026";
    }

    void fechaCorta()
    {
        QFETCH(QLocale, region);
        QFETCH(QString, patron);
        QFETCH(QString, texto);
        QCOMPARE(PatronFechaCorta(region), patron);
        QCOMPARE(FechaCorta(QDate(2026, 2, 4), region), texto);
        // Grids and reports show a day without a format the same way.
        QLocale::setDefault(region);
        QCOMPARE(FormatoValor(QDate(2026, 2, 4)), texto);
        // Resetting to the C locale keeps the next row and later tests from inheriting this row's
        // region.
        QLocale::setDefault(QLocale::c());
    }

    // With Qt's translations installed, the standard dialogs speak Spanish.
    void dialogosEnCastellano()
    {
        const QLocale region(QLocale::Spanish, QLocale::Argentina);
        // Loading fails when the catalogue is absent, and the test is skipped rather than failed;
        // the message names the directory searched.
        if (!CargarTraduccionesQt(region))
            QSKIP(qPrintable(QStringLiteral("No está instalada la traducción de Qt (qtbase_es.qm) en ") +
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QDialogButtonBox botones(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        // Mnemonic ampersands are stripped so the check does not depend on which letter carries
        // the accelerator.
        QCOMPARE(botones.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Cancelar"));
        QCOMPARE(botones.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Guardar"));

        QFileDialog archivo(nullptr, QStringLiteral("Exportar"));
        // The widget-based dialog is forced so its labels exist as QLabel children that can be
        // inspected.
        archivo.setOption(QFileDialog::DontUseNativeDialog);
        archivo.setAcceptMode(QFileDialog::AcceptSave);
        QStringList etiquetas;
        for (const QLabel* l : archivo.findChildren<QLabel*>())
            etiquetas << l->text().remove(QLatin1Char('&'));
        // The check only requires the English labels to be absent, so any Spanish wording passes;
        // the joined label list is printed on failure.
        QVERIFY2(!etiquetas.contains(QStringLiteral("Look in:")),
                 qPrintable(etiquetas.join(QLatin1Char('|'))));
        QVERIFY2(!etiquetas.contains(QStringLiteral("File name:")),
                 qPrintable(etiquetas.join(QLatin1Char('|'))));

        // The print dialog's options too, where Qt's own catalogue leaves them in English.
        QPrinter impresora;
        // PDF output lets the print dialog be built for a file rather than for an installed
        // printer.
        impresora.setOutputFormat(QPrinter::PdfFormat);
        QPrintDialog imprimir(&impresora);
        QStringList textos;
        for (const QAbstractButton* b : imprimir.findChildren<QAbstractButton*>())
            textos << b->text().remove(QLatin1Char('&'));
        for (const QLabel* l : imprimir.findChildren<QLabel*>())
            textos << l->text().remove(QLatin1Char('&'));
        for (const QGroupBox* g : imprimir.findChildren<QGroupBox*>())
            textos << g->title().remove(QLatin1Char('&'));
        for (const QComboBox* c : imprimir.findChildren<QComboBox*>())
            for (int i = 0; i < c->count(); ++i)
                textos << c->itemText(i);
        for (const QTabWidget* t : imprimir.findChildren<QTabWidget*>())
            for (int i = 0; i < t->count(); ++i)
                textos << t->tabText(i).remove(QLatin1Char('&'));
        // Every English text listed here must be gone from buttons, labels, group titles, combo
        // items and tab titles alike.
        for (const char* ingles :
             {"Pages", "Double Sided Printing", "Long side binding", "Short side binding", "Print range",
              "Copies:", "Collate", "Reverse", "Options"})
            QVERIFY2(!textos.contains(QString::fromLatin1(ingles)),
                     qPrintable(textos.join(QLatin1Char('|'))));

        // Another region's translation replaces it.
        CargarTraduccionesQt(QLocale::c());
        // Loading the C locale's translations leaves the buttons in English again.
        QDialogButtonBox ingles(QDialogButtonBox::Cancel);
        QCOMPARE(ingles.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Cancel"));
    }
};

QTEST_MAIN(TstRegion)
#include "tst_region.moc"
