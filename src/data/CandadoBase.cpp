#include "data/CandadoBase.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QThread>

#include <map>

namespace ubrenova {

namespace {

// One spelling per file, so that two paths to one database share its locks; the same before and
// after the file is created (its folder is resolved, not the file).
QString rutaBase(const QString& archivoBase)
{
    const QFileInfo f(archivoBase);
    const QString carpeta = QDir(f.absolutePath()).canonicalPath();
    return carpeta.isEmpty() ? f.absoluteFilePath() : QDir(carpeta).filePath(f.fileName());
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
    if (!c->tryLock(0) && c->error() == QLockFile::LockFailedError) return false;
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
    while (!candado_->tryLock(0)) {
        if (candado_->error() != QLockFile::LockFailedError) return true; // no lock file can be kept there
        if (plazo.hasExpired()) return false;
        QThread::msleep(100);
    }
    return true;
}

} // namespace ubrenova
