/*
 * Builds the analysis windows: medicine consumption with a price per product and a six-month
 * breakdown, treatment efficacy, culture results, diseases, and the treatment CSV export. Each
 * window reads its period from a pair of date pickers and fetches rows through a data-layer call
 * wrapped in Intentar. It copies those rows into a MemTable shown by a DataGrid. On "Reporte" it
 * builds a Plantilla whose bands name that table as a dataset and whose bracketed variables, such
 * as [FECHA] or [PERIODO], MostrarReporte fills in. Static hooks set through AlAbrir and AlMostrar
 * run alongside or instead of the modal runs of the price and monthly dialogs.
 */
#include "reports/UInformesAnalisis.h"

#include "catalogues/Productos.h"
#include "data/Estado.h"
#include "platform/CursorEspera.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Formato.h"
#include "platform/Graficos.h"
#include "platform/GridHelpers.h"
#include "platform/Intentar.h"
#include "platform/SelectorFecha.h"
#include "platform/Sesion.h"
#include "platform/report/Plantillas.h"
#include "platform/report/VistaPrevia.h"

#include <QCalendarWidget>
#include <QChartView>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <limits>

namespace ubrenova::ui {

using namespace reporte;

namespace {

// "Desde" and "Hasta" with their calendars, and a callback when either closes on a day.
void periodo(QWidget* w, QHBoxLayout* barra, QDateEdit*& desde, QDateEdit*& hasta, const QDate& d,
             const QDate& h, const std::function<void()>& alCambiar)
{
    // Both editors are parented to w, which owns them. They reach the caller through the reference
    // parameters, so the windows can keep them as members.
    desde = new QDateEdit(d, w);
    hasta = new QDateEdit(h, w);
    PrepararSelectorFecha(desde);
    PrepararSelectorFecha(hasta);
    barra->addWidget(new QLabel(QStringLiteral("Desde"), w));
    barra->addWidget(desde);
    barra->addWidget(new QLabel(QStringLiteral("Hasta"), w));
    barra->addWidget(hasta);
    for (QDateEdit* e : {desde, hasta}) {
        e->setCalendarPopup(true);
        // An empty callback leaves the pickers silent. barraPeriodo relies on this, because its
        // windows compute only on "Calcular".
        if (alCambiar) {
            // A click in the popup calendar and the end of a typed edit both call the callback. A
            // handler may therefore run more than once for the same dates and must not assume each
            // call means a new period.
            QObject::connect(e->calendarWidget(), &QCalendarWidget::clicked, w, alCambiar);
            QObject::connect(e, &QDateEdit::editingFinished, w, alCambiar);
        }
    }
}

QString textoPeriodo(const QDateEdit* d, const QDateEdit* h, const QString& patron)
{
    // Both ends use the same pattern and are joined by " a ". The pattern, which may be empty,
    // goes to TextoFecha unchanged.
    return TextoFecha(d->date(), patron) + QStringLiteral(" a ") + TextoFecha(h->date(), patron);
}

// The top bar of the results windows: the period of the last 30 days and "Calcular".
QPushButton* barraPeriodo(QWidget* w, QVBoxLayout* capa, QDateEdit*& desde, QDateEdit*& hasta)
{
    auto* barra = new QHBoxLayout();
    // The default period ends today and starts 30 days earlier. No callback is given, so nothing
    // is read until the user presses "Calcular".
    periodo(w, barra, desde, hasta, QDate::currentDate().addDays(-30), QDate::currentDate(), {});
    auto* calcular = new QPushButton(QStringLiteral("Calcular"), w);
    barra->addWidget(calcular);
    barra->addStretch();
    capa->addLayout(barra);
    return calcular;
}

// The bottom bar with "Reporte" on the left.
QPushButton* barraReporte(QWidget* w, QVBoxLayout* capa)
{
    auto* abajo = new QHBoxLayout();
    auto* reporte = new QPushButton(QStringLiteral("Reporte"), w);
    abajo->addWidget(reporte);
    abajo->addStretch();
    capa->addLayout(abajo);
    return reporte;
}

// A portrait page with 10 mm margins, the standard heading and the period under it.
Plantilla plantillaResultados(const QString& titulo, double& ancho)
{
    Plantilla p;
    // The margins are 10.00125 mm on every side, and AnchoUtil gets the same left and right values
    // so the usable width matches the page.
    p.margenesMm = QMarginsF(10.00125, 10.00125, 10.00125, 10.00125);
    ancho = AnchoUtil(p.orientacion, 10.00125, 10.00125);
    // The heading band is 72 high. The period line sits at 48, under the title, across half the
    // width; MostrarReporte fills [PERIODO] from its variables.
    Banda enc = EncabezadoEstandar(titulo, ancho, 72);
    enc.textos << TextoEn(QStringLiteral("Período: [PERIODO]"), 0, 48, ancho / 2, 16, 9);
    p.encabezadoPagina = enc;
    return p;
}

// Page header, the period line and a row of bold captions over a rule.
Banda encabezadoConTitulos(const QString& titulo, double ancho, const QString& periodo,
                           const QList<std::tuple<QString, double, double, Qt::Alignment>>& titulos)
{
    // The band is 96 high so the captions fit between 72 and 92 and the rule at 93 falls just
    // below them.
    Banda enc = EncabezadoEstandar(titulo, ancho, 96);
    // An empty period skips the line. TFConsumoMensual passes none, because its title already
    // names the months.
    if (!periodo.isEmpty()) enc.textos << TextoEn(periodo, 0, 48, ancho / 2, 16, 9);
    for (const auto& [t, x, w, a] : titulos)
        enc.textos << TextoEn(t, x, 72, w, 20, 8, true, a);
    enc.lineas << Linea{QLineF(0, 93, ancho, 93)};
    return enc;
}

std::function<void(TFConsumoMensual&)>& alMostrarMensual()
{
    // This function-local static is one hook per process, shared by every monthly dialog. It stays
    // empty until AlMostrar sets it.
    static std::function<void(TFConsumoMensual&)> f;
    return f;
}

std::function<void(TFCargaPrecio&)>& alAbrirPrecio()
{
    // This is the same kind of hook for the price dialog, set through TFCargaPrecio::AlAbrir and
    // read in TFInformeConsumos::precio.
    static std::function<void(TFCargaPrecio&)> f;
    return f;
}

// Every alignment carries AlignTop, so texts of different heights in a band line up at the top.
const Qt::Alignment kIzq = Qt::AlignLeft | Qt::AlignTop;
const Qt::Alignment kDer = Qt::AlignRight | Qt::AlignTop;
const Qt::Alignment kCentro = Qt::AlignHCenter | Qt::AlignTop;

} // namespace

// --- consumption ------------------------------------------------------------------------------

TFInformeConsumos::TFInformeConsumos(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Informe Consumo de medicamentos"));
    auto* capa = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    // The default period covers the last 120 days, and a change to either picker reloads the list.
    periodo(this, barra, dtpDesde, dtpHasta, QDate::currentDate().addDays(-120), QDate::currentDate(),
            [this] { refrescar(); });
    butPrecio = new QPushButton(QStringLiteral("Precio"), this);
    barra->addWidget(butPrecio);
    auto* grp = new QGroupBox(QStringLiteral("Seleccionar"), this);
    auto* lg = new QHBoxLayout(grp);
    rbTodos = new QRadioButton(QStringLiteral("Todos"), grp);
    rbMastitis = new QRadioButton(QStringLiteral("Mastitis"), grp);
    rbNoMastitis = new QRadioButton(QStringLiteral("No mastitis"), grp);
    // Mastitis is checked before the toggled connections exist, so this causes no refresh. The
    // single refrescar at the end of the constructor loads the first view.
    rbMastitis->setChecked(true);
    for (QRadioButton* r : {rbTodos, rbMastitis, rbNoMastitis}) {
        lg->addWidget(r);
        // The one switched on refreshes, whatever switched it (mouse, keyboard, a screen reader).
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            // A switch emits toggled for the button turned off and for the one turned on. Acting
            // only on true refreshes once per switch.
            if (marcado) refrescar();
        });
    }
    barra->addWidget(grp);
    barra->addStretch();
    capa->addLayout(barra);
    // The rows built in refrescar follow this column order by position, and localizar, the price
    // dialog and the report refer to these names.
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
    for (ColumnaGrilla* c : {&consumo, &unitario, &costo})
        c->alineacion = Qt::AlignRight | Qt::AlignVCenter;
    // ProductoID stays in the table but has no grid column, so it serves lookups without being
    // shown.
    grilla->setColumnas({ColumnaGrilla(QStringLiteral("ProductoNombre"), QStringLiteral("Producto"), 300),
                         consumo, ColumnaGrilla(QStringLiteral("Unidad"), QStringLiteral("Unidad"), 80),
                         unitario, costo});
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
    // When the read fails, Intentar returns false and the grid keeps its former rows.
    if (!Intentar(this, [&] {
            for (const FilaConsumo& f : Consumos(Sesion::db(), dtpDesde->date(), dtpHasta->date(), tipo()))
                filas.append({f.productoId, f.producto, f.cantidad, f.unidad, f.unitario, f.costo});
        }))
        return;
    consumos->reemplazar(filas);
    // A productoId of 0 means there is no product to return to. localizar gives -1 when that
    // product is no longer in the period, and the first visible row is then taken.
    int fila = productoId ? consumos->localizar(QStringLiteral("ProductoID"), productoId) : -1;
    if (fila < 0 && consumos->filas()) fila = grilla->filasVisibles().first();
    grilla->irAFila(fila);
}

