#pragma once

#include <QComboBox>

#include <initializer_list>

namespace ubrenova::ui {

class DataGrid;

// How the case controls behave at the keyboard and on a small screen.

// A grid of tickable rows as one stop of the Tab order: Tab leaves it instead of stepping through
// its cells, Space ticks or unticks the current row, and a cell whose text does not fit shows it
// whole as a tooltip.
void PrepararGrillaTildes(DataGrid* grilla);

// Tab visits the widgets in the order given.
void OrdenTab(std::initializer_list<QWidget*> widgets);

// A look-up list as wide as a few words whatever its entries: the chosen name is cut with "…"
// when it does not fit, and each entry shows its full name as a tooltip.
class ListaElidida : public QComboBox
{
    Q_OBJECT

public:
    explicit ListaElidida(int caracteres, QWidget* padre = nullptr);
    // Replaces the entries, keeping the chosen key when it is still listed. The first entry is
    // the empty choice when `vacio`.
    void cargar(const QList<QPair<qint64, QString>>& entradas, bool vacio);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace ubrenova::ui
