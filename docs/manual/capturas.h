#pragma once

#include <QString>

// Screenshots of the real windows on a demo farm, one PNG per window, into `salida`.
void TomarCapturas(const QString& salida);
