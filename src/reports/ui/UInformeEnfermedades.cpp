/*
 * Shows how the diseases of a chosen period are split, as a pie over a grid, and prints the same
 * figures. calcular asks Enfermedades for the period, loads the rows into the enfermedades table
 * and then draws the pie from that table. reporte prints that same table with a pie of its
 * cantidad field, so it shows whatever the last successful calcular left there.
 */
#include "reports/ui/UInformeEnfermedades.h"

#include "platform/ui/CursorEspera.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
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

TFInformeEnfermedades::TFInformeEnfermedades(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Enfermedades"));
    auto* capa = new QVBoxLayout(this);
    butCalcular = BarraPeriodoCalcular(this, capa, dtpDesde, dtpHasta);
    enfermedades = TablaResultados(this);
    torta = NuevaVistaGrafico(this);
    grilla = GrillaResultados(this, enfermedades, QStringLiteral("0.#%;; "));
    capa->addWidget(torta, 1);
    capa->addWidget(grilla);
    butReporte = BarraReporte(this, capa);
    connect(butCalcular, &QPushButton::clicked, this, &TFInformeEnfermedades::calcular);
    connect(butReporte, &QPushButton::clicked, this, &TFInformeEnfermedades::reporte);
}

void TFInformeEnfermedades::calcular()
{
    QList<FilaResultado> r;
    {
        // The wait cursor lives only in this block, so it is gone before any message below is
        // shown.
        CursorEspera espera;
        // If the query fails, the table and the pie keep their former contents.
        if (!Intentar(this, [&] { r = Enfermedades(Sesion::db(), dtpDesde->date(), dtpHasta->date()); }))
            return;
    }
    if (r.isEmpty()) {
        // The former figures stay on screen.
        Dialogs::Informacion(
            this, QStringLiteral("No se encontraron datos de enfermedades para el período seleccionado"));
        return;
    }
    LlenarResultados(enfermedades, r);
    // The pie reads the table, so it must be drawn after LlenarResultados has filled it.
    GraficarResultados(torta, QStringLiteral("Enfermedades"), enfermedades, true, QStringLiteral("##0.# %"));
}

void TFInformeEnfermedades::reporte()
{
    double ancho = 0;
    Plantilla p = PlantillaResultados(QStringLiteral("Enfermedades"), ancho);
    // The section's data name must match the frdResultado key handed to MostrarReporte below.
    p.secciones << SeccionResultados(QStringLiteral("frdResultado"), QStringLiteral("MasterData1"),
                                     QStringLiteral("Resultado"), ancho, Grafico::Tipo::Torta,
                                     QStringLiteral("Enfermedades"), QStringLiteral("cantidad"));
    MostrarReporte(this, p, {{QStringLiteral("frdResultado"), {enfermedades, {}}}},
                   {{QStringLiteral("PERIODO"), TextoPeriodo(dtpDesde, dtpHasta, QString())}},
                   QStringLiteral("Informe Enfermedades"));
}

} // namespace ubrenova::ui
