#include "app/Ventanas.h"

#include "app/UMain.h"

namespace ubrenova::ui {

void RegistrarVentanas(TFMain& principal)
{
    Q_UNUSED(principal);
}

} // namespace ubrenova::ui
