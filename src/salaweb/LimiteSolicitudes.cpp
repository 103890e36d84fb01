#include "salaweb/LimiteSolicitudes.h"

#include <algorithm>

namespace ubrenova {

bool LimiteSolicitudes::admitir(const QString& direccion)
{
    const qint64 ahora = reloj_.elapsed();
    // Forget the full buckets now and then, so that many addresses do not pile up.
    if (baldes_.size() > 4096)
        baldes_.removeIf([&](const auto& b) {
            return b.value().fichas + (ahora - b.value().ms) / 1000.0 * porSegundo_ >= capacidad_;
        });
    auto b = baldes_.find(direccion);
    if (b == baldes_.end()) b = baldes_.insert(direccion, {capacidad_, ahora});
    b->fichas = std::min(capacidad_, b->fichas + (ahora - b->ms) / 1000.0 * porSegundo_);
    b->ms = ahora;
    if (b->fichas < 1) return false;
    b->fichas -= 1;
    return true;
}

} // namespace ubrenova
