/*
 * Shows six months of consumption per product. The constructor copies each row of datos into a
 * MemTable with columns Producto, Unidad and Mes1 to Mes6, binds it to a DataGrid whose month
 * headers come from datos.titulos, and adds a bar chart below. graficar redraws the chart whenever
 * the grid's current row changes. reporte lays out a printed template over the same table and the
 * grid's visible rows, and exportar writes the grid to a spreadsheet. titulos is kept so that both
 * the chart and the report can label the months.
 */
#include "reports/ui/UConsumoMensual.h"

#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/report/Plantillas.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/ui/ControlesInforme.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

using namespace reporte;

TFConsumoMensual::TFConsumoMensual(const ConsumoMensual& datos, const QString& sufijo, QWidget* padre)
    : QDialog(padre), titulos(datos.titulos)
{
    setWindowTitle(QStringLiteral("Consumo de medicamentos últimos 6 meses") + sufijo);
    auto* capa = new QVBoxLayout(this);
    QList<MemTable::Columna> columnas = {{QStringLiteral("Producto"), QMetaType::QString},
                                         {QStringLiteral("Unidad"), QMetaType::QString}};
    // The month fields are numbered from 1; the grid columns and the report's field references use
    // the same names.
    for (int i = 1; i <= 6; ++i)
        columnas << MemTable::Columna{QStringLiteral("Mes%1").arg(i), QMetaType::Double};
    tabla = new MemTable(columnas, this);
    QList<QVariantList> filas;
    for (const ConsumoMensual::Fila& f : datos.filas) {
        QVariantList v = {f.producto, f.unidad};
        // f.meses fills Mes1 onward in its own order, after the product and the unit.
        for (const QVariant& m : f.meses)
            v << m;
        filas << v;
    }
    tabla->reemplazar(filas);
    grilla = new DataGrid(this);
    grilla->setTabla(tabla);
    QList<ColumnaGrilla> cols = {ColumnaGrilla(QStringLiteral("Producto"), QStringLiteral("Producto"), 250),
                                 ColumnaGrilla(QStringLiteral("Unidad"), QStringLiteral("Unidad"), 70)};
    for (int i = 0; i < 6; ++i) {
        // value(i) yields an empty string when titulos holds fewer than six entries, so the header
        // is blank rather than out of range.
        ColumnaGrilla c(QStringLiteral("Mes%1").arg(i + 1), datos.titulos.value(i), 80);
        c.alineacion = Qt::AlignRight | Qt::AlignVCenter;
        // The same value format as the chart's bars, so the grid and the chart read alike.
        c.formato = QStringLiteral(",##0.#;; ");
        cols << c;
    }
    grilla->setColumnas(cols);
    grafico = NuevaVistaGrafico(this);
    capa->addWidget(grilla, 1);
    capa->addWidget(grafico, 1);
    auto* b = new QHBoxLayout();
    auto* rep = new QPushButton(QStringLiteral("Reporte"), this);
    auto* exp = new QPushButton(QStringLiteral("Exportación"), this);
    b->addWidget(rep);
    b->addWidget(exp);
    b->addStretch();
    capa->addLayout(b);
    connect(rep, &QPushButton::clicked, this, &TFConsumoMensual::reporte);
    connect(exp, &QPushButton::clicked, this, &TFConsumoMensual::exportar);
    connect(grilla, &DataGrid::filaCambiada, this, &TFConsumoMensual::graficar);
    // Starts on the first row the grid shows, which may differ from row 0 of the table. graficar
    // still runs after this, and that also covers an empty table where no row is chosen.
    if (tabla->filas() > 0) grilla->irAFila(grilla->filasVisibles().first());
    graficar();
    resize(900, 660);
}

void TFConsumoMensual::graficar()
{
    // Products are counted in different units: the chart shows one product at a time.
    const int fila = grilla->filaActual();
    DatosGrafico d;
    d.tipo = DatosGrafico::Tipo::Barras;
    d.etiquetas = titulos;
    d.formatoValor = QStringLiteral(",##0.#;; ");
    d.formatoEje = QStringLiteral(",##0.#");
    d.minimo = 0;
    if (fila >= 0) {
        d.titulo = tabla->valor(fila, QStringLiteral("Producto")).toString();
        d.tituloEje = tabla->valor(fila, QStringLiteral("Unidad")).toString();
    }
    // There is one bar per month title; the Mes columns are read 1-based to match the names given
    // in the constructor.
    for (int i = 1; i <= titulos.size(); ++i)
        d.valores << (fila >= 0 ? tabla->valor(fila, QStringLiteral("Mes%1").arg(i)).toDouble() : 0.0);
    MostrarGrafico(grafico, d);
}

void TFConsumoMensual::exportar()
{
    ExportaExcel2(this, *grilla, QStringLiteral("Consumo mensual.xlsx"), windowTitle());
}

void TFConsumoMensual::reporte()
{
    Plantilla p;
    p.margenesMm = QMarginsF(10, 7, 10, 7);
    const double ancho = AnchoUtil(p.orientacion, 10, 10);
    QList<std::tuple<QString, double, double, Qt::Alignment>> cabecera = {
        {QStringLiteral("Producto"), 0, 200, kIzq}, {QStringLiteral("Unidad"), 205, 55, kIzq}};
    // The width left after Producto (0–200) and Unidad (205–260) is split into six equal month
    // columns, starting at 265. Each text is w - 4 wide, so neighbours keep a gap. For example, an
    // ancho of 715 gives w = 75, and month 3 starts at 265 + 2·75 = 415.
    const double w = (ancho - 265) / 6;
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdbConsumos");
    s.datos.alto = 18;
    s.datos.textos << TextoEn(QStringLiteral("[frdbConsumos.\"Producto\"]"), 0, 2, 200, 14)
                   << TextoEn(QStringLiteral("[frdbConsumos.\"Unidad\"]"), 205, 2, 55, 14);
    for (int i = 0; i < 6; ++i) {
        // The header titles are the variables MES1 to MES6, filled below from titulos.
        cabecera.append({QStringLiteral("[MES%1]").arg(i + 1), 265 + i * w, w - 4, kDer});
        Texto t = TextoEn(QStringLiteral("[frdbConsumos.\"Mes%1\"]").arg(i + 1), 265 + i * w, 2, w - 4, 14, 8,
                          false, kDer);
        t.formato = QStringLiteral("%2.0n");
        s.datos.textos << t;
    }
    s.datos.lineas << Linea{QLineF(0, 17, ancho, 17)};
    p.encabezadoPagina = EncabezadoConTitulos(QStringLiteral("[TITULO]"), ancho, QString(), cabecera);
    p.encabezadoPagina->textos[1].formato = QStringLiteral("dd/mm/yyyy");
    p.secciones << s;
    Variables v{{QStringLiteral("TITULO"), windowTitle()}};
    for (int i = 0; i < 6; ++i)
        v.insert(QStringLiteral("MES%1").arg(i + 1), titulos.value(i));
    // Only the grid's visible rows are printed, so the paper matches what the window shows.
    MostrarReporte(this, p, {{QStringLiteral("frdbConsumos"), {tabla, grilla->filasVisibles()}}}, v,
                   QStringLiteral("Consumo mensual"));
}

} // namespace ubrenova::ui
