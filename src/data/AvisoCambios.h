#pragma once

#include <QObject>

namespace ubrenova {

// The look-up lists that several windows show at once, the cases themselves (recorded,
// corrected, discharged or deleted on another PC working on the same server database) and the
// farm's settings (its name in the status bar, the shifts offered and their names).
enum class Catalogo { Vacas, Productos, Protocolos, Bacterias, Enfermedades, Casos, Estado };

// Every value above, for whoever has to announce that anything may have changed.
inline constexpr Catalogo kTodosLosCatalogos[] = {
    Catalogo::Vacas,        Catalogo::Productos, Catalogo::Protocolos, Catalogo::Bacterias,
    Catalogo::Enfermedades, Catalogo::Casos,     Catalogo::Estado};

// Tells every open window that a look-up list changed, so each reloads what it shows instead of
// offering stale entries (a cow created in one window must be known to the others at once).
// Raised by the core after a successful write; windows connect to `cambio`.
class AvisoCambios : public QObject
{
    Q_OBJECT

public:
    static AvisoCambios& instancia();

signals:
    void cambio(ubrenova::Catalogo catalogo);
};

inline void AvisarCambio(Catalogo catalogo)
{
    emit AvisoCambios::instancia().cambio(catalogo);
}

} // namespace ubrenova
