#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace ubrenova {

// What the report queries share.

// The ORDER BY terms that sort a text column in Spanish order, letter case ignored, keeping values
// equal but for case together.
QString OrdenTexto(const QString& columna);

// One counted category of a period (a culture result, a bacterium, a disease) and its share.
struct FilaResultado
{
    QString resultado;
    int cantidad = 0;
    std::optional<double> porcentaje; // share of all counted, in percent
};
// Gives each row its share of `total`; with nothing counted the shares stay empty.
void RepartirPorcentajes(QList<FilaResultado>& filas, int total);

} // namespace ubrenova
