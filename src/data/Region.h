#pragma once

namespace ubrenova {

// Dates and numbers follow the system's regional settings; a bare C/POSIX system gets the
// Argentine Spanish conventions the farm expects.
void AplicarRegion();

} // namespace ubrenova
