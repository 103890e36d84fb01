#pragma once

#include <QAbstractItemView>
#include <QComboBox>

namespace ubrenova::ui {

// A combo box of names (products, treatments) that does not grow with its longest name, so that
// its window fits a small screen: it keeps the width of `caracteres` characters and cuts longer
// names short; its list opens wide enough to read them whole, and every name shows whole as a
// tooltip, in the list and on the box.
inline void ComboNombres(QComboBox* c, int caracteres = 36)
{
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(caracteres);
    const auto alCambiarLista = [c] {
        for (int i = 0; i < c->count(); ++i)
            c->setItemData(i, c->itemText(i), Qt::ToolTipRole);
        QAbstractItemView* lista = c->view();
        lista->setMinimumWidth(qMin(lista->sizeHintForColumn(0) + 2 * lista->frameWidth() + 24, 760));
    };
    QAbstractItemModel* m = c->model();
    QObject::connect(m, &QAbstractItemModel::rowsInserted, c, alCambiarLista);
    QObject::connect(m, &QAbstractItemModel::modelReset, c, alCambiarLista);
    QObject::connect(c, &QComboBox::currentTextChanged, c, [c](const QString& t) { c->setToolTip(t); });
    alCambiarLista();
}

} // namespace ubrenova::ui
