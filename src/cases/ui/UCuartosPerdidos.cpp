/*
 * Builds a tool window that lists one cow's history of lost and regained quarters. The grid has a
 * date column and then one centred text column for each name in kCuartos. The history is read
 * inside Intentar and handed to the in-memory table in a single reemplazar call. Each row is built
 * with exactly four quarter values, so rows match the columns only while kCuartos holds four
 * names.
 */
#include "cases/ui/UCuartosPerdidos.h"

#include "cases/Rodeo.h"
#include "data/Dominio.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QVBoxLayout>

namespace ubrenova::ui {

TFCuartosPerdidos::TFCuartosPerdidos(qint64 vaca, const QString& rp, QWidget* padre)
    : QDialog(padre, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Altas y bajas de cuartos perdidos"));
    auto* capa = new QVBoxLayout(this);
    QList<MemTable::Columna> campos = {{QStringLiteral("Fecha"), QMetaType::QDate}};
    for (const QString& c : kCuartos)
        campos.append({c, QMetaType::QString});
    tabla = new MemTable(campos, this);
    grilla = new DataGrid(this);
    grilla->setTabla(tabla);
    // The date column gets the cow's rp as its second argument, where each quarter column repeats
    // its own name.
    QList<ColumnaGrilla> columnas = {ColumnaGrilla(QStringLiteral("Fecha"), rp, 100)};
    for (const QString& c : kCuartos) {
        ColumnaGrilla col(c, c, 60);
        col.alineacion = Qt::AlignCenter;
        columnas << col;
    }
    grilla->setColumnas(columnas);
    QFont f = grilla->cabecera()->font();
    f.setBold(true);
    grilla->cabecera()->setFont(f);
    capa->addWidget(grilla);
    // If the read throws, Intentar handles it and reemplazar is never called.
    Intentar(this, [&] {
        QList<QVariantList> filas;
        for (const CambioCuarto& c : HistorialCuartosPerdidos(Sesion::db(), vaca))
            filas.append({c.fecha, c.cuartos[0], c.cuartos[1], c.cuartos[2], c.cuartos[3]});
        tabla->reemplazar(filas);
    });
    resize(420, 300);
}

} // namespace ubrenova::ui
