/*
 * Shows a MemTable in a table view with sortable and filterable columns, an optional tick column
 * and an optional totals footer. MemTableModel adapts the table to Qt's model and ProxyGrilla sits
 * between it and the view, sorting by raw value and filtering by the typed text. CabeceraGrilla
 * draws band titles, filter boxes and cut titles, and PieGrilla paints totals under the header
 * sections. DataGrid owns the model and the proxy, which setTabla builds anew, and maps view rows
 * back to table rows through the proxy. With ticks on, column 0 is the tick box and the columns of
 * columnas_ follow it, shifted by desplazamiento().
 */
#include "platform/ui/DataGrid.h"

#include "data/TextoEspanol.h"
#include "platform/Formato.h"

#include <QApplication>
#include <QDate>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {

// The height of each row, of the footer strip and of the filter boxes.
const int kAltoFila = 22;

// Bool counts as numeric, so false and true sort as 0 and 1.
bool esNumerico(const QVariant& v)
{
    const int t = v.metaType().id();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double ||
           t == QMetaType::UInt || t == QMetaType::ULongLong || t == QMetaType::Bool;
}

// Sorting compares the values themselves (numbers as numbers, days as days, text in Spanish order
// without regard to letter case, as the queries sort it) and filtering keeps rows whose text starts
// with what was typed in each filter box.
class ProxyGrilla : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // One text per source column, the tick column included. An empty text filters nothing.
    QStringList filtros;

    void fijarFiltro(int columna, const QString& texto)
    {
        // The list grows on demand, so a filter can be set for any column in any order.
        while (filtros.size() <= columna)
            filtros << QString();
        filtros[columna] = texto;
        // Runs filterAcceptsRow again on every source row.
        invalidateFilter();
    }

protected:
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override
    {
        const QVariant x = a.data(MemTableModel::RolValor), y = b.data(MemTableModel::RolValor);
        // A null sorts before any value, so nulls come first in ascending order.
        if (x.isNull() != y.isNull()) return x.isNull();
        // Two nulls count as equal.
        if (x.isNull()) return false;
        // A pair that is not both numbers nor both days falls through to the text comparison.
        if (esNumerico(x) && esNumerico(y)) return x.toDouble() < y.toDouble();
        if (x.metaType().id() == QMetaType::QDate && y.metaType().id() == QMetaType::QDate)
            return x.toDate() < y.toDate();
        return CompararTexto(x.toString(), y.toString()) < 0;
    }

    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override
    {
        for (int c = 0; c < filtros.size(); ++c) {
            const QString f = filtros.at(c).trimmed();
            if (f.isEmpty()) continue;
            // Filters test the displayed, formatted text rather than the raw value.
            const QString t = sourceModel()->index(fila, c, padre).data(Qt::DisplayRole).toString();
            // A row stays only when, in every column with a filter, its text contains the filter
            // anywhere, ignoring case. For example, "ar" keeps "Martes".
            if (!t.startsWith(f, Qt::CaseInsensitive) && !t.contains(f, Qt::CaseInsensitive)) return false;
        }
        return true;
    }
};

// Titles wider than this are cut short with "…" (the whole title shows as a tooltip), so that one
// long title does not push the other columns out of a small screen.
const int kAnchoMaximoTitulo = 260;

// The column's own width, widened to show its whole title and the sort mark beside it.
int anchoColumna(const ColumnaGrilla& col, int anchoTitulo, int porDefecto)
{
    // Own width 80 and title 120 give 120. Title 400 gives 260, the cap. Own width 300 stays at
    // 300.
    const int propio = col.ancho > 0 ? col.ancho : porDefecto;
    if (propio >= anchoTitulo) return propio;
    return qMax(propio, qMin(anchoTitulo, kAnchoMaximoTitulo));
}

// A column's width before any sharing: its own, widened to its title, and to a whole day for days.
int anchoNatural(const ColumnaGrilla& col, int anchoTitulo, int porDefecto, const MemTable* tabla,
                 const QTableView* vista)
{
    int ancho = anchoColumna(col, anchoTitulo, porDefecto);
    // Without a table, no column is widened for days.
    const int i = tabla ? tabla->indice(col.campo) : -1;
    if (i >= 0 && tabla->columnas().at(i).tipo == QMetaType::QDate) {
        // A day is shown whole ("14/12/2026"), whatever width the column was given.
        const int margen =
            2 * (vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 4);
        // The sample is wider than a dd/MM/yyyy day, so the whole day fits with the focus margins
        // on both sides.
        ancho = qMax(ancho, vista->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + margen);
    }
    return ancho;
}

