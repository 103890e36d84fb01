/*
 * Tests whether a folder takes writes by actually writing there, and cleans up the engine's
 * companion files that an opening may leave behind. MotivoSinEscritura creates a uniquely named
 * file, writes a 64 KiB block, syncs it and removes it, turning the first error into a message
 * through mensajePara. CompanerosNuevos notes at construction which -wal and -shm files already
 * existed, and later deletes only new ones that are empty or, for -shm, left without a log.
 */
#include "data/SinEscritura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace ubrenova {

namespace {

// Permission and read-only errors share one message, as do a full disk and, where the system
// defines it, an exceeded quota.
QString mensajePara(int error, const QString& carpeta)
{
    const QString c = QDir::toNativeSeparators(carpeta);
    switch (error) {
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral("La carpeta %1 es de sólo lectura").arg(c);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("El disco de la carpeta %1 está lleno").arg(c);
    default:
        return QStringLiteral("No se puede escribir en la carpeta %1 (%2)")
            .arg(c, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace

QString MotivoSinEscritura(const QString& carpeta)
{
    const QString prueba = QDir(carpeta).filePath(
        QStringLiteral(".ubrenova-prueba-") + QString::number(QRandomGenerator::global()->generate64(), 16));
    const QByteArray nombre = QFile::encodeName(prueba);
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A missing folder (ENOENT) returns empty, not a reason. O_EXCL refuses an existing file, so
    // no file already in the folder is overwritten.
    if (fd < 0) return errno == ENOENT ? QString() : mensajePara(errno, carpeta);
    // As much as the engine needs to open a database for writing (its shared-memory file).
    static const QByteArray bloque(64 * 1024, '\0');
    int error = 0;
    qint64 escritos = 0;
    while (escritos < bloque.size()) {
        const ssize_t n = ::write(fd, bloque.constData() + escritos, size_t(bloque.size() - escritos));
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 bytes makes no progress and is reported as a full disk.
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        escritos += n;
    }
    // EINVAL from fsync is ignored, so only other sync errors count as a failed write.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    ::close(fd);
    ::unlink(nombre.constData());
    return error == 0 ? QString() : mensajePara(error, carpeta);
}

CompanerosNuevos::CompanerosNuevos(const QString& archivo, bool alTerminar)
    : archivo_(archivo), habiaWal_(QFileInfo::exists(archivo + QStringLiteral("-wal"))),
      habiaShm_(QFileInfo::exists(archivo + QStringLiteral("-shm"))), alTerminar_(alTerminar)
{
}

CompanerosNuevos::~CompanerosNuevos()
{
    if (alTerminar_) quitarVacios();
}

void CompanerosNuevos::quitarVacios() const
{
    const QFileInfo wal(archivo_ + QStringLiteral("-wal")), shm(archivo_ + QStringLiteral("-shm"));
    // A connection working on the file keeps a whole shared-memory file: then nothing is touched.
    if (shm.exists() && shm.size() >= 32768) return;
    if (!habiaWal_ && wal.exists() && wal.size() == 0) QFile::remove(wal.filePath());
    if (!habiaShm_ && shm.exists() && !QFileInfo::exists(wal.filePath())) QFile::remove(shm.filePath());
}

} // namespace ubrenova