TFCargaPrecio::TFCargaPrecio(const QString& producto, const QVariant& precio, QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Costo del producto"));
    auto* capa = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("Producto"), new QLabel(producto, this));
    edtPrecio =
        new QLineEdit(precio.isNull() ? QString() : QLocale().toString(precio.toDouble(), 'g', 15), this);
    // The validator accepts 0 to 1e12 with at most 4 decimals, in standard notation without an
    // exponent.
    auto* v = new QDoubleValidator(0, 1e12, 4, edtPrecio);
    v->setNotation(QDoubleValidator::StandardNotation);
    edtPrecio->setValidator(v);
    form->addRow(QStringLiteral("Precio unitario"), edtPrecio);
    capa->addLayout(form);
    auto* b = new QHBoxLayout();
    auto* a = new QPushButton(QStringLiteral("Aceptar"), this);
    auto* c = new QPushButton(QStringLiteral("Cancelar"), this);
    // Enter accepts the dialog.
    a->setDefault(true);
    b->addStretch();
    b->addWidget(a);
    b->addWidget(c);
    capa->addLayout(b);
    connect(a, &QPushButton::clicked, this, &QDialog::accept);
    connect(c, &QPushButton::clicked, this, &QDialog::reject);
}

void TFCargaPrecio::AlAbrir(std::function<void(TFCargaPrecio&)> f)
{
    alAbrirPrecio() = std::move(f);
}

