/*
 * Gives the one process-wide notifier that every window connects to.
 */
#include "data/AvisoCambios.h"

namespace ubrenova {

AvisoCambios& AvisoCambios::instancia()
{
    static AvisoCambios aviso;
    return aviso;
}

} // namespace ubrenova
