/*
 * Keyboard and display helpers for the case-entry controls. A small event filter parented to a
 * grid makes its tick column usable from the keyboard and shows cut-off cell text as a tooltip;
 * OrdenTab chains widgets into one Tab sequence; ListaElidida is a combo box that keeps a narrow
 * width, elides the chosen name when painting it and keeps its selection across reloads.
 */
#include "cases/ui/AjustesEntrada.h"

#include "platform/ui/DataGrid.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

namespace ubrenova::ui {

namespace {

// True when no modifier other than the keypad one is held, so Space from any key source still
// counts but Ctrl+Space does not.
bool sinModificadores(const QKeyEvent* k)
{
    return !(k->modifiers() & ~Qt::KeypadModifier);
}

class TecladoGrilla : public QObject
{
public:
    explicit TecladoGrilla(DataGrid* grilla) : QObject(grilla), grilla_(grilla)
    {
        // Without this, Tab would step through cells; off, Tab leaves the grid as one stop.
        grilla_->vista()->setTabKeyNavigation(false);
        grilla_->vista()->installEventFilter(this);
        // Tooltip events go to the viewport, not to the view, so both objects need the filter.
        grilla_->vista()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        QTableView* vista = grilla_->vista();
        if (o == vista && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() != Qt::Key_Space && k->key() != Qt::Key_Select) || !sinModificadores(k))
                return false;
            const int fila = grilla_->filaActual();
            // Toggles the current row; the key is consumed even when there is no current row, so
            // Space never reaches the view's own handling.
            if (fila >= 0) grilla_->tildar(fila, !grilla_->filasTildadas().contains(fila));
            return true;
        }
        if (o == vista->viewport() && e->type() == QEvent::ToolTip) {
            auto* ayuda = static_cast<QHelpEvent*>(e);
            const QModelIndex i = vista->indexAt(ayuda->pos());
            const QString texto = i.data(Qt::DisplayRole).toString();
            const QRect celda = vista->visualRect(i);
            // A tooltip is shown only when the text is wider than the cell minus 8 pixels; the
            // cell rectangle limits where the tooltip stays up.
            if (!texto.isEmpty() && vista->fontMetrics().horizontalAdvance(texto) > celda.width() - 8)
                QToolTip::showText(ayuda->globalPos(), texto, vista->viewport(), celda);
            else
                QToolTip::hideText();
            // Consumed in both branches, so the view's default tooltip never appears on top of
            // this one.
            return true;
        }
        return false;
    }

private:
    DataGrid* grilla_;
};

} // namespace

void PrepararGrillaTildes(DataGrid* grilla)
{
    // Parented to the grid, so the filter is destroyed with it; the caller keeps no pointer.
    new TecladoGrilla(grilla);
}

void OrdenTab(std::initializer_list<QWidget*> widgets)
{
    QWidget* anterior = nullptr;
    for (QWidget* w : widgets) {
        // Links each widget to the one after it; with zero or one widget nothing is set.
        if (anterior) QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
}

ListaElidida::ListaElidida(int caracteres, QWidget* padre) : QComboBox(padre)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(caracteres);
    setMaxVisibleItems(15);
    // The tooltip follows the chosen entry, so an elided name can still be read whole.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { setToolTip(currentText()); });
}

void ListaElidida::cargar(const QList<QPair<qint64, QString>>& entradas, bool vacio)
{
    // Read before clear(), which would drop the selection.
    const QVariant elegida = currentData();
    {
        // Signals are blocked while clearing and refilling, so listeners see no passing index
        // changes; that is also why the tooltip is set by hand below.
        const QSignalBlocker quieto(this);
        clear();
        if (vacio) addItem(QString());
        for (const auto& [id, nombre] : entradas) {
            addItem(nombre, id);
            setItemData(count() - 1, nombre, Qt::ToolTipRole);
        }
        const int i = elegida.isValid() ? findData(elegida) : -1;
        // If the old key is gone or nothing was chosen, the empty entry is chosen when there is
        // one, otherwise none.
        setCurrentIndex(i >= 0 ? i : (vacio ? 0 : -1));
    }
    setToolTip(currentText());
}

void ListaElidida::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opcion;
    initStyleOption(&opcion);
    // Draws the frame and arrow first, then the label separately with the shortened text.
    p.drawComplexControl(QStyle::CC_ComboBox, opcion);
    const QRect texto =
        style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, this);
    // Only the painted copy is elided; currentText still returns the full name.
    opcion.currentText = fontMetrics().elidedText(opcion.currentText, Qt::ElideRight, texto.width());
    p.drawControl(QStyle::CE_ComboBoxLabel, opcion);
}

} // namespace ubrenova::ui