// A strip under the view that paints each column's total in bold, right-aligned under its section.
class PieGrilla : public QWidget
{
public:
    PieGrilla(DataGrid* grilla, QWidget* padre) : QWidget(padre), grilla_(grilla)
    {
        setFixedHeight(kAltoFila);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        QHeaderView* h = grilla_->vista()->horizontalHeader();
        // The footer starts after the vertical header when one is shown. DataGrid hides it, so
        // this is 0 there.
        const int x0 =
            grilla_->vista()->verticalHeader()->isVisible() ? grilla_->vista()->verticalHeader()->width() : 0;
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s)) continue;
            const QString t = grilla_->textoPie(s);
            if (t.isEmpty()) continue;
            // sectionViewportPosition follows horizontal scrolling. DataGrid repaints the footer
            // on scroll and on section resize, so the totals stay under their columns.
            const QRect r(x0 + h->sectionViewportPosition(s) + 2, 0, h->sectionSize(s) - 4, height());
            p.drawText(r, Qt::AlignVCenter | Qt::AlignRight, t);
        }
    }

private:
    DataGrid* grilla_;
};

} // namespace

// --- MemTableModel ---------------------------------------------------------------------------

MemTableModel::MemTableModel(MemTable* tabla, QObject* padre) : QAbstractTableModel(padre), tabla_(tabla)
{
    // A reset of the table resets the model. Ticks are cleared before endResetModel because row
    // numbers no longer name the same rows.
    connect(tabla_, &MemTable::reiniciando, this, [this] { beginResetModel(); });
    connect(tabla_, &MemTable::reiniciada, this, [this] {
        tildadas_.clear();
        endResetModel();
    });
    // A changed row repaints every one of its columns.
    connect(tabla_, &MemTable::filaCambiada, this,
            [this](int f) { emit dataChanged(index(f, 0), index(f, columnCount() - 1)); });
}

void MemTableModel::setColumnas(const QList<ColumnaGrilla>& columnas)
{
    beginResetModel();
    columnas_ = columnas;
    endResetModel();
}

// Turning ticks on or off changes the column count, so the whole model resets.
void MemTableModel::setTildes(bool activas)
{
    beginResetModel();
    tildes_ = activas;
    tildadas_.clear();
    endResetModel();
}

void MemTableModel::limpiarTildes()
{
    if (tildadas_.isEmpty()) return;
    tildadas_.clear();
    // Repaints the tick column, then reports the change.
    if (tildes_) emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    emit tildesCambiadas();
}

int MemTableModel::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : tabla_->filas();
}

int MemTableModel::columnCount(const QModelIndex& padre) const
{
    // The data columns plus the leading columns given by desplazamiento().
    return padre.isValid() ? 0 : columnas_.size() + desplazamiento();
}

QVariant MemTableModel::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid()) return {};
    // The tick column answers only the check state and RolValor, where RolValor is true when the
    // row is ticked. It shows no text.
    if (tildes_ && i.column() == 0) {
        if (rol == Qt::CheckStateRole) return tildadas_.contains(i.row()) ? Qt::Checked : Qt::Unchecked;
        if (rol == RolValor) return tildadas_.contains(i.row());
        return {};
    }
    // Row colours come from colores_ by table row. The tick column returned above, so it never
    // takes them.
    if (rol == Qt::BackgroundRole || rol == Qt::ForegroundRole) {
        if (!colores_) return {};
        const ColoresFila c = colores_(i.row());
        const std::optional<QColor>& color = rol == Qt::BackgroundRole ? c.fondo : c.texto;
        return color ? QVariant(*color) : QVariant();
    }
    const ColumnaGrilla& col = columnas_.at(i.column() - desplazamiento());
    const QVariant v = tabla_->valor(i.row(), col.campo);
    switch (rol) {
    case Qt::DisplayRole:
        // A box column shows a check box and no text. A non-null, non-zero value is ticked.
        if (col.casilla) return {};
        // textoNulo replaces a null only when it is set. Otherwise the null goes through
        // FormatoValor.
        if (v.isNull() && !col.textoNulo.isEmpty()) return col.textoNulo;
        return FormatoValor(v, col.formato);
    case Qt::CheckStateRole:
        if (!col.casilla) return {};
        return (!v.isNull() && v.toDouble() != 0) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col.alineacion);
    case RolValor:
        // RolValor gives the raw value. The proxy sorts with it.
        return v;
    default:
        return {};
    }
}

