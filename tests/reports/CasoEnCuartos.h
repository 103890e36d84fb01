#pragma once

#include "support/Fixture.h"

namespace ubrenova::prueba {

// A case of a new cow `rp` on `fecha` under the protocol `prot`, on the quarters named in `cuartos`
// (e.g. "DI TD").
inline qint64 CasoEnCuartos(const Database& db, const QString& rp, const QDate& fecha, qint64 prot,
                            const QString& cuartos, const QString& turno = QStringLiteral("M"))
{
    CasoPrueba c(AgregarVaca(db, rp), fecha, turno);
    c.marcarCuartos(cuartos);
    c.protocolo = prot;
    return AgregarCaso(db, c);
}

} // namespace ubrenova::prueba
