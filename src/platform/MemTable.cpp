/*
 * Implements MemTable: a list of rows, each a vector holding one QVariant per column. Values are
 * converted to the column's type as they are stored. Changes to the set of rows emit reiniciando
 * before and reiniciada after, while fijar emits only filaCambiada. Listeners can thus tell a full
 * reset from a single-row change.
 */
#include "platform/MemTable.h"

#include "data/TextoEspanol.h"

namespace ubrenova::ui {

MemTable::MemTable(const QList<Columna>& columnas, QObject* padre) : QObject(padre), columnas_(columnas) {}

int MemTable::indice(const QString& nombre) const
{
    // The name match ignores letter case; with duplicate names, the first column wins.
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_.at(i).nombre.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void MemTable::convertirAqui(int columna, QVariant& v) const
{
    // Both invalid and null values are stored as an invalid QVariant, so every empty cell looks
    // the same.
    if (!v.isValid() || v.isNull()) {
        v = QVariant();
        return;
    }
    const QMetaType tipo(columnas_.at(columna).tipo);
    // A value whose type has no conversion to the column's type keeps its own type.
    if (v.metaType() != tipo && v.canConvert(tipo)) v.convert(tipo);
}

QVariant MemTable::convertir(int columna, const QVariant& v) const
{
    QVariant c = v;
    convertirAqui(columna, c);
    return c;
}

int MemTable::agregar(const QVariantList& valores)
{
    QVector<QVariant> fila(columnas_.size());
    // Values beyond the column count are ignored; missing ones stay empty.
    for (int i = 0; i < valores.size() && i < columnas_.size(); ++i)
        fila[i] = convertir(i, valores.at(i));
    emit reiniciando();
    filas_.append(fila);
    emit reiniciada();
    return filas_.size() - 1;
}

void MemTable::fijar(int fila, const QString& columna, const QVariant& valor)
{
    const int c = indice(columna);
    // A bad row or an unknown column is ignored without emitting a signal.
    if (fila < 0 || fila >= filas_.size() || c < 0) return;
    filas_[fila][c] = convertir(c, valor);
    emit filaCambiada(fila);
}

QVariant MemTable::valor(int fila, const QString& columna) const
{
    return valor(fila, indice(columna));
}

QVariant MemTable::valor(int fila, int columna) const
{
    if (fila < 0 || fila >= filas_.size() || columna < 0 || columna >= columnas_.size()) return {};
    return filas_.at(fila).at(columna);
}

void MemTable::borrar(int fila)
{
    if (fila < 0 || fila >= filas_.size()) return;
    emit reiniciando();
    filas_.removeAt(fila);
    emit reiniciada();
}

void MemTable::vaciar()
{
    emit reiniciando();
    filas_.clear();
    emit reiniciada();
}

int MemTable::localizar(const QString& columna, const QVariant& valor) const
{
    const int c = indice(columna);
    if (c < 0) return -1;
    for (int i = 0; i < filas_.size(); ++i) {
        const QVariant& v = filas_.at(i).at(c);
        // Text is compared with MismoTexto only when both sides are strings. Anything else relies
        // on QVariant equality against the stored value, which already has the column's type.
        if (v.metaType().id() == QMetaType::QString && valor.metaType().id() == QMetaType::QString) {
            if (MismoTexto(v.toString(), valor.toString())) return i;
        } else if (v == valor) {
            return i;
        }
    }
    return -1;
}

void MemTable::reemplazar(QList<QVariantList> filas)
{
    emit reiniciando();
    // The rows become the table's own, each value converted where it stands: a big list is neither
    // copied nor held twice.
    for (QVariantList& fila : filas) {
        // Each row is padded with empty values, or cut to the column count, before its values are
        // converted.
        fila.resize(columnas_.size());
        for (int i = 0; i < fila.size(); ++i)
            convertirAqui(i, fila[i]);
    }
    filas_ = std::move(filas);
    emit reiniciada();
}

} // namespace ubrenova::ui
