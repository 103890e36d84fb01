/*
 * Opens the shared name-list window over the bacteria list, with its own titles and object name.
 */
#include "cases/ui/UListaBacterias.h"

namespace ubrenova::ui {

TFBacterias::TFBacterias(QWidget* padre)
    : TFListaNombres(ListaBacterias(), QStringLiteral("Lista de bacterias"),
                     QStringLiteral("Cargar bacteria"), QStringLiteral("Nombre de la bacteria"), padre)
{
    setObjectName(QStringLiteral("FBacterias"));
}

} // namespace ubrenova::ui