bool MemTableModel::setData(const QModelIndex& i, const QVariant& valor, int rol)
{
    // Only the tick column's check state can be set. Every other edit is refused.
    if (!(tildes_ && i.column() == 0 && rol == Qt::CheckStateRole)) return false;
    if (valor.toInt() == Qt::Checked)
        tildadas_.insert(i.row());
    else
        tildadas_.remove(i.row());
    emit dataChanged(i, i);
    // The order is the repaint, then the single row, then the overall change. DataGrid makes that
    // row current on tildeCambiado.
    emit tildeCambiado(i.row());
    emit tildesCambiadas();
    return true;
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Data cells are never editable. Only the tick box can be toggled.
    if (tildes_ && i.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant MemTableModel::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal || rol != Qt::DisplayRole)
        return QAbstractTableModel::headerData(seccion, o, rol);
    // The tick column has an empty title. ubicarFiltros relies on that empty title to leave the
    // column without a filter box.
    if (tildes_ && seccion == 0) return QString();
    // value() gives an empty title for a section outside the columns.
    return columnas_.value(seccion - desplazamiento()).titulo;
}

// --- CabeceraGrilla --------------------------------------------------------------------------

CabeceraGrilla::CabeceraGrilla(QWidget* padre) : QHeaderView(Qt::Horizontal, padre)
{
    // Sections take clicks so that titles can sort. An indicator at -1 marks no column.
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    setSortIndicator(-1, Qt::DescendingOrder);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionResized, this, [this] { ubicarFiltros(); });
    // A new column count rebuilds the filter boxes and keeps them shown or hidden as they were.
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { setFiltros(filtrosVisibles_); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { ubicarFiltros(); });
}

int CabeceraGrilla::altoBanda() const
{
    // The band row takes room only when some section has band text.
    for (const QString& b : bandas_)
        if (!b.isEmpty()) return fontMetrics().height() + 8;
    return 0;
}

int CabeceraGrilla::altoFiltro() const
{
    return filtrosVisibles_ ? kAltoFila : 0;
}

void CabeceraGrilla::setBandas(const QStringList& bandaPorSeccion)
{
    bandas_ = bandaPorSeccion;
    updateGeometry();
    viewport()->update();
}

void CabeceraGrilla::setFiltros(bool visibles)
{
    filtrosVisibles_ = visibles;
    // Surplus boxes are deleted. When hidden, the remaining boxes are kept and only made
    // invisible.
    while (filtros_.size() > count())
        delete filtros_.takeLast();
    while (visibles && filtros_.size() < count()) {
        auto* e = new QLineEdit(viewport());
        e->setFrame(false);
        e->setPlaceholderText(QStringLiteral("Filtro"));
        // Each box keeps the section it was made for, which is reported with its text.
        const int seccion = filtros_.size();
        connect(e, &QLineEdit::textChanged, this,
                [this, seccion](const QString& t) { emit filtroCambiado(seccion, t); });
        filtros_ << e;
    }
    for (QLineEdit* e : filtros_)
        e->setVisible(visibles);
    updateGeometry();
    ubicarFiltros();
}

QLineEdit* CabeceraGrilla::filtro(int seccion) const
{
    return filtros_.value(seccion);
}

QSize CabeceraGrilla::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // The header height is title height plus band plus filter. A font 15 pixels high gives 25 + 23
    // + 22 = 70.
    s.setHeight(qMax(s.height(), fontMetrics().height() + 10) + altoBanda() + altoFiltro());
    return s;
}

void CabeceraGrilla::ubicarFiltros()
{
    if (!filtrosVisibles_) return;
    for (int s = 0; s < filtros_.size(); ++s) {
        QLineEdit* e = filtros_.at(s);
        // The tick-box column has no title, and nothing to filter.
        const bool sinTitulo = model() && model()->headerData(s, Qt::Horizontal).toString().isEmpty();
        e->setVisible(!isSectionHidden(s) && !sinTitulo);
        // Boxes fill the bottom strip of the header, inset by one pixel, and follow the sections
        // as they move.
        e->setGeometry(sectionViewportPosition(s) + 1, height() - altoFiltro() + 1, sectionSize(s) - 2,
                       altoFiltro() - 2);
    }
}

