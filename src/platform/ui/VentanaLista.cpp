/*
 * Builds a window with a button row above a DataGrid bound to a MemTable, and reloads that table
 * through the subclass's leerFilas().
 */
#include "platform/ui/VentanaLista.h"

#include "platform/ui/Intentar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ubrenova::ui {

VentanaLista::VentanaLista(const QString& titulo, const QList<MemTable::Columna>& columnas, QWidget* padre)
    : QWidget(padre)
{
    setWindowTitle(titulo);
    capa_ = new QVBoxLayout(this);
    barra_ = new QHBoxLayout();
    capa_->addLayout(barra_);
    // The table and grid are children of the window, so they are deleted with it.
    tabla_ = new MemTable(columnas, this);
    grilla_ = new DataGrid(this);
    grilla_->setTabla(tabla_);
    capa_->addWidget(grilla_, 1);
}

QPushButton* VentanaLista::agregarBoton(const QString& texto, const QString& nombre)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    // Keep the buttons in the order they are added, packed to the left.
    if (barra_->count() > 0 && barra_->itemAt(barra_->count() - 1)->spacerItem())
        barra_->insertWidget(barra_->count() - 1, b);
    else {
        // The first button is followed by a stretch; later buttons go in front of it, so the row
        // stays packed to the left.
        barra_->addWidget(b);
        barra_->addStretch();
    }
    return b;
}

void VentanaLista::modificarConDobleClic(QPushButton* boton)
{
    connect(grilla_, &DataGrid::dobleClic, boton, [boton](int fila) {
        if (fila >= 0 && boton->isEnabled()) boton->click();
    });
}

QVariant VentanaLista::actual(const QString& columna) const
{
    const int f = grilla_->filaActual();
    return f < 0 ? QVariant() : tabla_->valor(f, columna);
}

void VentanaLista::refrescar(const QString& columna, const QVariant& valor)
{
    QList<QVariantList> filas;
    // When Intentar returns false, the old rows stay and the current row does not move.
    if (!Intentar(this, [&] { filas = leerFilas(); })) return;
    tabla_->reemplazar(filas);
    int fila = columna.isEmpty() ? -1 : tabla_->localizar(columna, valor);
    // With no match, or no column asked for, the first visible row becomes current; an empty grid
    // gets -1.
    if (fila < 0 && !grilla_->filasVisibles().isEmpty()) fila = grilla_->filasVisibles().first();
    grilla_->irAFila(fila);
}

} // namespace ubrenova::ui
