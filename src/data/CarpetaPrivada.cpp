/*
 * Makes folders one level at a time on Unix, each new one with mode 0700, and closes an existing
 * folder owned by this user to others; elsewhere Qt's mkpath does it.
 */
#include "data/CarpetaPrivada.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ubrenova {

bool CrearCarpetaPrivada(const QString& carpeta)
{
    const QString ruta = QDir::cleanPath(QDir(carpeta).absolutePath());
    if (QFileInfo(ruta).isDir()) return true;
#ifdef Q_OS_UNIX
    // From the top down, so that each folder made here is made private as it is created.
    QString actual;
    for (const QString& parte : ruta.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        actual += QLatin1Char('/') + parte;
        if (QFileInfo(actual).isDir()) continue;
        // A failed mkdir still counts when the folder exists afterwards, as when another process
        // made it meanwhile.
        if (::mkdir(QFile::encodeName(actual).constData(), 0700) != 0 && !QFileInfo(actual).isDir())
            return false;
    }
    return true;
#else
    return QDir().mkpath(ruta);
#endif
}

bool CarpetaPropiaDelUsuario(const QString& carpeta)
{
    if (!CrearCarpetaPrivada(carpeta)) return false;
#ifdef Q_OS_UNIX
    const QByteArray c = QFile::encodeName(carpeta);
    struct stat st
    {
    };
    // lstat does not follow a symbolic link; only the group and other bits go, so 0755 becomes
    // 0700.
    if (::lstat(c.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0)
        ::chmod(c.constData(), st.st_mode & 0700);
#endif
    return true;
}

} // namespace ubrenova