bool CabeceraGrilla::tituloCortado(int seccion) const
{
    // True when a shown section is narrower than its title needs.
    return seccion >= 0 && !isSectionHidden(seccion) && sectionSize(seccion) < anchoTitulo(seccion);
}

bool CabeceraGrilla::viewportEvent(QEvent* e)
{
    // The title shows as a tooltip only when it is cut. Returning true keeps the header's default
    // tooltip from showing.
    if (e->type() == QEvent::ToolTip) {
        auto* ayuda = static_cast<QHelpEvent*>(e);
        const int seccion = logicalIndexAt(ayuda->pos());
        if (tituloCortado(seccion) && model())
            QToolTip::showText(ayuda->globalPos(), model()->headerData(seccion, Qt::Horizontal).toString(),
                               viewport());
        else
            QToolTip::hideText();
        return true;
    }
    const bool r = QHeaderView::viewportEvent(e);
    // The boxes are placed after the header has handled its resize or show, so they use the new
    // geometry.
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show) ubicarFiltros();
    return r;
}

void CabeceraGrilla::paintSection(QPainter* p, const QRect& r, int seccion) const
{
    // The title takes the area above the filter strip. For a section under a band, the band strip
    // is taken off the top too.
    QRect titulo = r.adjusted(0, 0, 0, -altoFiltro());
    if (!bandas_.value(seccion).isEmpty()) titulo.setTop(titulo.top() + altoBanda());
    QHeaderView::paintSection(p, titulo, seccion);
}

// A title wider than its section ends in "…" instead of losing both its ends.
void CabeceraGrilla::initStyleOptionForIndex(QStyleOptionHeader* opcion, int seccion) const
{
    QHeaderView::initStyleOptionForIndex(opcion, seccion);
    // The mark shows the order the rows are in: pointing down when they run from the largest down
    // (descending), up when they run upwards (ascending).
    if (isSortIndicatorShown() && seccion == sortIndicatorSection())
        opcion->sortIndicator = sortIndicatorOrder() == Qt::DescendingOrder ? QStyleOptionHeader::SortDown
                                                                            : QStyleOptionHeader::SortUp;
    const QFontMetrics fm(opcion->fontMetrics);
    // resto is what the title needs beyond its text: margins and sort mark. With anchoTitulo 120,
    // text 90 and a section 100 wide, resto is 30 and lugar 70, so the text is cut to 70.
    const int resto = anchoTitulo(seccion) - fm.horizontalAdvance(opcion->text); // margins and sort mark
    const int lugar = sectionSize(seccion) - resto;
    if (fm.horizontalAdvance(opcion->text) > lugar)
        opcion->text = fm.elidedText(opcion->text, Qt::ElideRight, qMax(0, lugar));
}

void CabeceraGrilla::paintEvent(QPaintEvent* e)
{
    QHeaderView::paintEvent(e);
    const int alto = altoBanda();
    if (alto == 0) return;
    QPainter p(viewport());
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    // Runs of equal, non-empty band text share one box. Bands "", "Peso", "Peso", "" give one box
    // over sections 1 and 2.
    for (int s = 0; s < count();) {
        const QString banda = bandas_.value(s);
        int fin = s;
        // Empty bands never join, so each is stepped past alone.
        while (fin + 1 < count() && bandas_.value(fin + 1) == banda && !banda.isEmpty())
            ++fin;
        if (!banda.isEmpty()) {
            int x1 = -1, x2 = -1;
            for (int k = s; k <= fin; ++k) {
                if (isSectionHidden(k)) continue;
                const int x = sectionViewportPosition(k);
                if (x1 < 0) x1 = x;
                x2 = x + sectionSize(k);
            }
            if (x1 >= 0) {
                // One pixel less on each side keeps the border inside the strip.
                const QRect r(x1, 0, x2 - x1 - 1, alto - 1);
                p.fillRect(r, palette().button());
                p.setPen(palette().color(QPalette::Mid));
                p.drawRect(r);
                p.setPen(palette().color(QPalette::ButtonText));
                p.drawText(r, Qt::AlignCenter, banda);
            }
        }
        s = fin + 1;
    }
}

