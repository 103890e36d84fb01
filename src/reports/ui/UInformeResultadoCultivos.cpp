/*
 * Shows, for a date period, the share of each culture result in a pie chart and of each bacteria
 * in a bar chart, each with its grid. Below them, a month-by-month count of each bacteria ends at
 * the period's last day, with a chart of the selected row. calcular fills all three tables and
 * keeps the monthly data in porMes_. graficarPatogeno reads porMes_ whenever the pathogen grid's
 * row changes. reporte prints only the two result tables with the period.
 */
#include "reports/ui/UInformeResultadoCultivos.h"

#include "platform/MemTable.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"
#include "platform/ui/report/Plantillas.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/ui/ControlesInforme.h"

#include <QChartView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

using namespace reporte;

TFInformeResultadoCultivos::TFInformeResultadoCultivos(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Resultados de cultivos"));
    auto* capa = new QVBoxLayout(this);
    butCalcular = BarraPeriodoCalcular(this, capa, dtpDesde, dtpHasta);
    cultivos = TablaResultados(this);
    bacterias = TablaResultados(this);
    auto* centro = new QHBoxLayout();
    auto* izq = new QVBoxLayout();
    torta = NuevaVistaGrafico(this);
    // Under this grid's format, a zero percentage still shows; the bacteria grid's format leaves
    // it blank.
    grillaCultivos = GrillaResultados(this, cultivos, QStringLiteral("0.#%;;0.#% "));
    izq->addWidget(torta, 1);
    izq->addWidget(grillaCultivos);
    auto* der = new QVBoxLayout();
    barras = NuevaVistaGrafico(this);
    grillaBacterias = GrillaResultados(this, bacterias, QStringLiteral("0.#%;; "));
    der->addWidget(barras, 1);
    der->addWidget(grillaBacterias);
    centro->addLayout(izq, 1);
    centro->addLayout(der, 1);
    capa->addLayout(centro, 1);

    lblPatogenos = new QLabel(this);
    capa->addWidget(lblPatogenos);
    // One Mes column per month plus Total; calcular's grid columns and row values use these same
    // names and this order.
    QList<MemTable::Columna> columnas = {{QStringLiteral("Bacteria"), QMetaType::QString}};
    for (int i = 1; i <= PatogenosPorMes::kMeses; ++i)
        columnas << MemTable::Columna{QStringLiteral("Mes%1").arg(i), QMetaType::Int};
    columnas << MemTable::Columna{QStringLiteral("Total"), QMetaType::Int};
    patogenos = new MemTable(columnas, this);
    grillaPatogenos = new DataGrid(this);
    grillaPatogenos->setTabla(patogenos);
    graficoPatogenos = NuevaVistaGrafico(this);
    auto* abajo = new QHBoxLayout();
    abajo->addWidget(grillaPatogenos, 5);
    abajo->addWidget(graficoPatogenos, 2);
    capa->addLayout(abajo, 1);
    butReporte = BarraReporte(this, capa);
    connect(butCalcular, &QPushButton::clicked, this, &TFInformeResultadoCultivos::calcular);
    connect(butReporte, &QPushButton::clicked, this, &TFInformeResultadoCultivos::reporte);
    // Changing the selected bacteria redraws the lower chart from porMes_.
    connect(grillaPatogenos, &DataGrid::filaCambiada, this, &TFInformeResultadoCultivos::graficarPatogeno);
}

