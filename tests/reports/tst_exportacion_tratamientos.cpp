/*
 * Checks the treatment export. EventosExportacion turns cases in a date range into start events
 * (type "20") and discharge events (type "50"). TextoExportacion writes them as separator-joined
 * lines ending in CRLF, with four-digit years. The TFExportarTratamientos window saves them to a
 * file named by date, using the separator stored in Estado.
 */
#include "CasoEnCuartos.h"
#include "data/Estado.h"
#include "platform/MemTable.h"
#include "reports/ExportacionTratamientos.h"
#include "reports/ui/UExportarTratamientos.h"
#include "support/Gui.h"

#include <QFile>

using namespace ubrenova;
using namespace ubrenova::ui;
using namespace ubrenova::prueba;

class TstExportacionTratamientos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }

    void exportacion()
    {
        BaseTemporal b;
        const qint64 p = ProtocoloPomo(b.db, QStringLiteral("P"), 3, 2, 4); // discharge day + 4
        // Protocol codes of five and two letters; only the five-letter one is long enough to be
        // split in the text output.
        EjecutarConsulta(
            b.db, QStringLiteral("UPDATE Protocolos SET ProtocoloCodigo = 'ABCDE' WHERE ProtocoloID = ?"),
            {p});
        const qint64 corto = ProtocoloPomo(b.db, QStringLiteral("Q"), 3, 2, 4);
        EjecutarConsulta(b.db,
                         QStringLiteral("UPDATE Protocolos SET ProtocoloCodigo = 'QQ' WHERE ProtocoloID = ?"),
                         {corto});
        // Four quarters give ".1234" after the code, "DD" alone gives ".2", and "DI DD" gives
        // ".12".
        CasoEnCuartos(b.db, QStringLiteral("10"), dia(0), p, QStringLiteral("DI DD TI TD"));
        CasoEnCuartos(b.db, QStringLiteral("11"), dia(0), corto, QStringLiteral("DD"),
                      QStringLiteral("T")); // discharged the day after
        // Starts on day -8, so in the wider range below it shows only by its discharge.
        CasoEnCuartos(b.db, QStringLiteral("12"), dia(-8), corto, QStringLiteral("DI"));
        const qint64 dp = CasoEnCuartos(b.db, QStringLiteral("13"), dia(2),
                                        ProtocoloDelSistema(b.db, QStringLiteral("Descarte permanente")),
                                        QStringLiteral("DI DD"));
        // The manual discharge on day 8 falls after the wider range ends on day 4, so only this
        // case's start shows there.
        DarAltaManual(b.db, dp, dia(8), QStringLiteral("M"));

        // One day: only that day's events.
        QList<EventoExportacion> e = EventosExportacion(b.db, dia(0), dia(0));
        QStringList t;
        for (const EventoExportacion& x : e)
            t << x.rp + QLatin1Char('|') + x.tipo + QLatin1Char('|') + x.dc305;
        // Only starts fall on day 0; neither discharge does.
        QCOMPARE(t, QStringList({"10|20|ABCDE.1234", "11|20|QQ.2"}));
        QCOMPARE(e.at(0).alta, dia(4));
        QCOMPARE(e.at(1).alta, dia(5));
        // Start before the range: its discharge only; discharge after the range: its start only.
        e = EventosExportacion(b.db, dia(-5), dia(4));
        t.clear();
        for (const EventoExportacion& x : e)
            t << x.rp + QLatin1Char('|') + x.tipo;
        // Events come in date order: case 12's discharge, the day-0 and day-2 starts, then case
        // 10's discharge on day 4. Case 11's day-5 discharge falls outside the range.
        QCOMPARE(t, QStringList({"12|50", "10|20", "11|20", "13|20", "10|50"}));
        // The permanent culling protocol exports as "DP" with quarters 1 and 2.
        QCOMPARE(e.at(3).dc305, QStringLiteral("DP.12"));

        const QString texto = QString::fromUtf8(
            TextoExportacion(EventosExportacion(b.db, dia(0), dia(0)), QStringLiteral(";")));
        const QStringList lineas = texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY(texto.endsWith(QStringLiteral("\r\n")));
        // Two events give three lines. "ABCDE.1234" has ten characters and is split into
        // "ABCDE.12" and "ABCDE.34", each on a line of its own, while "QQ.2" fits on one.
        QCOMPARE(lineas.size(), 3);
        // Days with a four-digit year, whatever the region's own short pattern says.
        const QString d0 = dia(0).toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(
            lineas.at(0),
            QStringLiteral("10;%1;20;ABCDE.12;%2").arg(d0, dia(4).toString(QStringLiteral("dd/MM/yyyy"))));
        QCOMPARE(lineas.at(1).section(QLatin1Char(';'), 3, 3), QStringLiteral("ABCDE.34"));
        QCOMPARE(lineas.at(2).section(QLatin1Char(';'), 3, 3), QStringLiteral("QQ.2"));
        // Every line has five fields: RP, start date, type, code and discharge date.
        for (const QString& l : lineas)
            QCOMPARE(l.count(QLatin1Char(';')), 4);
        // Exactly eight characters: one line.
        const EventoExportacion ocho{QStringLiteral("1"), dia(0), QStringLiteral("20"),
                                     QStringLiteral("ABC.1234"), dia(1)};
        // "ABC.1234" is 3 + 1 + 4 = 8 characters, which is at the limit, so it gives a single
        // CRLF.
        QCOMPARE(
            QString::fromUtf8(TextoExportacion({ocho}, QStringLiteral(";"))).count(QStringLiteral("\r\n")),
            1);
        // A fixed date pins the exact layout, with day and month zero-padded.
        const EventoExportacion febrero{QStringLiteral("7"), QDate(2026, 2, 4), QStringLiteral("20"),
                                        QStringLiteral("AB.12"), QDate(2026, 2, 9)};
        QCOMPARE(QString::fromUtf8(TextoExportacion({febrero}, QStringLiteral(";"))),
                 QStringLiteral("7;04/02/2026;20;AB.12;09/02/2026\r\n"));
    }

    // Nothing to export, then a file with the proposed name.
    void ventana()
    {
        EntornoGui g;
        auto* exp = EjecutaForm<TFExportarTratamientos>();
        // With nothing recorded, exporting shows only this message.
        exp->exportar();
        QCOMPARE(TextosMostrados(), QStringList{QStringLiteral("No hay registros para exportar.")});
        const qint64 prot = ProtocoloPomo(g.db(), QStringLiteral("P"), 1, 1, 2);
        CasoPrueba m(AgregarVaca(g.db(), QStringLiteral("2")), QDate::currentDate());
        m.di = true;
        m.protocolo = prot;
        AgregarCaso(g.db(), m);
        // The export reads its separator from the stored Estado; refrescar reloads the events
        // after the new case.
        Estado e = LeerEstado(g.db());
        e.separadorCSV = QStringLiteral("|");
        GuardarEstado(g.db(), e);
        exp->refrescar();
        QCOMPARE(exp->eventos->filas(), 1);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("salida.csv"));
        // Clearing the record makes first() the proposed file name and last() the closing message.
        Dialogs::OlvidarMostrados();
        Dialogs::ResponderArchivo(ruta);
        exp->exportar();
        QCOMPARE(QFileInfo(Dialogs::Mostrados().first().texto).fileName(),
                 QStringLiteral("Ubrenova_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                     QStringLiteral(".csv"));
        QCOMPARE(Dialogs::Mostrados().last().texto, QStringLiteral("Exportación finalizada."));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // One event gives one line with four separators.
        QCOMPARE(QString::fromUtf8(f.readAll()).count(QLatin1Char('|')), 4);
        f.close();
        // An existing file is replaced only on Yes.
        Dialogs::ResponderArchivo(ruta);
        Dialogs::ResponderMensaje(Dialogs::Boton::No);
        exp->exportar();
        QCOMPARE(Dialogs::Mostrados().last().texto,
                 QStringLiteral("El archivo ya existe, ¿Desea reemplazarlo?"));
    }
};

QTEST_MAIN(TstExportacionTratamientos)
#include "tst_exportacion_tratamientos.moc"