// --- DataGrid --------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* padre) : QWidget(padre)
{
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    vista_ = new QTableView(this);
    // The custom header replaces the view's own, so bands, filter boxes and cut titles are drawn.
    cabecera_ = new CabeceraGrilla(vista_);
    vista_->setHorizontalHeader(cabecera_);
    vista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows take the same height as the footer and the filter boxes. The vertical header is hidden.
    vista_->verticalHeader()->setDefaultSectionSize(kAltoFila);
    vista_->verticalHeader()->hide();
    vista_->setSortingEnabled(false);
    // The view's own sorting stays off (the title click sorts by the grid's rule), but turning it
    // off also hides the header's sort mark: show it again.
    cabecera_->setSortIndicatorShown(true);
    capa->addWidget(vista_);
    // The footer stays hidden until a column asks for a total.
    pie_ = new PieGrilla(this, this);
    pie_->hide();
    capa->addWidget(pie_);
    connect(cabecera_, &QHeaderView::sectionClicked, this, [this](int s) {
        // Turns a section into an index of columnas_. A click on the tick column gives -1 and
        // sorts nothing.
        const int c = s - (tildes_ ? 1 : 0);
        if (c >= 0) OrdenaPorColumna(c);
    });
    connect(cabecera_, &CabeceraGrilla::filtroCambiado, this, [this](int s, const QString& t) {
        // The proxy keeps columns in source order, so the section number is also the source column
        // of the filter.
        static_cast<ProxyGrilla*>(proxy_)->fijarFiltro(s, t);
        // Totals follow the rows that pass the filter.
        recalcularPie();
    });
    connect(vista_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit dobleClic(proxy_->mapToSource(i).row()); });
    // The viewport's events arrive in eventFilter, for width sharing on resize and for cell
    // tooltips.
    vista_->viewport()->installEventFilter(this);
    connect(cabecera_, &QHeaderView::sectionResized, pie_, qOverload<>(&QWidget::update));
    connect(vista_->horizontalScrollBar(), &QScrollBar::valueChanged, pie_, qOverload<>(&QWidget::update));
}

// A text cut short in its cell ("…") shows whole as a tooltip.
bool DataGrid::eventFilter(QObject* objeto, QEvent* e)
{
    // A resize shares the width anew. The event still goes on to the viewport.
    if (objeto == vista_->viewport() && e->type() == QEvent::Resize) repartirAncho();
    if (objeto != vista_->viewport() || e->type() != QEvent::ToolTip) return QWidget::eventFilter(objeto, e);
    auto* ayuda = static_cast<QHelpEvent*>(e);
    const QModelIndex i = vista_->indexAt(ayuda->pos());
    const QString texto = i.data(Qt::DisplayRole).toString();
    const int margen = 2 * (vista_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista_) + 1);
    // The tooltip shows only when the text plus margins is wider than the cell. It is bounded to
    // that cell.
    if (i.isValid() && !texto.isEmpty() &&
        vista_->fontMetrics().horizontalAdvance(texto) + margen > vista_->visualRect(i).width())
        QToolTip::showText(ayuda->globalPos(), texto, vista_->viewport(), vista_->visualRect(i));
    else
        QToolTip::hideText();
    // Every tooltip event is consumed, whether or not a tooltip was shown.
    return true;
}

void DataGrid::setTabla(MemTable* tabla)
{
    tabla_ = tabla;
    // The new model and proxy are built and set on the view before the old ones are deleted, so
    // the view never points at a deleted model.
    auto* modelo = new MemTableModel(tabla, this);
    auto* proxy = new ProxyGrilla(this);
    proxy->setSourceModel(modelo);
    proxy->setSortRole(MemTableModel::RolValor);
    vista_->setModel(proxy);
    delete proxy_;
    delete modelo_;
    modelo_ = modelo;
    proxy_ = proxy;
    connect(modelo_, &MemTableModel::tildeCambiado, this, [this](int fila) {
        irAFila(fila); // ticking a row also makes it the current one
        emit tildeCambiado(fila);
    });
    // Any tick change is reported as seleccionCambiada.
    connect(modelo_, &MemTableModel::tildesCambiadas, this, &DataGrid::seleccionCambiada);
    // A list built again comes in its own order: the sort chosen with a title click ends with it.
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
        // A reset drops the sort chosen with a title click and recomputes the totals.
        quitarOrden();
        recalcularPie();
    });
    // setModel gave the view a new selection model, so the signal is connected anew on every
    // setTabla.
    connect(vista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                emit filaCambiada(actual.isValid() ? proxy_->mapToSource(actual).row() : -1);
            });
    // The tick mode, the colours and the columns set before the table existed are applied to the
    // new model.
    modelo_->setTildes(tildes_);
    modelo_->setColores(colores_);
    setColumnas(columnas_);
}

