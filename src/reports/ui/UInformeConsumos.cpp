/*
 * A window that lists medicine consumption per product for a period, by default the last 120 days
 * up to today. Three radio buttons filter it by protocol type. refrescar loads Consumos into the
 * consumos MemTable behind the grid and restores the selection. precio edits a product's unit
 * price through TFCargaPrecio and reloads on the same product. reporte prints the visible rows
 * with a cost total, and consumoMensual opens TFConsumoMensual for the last six months with the
 * same protocol type. Each database call goes through Intentar, and a failed load returns before
 * the table is replaced.
 */
#include "reports/ui/UInformeConsumos.h"

#include "catalogues/Productos.h"
#include "catalogues/Protocolos.h"
#include "catalogues/Tratamientos.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"
#include "platform/ui/report/Plantillas.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/ui/ControlesInforme.h"
#include "reports/ui/UCargaPrecio.h"
#include "reports/ui/UConsumoMensual.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

using namespace reporte;

TFInformeConsumos::TFInformeConsumos(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Informe Consumo de medicamentos"));
    auto* capa = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    // The period defaults to the 120 days ending today, and every change of date reloads.
    AgregarPeriodo(this, barra, dtpDesde, dtpHasta, QDate::currentDate().addDays(-120), QDate::currentDate(),
                   [this] { refrescar(); });
    butPrecio = new QPushButton(QStringLiteral("Precio"), this);
    barra->addWidget(butPrecio);
    auto* grp = new QGroupBox(QStringLiteral("Seleccionar"), this);
    auto* lg = new QHBoxLayout(grp);
    rbTodos = new QRadioButton(QStringLiteral("Todos"), grp);
    rbMastitis = new QRadioButton(QStringLiteral("Mastitis"), grp);
    rbNoMastitis = new QRadioButton(QStringLiteral("No mastitis"), grp);
    // Mastitis is checked before any toggled signal is connected, so setting the default triggers
    // no reload; the constructor's own refrescar does the first load.
    rbMastitis->setChecked(true);
    for (QRadioButton* r : {rbTodos, rbMastitis, rbNoMastitis}) {
        lg->addWidget(r);
        // The one switched on refreshes, whatever switched it (mouse, keyboard, a screen reader).
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            // A switch toggles two buttons. The one going off sends false and is ignored, so each
            // switch reloads once.
            if (marcado) refrescar();
        });
    }
    barra->addWidget(grp);
    barra->addStretch();
    capa->addLayout(barra);
    // ProductoID is kept in the table but not shown in the grid. precio reads it, and refrescar
    // uses it to find the same product again.
    consumos = new MemTable({{QStringLiteral("ProductoID"), QMetaType::LongLong},
                             {QStringLiteral("ProductoNombre"), QMetaType::QString},
                             {QStringLiteral("SumaDeTotal"), QMetaType::Double},
                             {QStringLiteral("Unidad"), QMetaType::QString},
                             {QStringLiteral("Unitario"), QMetaType::Double},
                             {QStringLiteral("Costo"), QMetaType::Double}},
                            this);
    grilla = new DataGrid(this);
    grilla->setTabla(consumos);
    ColumnaGrilla consumo(QStringLiteral("SumaDeTotal"), QStringLiteral("Consumo"), 100);
    consumo.formato = QStringLiteral(",##0;; ");
    ColumnaGrilla unitario(QStringLiteral("Unitario"), QStringLiteral("Precio unitario"), 110);
    unitario.formato = QStringLiteral(",##0.00;; ");
    ColumnaGrilla costo(QStringLiteral("Costo"), QStringLiteral("Costo $"), 120);
    costo.formato = QStringLiteral(",##0.00;; ");
    // The cost of the rows shown, under the grid.
    costo.total = true;
    costo.formatoTotal = QStringLiteral(",##0.00");
    for (ColumnaGrilla* c : {&consumo, &unitario, &costo})
        c->alineacion = Qt::AlignRight | Qt::AlignVCenter;
    grilla->setColumnas({ColumnaGrilla(QStringLiteral("ProductoNombre"), QStringLiteral("Producto"), 300),
                         consumo, ColumnaGrilla(QStringLiteral("Unidad"), QStringLiteral("Unidad"), 80),
                         unitario, costo});
    // The grid's filter changes filasVisibles, which the report and the first-row choice both rely
    // on.
    grilla->setFiltroVisible(true);
    capa->addWidget(grilla, 1);
    auto* abajo = new QHBoxLayout();
    butReporte = new QPushButton(QStringLiteral("Reporte"), this);
    butMensual = new QPushButton(QStringLiteral("Consumos por mes"), this);
    abajo->addWidget(butReporte);
    abajo->addWidget(butMensual);
    abajo->addStretch();
    capa->addLayout(abajo);
    connect(butPrecio, &QPushButton::clicked, this, &TFInformeConsumos::precio);
    connect(butReporte, &QPushButton::clicked, this, &TFInformeConsumos::reporte);
    // Wrapped in a lambda so that consumoMensual runs with its default date, today.
    connect(butMensual, &QPushButton::clicked, this, [this] { consumoMensual(); });
    refrescar();
}

TipoProtocolo TFInformeConsumos::tipo() const
{
    return rbMastitis->isChecked()     ? TipoProtocolo::Mastitis
           : rbNoMastitis->isChecked() ? TipoProtocolo::NoMastitis
                                       : TipoProtocolo::Todos;
}