void TFInformeResultadoCultivos::calcular()
{
    ResultadoCultivos r;
    // The wait cursor covers the whole method, including filling the tables and drawing the
    // charts.
    CursorEspera espera;
    PatogenosPorMes porMes;
    // Both queries share one Intentar, so if either fails, tables, charts and porMes_ keep their
    // previous content.
    if (!Intentar(this, [&] {
            r = Cultivos(Sesion::db(), dtpDesde->date(), dtpHasta->date());
            porMes = PatogenosUltimosDoceMeses(Sesion::db(), dtpHasta->date());
        }))
        return;
    LlenarResultados(cultivos, r.cultivos); // no culture in the period: the table stays empty
    LlenarResultados(bacterias, r.bacterias);
    GraficarResultados(torta, QStringLiteral("Resultado de cultivos"), cultivos, true,
                       QStringLiteral("##0.# %;; "));
    GraficarResultados(barras, QStringLiteral("Resultado de cultivos"), bacterias, false,
                       QStringLiteral("0.#%;; "));

    // Kept so graficarPatogeno can redraw on later row changes without querying again.
    porMes_ = porMes;
    lblPatogenos->setText(QStringLiteral("Patógenos por mes, últimos doce meses hasta el ") +
                          dtpHasta->date().toString(QStringLiteral("dd/MM/yyyy")));
    // Grid columns are rebuilt on each calculation because the month titles depend on the end
    // date. A missing title becomes empty through value().
    QList<ColumnaGrilla> cols = {ColumnaGrilla(QStringLiteral("Bacteria"), QStringLiteral("Bacteria"), 190)};
    for (int i = 0; i < PatogenosPorMes::kMeses; ++i) {
        ColumnaGrilla c(QStringLiteral("Mes%1").arg(i + 1), porMes.titulos.value(i), 44);
        c.alineacion = Qt::AlignRight | Qt::AlignVCenter;
        c.formato = QStringLiteral("0;; "); // a month without that bacteria reads blank
        cols << c;
    }
    ColumnaGrilla total(QStringLiteral("Total"), QStringLiteral("Total"), 46);
    total.alineacion = Qt::AlignRight | Qt::AlignVCenter;
    cols << total;
    QList<QVariantList> filas;
    // Each row is the bacteria, then its monthly counts in order, then the total, matching the
    // table's columns.
    for (const PatogenosPorMes::Fila& f : porMes.filas) {
        QVariantList v = {f.bacteria};
        for (const int n : f.cantidades)
            v << n;
        filas << (v << f.total);
    }
    patogenos->reemplazar(filas);
    grillaPatogenos->setColumnas(cols);
    // Draws the chart from the new porMes_ for whatever row is current after the refill.
    graficarPatogeno();
}

void TFInformeResultadoCultivos::graficarPatogeno()
{
    // The chosen bacteria's months; with none chosen, every bacteria found added together.
    const int fila = grillaPatogenos->filaActual();
    DatosGrafico d;
    d.tipo = DatosGrafico::Tipo::Barras;
    d.titulo = fila >= 0 && fila < porMes_.filas.size() ? porMes_.filas.at(fila).bacteria
                                                        : QStringLiteral("Todas las bacterias");
    d.etiquetas = porMes_.titulos;
    d.formatoValor = QStringLiteral("0;; ");
    d.formatoEje = QStringLiteral("0");
    d.tituloEje = QStringLiteral("Casos");
    d.minimo = 0;
    for (int k = 0; k < PatogenosPorMes::kMeses; ++k) {
        int n = 0;
        // An out-of-range row adds every bacteria for month k. For example, counts of 3 and 2 give
        // a bar of 5; with a valid row, only that row's count is used.
        for (int i = 0; i < porMes_.filas.size(); ++i)
            if (fila < 0 || fila >= porMes_.filas.size() || i == fila) n += porMes_.filas.at(i).cantidades[k];
        d.valores << n;
    }
    MostrarGrafico(graficoPatogenos, d);
}

void TFInformeResultadoCultivos::reporte()
{
    double ancho = 0;
    // ancho starts at 0 and is passed to PlantillaResultados before the sections below use it as
    // their width.
    Plantilla p = PlantillaResultados(QStringLiteral("Resultado de cultivos"), ancho);
    p.secciones << SeccionResultados(QStringLiteral("frdResultado"), QStringLiteral("MasterData1"),
                                     QStringLiteral("Resultado"), ancho, Grafico::Tipo::Torta,
                                     QStringLiteral("Resultado de cultivos"), QStringLiteral("cantidad"))
                << SeccionResultados(QStringLiteral("frdBacterias"), QStringLiteral("MasterData2"),
                                     QStringLiteral("Bacteria"), ancho, Grafico::Tipo::Barras,
                                     QStringLiteral("Resultado de cultivos"), QStringLiteral("porcentaje"));
    // The period text for PERIODO comes from the two date boxes. The pathogen table is not part of
    // the report.
    MostrarReporte(
        this, p,
        {{QStringLiteral("frdResultado"), {cultivos, {}}}, {QStringLiteral("frdBacterias"), {bacterias, {}}}},
        {{QStringLiteral("PERIODO"), TextoPeriodo(dtpDesde, dtpHasta, QString())}},
        QStringLiteral("Informe Resultado de Cultivos"));
}

} // namespace ubrenova::ui