void DataGrid::setColumnas(const QList<ColumnaGrilla>& columnas)
{
    columnas_ = columnas;
    // New columns start with no sort mark.
    marcas_ = QList<Marca>(columnas.size(), Marca::Ninguna);
    // Without a table, the columns are only stored. setTabla applies them later.
    if (!modelo_) return;
    modelo_->setColumnas(columnas);
    const int d = modelo_->desplazamiento();
    QStringList bandas;
    // The band list is aligned with sections, so the tick column gets an empty band.
    if (d) bandas << QString();
    for (int c = 0; c < columnas.size(); ++c) {
        const ColumnaGrilla& col = columnas.at(c);
        const int ancho =
            anchoNatural(col, cabecera_->anchoTitulo(c + d), cabecera_->defaultSectionSize(), tabla_, vista_);
        vista_->setColumnWidth(c + d, ancho);
        vista_->setColumnHidden(c + d, !col.visible);
        bandas << col.banda;
    }
    // The tick column is 24 pixels wide whatever the shared widths.
    if (d) vista_->setColumnWidth(0, 24);
    // Stretching columns share the room only after each column has its natural width.
    repartirAncho();
    cabecera_->setBandas(bandas);
    mostrarMarca();
    // Filter boxes are rebuilt for the new number of sections.
    cabecera_->setFiltros(filtroVisible_);
    bool hayPie = false;
    for (const ColumnaGrilla& col : columnas)
        hayPie = hayPie || col.total;
    pie_->setVisible(hayPie);
    recalcularPie();
}

// Fits the visible columns into the viewport in four steps. Fixed columns take their natural width
// and give back title widening when room is short. Stretching columns share what is left by
// weight. Then the widest columns are trimmed.
void DataGrid::repartirAncho()
{
    if (!modelo_) return;
    const int d = modelo_->desplazamiento();
    int pesos = 0;
    for (const ColumnaGrilla& col : columnas_)
        if (col.visible && col.estirar) pesos += qMax(1, col.ancho);
    // With no stretching column, widths stay as setColumnas left them.
    if (pesos == 0) return;
    // fijo begins with the tick column's width.
    int fijo = d ? vista_->columnWidth(0) : 0;
    for (int c = 0; c < columnas_.size(); ++c) {
        const ColumnaGrilla& col = columnas_.at(c);
        if (!col.visible || col.estirar) continue;
        const int ancho =
            anchoNatural(col, cabecera_->anchoTitulo(c + d), cabecera_->defaultSectionSize(), tabla_, vista_);
        vista_->setColumnWidth(c + d, ancho);
        fijo += ancho;
    }
    // Short columns widened to show a long title give that width back first (the title is then
    // cut, whole in its tooltip), so that the grid keeps every column on screen.
    int minimos = 0;
    // minimos is the least the stretching columns need: each title, capped at kAnchoMaximoTitulo.
    // falta is how far fixed plus minimum exceeds the viewport.
    for (int c = 0; c < columnas_.size(); ++c)
        if (columnas_.at(c).visible && columnas_.at(c).estirar)
            minimos += qMin(cabecera_->anchoTitulo(c + d), kAnchoMaximoTitulo);
    const int falta = fijo + minimos - vista_->viewport()->width();
    if (falta > 0) {
        // Each gives back in proportion to what it took, so no one title is cut to nothing.
        int sobras = 0;
        // sobras adds up what each fixed column gained over its own width, or over the header's
        // minimum when that is larger.
        for (int c = 0; c < columnas_.size(); ++c) {
            const ColumnaGrilla& col = columnas_.at(c);
            if (col.visible && !col.estirar && col.ancho > 0)
                sobras +=
                    qMax(0, vista_->columnWidth(c + d) - qMax(col.ancho, cabecera_->minimumSectionSize()));
        }
        // Each column with something to give gives back a share of the shortfall. The amount given
        // back never exceeds the total gained.
        for (int c = 0; c < columnas_.size() && sobras > 0; ++c) {
            const ColumnaGrilla& col = columnas_.at(c);
            if (!col.visible || col.estirar || col.ancho <= 0) continue;
            // Never below the narrowest section the header allows: it would not shrink further.
            const int sobra =
                qMax(0, vista_->columnWidth(c + d) - qMax(col.ancho, cabecera_->minimumSectionSize()));
            // Rounded up: the pixels lost to rounding would push the last column off screen.
            const int quita =
                qMin(sobra, static_cast<int>((static_cast<qint64>(sobra) * qMin(falta, sobras) + sobras - 1) /
                                             sobras));
            // Example: falta 30 and sobras 40. Columns gained 25 and 15 and give back ceil(18.75)
            // = 19 and ceil(11.25) = 12, which is 31 in all and covers 30.
            vista_->setColumnWidth(c + d, vista_->columnWidth(c + d) - quita);
            fijo -= quita;
        }
    }
    // The room left after fixed and tick columns. It may be negative.
    const int libre = vista_->viewport()->width() - fijo;
    for (int c = 0; c < columnas_.size(); ++c) {
        const ColumnaGrilla& col = columnas_.at(c);
        if (!col.visible || !col.estirar) continue;
        // Example: libre 600 with weights 100 and 50 gives 400 and 200. No stretching column goes
        // below its title, capped at kAnchoMaximoTitulo.
        const int parte = static_cast<int>(static_cast<qint64>(libre) * qMax(1, col.ancho) / pesos);
        vista_->setColumnWidth(c + d, qMax(parte, qMin(cabecera_->anchoTitulo(c + d), kAnchoMaximoTitulo)));
    }
    // What the header would not give (its narrowest section, titles measured anew) comes off the
    // widest columns last, until the grid fits.
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        // Up to four passes. Each cuts the widest data column by the whole remaining excess, but
        // not below the header's minimum section. Hidden columns and the tick column never count
        // as widest.
        int total = 0, mayor = -1;
        for (int c = 0; c < vista_->model()->columnCount(); ++c) {
            if (vista_->isColumnHidden(c)) continue;
            total += vista_->columnWidth(c);
            if (c >= d && (mayor < 0 || vista_->columnWidth(c) > vista_->columnWidth(mayor))) mayor = c;
        }
        const int exceso = total - vista_->viewport()->width();
        if (exceso <= 0 || mayor < 0) break;
        vista_->setColumnWidth(mayor,
                               qMax(cabecera_->minimumSectionSize(), vista_->columnWidth(mayor) - exceso));
    }
}

