#pragma once

#include <QString>

#include <optional>

namespace ubrenova::ui {

// What the command line of `ubrenova` asks, read before any window or display is needed.
struct PedidoPrograma
{
    // Set when the program ends at once with that status: --help (-h) and --version (-V) print on
    // the terminal (0); an unknown option or more than one file is refused on standard error (2).
    std::optional<int> salida;
    // A backup archive to offer for restoring once the program is open (a double-clicked
    // ".ubrenova" file), absolute.
    QString copia;
};
PedidoPrograma LeerLineaDeOrdenes(int argc, char** argv);

} // namespace ubrenova::ui
