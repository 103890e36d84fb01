#include "data/CandadoBase.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QThread>

#include <map>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ubrenova {

namespace {

// One spelling per file, so that two paths to one database share its locks; the same before and
// after the file is created.
QString rutaBase(const QString& archivoBase)
{
    return ArchivoReal(archivoBase);
}

// Removes the lock file `ruta` when no live process holds it. Every holder keeps an
// operating-system lock on the open file for as long as it runs, which ends with it however it
// ends; the file's content does not count. The file is removed while locked by us and only if the
// name still leads to it, so two programs clearing one lock never remove a lock taken meanwhile.
// A file that cannot even be opened cannot be held by a program of ours: it goes as well.
bool quitarSiAbandonado(const QString& ruta)
{
#ifdef Q_OS_UNIX
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT || (errno == EACCES && QFile::remove(ruta));
    bool quitado = false;
    struct stat abierto
    {
    }, nombrado{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &abierto) == 0 &&
        ::lstat(nombre.constData(), &nombrado) == 0 && abierto.st_dev == nombrado.st_dev &&
        abierto.st_ino == nombrado.st_ino)
        quitado = ::unlink(nombre.constData()) == 0;
    ::close(fd);
    return quitado;
#else
    Q_UNUSED(ruta);
    return false;
#endif
}

std::unique_ptr<QLockFile> nuevoCandado(const QString& ruta)
{
    auto c = std::make_unique<QLockFile>(ruta);
    // Only a holder that is no longer running gives the lock up, however long it has held it.
    c->setStaleLockTime(0);
    return c;
}

// The in-use locks this process holds, with how many times each was taken.
struct EnUsoDelProceso
{
    QMutex mutex;
    std::map<QString, std::pair<std::unique_ptr<QLockFile>, int>> tomados;
};

EnUsoDelProceso& delProceso()
{
    static EnUsoDelProceso p;
    return p;
}

} // namespace

QString ArchivoReal(const QString& archivoBase)
{
    const QFileInfo f(archivoBase);
    if (f.exists()) {
        const QString real = f.canonicalFilePath();
        if (!real.isEmpty()) return real;
    }
    // Not there yet: its folder is resolved, so the name is the same once it is created.
    const QString carpeta = QDir(f.absolutePath()).canonicalPath();
    return carpeta.isEmpty() ? f.absoluteFilePath() : QDir(carpeta).filePath(f.fileName());
}

bool TomarCandado(QLockFile& candado)
{
    if (candado.tryLock(0)) return true;
    if (candado.error() != QLockFile::LockFailedError) return false;
    const QString ruta = candado.fileName();
    // A holder writes its file right after creating it: a file this young may be one being taken.
    const QFileInfo f(ruta);
    if (!f.exists()) return candado.tryLock(0);
    if (qAbs(f.lastModified().msecsTo(QDateTime::currentDateTime())) < 1000 || !quitarSiAbandonado(ruta))
        return false;
    return candado.tryLock(0);
}

QString ArchivoCandadoEnUso(const QString& archivoBase)
{
    return rutaBase(archivoBase) + QStringLiteral(".enuso.lock");
}

QString ArchivoTurnoCopias(const QString& archivoBase)
{
    return rutaBase(archivoBase) + QStringLiteral(".copia.lock");
}

CandadoEnUso::CandadoEnUso(const QString& archivoBase) : ruta_(ArchivoCandadoEnUso(archivoBase)) {}

CandadoEnUso::~CandadoEnUso()
{
    soltar();
}

bool CandadoEnUso::tomar()
{
    if (tomado_) return true;
    EnUsoDelProceso& p = delProceso();
    QMutexLocker bloqueo(&p.mutex);
    auto it = p.tomados.find(ruta_);
    if (it != p.tomados.end()) {
        ++it->second.second;
        tomado_ = true;
        return true;
    }
    std::unique_ptr<QLockFile> c = nuevoCandado(ruta_);
    if (!TomarCandado(*c) && c->error() == QLockFile::LockFailedError) return false;
    p.tomados.emplace(ruta_, std::make_pair(std::move(c), 1));
    tomado_ = true;
    return true;
}

void CandadoEnUso::soltar()
{
    if (!tomado_) return;
    tomado_ = false;
    EnUsoDelProceso& p = delProceso();
    QMutexLocker bloqueo(&p.mutex);
    auto it = p.tomados.find(ruta_);
    if (it != p.tomados.end() && --it->second.second == 0) p.tomados.erase(it);
}

TurnoCopias::TurnoCopias(const QString& archivoBase) : candado_(nuevoCandado(ArchivoTurnoCopias(archivoBase)))
{
}

TurnoCopias::~TurnoCopias() = default;

bool TurnoCopias::esperar(std::chrono::milliseconds espera)
{
    // Asked again every tenth of a second: the lock's own waiting grows to seconds between tries.
    const QDeadlineTimer plazo(espera);
    while (!TomarCandado(*candado_)) {
        if (candado_->error() != QLockFile::LockFailedError) return true; // no lock file can be kept there
        if (plazo.hasExpired()) return false;
        QThread::msleep(100);
    }
    return true;
}

} // namespace ubrenova
