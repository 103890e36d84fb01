#pragma once

#include "platform/MemTable.h"

#include <QColor>
#include <QHeaderView>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace ubrenova::ui {

struct ColumnaGrilla
{
    ColumnaGrilla(const QString& c = QString(), const QString& t = QString(), int a = -1)
        : campo(c), titulo(t), ancho(a)
    {
    }
    QString campo; // column of the MemTable
    QString titulo;
    int ancho = -1; // pixels; -1 for the default
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;
    bool casilla = false;   // a yes/no value drawn as a check box
    bool calculada = false; // computed for display: its title only beeps
    QString banda;          // caption over several columns
    bool visible = true;
    QString formato;    // display format (see FormatoValor)
    QString textoNulo;  // shown for a row without a value (such as "—" for a figure with none)
    bool total = false; // the footer shows the sum of the column
    QString formatoTotal;
    // Long text: the columns so marked share the width the others leave, in proportion to their
    // `ancho`, never narrower than their title.
    bool estirar = false;
};

// A long text column: shares the width the other columns leave, in proportion to `peso`.
inline ColumnaGrilla ColumnaLarga(const QString& campo, const QString& titulo, int peso)
{
    ColumnaGrilla c(campo, titulo, peso);
    c.estirar = true;
    return c;
}

struct ColoresFila
{
    std::optional<QColor> fondo;
    std::optional<QColor> texto;
};

// The table model behind a grid: the MemTable's rows through the grid's columns, with an optional
// leading tick-box column for choosing several rows.
class MemTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    MemTableModel(MemTable* tabla, QObject* padre = nullptr);

    void setColumnas(const QList<ColumnaGrilla>& columnas);
    const QList<ColumnaGrilla>& columnas() const { return columnas_; }
    void setTildes(bool activas);
    bool tildes() const { return tildes_; }
    int desplazamiento() const { return tildes_ ? 1 : 0; }
    void setColores(std::function<ColoresFila(int fila)> f) { colores_ = std::move(f); }
    QSet<int> tildadas() const { return tildadas_; }
    void limpiarTildes();
    MemTable* tabla() const { return tabla_; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;
    bool setData(const QModelIndex& i, const QVariant& valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

    static constexpr int RolValor = Qt::UserRole + 1; // the raw value, for sorting

signals:
    void tildesCambiadas();
    void tildeCambiado(int fila);

private:
    MemTable* tabla_;
    QList<ColumnaGrilla> columnas_;
    bool tildes_ = false;
    QSet<int> tildadas_;
    std::function<ColoresFila(int)> colores_;
};

// The header of a grid: band captions over groups of columns, the column titles with their sort
// mark, and a row of filter boxes under the titles.
class CabeceraGrilla : public QHeaderView
{
    Q_OBJECT

public:
    explicit CabeceraGrilla(QWidget* padre);
    void setBandas(const QStringList& bandaPorSeccion);
    void setFiltros(bool visibles);
    QLineEdit* filtro(int seccion) const;
    QSize sizeHint() const override;
    // The width that shows the section's whole title with the sort mark beside it.
    int anchoTitulo(int seccion) const { return sectionSizeFromContents(seccion).width(); }
    // Whether the section is too narrow for its title (then cut short, whole in a tooltip).
    bool tituloCortado(int seccion) const;

signals:
    void filtroCambiado(int seccion, const QString& texto);

protected:
    void paintEvent(QPaintEvent* e) override;
    void paintSection(QPainter* p, const QRect& r, int seccion) const override;
    void initStyleOptionForIndex(QStyleOptionHeader* opcion, int seccion) const override;
    bool viewportEvent(QEvent* e) override;

private:
    void ubicarFiltros();
    int altoBanda() const;
    int altoFiltro() const;

    QStringList bandas_;
    bool filtrosVisibles_ = false;
    QList<QLineEdit*> filtros_;
};

// A data grid over a MemTable: whole-row selection, sort marks on title clicks (first click
// descending, then alternating), yes/no as check boxes, row colours, column bands, footer totals
// and a filter row.
class DataGrid : public QWidget
{
    Q_OBJECT

public:
    enum class Marca { Ninguna, Ascendente, Descendente };

    explicit DataGrid(QWidget* padre = nullptr);

    void setTabla(MemTable* tabla);
    void setColumnas(const QList<ColumnaGrilla>& columnas);
    const QList<ColumnaGrilla>& columnas() const;
    void setSeleccionMultiple(bool activa);
    void setColores(std::function<ColoresFila(int fila)> f);
    void setFilasAlternas(const QColor& impar, const QColor& par);
    void setFiltroVisible(bool visible);
    void setFiltro(int columna, const QString& texto);

    MemTable* tabla() const { return tabla_; }
    QTableView* vista() const { return vista_; }
    CabeceraGrilla* cabecera() const { return cabecera_; }

    int filaActual() const; // row of the MemTable, or -1
    void irAFila(int filaTabla);
    QList<int> filasVisibles() const; // MemTable rows in display order (sorted, filtered)
    QList<int> filasTildadas() const; // ticked rows, in display order
    void limpiarTildes();
    void tildar(int filaTabla, bool tildada); // as a click on its tick box would

    // The title click: sorts by the column, or only beeps on a computed column.
    void OrdenaPorColumna(int columna);
    Marca marca(int columna) const;
    void quitarOrden();
    QString textoPie(int columna) const;

signals:
    void filaCambiada(int filaTabla);
    void seleccionCambiada();
    void tildeCambiado(int filaTabla); // the row just ticked or unticked
    void dobleClic(int filaTabla);

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void recalcularPie();
    void mostrarMarca();
    void repartirAncho(); // the stretching columns take the width left

    MemTable* tabla_ = nullptr;
    MemTableModel* modelo_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
    QTableView* vista_ = nullptr;
    CabeceraGrilla* cabecera_ = nullptr;
    QWidget* pie_ = nullptr;
    QList<ColumnaGrilla> columnas_;
    QList<Marca> marcas_;
    QStringList textosPie_;
    std::function<ColoresFila(int)> colores_;
    std::optional<QPair<QColor, QColor>> alternas_;
    bool tildes_ = false;
    bool filtroVisible_ = false;
};

} // namespace ubrenova::ui
