/*
 * Lists the doses due in a chosen period that were not marked as applied, with their date, milking
 * shift, RP and detail, and prints or exports that list. calcular checks the period, reads the
 * session's Estado and the doses through TratamientosNoAplicados, and loads the noAplicados table
 * behind the grid. reporte and exportar both work from that grid, so they reflect the last
 * calculation and the rows the grid shows.
 */
#include "reports/ui/UInformeNoAplicados.h"

#include "data/Estado.h"
#include "platform/Formato.h"
#include "platform/MemTable.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"
#include "platform/ui/report/Plantillas.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/ui/ControlesInforme.h"
#include "sala/ListaSala.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

using namespace reporte;

TFInformeNoAplicados::TFInformeNoAplicados(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Tratamientos no aplicados"));
    auto* capa = new QVBoxLayout(this);
    butCalcular = BarraPeriodoCalcular(this, capa, dtpDesde, dtpHasta);
    noAplicados = new MemTable({{QStringLiteral("Fecha"), QMetaType::QDate},
                                {QStringLiteral("Turno"), QMetaType::QString},
                                {QStringLiteral("RP"), QMetaType::QString},
                                {QStringLiteral("Detalle"), QMetaType::QString}},
                               this);
    grilla = new DataGrid(this);
    grilla->setTabla(noAplicados);
    grilla->setColumnas({ColumnaGrilla(QStringLiteral("Fecha"), QStringLiteral("Fecha"), 90),
                         ColumnaGrilla(QStringLiteral("Turno"), QStringLiteral("Turno"), 90),
                         ColumnaGrilla(QStringLiteral("RP"), QStringLiteral("RP"), 70),
                         ColumnaLarga(QStringLiteral("Detalle"), QStringLiteral("Detalle"), 600)});
    grilla->setFilasAlternas(palette().color(QPalette::Light), palette().color(QPalette::Base));
    capa->addWidget(grilla, 1);
    auto* abajo = new QHBoxLayout();
    butReporte = new QPushButton(QStringLiteral("Reporte"), this);
    butExportacion = new QPushButton(QStringLiteral("Exportación"), this);
    abajo->addWidget(butReporte);
    abajo->addWidget(butExportacion);
    abajo->addStretch();
    capa->addLayout(abajo);
    connect(butCalcular, &QPushButton::clicked, this, &TFInformeNoAplicados::calcular);
    connect(butReporte, &QPushButton::clicked, this, &TFInformeNoAplicados::reporte);
    connect(butExportacion, &QPushButton::clicked, this, &TFInformeNoAplicados::exportar);
}

void TFInformeNoAplicados::calcular()
{
    // A period that ends before it starts is refused before any query.
    if (dtpHasta->date() < dtpDesde->date()) {
        Dialogs::Advertencia(this, QStringLiteral("El período termina antes de empezar"));
        return;
    }
    QList<NoAplicado> r;
    Estado estado;
    {
        CursorEspera espera;
        if (!Intentar(this, [&] {
                // Estado is read inside the same guarded call, so its failure is reported and
                // stops the calculation too; it is kept to turn each shift code into a name.
                estado = Sesion::estado();
                // The current moment is handed to the query along with the period.
                r = TratamientosNoAplicados(Sesion::db(), estado, dtpDesde->date(), dtpHasta->date(),
                                            QDateTime::currentDateTime());
            }))
            return;
    }
    QList<QVariantList> filas;
    for (const NoAplicado& n : r)
        filas.append({n.fecha, NombreTurno(estado, n.turno), n.rp, n.detalle});
    // Unlike a failed query, an empty result does replace the former list.
    noAplicados->reemplazar(filas);
    // The cursor goes to the first row, or to none when the list is empty.
    grilla->irAFila(filas.isEmpty() ? -1 : 0);
    // An empty list is an answer too: every dose due in the period was ticked.
    if (filas.isEmpty())
        Dialogs::Informacion(
            this, QStringLiteral("Todos los tratamientos del período fueron marcados como aplicados"));
}

void TFInformeNoAplicados::reporte()
{
    // The orientation keeps Plantilla's default; margins are 10 mm all round.
    Plantilla p;
    p.margenesMm = QMarginsF(10, 10, 10, 10);
    const double ancho = AnchoUtil(p.orientacion, 10, 10);
    Banda enc = EncabezadoEstandar(QStringLiteral("Tratamientos no aplicados"), ancho, 96);
    enc.textos << TextoEn(QStringLiteral("Período: [PERIODO]"), 0, 48, ancho / 2, 16, 9);
    struct Col
    {
        const char* titulo;
        const char* campo;
        double w;
    };
    // Fecha, Turno and RP take 80, 80 and 70, so Detalle starts at 230 and spans ancho - 230,
    // growing to more lines as needed.
    const Col cols[] = {
        {"Fecha", "Fecha", 80}, {"Turno", "Turno", 80}, {"RP", "RP", 70}, {"Detalle", "Detalle", 0}};
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdbNoAplicados");
    s.datos.alto = 20;
    double x = 0;
    for (const Col& c : cols) {
        const double w = c.w > 0 ? c.w : ancho - x;
        // Each cell is 4 narrower than its column, leaving a gap before the next one.
        enc.textos << TextoEn(QString::fromUtf8(c.titulo), x, 74, w - 4, 16, 8, true);
        // RP values get the same flag the titles use; only Fecha gets a date format.
        Texto d = TextoEn(QStringLiteral("[frdbNoAplicados.\"%1\"]").arg(QString::fromLatin1(c.campo)), x, 3,
                          w - 4, 14, 8, QByteArray(c.campo) == "RP");
        if (QByteArray(c.campo) == "Fecha") d.formato = QStringLiteral("dd/mm/yyyy");
        d.crece = c.w == 0;
        s.datos.textos << d;
        x += w;
    }
    // The header rule at 93 sits under the titles (74 plus 16 high) inside the 96-high header.
    enc.lineas << Linea{QLineF(0, 93, ancho, 93)};
    // A dotted line at 19 in each 20-high row separates the rows.
    s.datos.lineas << Linea{QLineF(0, 19, ancho, 19), Qt::DotLine};
    p.encabezadoPagina = enc;
    p.secciones << s;
    // Only the rows the grid shows are printed.
    MostrarReporte(
        this, p, {{QStringLiteral("frdbNoAplicados"), {noAplicados, grilla->filasVisibles()}}},
        {{QStringLiteral("PERIODO"), TextoPeriodo(dtpDesde, dtpHasta, QStringLiteral("dd/mm/yyyy"))}},
        QStringLiteral("Tratamientos no aplicados"));
}

void TFInformeNoAplicados::exportar()
{
    // Exports the grid with a default file name and sheet title.
    ExportaExcel2(this, *grilla, QStringLiteral("Tratamientos no aplicados.xlsx"),
                  QStringLiteral("Tratamientos no aplicados"));
}

} // namespace ubrenova::ui
