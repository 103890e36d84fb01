#include "reports/ui/UInformeResultadoCultivos.h"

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
    butReporte = BarraReporte(this, capa);
    connect(butCalcular, &QPushButton::clicked, this, &TFInformeResultadoCultivos::calcular);
    connect(butReporte, &QPushButton::clicked, this, &TFInformeResultadoCultivos::reporte);
}

void TFInformeResultadoCultivos::calcular()
{
    ResultadoCultivos r;
    CursorEspera espera;
    if (!Intentar(this, [&] { r = Cultivos(Sesion::db(), dtpDesde->date(), dtpHasta->date()); })) return;
    LlenarResultados(cultivos, r.cultivos); // no culture in the period: the table stays empty
    LlenarResultados(bacterias, r.bacterias);
    GraficarResultados(torta, QStringLiteral("Resultado de cultivos"), cultivos, true,
                       QStringLiteral("##0.# %;; "));
    GraficarResultados(barras, QStringLiteral("Resultado de cultivos"), bacterias, false,
                       QStringLiteral("0.#%;; "));
}

void TFInformeResultadoCultivos::reporte()
{
    double ancho = 0;
    Plantilla p = PlantillaResultados(QStringLiteral("Resultado de cultivos"), ancho);
    p.secciones << SeccionResultados(QStringLiteral("frdResultado"), QStringLiteral("MasterData1"),
                                     QStringLiteral("Resultado"), ancho, Grafico::Tipo::Torta,
                                     QStringLiteral("Resultado de cultivos"), QStringLiteral("cantidad"))
                << SeccionResultados(QStringLiteral("frdBacterias"), QStringLiteral("MasterData2"),
                                     QStringLiteral("Bacteria"), ancho, Grafico::Tipo::Barras,
                                     QStringLiteral("Resultado de cultivos"), QStringLiteral("porcentaje"));
    MostrarReporte(
        this, p,
        {{QStringLiteral("frdResultado"), {cultivos, {}}}, {QStringLiteral("frdBacterias"), {bacterias, {}}}},
        {{QStringLiteral("PERIODO"), TextoPeriodo(dtpDesde, dtpHasta, QString())}},
        QStringLiteral("Informe Resultado de Cultivos"));
}

} // namespace ubrenova::ui
