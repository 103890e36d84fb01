/*
 * Creates a right-aligned line edit of at most 20 characters and at most `ancho` pixels wide,
 * hinted for numbers, with no validator or mask.
 */
#include "platform/ui/CampoNumero.h"

#include <QLineEdit>

namespace ubrenova::ui {

QLineEdit* CampoNumero(QWidget* padre, const QString& texto, int ancho)
{
    auto* e = new QLineEdit(texto, padre);
    e->setMaxLength(20);
    e->setMaximumWidth(ancho);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return e;
}

} // namespace ubrenova::ui