void TFInformeConsumos::precio()
{
    // filaActual gives a negative number when there is no current row.
    const int f = grilla->filaActual();
    if (f < 0) return; // nothing to price on an empty list
    const qint64 id = consumos->valor(f, QStringLiteral("ProductoID")).toLongLong();
    std::optional<Producto> p;
    // When the read fails or the product no longer exists, the method ends here without opening
    // the dialog.
    if (!Intentar(this, [&] { p = LeerProducto(Sesion::db(), id); }) || !p) return;
    TFCargaPrecio d(p->nombre, p->precio, this);
    // The hook is queued, so it runs once exec() has started the dialog's event loop. d lives on
    // the stack until exec() returns, which keeps the captured reference valid.
    if (alAbrirPrecio())
        QMetaObject::invokeMethod(
            &d, [&d] { alAbrirPrecio()(d); }, Qt::QueuedConnection);
    if (d.exec() != QDialog::Accepted) return;
    const QString t = d.edtPrecio->text().trimmed();
    bool ok = false;
    // The text is read first in the user's locale and then in the C locale. Where the decimal mark
    // is a comma, both "12,5" and "12.5" are therefore accepted.
    double valor = QLocale().toDouble(t, &ok);
    if (!ok) valor = QLocale::c().toDouble(t, &ok);
    // Empty text, or text that neither locale can read, stores a null Double, which clears the
    // product's price.
    const QVariant precio = t.isEmpty() || !ok ? QVariant(QMetaType(QMetaType::Double)) : QVariant(valor);
    // The list is reloaded only when the price was saved. refrescar(id) then reselects the priced
    // product, so the cursor stays on its line.
    if (Intentar(this, [&] { FijarPrecioProducto(Sesion::db(), id, precio); })) refrescar(id);
    grilla->vista()->setFocus();
}

