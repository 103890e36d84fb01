#pragma once

#include <QString>
#include <QStringList>

namespace ubrenova {

// Short protocol codes for the treatment export: the first two letters of the first product,
// upper-cased, and "-" with the first two of the second product when there is one (MA, XY-ZW).
QString CodigoBaseProtocolo(const QString& producto1, const QString& producto2);

// Makes a code unique among those given so far: MA, MA1, MA2 ...; XY-ZW, XY-Z1 ...
// Adds the code it returns to `dados`, unless nine tries all collide (then the last try is
// returned and not added).
QString AsignarCodigoProtocolo(const QString& base, QStringList& dados);

// Upper-cases only the letters a to z (an ñ or an accented letter keeps its case).
QString MayusculasAZ(const QString& texto);

} // namespace ubrenova
