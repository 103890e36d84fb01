#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

namespace ubrenova::ui {

// An in-memory table with typed columns, for lists computed by the core (the shift list, report
// results) that grids show and reports print. Rows are kept in the order they were appended.
class MemTable : public QObject
{
    Q_OBJECT

public:
    struct Columna
    {
        QString nombre;
        QMetaType::Type tipo = QMetaType::QString;
    };

    explicit MemTable(const QList<Columna>& columnas, QObject* padre = nullptr);

    const QList<Columna>& columnas() const { return columnas_; }
    int indice(const QString& nombre) const; // -1 when the table has no such column
    int filas() const { return filas_.size(); }

    int agregar(const QVariantList& valores = {}); // missing values are empty; returns the new row
    void fijar(int fila, const QString& columna, const QVariant& valor);
    QVariant valor(int fila, const QString& columna) const;
    QVariant valor(int fila, int columna) const;
    void borrar(int fila);
    void vaciar();
    // First row whose column equals the value (text compared without regard to letter case, for
    // every letter of Spanish).
    int localizar(const QString& columna, const QVariant& valor) const;
    // Replaces every row at once (one reset for the views). A list handed over with std::move
    // becomes the table's own without a copy.
    void reemplazar(QList<QVariantList> filas);

signals:
    void reiniciando();
    void reiniciada();
    void filaCambiada(int fila);

private:
    // A value as column `columna` keeps it: its type when it converts, NULL as an empty value.
    void convertirAqui(int columna, QVariant& v) const;
    QVariant convertir(int columna, const QVariant& v) const;

    QList<Columna> columnas_;
    QList<QVector<QVariant>> filas_;
};

} // namespace ubrenova::ui