const QList<ColumnaGrilla>& DataGrid::columnas() const
{
    return columnas_;
}

void DataGrid::setSeleccionMultiple(bool activa)
{
    // The mode is kept, so a table set later starts with it.
    tildes_ = activa;
    if (modelo_) {
        modelo_->setTildes(activa);
        // Ticks add or remove a column, so widths, bands and filters are laid out again.
        setColumnas(columnas_);
    }
}

void DataGrid::setColores(std::function<ColoresFila(int)> f)
{
    colores_ = std::move(f);
    if (modelo_) modelo_->setColores(colores_);
}

void DataGrid::setFilasAlternas(const QColor& impar, const QColor& par)
{
    // The two colours become the view palette's Base and AlternateBase, used with alternating rows
    // turned on.
    alternas_ = qMakePair(impar, par);
    vista_->setAlternatingRowColors(true);
    QPalette pal = vista_->palette();
    pal.setColor(QPalette::Base, impar);
    pal.setColor(QPalette::AlternateBase, par);
    vista_->setPalette(pal);
}

void DataGrid::setFiltroVisible(bool visible)
{
    filtroVisible_ = visible;
    cabecera_->setFiltros(visible);
}

void DataGrid::setFiltro(int columna, const QString& texto)
{
    // columna counts in columnas_, so the tick column shifts it by one. With a box shown, its
    // textChanged reaches the proxy. Without one, the proxy is set directly.
    const int s = columna + (tildes_ ? 1 : 0);
    if (QLineEdit* e = cabecera_->filtro(s))
        e->setText(texto);
    else if (proxy_)
        static_cast<ProxyGrilla*>(proxy_)->fijarFiltro(s, texto);
    recalcularPie();
}

int DataGrid::filaActual() const
{
    if (!proxy_) return -1;
    const QModelIndex i = vista_->currentIndex();
    // The current view row is mapped to its table row, or -1 when none is current.
    return i.isValid() ? proxy_->mapToSource(i).row() : -1;
}

