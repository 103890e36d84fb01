/*
 * A dialog that lists cows from an in-memory table shown in a grid, and can print or export that
 * list. The caller fills qryVacas after construction and may set evaluacion before printing. The
 * columns of both the table and the grid depend on conFecha. reporte() builds a print template
 * whose data band reads the dataset registered under "frdbVacas". exportar() picks the
 * spreadsheet's file name and title from the window title.
 */
#include "reports/ui/UListaVacas.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/report/Plantillas.h"
#include "platform/ui/report/VistaPrevia.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFListaVacas::TFListaVacas(const QString& titulo, bool conFecha, QWidget* padre) : QDialog(padre)
{
    setWindowTitle(titulo);
    auto* capa = new QVBoxLayout(this);
    QList<MemTable::Columna> columnas = {{QStringLiteral("RP"), QMetaType::QString}};
    // The table and the grid gain the "Fecha" column together, so each grid column has a field of
    // the same name.
    if (conFecha) columnas << MemTable::Columna{QStringLiteral("Fecha"), QMetaType::QDate};
    qryVacas = new MemTable(columnas, this);
    dbgVacas = new DataGrid(this);
    dbgVacas->setTabla(qryVacas);
    QList<ColumnaGrilla> cols = {ColumnaGrilla(QStringLiteral("RP"), QStringLiteral("RP"), 120)};
    if (conFecha) cols << ColumnaGrilla(QStringLiteral("Fecha"), QStringLiteral("Fecha"), 100);
    dbgVacas->setColumnas(cols);
    capa->addWidget(dbgVacas);
    auto* botones = new QHBoxLayout();
    butReporte = new QPushButton(QStringLiteral("Reporte"), this);
    butExportacion = new QPushButton(QStringLiteral("Exportación"), this);
    botones->addWidget(butReporte);
    botones->addWidget(butExportacion);
    botones->addStretch();
    capa->addLayout(botones);
    connect(butReporte, &QPushButton::clicked, this, &TFListaVacas::reporte);
    connect(butExportacion, &QPushButton::clicked, this, &TFListaVacas::exportar);
    setFixedSize(320, 420);
}

// The window title passed to the constructor is the only thing that tells the two kinds of list
// apart here. Any other title gets the generic RP-list name.
void TFListaVacas::exportar()
{
    if (windowTitle() == QStringLiteral("Nuevos casos"))
        ExportaExcel2(this, *dbgVacas, QStringLiteral("Nuevos casos.xlsx"),
                      QStringLiteral("Prevalencia - Incidencia. Nuevos casos"));
    else
        ExportaExcel2(this, *dbgVacas, QStringLiteral("Lista de RP.xlsx"),
                      QStringLiteral("Historial RP únicos"));
}

void TFListaVacas::reporte()
{
    using namespace reporte;
    Plantilla p;
    p.margenesMm = QMarginsF(20, 7, 10, 7);
    const double ancho = AnchoUtil(p.orientacion, 20, 10);
    Banda enc = EncabezadoEstandar(QStringLiteral("Prevalencia - Incidencia. Lista de nuevos casos"), ancho,
                                   90, QStringLiteral("dd/mm/yyyy"));
    // The evaluation name goes under the standard heading at y 48, half the usable width wide.
    // With an empty name the gap is left blank.
    if (!evaluacion.isEmpty()) enc.textos << TextoEn(evaluacion, 0, 48, ancho / 2, 16, 9);
    enc.textos << TextoEn(QStringLiteral("RP"), 0, 70, 150, 16, 8, true)
               << TextoEn(QStringLiteral("Fecha"), 160, 70, 120, 16, 8, true);
    enc.lineas << Linea{QLineF(0, 88, ancho, 88)};
    // The data band is named "MasterData1" because the summary's COUNT expression refers to the
    // band by that name.
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdbVacas");
    s.datos.alto = 18;
    // The fields use the "frdbVacas" dataset, which MostrarReporte is given below under the same
    // name; the two names must stay equal.
    Texto fecha = TextoEn(QStringLiteral("[frdbVacas.\"Fecha\"]"), 160, 2, 120, 14);
    fecha.formato = QStringLiteral("dd/mm/yyyy");
    s.datos.textos << TextoEn(QStringLiteral("[frdbVacas.\"RP\"]"), 0, 2, 150, 14) << fecha;
    s.datos.lineas << Linea{QLineF(0, 17, ancho, 17)};
    Banda resumen;
    resumen.alto = 24;
    // The page number is in every page's footer.
    resumen.textos << TextoEn(QStringLiteral("[COUNT(MasterData1)] vacas"), 0, 6, 200, 16, 9, true);
    p.encabezadoPagina = enc;
    p.secciones << s;
    p.resumen = resumen;
    // Only the rows the grid currently shows are handed to the report, not the whole table.
    MostrarReporte(this, p, {{QStringLiteral("frdbVacas"), {qryVacas, dbgVacas->filasVisibles()}}}, {},
                   QStringLiteral("Nuevos casos"));
}

} // namespace ubrenova::ui