void TFInformeConsumos::refrescar(qint64 productoId)
{
    QList<QVariantList> filas;
    // Rows are collected into a local list and only replace the table after the whole query
    // returns.
    if (!Intentar(this, [&] {
            for (const FilaConsumo& f : Consumos(Sesion::db(), dtpDesde->date(), dtpHasta->date(), tipo()))
                filas.append({f.productoId, f.producto, f.cantidad, f.unidad, f.unitario, f.costo});
        }))
        return;
    consumos->reemplazar(filas);
    // A productoId of 0 asks for no particular product. When it is 0 or is not found (for example,
    // the product has no use in the new period), the first visible row is chosen. On an empty
    // table, fila stays -1.
    int fila = productoId ? consumos->localizar(QStringLiteral("ProductoID"), productoId) : -1;
    if (fila < 0 && consumos->filas()) fila = grilla->filasVisibles().first();
    grilla->irAFila(fila);
}

void TFInformeConsumos::precio()
{
    const int f = grilla->filaActual();
    if (f < 0) return; // nothing to price on an empty list
    const qint64 id = consumos->valor(f, QStringLiteral("ProductoID")).toLongLong();
    std::optional<Producto> p;
    // The product is read fresh from the database; when the read fails or finds no product, no
    // dialog opens.
    if (!Intentar(this, [&] { p = LeerProducto(Sesion::db(), id); }) || !p) return;
    TFCargaPrecio d(p->nombre, p->precio, this);
    // Cancelling leaves the stored price untouched.
    if (Dialogs::Ejecutar(d) != QDialog::Accepted) return;
    // Typed in the regional notation or with a point; blank or unreadable clears the price.
    const QVariant precio = NumeroTecleado(d.edtPrecio->text());
    // The table reloads only after the price is saved, reselecting the same product; focus returns
    // to the grid either way.
    if (Intentar(this, [&] { FijarPrecioProducto(Sesion::db(), id, precio); })) refrescar(id);
    grilla->vista()->setFocus();
}

void TFInformeConsumos::reporte()
{
    Plantilla p;
    // Margins of about 10 mm on every side; AnchoUtil gets the same side margins, so ancho is the
    // printable width between them.
    p.margenesMm = QMarginsF(10.00125, 10.00125, 10.00125, 10.00125);
    const double ancho = AnchoUtil(p.orientacion, 10.00125, 10.00125);
    // The header's column positions and widths match the field texts below, so each title sits
    // over its column.
    p.encabezadoPagina = EncabezadoConTitulos(QStringLiteral("Informe Consumo de medicamentos"), ancho,
                                              QStringLiteral("Período: [FECHA]   Protocolos: [FILTRO]"),
                                              {{QStringLiteral("Producto"), 0, 280, kIzq},
                                               {QStringLiteral("Cantidad"), 290, 90, kDer},
                                               {QStringLiteral("Unidad"), 390, 70, kIzq},
                                               {QStringLiteral("Precio unitario"), 460, 110, kDer},
                                               {QStringLiteral("Costo $"), 580, ancho - 580, kDer}});
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdbHistorial");
    s.datos.alto = 18;
    // campo builds one row field at y 2 and height 14, with size 8 and not bold, in the given
    // alignment and format.
    const auto campo = [](const char* c, double x, double w, Qt::Alignment a, const char* formato) {
        Texto t = TextoEn(QStringLiteral("[frdbHistorial.\"%1\"]").arg(QString::fromLatin1(c)), x, 2, w, 14,
                          8, false, a);
        t.formato = QString::fromLatin1(formato);
        return t;
    };
    s.datos.textos << campo("ProductoNombre", 0, 280, kIzq, "")
                   << campo("SumaDeTotal", 290, 90, kDer, ",##0;; ") << campo("Unidad", 390, 70, kIzq, "")
                   << campo("Unitario", 460, 110, kDer, ",##0.00;; ")
                   << campo("Costo", 580, ancho - 580, kDer, ",##0.00;; ");
    Banda pie;
    pie.alto = 30;
    pie.lineas << Linea{QLineF(0, 2, ancho, 2)};
    pie.textos << TextoEn(QStringLiteral("Total Costo $"), 0, 8, 200, 16, 9, true);
    // Sums Costo over the rows printed in the MasterData1 band, as the grid's total does for the
    // rows shown.
    Texto suma = TextoEn(QStringLiteral("[SUM(<frdbHistorial.\"Costo\">,MasterData1)]"), 580, 8, ancho - 580,
                         16, 9, true, kDer);
    suma.formato = QStringLiteral("%2.2n");
    pie.textos << suma;
    s.pie = pie;
    p.secciones << s;
    // Only the grid's visible rows are printed, honouring its filter.
    MostrarReporte(this, p, {{QStringLiteral("frdbHistorial"), {consumos, grilla->filasVisibles()}}},
                   {{QStringLiteral("FECHA"), TextoPeriodo(dtpDesde, dtpHasta, QStringLiteral("dd/mm/yyyy"))},
                    // The paper says which protocols it counts, as the window's choice does.
                    {QStringLiteral("FILTRO"), rbMastitis->isChecked()     ? rbMastitis->text()
                                               : rbNoMastitis->isChecked() ? rbNoMastitis->text()
                                                                           : rbTodos->text()}},
                   QStringLiteral("Informe Consumos de medicamentos"));
}

void TFInformeConsumos::consumoMensual(const QDate& hoy)
{
    ConsumoMensual datos;
    {
        CursorEspera espera;
        // The six months are counted back from hoy. The wait cursor is scoped, so it is gone
        // before the dialog opens.
        if (!Intentar(this, [&] { datos = ConsumoUltimosSeisMeses(Sesion::db(), hoy, tipo()); })) return;
    }
    const QString sufijo = rbMastitis->isChecked()     ? QStringLiteral(" en protocolos mastitis")
                           : rbNoMastitis->isChecked() ? QStringLiteral(" en protocolos no mastitis")
                                                       : QString();
    TFConsumoMensual d(datos, sufijo, this);
    Dialogs::Ejecutar(d);
}

} // namespace ubrenova::ui