void DataGrid::irAFila(int filaTabla)
{
    if (!proxy_ || filaTabla < 0) return;
    // Points at the first data column. A row hidden by a filter maps to an invalid index and
    // nothing moves.
    const QModelIndex i = proxy_->mapFromSource(modelo_->index(filaTabla, modelo_->desplazamiento()));
    if (!i.isValid()) return;
    vista_->setCurrentIndex(i);
    vista_->scrollTo(i);
}

QList<int> DataGrid::filasVisibles() const
{
    QList<int> r;
    if (!proxy_) return r;
    // Table rows in view order, after sorting and filtering.
    for (int i = 0; i < proxy_->rowCount(); ++i)
        r << proxy_->mapToSource(proxy_->index(i, 0)).row();
    return r;
}

QList<int> DataGrid::filasTildadas() const
{
    QList<int> r;
    if (!modelo_) return r;
    const QSet<int> t = modelo_->tildadas();
    // Only ticked rows that pass the filters, in view order.
    for (int f : filasVisibles())
        if (t.contains(f)) r << f;
    return r;
}

void DataGrid::limpiarTildes()
{
    if (modelo_) modelo_->limpiarTildes();
}

void DataGrid::tildar(int filaTabla, bool tildada)
{
    if (!modelo_ || !modelo_->tildes()) return;
    // Goes through setData like a click, so the row becomes current and the tick signals are
    // emitted.
    modelo_->setData(modelo_->index(filaTabla, 0), tildada ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void DataGrid::OrdenaPorColumna(int columna)
{
    if (columna < 0 || columna >= columnas_.size() || !proxy_) {
        mostrarMarca();
        return;
    }
    // A computed column is not sorted. The beep sounds and the grid's own mark is drawn again over
    // the header's.
    if (columnas_.at(columna).calculada) {
        QApplication::beep();
        mostrarMarca();
        return;
    }
    // The first click sorts descending, and each later click on the same column flips the order.
    // Any other column's mark is cleared.
    const Marca nueva = marcas_.at(columna) == Marca::Descendente ? Marca::Ascendente : Marca::Descendente;
    marcas_.fill(Marca::Ninguna);
    marcas_[columna] = nueva;
    const Qt::SortOrder orden = nueva == Marca::Ascendente ? Qt::AscendingOrder : Qt::DescendingOrder;
    // The proxy sorts by RolValor through lessThan.
    proxy_->sort(columna + modelo_->desplazamiento(), orden);
    mostrarMarca();
}

DataGrid::Marca DataGrid::marca(int columna) const
{
    return marcas_.value(columna, Marca::Ninguna);
}

void DataGrid::quitarOrden()
{
    marcas_.fill(Marca::Ninguna);
    // sort(-1) gives the rows back in table order.
    if (proxy_ && proxy_->sortColumn() >= 0) proxy_->sort(-1);
    mostrarMarca();
}

// The header's own click handling flips its mark before the grid decides; the mark drawn is always
// the grid's (none after a beep on a computed column).
void DataGrid::mostrarMarca()
{
    const int d = modelo_ ? modelo_->desplazamiento() : 0;
    // Only the first marked column gets the indicator. With none marked, the indicator goes off.
    for (int c = 0; c < marcas_.size(); ++c) {
        if (marcas_.at(c) == Marca::Ninguna) continue;
        cabecera_->setSortIndicator(c + d, marcas_.at(c) == Marca::Ascendente ? Qt::AscendingOrder
                                                                              : Qt::DescendingOrder);
        return;
    }
    cabecera_->setSortIndicator(-1, Qt::DescendingOrder);
}

QString DataGrid::textoPie(int seccion) const
{
    return textosPie_.value(seccion);
}

void DataGrid::recalcularPie()
{
    textosPie_.clear();
    if (!modelo_) return;
    const int d = modelo_->desplazamiento();
    // Leading sections get empty texts, so textosPie_ is indexed by header section.
    for (int i = 0; i < d; ++i)
        textosPie_ << QString();
    const QList<int> filas = filasVisibles();
    for (const ColumnaGrilla& col : columnas_) {
        if (!col.total) {
            textosPie_ << QString();
            continue;
        }
        double suma = 0;
        for (int f : filas)
            suma += tabla_->valor(f, col.campo).toDouble();
        // The sum is written with the column's formatoTotal, and the footer repaints.
        textosPie_ << FormatoValor(suma, col.formatoTotal);
    }
    pie_->update();
}

} // namespace ubrenova::ui
