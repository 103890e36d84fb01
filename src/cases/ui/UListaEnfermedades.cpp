/*
 * Opens the shared name-list window over the disease list, with its own window titles and object
 * name.
 */
#include "cases/ui/UListaEnfermedades.h"

namespace ubrenova::ui {

TFEnfermedades::TFEnfermedades(QWidget* padre)
    : TFListaNombres(ListaEnfermedades(), QStringLiteral("Lista de enfermedades"),
                     QStringLiteral("Cargar enfermedad"), QStringLiteral("Nombre de la enfermedad"), padre)
{
    setObjectName(QStringLiteral("FEnfermedades"));
}

} // namespace ubrenova::ui
