#pragma once

#include <QHostAddress>
#include <QString>

namespace ubrenova {

// The address a phone opens ("http://192.168.1.5:8080/"): `direccion`, or this machine's first
// network address when it is one that listens on all of them.
QString DireccionDeSala(const QHostAddress& direccion, quint16 puerto, bool seguro);

} // namespace ubrenova
