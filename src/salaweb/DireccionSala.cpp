/*
 * Builds the URL a phone opens from the listening address, the port and the scheme.
 */
#include "salaweb/DireccionSala.h"

#include <QNetworkInterface>

namespace ubrenova {

QString DireccionDeSala(const QHostAddress& direccion, quint16 puerto, bool seguro)
{
    QHostAddress a = direccion;
    // A wildcard address cannot be typed into a phone, so the first non-loopback, non-link-local
    // IPv4 address of this machine is used; with none found, localhost remains.
    if (a == QHostAddress::Any || a == QHostAddress::AnyIPv4 || a == QHostAddress::AnyIPv6) {
        a = QHostAddress::LocalHost;
        for (const QHostAddress& h : QNetworkInterface::allAddresses())
            if (h.protocol() == QAbstractSocket::IPv4Protocol && !h.isLoopback() && !h.isLinkLocal()) {
                a = h;
                break;
            }
    }
    // IPv6 hosts are bracketed so the port's colon stays apart from the address.
    const QString host = a.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + a.toString() + QLatin1Char(']')
                             : a.toString();
    return QStringLiteral("%1://%2:%3/")
        .arg(seguro ? QStringLiteral("https") : QStringLiteral("http"), host)
        .arg(puerto);
}

} // namespace ubrenova
