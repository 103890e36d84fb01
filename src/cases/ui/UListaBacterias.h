#pragma once

#include "cases/ui/VentanaListaNombres.h"

namespace ubrenova::ui {

// "Lista de bacterias": the bacteria a culture may find.
class TFBacterias : public TFListaNombres
{
    Q_OBJECT

public:
    explicit TFBacterias(QWidget* padre = nullptr);
};

} // namespace ubrenova::ui
