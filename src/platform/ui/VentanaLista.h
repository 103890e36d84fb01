#pragma once

#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"

#include <QPushButton>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace ubrenova::ui {

// A child window made of a row of buttons over a grid of one list: the shape of the catalogue
// windows. Subclasses fill the table in refrescar() and act on the current row.
class VentanaLista : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool kMaximizada = true;

    VentanaLista(const QString& titulo, const QList<MemTable::Columna>& columnas, QWidget* padre = nullptr);

    DataGrid* grilla() const { return grilla_; }
    MemTable* tabla() const { return tabla_; }
    // The current row's value of a column, invalid when the list is empty.
    QVariant actual(const QString& columna) const;
    // Re-reads the list and makes the row whose `columna` equals `valor` current (else the first).
    void refrescar(const QString& columna = QString(), const QVariant& valor = QVariant());

protected:
    QPushButton* agregarBoton(const QString& texto, const QString& nombre);
    // A double click on a row of the list presses `boton` (the window's "Modificar") while it is enabled.
    void modificarConDobleClic(QPushButton* boton);
    QHBoxLayout* barra() const { return barra_; }
    QVBoxLayout* capa() const { return capa_; }
    virtual QList<QVariantList> leerFilas() = 0;

private:
    DataGrid* grilla_ = nullptr;
    MemTable* tabla_ = nullptr;
    QHBoxLayout* barra_ = nullptr;
    QVBoxLayout* capa_ = nullptr;
};

} // namespace ubrenova::ui
