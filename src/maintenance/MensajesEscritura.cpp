/*
 * Builds the messages a failed write shows the user. MensajeEscrituraSqlite turns an engine result
 * code into either the no-space message or the generic one with the engine's and the system's
 * reason, and ExigirEspacio throws before a write when a folder lacks room.
 */
#include "maintenance/MensajesEscritura.h"

#include "data/Database.h"

#include <QDir>
#include <QStorageInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace ubrenova {

QString MensajeSinEspacio(const QString& archivo)
{
    return QStringLiteral("No hay espacio suficiente en el disco para escribir %1.")
        .arg(QDir::toNativeSeparators(archivo));
}

QString MensajeNoSeEscribio(const QString& archivo, const QString& razon)
{
    return QStringLiteral("No se pudo escribir %1: %2").arg(QDir::toNativeSeparators(archivo), razon);
}

QString MensajeEscrituraSqlite(sqlite3* conexion, int codigo, const QString& archivo)
{
    // The system's error number only tells about a failed file operation; otherwise it may be stale.
    const int clase = codigo & 0xff;
    // Extended codes are masked to their primary class first, so SQLITE_IOERR_WRITE counts as
    // SQLITE_IOERR here.
    const int sistema =
        conexion && (clase == SQLITE_IOERR || clase == SQLITE_CANTOPEN) ? sqlite3_system_errno(conexion) : 0;
    bool lleno = clase == SQLITE_FULL || sistema == ENOSPC;
#ifdef EDQUOT
    lleno = lleno || sistema == EDQUOT;
#endif
    if (lleno) return MensajeSinEspacio(archivo);
    // Without a connection, only the code's generic engine text is available.
    QString razon = QString::fromUtf8(conexion ? sqlite3_errmsg(conexion) : sqlite3_errstr(codigo));
    if (sistema != 0)
        razon += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(sistema)) + QLatin1Char(')');
    return MensajeNoSeEscribio(archivo, razon);
}

void ExigirEspacio(const QString& carpeta, qint64 necesarios, const QString& para)
{
    const QStorageInfo disco(carpeta);
    const qint64 libres = disco.isValid() ? disco.bytesAvailable() : -1;
    // An invalid volume gives -1 and passes, like one whose free space is unknown.
    if (libres < 0 || libres >= necesarios) return;
    // Rounds up to whole MB: 1 byte gives 1, and 1048577 bytes give 2.
    const auto mb = [](qint64 b) { return QString::number((b + (1 << 20) - 1) >> 20); };
    throw DbError(
        QStringLiteral("No hay espacio suficiente en el disco para %1: hacen falta %2 MB libres en %3 y "
                       "hay %4 MB.")
            .arg(para, mb(necesarios), QDir::toNativeSeparators(carpeta), mb(libres)));
}

} // namespace ubrenova
