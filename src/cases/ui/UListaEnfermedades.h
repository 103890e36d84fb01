#pragma once

#include "cases/ui/VentanaListaNombres.h"

namespace ubrenova::ui {

// "Lista de enfermedades": the diseases behind a non-mastitis treatment.
class TFEnfermedades : public TFListaNombres
{
    Q_OBJECT

public:
    explicit TFEnfermedades(QWidget* padre = nullptr);
};

} // namespace ubrenova::ui