void TFInformeConsumos::reporte()
{
    Plantilla p;
    p.margenesMm = QMarginsF(10.00125, 10.00125, 10.00125, 10.00125);
    const double ancho = AnchoUtil(p.orientacion, 10.00125, 10.00125);
    // The captions and the data fields below share x positions and widths. The last column runs
    // from 580 to the right edge (ancho - 580).
    p.encabezadoPagina = encabezadoConTitulos(QStringLiteral("Informe Consumo de medicamentos"), ancho,
                                              QStringLiteral("Período: [FECHA]"),
                                              {{QStringLiteral("Producto"), 0, 280, kIzq},
                                               {QStringLiteral("Cantidad"), 290, 90, kDer},
                                               {QStringLiteral("Unidad"), 390, 70, kIzq},
                                               {QStringLiteral("Precio unitario"), 460, 110, kDer},
                                               {QStringLiteral("Costo $"), 580, ancho - 580, kDer}});
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    // This dataset name must match the key given to MostrarReporte below, or the band has no rows.
    s.datos.datos = QStringLiteral("frdbHistorial");
    s.datos.alto = 18;
    const auto campo = [](const char* c, double x, double w, Qt::Alignment a, const char* formato) {
        // Each field is a bracketed expression that names a column of frdbHistorial. These are the
        // same names as in the consumos table.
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
    // The footer sums Costo over the band named MasterData1, which is the name given to s.datos
    // above.
    Texto suma = TextoEn(QStringLiteral("[SUM(<frdbHistorial.\"Costo\">,MasterData1)]"), 580, 8, ancho - 580,
                         16, 9, true, kDer);
    suma.formato = QStringLiteral("%2.2n");
    pie.textos << suma;
    s.pie = pie;
    p.secciones << s;
    MostrarReporte(
        this, p, {{QStringLiteral("frdbHistorial"), {consumos, grilla->filasVisibles()}}},
        {{QStringLiteral("FECHA"), textoPeriodo(dtpDesde, dtpHasta, QStringLiteral("dd/mm/yyyy"))}},
        QStringLiteral("Informe Consumos de medicamentos"));
}

void TFInformeConsumos::consumoMensual(const QDate& hoy)
{
    ConsumoMensual datos;
    {
        // The wait cursor is scoped to the read and ends before the dialog opens.
        CursorEspera espera;
        if (!Intentar(this, [&] { datos = ConsumoUltimosSeisMeses(Sesion::db(), hoy, tipo()); })) return;
    }
    // The suffix follows the same buttons as tipo(), so the title names the protocols that were
    // read.
    const QString sufijo = rbMastitis->isChecked()     ? QStringLiteral(" en protocolos mastitis")
                           : rbNoMastitis->isChecked() ? QStringLiteral(" en protocolos no mastitis")
                                                       : QString();
    TFConsumoMensual d(datos, sufijo, this);
    // mostrar either runs the dialog modally or hands it to the AlMostrar hook.
    d.mostrar();
}

TFConsumoMensual::TFConsumoMensual(const ConsumoMensual& datos, const QString& sufijo, QWidget* padre)
    : QDialog(padre), titulos(datos.titulos)
{
    setWindowTitle(QStringLiteral("Consumo de medicamentos últimos 6 meses") + sufijo);
    auto* capa = new QVBoxLayout(this);
    QList<MemTable::Columna> columnas = {{QStringLiteral("Producto"), QMetaType::QString},
                                         {QStringLiteral("Unidad"), QMetaType::QString}};
    // There are six month columns, Mes1 to Mes6. Each row is the product, the unit and then its
    // months in order, so the values of f.meses fill the month columns by position.
    for (int i = 1; i <= 6; ++i)
        columnas << MemTable::Columna{QStringLiteral("Mes%1").arg(i), QMetaType::Double};
    tabla = new MemTable(columnas, this);
    QList<QVariantList> filas;
    for (const ConsumoMensual::Fila& f : datos.filas) {
        QVariantList v = {f.producto, f.unidad};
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
        // value(i) gives an empty title when datos.titulos holds fewer than six entries.
        ColumnaGrilla c(QStringLiteral("Mes%1").arg(i + 1), datos.titulos.value(i), 80);
        c.alineacion = Qt::AlignRight | Qt::AlignVCenter;
        c.formato = QStringLiteral(",##0.#;; ");
        cols << c;
    }
    grilla->setColumnas(cols);
    capa->addWidget(grilla);
    auto* b = new QHBoxLayout();
    auto* rep = new QPushButton(QStringLiteral("Reporte"), this);
    auto* exp = new QPushButton(QStringLiteral("Exportación"), this);
    b->addWidget(rep);
    b->addWidget(exp);
    b->addStretch();
    capa->addLayout(b);
    connect(rep, &QPushButton::clicked, this, &TFConsumoMensual::reporte);
    connect(exp, &QPushButton::clicked, this, &TFConsumoMensual::exportar);
    resize(900, 480);
}

void TFConsumoMensual::AlMostrar(std::function<void(TFConsumoMensual&)> f)
{
    alMostrarMensual() = std::move(f);
}

// When a hook is set, the dialog is handed to it instead of running exec(), and Accepted is
// reported.
int TFConsumoMensual::mostrar()
{
    if (alMostrarMensual()) {
        alMostrarMensual()(*this);
        return QDialog::Accepted;
    }
    return exec();
}

void TFConsumoMensual::exportar()
{
    // The export takes the grid as shown, with a default file name and the window title, suffix
    // included.
    ExportaExcel2(this, *grilla, QStringLiteral("Consumo mensual.xlsx"), windowTitle());
}

void TFConsumoMensual::reporte()
{
    Plantilla p;
    p.margenesMm = QMarginsF(10, 7, 10, 7);
    const double ancho = AnchoUtil(p.orientacion, 10, 10);
    QList<std::tuple<QString, double, double, Qt::Alignment>> cabecera = {
        {QStringLiteral("Producto"), 0, 200, kIzq}, {QStringLiteral("Unidad"), 205, 55, kIzq}};
    // The six month columns share the width left after 265. Each text is 4 narrower than its slot
    // to leave a gap; for example, a width of 700 gives w = 72.5 and slots starting at 265, 337.5
    // and so on.
    const double w = (ancho - 265) / 6;
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdbConsumos");
    s.datos.alto = 18;
    s.datos.textos << TextoEn(QStringLiteral("[frdbConsumos.\"Producto\"]"), 0, 2, 200, 14)
                   << TextoEn(QStringLiteral("[frdbConsumos.\"Unidad\"]"), 205, 2, 55, 14);
    for (int i = 0; i < 6; ++i) {
        // The captions are the variables [MES1] to [MES6], filled below from titulos, so the
        // heading follows the months that were read.
        cabecera.append({QStringLiteral("[MES%1]").arg(i + 1), 265 + i * w, w - 4, kDer});
        Texto t = TextoEn(QStringLiteral("[frdbConsumos.\"Mes%1\"]").arg(i + 1), 265 + i * w, 2, w - 4, 14, 8,
                          false, kDer);
        t.formato = QStringLiteral("%2.0n");
        s.datos.textos << t;
    }
    s.datos.lineas << Linea{QLineF(0, 17, ancho, 17)};
    p.encabezadoPagina = encabezadoConTitulos(QStringLiteral("[TITULO]"), ancho, QString(), cabecera);
    p.encabezadoPagina->textos[1].formato = QStringLiteral("dd/mm/yyyy");
    p.secciones << s;
    // TITULO carries the window title, so the printed heading keeps the mastitis or non-mastitis
    // suffix.
    Variables v{{QStringLiteral("TITULO"), windowTitle()}};
    for (int i = 0; i < 6; ++i)
        v.insert(QStringLiteral("MES%1").arg(i + 1), titulos.value(i));
    MostrarReporte(this, p, {{QStringLiteral("frdbConsumos"), {tabla, grilla->filasVisibles()}}}, v,
                   QStringLiteral("Consumo mensual"));
}

// --- efficacy -----------------------------------------------------------------------------------

TFInformeEficacia::TFInformeEficacia(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Eficacia de los tratamientos"));
    auto* capa = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    // The default period ends 21 days before today, which suits the default follow-up, and starts
    // 30 days earlier.
    const QDate hasta = QDate::currentDate().addDays(-21);
    periodo(this, barra, dtpDesde, dtpHasta, hasta.addDays(-30), hasta, [this] { refrescar(); });
    rb21 = new QRadioButton(QStringLiteral("21 días"), this);
    rb14 = new QRadioButton(QStringLiteral("14 días"), this);
    // Only rb14's toggled is connected. Both buttons share a parent and exclude each other, so any
    // switch toggles rb14 and is caught.
    rb21->setChecked(true);
    barra->addWidget(rb21);
    barra->addWidget(rb14);
    barra->addStretch();
    capa->addLayout(barra);
    eficacia = new MemTable({{QStringLiteral("ProtocoloNombre"), QMetaType::QString},
                             {QStringLiteral("TotalCosto"), QMetaType::Double},
                             {QStringLiteral("NroTrat"), QMetaType::Double},
                             {QStringLiteral("Curados"), QMetaType::Double},
                             {QStringLiteral("CCurados"), QMetaType::Double},
                             {QStringLiteral("Recidivas"), QMetaType::Double},
                             {QStringLiteral("CRecidivas"), QMetaType::Double},
                             {QStringLiteral("CCostoCura"), QMetaType::Double}},
                            this);
    grilla = new DataGrid(this);
    grilla->setTabla(eficacia);
    // Every numeric column is right-aligned. banda groups the "Curados" and "Recidivas" column
    // pairs under a shared header.
    const auto col = [](const char* campo, const char* titulo, int ancho, const char* formato,
                        const char* banda = "") {
        ColumnaGrilla c(QString::fromLatin1(campo), QString::fromUtf8(titulo), ancho);
        c.formato = QString::fromLatin1(formato);
        c.banda = QString::fromLatin1(banda);
        c.alineacion = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    // Every column within a 1024-pixel screen, with the vertical scroll bar: the long titles take
    // two lines, and each column is as wide as its title.
    ColumnaGrilla protocolo(QStringLiteral("ProtocoloNombre"), QStringLiteral("Protocolo"), 300);
    grilla->setColumnas({protocolo, col("TotalCosto", "Costo del\ntratamiento ($)", 90, ",##0.00;; "),
                         col("NroTrat", "Tratamientos\nrealizados", 80, ""),
                         col("Curados", "Casos\n(cuartos)", 70, "", "Curados"),
                         col("CCurados", "%", 50, "0.0;;0.0", "Curados"),
                         col("Recidivas", "Casos\n(cuartos)", 70, "", "Recidivas"),
                         col("CRecidivas", "%", 50, "0.0;;0.0", "Recidivas"),
                         col("CCostoCura", "Costo/caso\ncurado ($)", 90, ",##0.00;; ")});
    capa->addWidget(grilla, 1);
    butReporte = barraReporte(this, capa);
    // The latest day either picker takes: today minus the follow-up, so every case shown has had it.
    // Switching the follow-up moves that limit, never the days already chosen.
    connect(rb14, &QRadioButton::toggled, this, [this] {
        fijarLimite();
        refrescar();
    });
    connect(butReporte, &QPushButton::clicked, this, &TFInformeEficacia::reporte);
    // The limit is set before the first read, so the pickers start with the right maximum.
    fijarLimite();
    refrescar();
}

int TFInformeEficacia::dias() const
{
    return rb14->isChecked() ? 14 : 21;
}

void TFInformeEficacia::fijarLimite()
{
    // A day already chosen past the new limit stays: the picker then reaches up to it, and the limit
    // holds again once an earlier day is chosen.
    const QDate limite = QDate::currentDate().addDays(-dias());
    // For example, after a switch from 14 to 21 days, a hasta already set to today minus 14 keeps
    // that day as its maximum instead of today minus 21.
    for (QDateEdit* d : {dtpDesde, dtpHasta})
        d->setMaximumDate(std::max(limite, d->date()));
}

void TFInformeEficacia::refrescar()
{
    // The limit is set again on every refresh because it depends on today's date as well as on the
    // follow-up.
    fijarLimite();
    QList<QVariantList> filas;
    CursorEspera espera;
    // Empty optionals become null cells, which the grid shows blank and the report charts turn
    // into NaN.
    const auto opcional = [](const std::optional<double>& x) { return x ? QVariant(*x) : QVariant(); };
    // If the read fails, filas stays empty and the grid is cleared instead of keeping rows from
    // the former period.
    Intentar(this, [&] {
        for (const FilaEficacia& f : Eficacia(Sesion::db(), dtpDesde->date(), dtpHasta->date(), dias()))
            filas.append({f.protocolo, f.totalCosto, f.nroTrat, f.curados, opcional(f.cCurados), f.recidivas,
                          opcional(f.cRecidivas), opcional(f.cCostoCura)});
    });
    eficacia->reemplazar(filas);
    if (eficacia->filas()) grilla->irAFila(0);
}

void TFInformeEficacia::reporte()
{
    Plantilla p;
    p.margenesMm = QMarginsF(9.26041666666667, 10.00125, 9.26041666666667, 10.00125);
    const double ancho = AnchoUtil(p.orientacion, 9.26041666666667, 9.26041666666667);
    // The heading band is 120 high: the period is at 48, the framed group captions at 68, the
    // column captions from 84 to 114 and the rule at 117.
    Banda enc = EncabezadoEstandar(QStringLiteral("Eficacia de los tratamientos a [DIAS] días"), ancho, 120);
    enc.textos << TextoEn(QStringLiteral("Período: [FECHA]"), 0, 48, ancho / 2, 16, 9);
    struct Col
    {
        const char* titulo;
        const char* campo;
        double x, w;
        Qt::Alignment a;
        const char* formato;
    };
    const Col cols[] = {{"Protocolo", "ProtocoloNombre", 0, 220, kIzq, ""},
                        {"Costo del tratamiento ($)", "TotalCosto", 222, 80, kDer, ",##0.00;; "},
                        {"Tratamientos realizados", "NroTrat", 304, 70, kCentro, ""},
                        {"Casos (cuartos)", "Curados", 378, 60, kCentro, ""},
                        {"%", "CCurados", 440, 40, kDer, "0.0;;0.0"},
                        {"Casos (cuartos)", "Recidivas", 488, 60, kCentro, ""},
                        {"%", "CRecidivas", 550, 40, kDer, "0.0;;0.0"},
                        {"Costo/caso curado ($)", "CCostoCura", 596, ancho - 596, kDer, ",##0.00;; "}};
    // Each framed caption spans its pair of columns. Curados runs from 376 to 482 and covers 378
    // to 438 and 440 to 480; Recidivas does the same from 486.
    Texto curados = TextoEn(QStringLiteral("Curados"), 376, 68, 106, 14, 8, true, Qt::AlignCenter);
    curados.marco = true;
    Texto recidivas = TextoEn(QStringLiteral("Recidivas"), 486, 68, 106, 14, 8, true, Qt::AlignCenter);
    recidivas.marco = true;
    enc.textos << curados << recidivas;
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdbHistorial");
    s.datos.alto = 18;
    for (const Col& c : cols) {
        enc.textos << TextoEn(QString::fromUtf8(c.titulo), c.x, 84, c.w, 30, 8, true, c.a);
        Texto t = TextoEn(QStringLiteral("[frdbHistorial.\"%1\"]").arg(QString::fromLatin1(c.campo)), c.x, 2,
                          c.w, 14, 8, false, c.a);
        t.formato = QString::fromLatin1(c.formato);
        // Only the protocol name may grow in height, so a long name wraps instead of being cut,
        // and the other cells keep one line.
        t.crece = QByteArray(c.campo) == "ProtocoloNombre";
        s.datos.textos << t;
    }
    enc.lineas << Linea{QLineF(0, 117, ancho, 117)};
    Banda pie;
    // The footer is 640 high to hold both charts: the first at 44 to 324 and the second at 364 to
    // 634, each under its two heading lines.
    pie.alto = 640;
    pie.lineas << Linea{QLineF(0, 4, ancho, 4)};
    pie.textos << TextoEn(QStringLiteral("Eficacia de la curación"), 0, 10, ancho, 16, 9, true, kCentro)
               << TextoEn(QStringLiteral("(% de cuartos curados que no recidivan dentro de [DIAS] días)"), 0,
                          26, ancho, 14, 8, false, kCentro)
               << TextoEn(QStringLiteral("Costo por caso curado"), 0, 330, ancho, 16, 9, true, kCentro)
               << TextoEn(QStringLiteral("(Precio del tratamiento en relación a la eficacia lograda)"), 0,
                          346, ancho, 14, 8, false, kCentro);
    Grafico g1;
    g1.tipo = Grafico::Tipo::BarrasHorizontales;
    g1.r = QRectF(0, 44, ancho, 280);
    g1.datos = QStringLiteral("frdGraficos");
    g1.campoEtiqueta = QStringLiteral("ProtocoloNombre");
    g1.campoValor = QStringLiteral("CCurados");
    // Percentages use a fixed 0 to 100 axis. g2 is copied from g1 and then drops these limits, so
    // its axis fits the costs.
    g1.minimo = 0;
    g1.maximo = 100;
    g1.tituloEje = QStringLiteral("% curados");
    g1.formatoValor = QStringLiteral("#,##0.0");
    g1.formatoEje = QStringLiteral("0");
    Grafico g2 = g1;
    g2.r = QRectF(0, 364, ancho, 270);
    g2.campoValor = QStringLiteral("CCostoCura");
    g2.minimo.reset();
    g2.maximo.reset();
    g2.tituloEje = QStringLiteral("Costo $");
    g2.formatoEje = QStringLiteral("#,##0");
    pie.graficos << g1 << g2;
    s.pie = pie;
    p.encabezadoPagina = enc;
    p.secciones << s;
    // The charts take the lines of the table; a figure left empty there (no cure, no price) has
    // no bar and no value, rather than a bar of 0.
    MemTable graficos({{QStringLiteral("ProtocoloNombre"), QMetaType::QString},
                       {QStringLiteral("CCurados"), QMetaType::Double},
                       {QStringLiteral("CCostoCura"), QMetaType::Double}});
    const auto cifra = [&](int f, const char* campo) {
        const QVariant v = eficacia->valor(f, QString::fromLatin1(campo));
        // A null cell becomes NaN for the chart dataset, and every other value passes unchanged.
        return v.isNull() ? QVariant(std::numeric_limits<double>::quiet_NaN()) : v;
    };
    // The charts take the same visible rows as the printed table, in the same order.
    for (int f : grilla->filasVisibles())
        graficos.agregar({eficacia->valor(f, QStringLiteral("ProtocoloNombre")), cifra(f, "CCurados"),
                          cifra(f, "CCostoCura")});
    MostrarReporte(
        this, p,
        {{QStringLiteral("frdbHistorial"), {eficacia, grilla->filasVisibles()}},
         {QStringLiteral("frdGraficos"), {&graficos, {}}}},
        {{QStringLiteral("DIAS"), dias()},
         {QStringLiteral("FECHA"), textoPeriodo(dtpDesde, dtpHasta, QStringLiteral("dd/mm/yyyy"))}},
        QStringLiteral("Informe Eficacia de los tratamientos"));
}

// --- cultures and diseases ---------------------------------------------------------------------

namespace {

MemTable* tablaResultados(QObject* padre)
{
    // Cultures, bacteria and diseases share these three columns, and llenar, graficar and
    // seccionResultados refer to them by name.
    return new MemTable({{QStringLiteral("resultado"), QMetaType::QString},
                         {QStringLiteral("cantidad"), QMetaType::Int},
                         {QStringLiteral("porcentaje"), QMetaType::Double}},
                        padre);
}

DataGrid* grillaResultados(QWidget* padre, MemTable* t, const QString& formato)
{
    auto* g = new DataGrid(padre);
    g->setTabla(t);
    ColumnaGrilla r(QStringLiteral("resultado"), QStringLiteral("  "), 270);
    ColumnaGrilla n(QStringLiteral("cantidad"), QStringLiteral("n"), 70);
    n.alineacion = Qt::AlignCenter;
    // The n column shows its total in the grid's footer, formatted as a whole number with
    // thousands separators.
    n.total = true;
    n.formatoTotal = QStringLiteral(",##0");
    ColumnaGrilla p(QStringLiteral("porcentaje"), QStringLiteral("%"), 80);
    p.alineacion = Qt::AlignCenter;
    p.formato = formato;
    g->setColumnas({r, n, p});
    return g;
}

void llenar(MemTable* t, const QList<FilaResultado>& filas)
{
    QList<QVariantList> datos;
    for (const FilaResultado& f : filas)
        datos.append({f.resultado, f.cantidad, f.porcentaje ? QVariant(*f.porcentaje) : QVariant()});
    t->reemplazar(datos);
}

// Pies: slices of `cantidad` showing their name and share; bars: `porcentaje` with the grid's format.
void graficar(QChartView* v, const QString& titulo, const MemTable* t, bool torta, const QString& formato)
{
    DatosGrafico d;
    d.tipo = torta ? DatosGrafico::Tipo::Torta : DatosGrafico::Tipo::Barras;
    d.titulo = titulo;
    d.leyenda = torta;
    d.formatoValor = formato;
    d.formatoEje = QStringLiteral("0%");
    for (int i = 0; i < t->filas(); ++i) {
        d.etiquetas << t->valor(i, QStringLiteral("resultado")).toString();
        d.valores
            << t->valor(i, torta ? QStringLiteral("cantidad") : QStringLiteral("porcentaje")).toDouble();
    }
    MostrarGrafico(v, d);
}

// One table of a "frReporte": captions, a centred line per row, the sum and its chart.
Seccion seccionResultados(const QString& conjunto, const QString& banda, const QString& primerTitulo,
                          double ancho, Grafico::Tipo tipoGrafico, const QString& tituloGrafico,
                          const QString& campoGrafico)
{
    Seccion s;
    Banda enc;
    enc.alto = 26;
    // The three columns take equal thirds of the width, and the captions, fields and sum all use
    // these same slots.
    const double w = ancho / 3;
    enc.textos << TextoEn(primerTitulo, 0, 6, w, 16, 8, true, kCentro)
               << TextoEn(QStringLiteral("n"), w, 6, w, 16, 8, true, kCentro)
               << TextoEn(QStringLiteral("%"), 2 * w, 6, w, 16, 8, true, kCentro);
    enc.lineas << Linea{QLineF(0, 24, ancho, 24)};
    s.encabezado = enc;
    s.datos.nombre = banda;
    s.datos.datos = conjunto;
    s.datos.alto = 18;
    Texto porcentaje =
        TextoEn(QStringLiteral("[%1.\"porcentaje\"]").arg(conjunto), 2 * w, 2, w, 14, 8, false, kCentro);
    porcentaje.formato = QStringLiteral("0.#%;; ");
    s.datos.textos << TextoEn(QStringLiteral("[%1.\"resultado\"]").arg(conjunto), 0, 2, w, 14, 8, false,
                              kCentro)
                   << TextoEn(QStringLiteral("[%1.\"cantidad\"]").arg(conjunto), w, 2, w, 14, 8, false,
                              kCentro)
                   << porcentaje;
    Banda pie;
    // The rule runs under the n column only, above its sum.
    pie.lineas << Linea{QLineF(w, 2, 2 * w, 2)};
    // The sum of cantidad refers to the band by name, so the banda argument must be the name given
    // to s.datos.
    pie.textos << TextoEn(QStringLiteral("[SUM(<%1.\"cantidad\">,%2)]").arg(conjunto, banda), w, 4, w, 16, 8,
                          true, kCentro);
    Grafico g;
    g.tipo = tipoGrafico;
    // Bars take more height: their names stand upright under them.
    const double alto = tipoGrafico == Grafico::Tipo::Barras ? 330 : 285;
    pie.alto = alto + 35;
    // The chart is centred at 80% of the width, 26 below the top of the footer; for example, ancho
    // 700 gives x 70 and width 560.
    g.r = QRectF(ancho * 0.1, 26, ancho * 0.8, alto);
    g.titulo = tituloGrafico;
    g.datos = conjunto;
    g.campoEtiqueta = QStringLiteral("resultado");
    g.campoValor = campoGrafico;
    // Only pies are drawn in 3D.
    g.tresD = tipoGrafico == Grafico::Tipo::Torta;
    if (tipoGrafico == Grafico::Tipo::Barras) {
        g.minimo = 0;
        g.maximo = 100;
        g.formatoEje = QStringLiteral("0.00");
        g.formatoValor = QStringLiteral("#,##0.00");
    } else {
        g.formatoValor = QStringLiteral("##0.# %");
    }
    pie.graficos << g;
    s.pie = pie;
    return s;
}

} // namespace

TFInformeResultadoCultivos::TFInformeResultadoCultivos(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Resultados de cultivos"));
    auto* capa = new QVBoxLayout(this);
    butCalcular = barraPeriodo(this, capa, dtpDesde, dtpHasta);
    cultivos = tablaResultados(this);
    bacterias = tablaResultados(this);
    auto* centro = new QHBoxLayout();
    auto* izq = new QVBoxLayout();
    torta = NuevaVistaGrafico(this);
    // The cultures grid and the bacteria grid differ only in the percentage format they pass.
    grillaCultivos = grillaResultados(this, cultivos, QStringLiteral("0.#%;;0.#% "));
    izq->addWidget(torta, 1);
    izq->addWidget(grillaCultivos);
    auto* der = new QVBoxLayout();
    barras = NuevaVistaGrafico(this);
    grillaBacterias = grillaResultados(this, bacterias, QStringLiteral("0.#%;; "));
    der->addWidget(barras, 1);
    der->addWidget(grillaBacterias);
    centro->addLayout(izq, 1);
    centro->addLayout(der, 1);
    capa->addLayout(centro, 1);
    butReporte = barraReporte(this, capa);
    connect(butCalcular, &QPushButton::clicked, this, &TFInformeResultadoCultivos::calcular);
    connect(butReporte, &QPushButton::clicked, this, &TFInformeResultadoCultivos::reporte);
}

void TFInformeResultadoCultivos::calcular()
{
    ResultadoCultivos r;
    CursorEspera espera;
    if (!Intentar(this, [&] { r = Cultivos(Sesion::db(), dtpDesde->date(), dtpHasta->date()); })) return;
    llenar(cultivos, r.cultivos); // no culture in the period: the table stays empty
    llenar(bacterias, r.bacterias);
    graficar(torta, QStringLiteral("Resultado de cultivos"), cultivos, true, QStringLiteral("##0.# %;; "));
    // Both charts are drawn from the tables just filled, pies from the counts and bars from the
    // percentages.
    graficar(barras, QStringLiteral("Resultado de cultivos"), bacterias, false, QStringLiteral("0.#%;; "));
}

void TFInformeResultadoCultivos::reporte()
{
    double ancho = 0;
    Plantilla p = plantillaResultados(QStringLiteral("Resultado de cultivos"), ancho);
    // There are two sections, each with its own dataset and band name. MasterData1 and MasterData2
    // keep each footer sum on its own table.
    p.secciones << seccionResultados(QStringLiteral("frdResultado"), QStringLiteral("MasterData1"),
                                     QStringLiteral("Resultado"), ancho, Grafico::Tipo::Torta,
                                     QStringLiteral("Resultado de cultivos"), QStringLiteral("cantidad"))
                << seccionResultados(QStringLiteral("frdBacterias"), QStringLiteral("MasterData2"),
                                     QStringLiteral("Bacteria"), ancho, Grafico::Tipo::Barras,
                                     QStringLiteral("Resultado de cultivos"), QStringLiteral("porcentaje"));
    MostrarReporte(
        this, p,
        {{QStringLiteral("frdResultado"), {cultivos, {}}}, {QStringLiteral("frdBacterias"), {bacterias, {}}}},
        {{QStringLiteral("PERIODO"), textoPeriodo(dtpDesde, dtpHasta, QString())}},
        QStringLiteral("Informe Resultado de Cultivos"));
}

TFInformeEnfermedades::TFInformeEnfermedades(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Enfermedades"));
    auto* capa = new QVBoxLayout(this);
    butCalcular = barraPeriodo(this, capa, dtpDesde, dtpHasta);
    enfermedades = tablaResultados(this);
    torta = NuevaVistaGrafico(this);
    grilla = grillaResultados(this, enfermedades, QStringLiteral("0.#%;; "));
    capa->addWidget(torta, 1);
    capa->addWidget(grilla);
    butReporte = barraReporte(this, capa);
    connect(butCalcular, &QPushButton::clicked, this, &TFInformeEnfermedades::calcular);
    connect(butReporte, &QPushButton::clicked, this, &TFInformeEnfermedades::reporte);
}

void TFInformeEnfermedades::calcular()
{
    QList<FilaResultado> r;
    {
        CursorEspera espera;
        if (!Intentar(this, [&] { r = Enfermedades(Sesion::db(), dtpDesde->date(), dtpHasta->date()); }))
            return;
    }
    if (r.isEmpty()) {
        // The former figures stay on screen.
        Dialogs::Informacion(
            this, QStringLiteral("No se encontraron datos de enfermedades para el período seleccionado"));
        return;
    }
    // The table and the chart are replaced only when the period has diseases.
    llenar(enfermedades, r);
    graficar(torta, QStringLiteral("Enfermedades"), enfermedades, true, QStringLiteral("##0.# %"));
}

void TFInformeEnfermedades::reporte()
{
    double ancho = 0;
    Plantilla p = plantillaResultados(QStringLiteral("Enfermedades"), ancho);
    p.secciones << seccionResultados(QStringLiteral("frdResultado"), QStringLiteral("MasterData1"),
                                     QStringLiteral("Resultado"), ancho, Grafico::Tipo::Torta,
                                     QStringLiteral("Enfermedades"), QStringLiteral("cantidad"));
    MostrarReporte(this, p, {{QStringLiteral("frdResultado"), {enfermedades, {}}}},
                   {{QStringLiteral("PERIODO"), textoPeriodo(dtpDesde, dtpHasta, QString())}},
                   QStringLiteral("Informe Enfermedades"));
}

// --- treatment export ----------------------------------------------------------------------------

TFExportarTratamientos::TFExportarTratamientos(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Exportar tratamientos"));
    auto* capa = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    // The default period is today alone, and a change to either picker reloads the list.
    periodo(this, barra, dtpDesde, dtpHasta, QDate::currentDate(), QDate::currentDate(),
            [this] { refrescar(); });
    butExportar = new QPushButton(QStringLiteral("Exportar"), this);
    barra->addWidget(butExportar);
    barra->addStretch();
    capa->addLayout(barra);
    eventos = new MemTable({{QStringLiteral("RP"), QMetaType::QString},
                            {QStringLiteral("Inicio"), QMetaType::QDate},
                            {QStringLiteral("Tipo"), QMetaType::QString},
                            {QStringLiteral("DC305"), QMetaType::QString},
                            {QStringLiteral("Alta"), QMetaType::QDate}},
                           this);
    grilla = new DataGrid(this);
    grilla->setTabla(eventos);
    grilla->setColumnas({ColumnaGrilla(QStringLiteral("RP"), QStringLiteral("RP"), 90),
                         ColumnaGrilla(QStringLiteral("Inicio"), QStringLiteral("Inicio"), 90),
                         ColumnaGrilla(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 50),
                         ColumnaGrilla(QStringLiteral("DC305"), QStringLiteral("DC305"), 120),
                         ColumnaGrilla(QStringLiteral("Alta"), QStringLiteral("Alta"), 90)});
    capa->addWidget(grilla, 1);
    connect(butExportar, &QPushButton::clicked, this, &TFExportarTratamientos::exportar);
    refrescar();
}

void TFExportarTratamientos::refrescar()
{
    CursorEspera espera;
    // If the read fails, lista_ keeps its previous content, so the grid and a later export still
    // agree.
    if (!Intentar(this,
                  [&] { lista_ = EventosExportacion(Sesion::db(), dtpDesde->date(), dtpHasta->date()); }))
        return;
    QList<QVariantList> filas;
    for (const EventoExportacion& e : lista_)
        filas.append({e.rp, e.inicio, e.tipo, e.dc305, e.alta.isValid() ? QVariant(e.alta) : QVariant()});
    eventos->reemplazar(filas);
    if (eventos->filas()) grilla->irAFila(0);
}

void TFExportarTratamientos::exportar()
{
    // The export writes lista_, the last list read successfully, and not the grid's rows.
    if (lista_.isEmpty()) {
        Dialogs::Informacion(this, QStringLiteral("No hay registros para exportar."));
        return;
    }
    QString separador;
    // The separator is read from the session state at each export, so a change of setting takes
    // effect without reopening the window.
    if (!Intentar(this, [&] { separador = Sesion::estado().separadorCSV; })) return;
    QString ruta = Dialogs::ArchivoGuardar(
        this, QStringLiteral("Exportacion de tratamientos"), QStringLiteral("Archivo CSV (*.csv)"),
        QStringLiteral("Ubrenova_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
            QStringLiteral(".csv"));
    if (ruta.isEmpty()) return;
    // A name that does not end in .csv, in any case, gets the extension added. The overwrite
    // question then asks about that final name.
    if (!ruta.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) ruta += QStringLiteral(".csv");
    if (QFileInfo::exists(ruta) &&
        !Dialogs::Pregunta(this, QStringLiteral("El archivo ya existe, ¿Desea reemplazarlo?"),
                           QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
        return;
    {
        CursorEspera espera;
        QFile f(ruta);
        const QByteArray texto = TextoExportacion(lista_, separador);
        // Truncate drops the tail of a longer existing file, and a short write counts as a
        // failure. The file closes when f leaves this block.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size()) {
            Dialogs::Error(this, QStringLiteral("No se pudo escribir el archivo %1").arg(ruta));
            return;
        }
    }
    // The cursor goes back to the first row before the confirmation appears.
    grilla->irAFila(0);
    Dialogs::Informacion(this, QStringLiteral("Exportación finalizada."));
}

} // namespace ubrenova::ui
