#pragma once

#include <QString>

namespace ubrenova {

class Database;

// Whether the database at `destino` (a file or a server address) already holds a farm: any
// table of the farm is there. A missing file or an empty server database holds none.
bool DestinoTieneTambo(const QString& destino);

// Copies the whole farm open in `origen` (every table of the farm, keys included, read from one
// consistent snapshot) into the database at `destino`, a file or a server address, creating its
// tables when it has none. A destination that already holds a farm is refused unless
// `reemplazar`; then its farm is replaced. All or nothing: on any failure the destination is as it
// was. Throws DbError with a Spanish message.
void CopiarTamboA(const Database& origen, const QString& destino, bool reemplazar);

} // namespace ubrenova
