#pragma once

#include <QList>
#include <QString>

namespace ubrenova {

// The modules of a QR code (true: dark), row by row, for a short text such as an address; empty
// when the text cannot be encoded.
QList<QList<bool>> ModulosQR(const QString& texto);

// The code drawn with block characters for a terminal (two rows of modules a line, with the quiet
// margin the readers need), light on dark as terminals show it.
QString QRParaTerminal(const QString& texto);

} // namespace ubrenova
