#include "maintenance/CarpetaTrabajo.h"

#include "data/CandadoBase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ubrenova {

namespace {

const QString kPrefijo = QStringLiteral("trabajo-");
const QString kMarca = QStringLiteral(".lock");

// Whether `carpeta` is a real folder (no link) of this user's that nobody else can enter; one that
// is this user's is made so.
bool carpetaPropia(const QString& carpeta)
{
#ifdef Q_OS_UNIX
    const QByteArray c = QFile::encodeName(carpeta);
    ::mkdir(c.constData(), 0700);
    struct stat st
    {
    };
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(c.constData(), 0700) != 0) return false;
    return true;
#else
    return QDir().mkpath(carpeta);
#endif
}

// The folders of runs that are no longer running: their lock is free (or was never taken, and
// the folder is older than any run's start).
void quitarAbandonadas(const QString& base)
{
    const QDir d(base);
    for (const QFileInfo& f :
         d.entryInfoList({kPrefijo + QLatin1Char('*')},
                         QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString marca = f.absoluteFilePath() + kMarca;
        if (QFileInfo::exists(marca)) {
            QLockFile candado(marca);
            candado.setStaleLockTime(0);
            if (!TomarCandado(candado)) continue;
            QDir(f.absoluteFilePath()).removeRecursively();
            candado.unlock();
        } else if (qAbs(f.lastModified().secsTo(QDateTime::currentDateTime())) > 60) {
            QDir(f.absoluteFilePath()).removeRecursively();
        }
    }
}

} // namespace

QString CarpetaTrabajo::CarpetaPrivada()
{
    QString nombre = QStringLiteral("ubrenova");
#ifdef Q_OS_UNIX
    nombre += QLatin1Char('-') + QString::number(::geteuid());
#endif
    const QString base = QDir(QDir::tempPath()).filePath(nombre);
    return carpetaPropia(base) ? base : QString();
}

void CarpetaTrabajo::SoloDelUsuario(const QString& archivo)
{
    QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

CarpetaTrabajo::CarpetaTrabajo()
{
    const QString base = CarpetaPrivada();
    if (base.isEmpty()) {
        // A folder of that name that is not ours: each run's own folder is private all the same.
        carpeta_ = std::make_unique<QTemporaryDir>();
        return;
    }
    quitarAbandonadas(base);
    carpeta_ = std::make_unique<QTemporaryDir>(QDir(base).filePath(kPrefijo + QStringLiteral("XXXXXX")));
    if (!carpeta_->isValid()) return;
    enUso_ = std::make_unique<QLockFile>(carpeta_->path() + kMarca);
    enUso_->setStaleLockTime(0);
    enUso_->tryLock(0);
}

CarpetaTrabajo::~CarpetaTrabajo()
{
    carpeta_.reset();
    enUso_.reset();
}

bool CarpetaTrabajo::isValid() const
{
    return carpeta_->isValid();
}

QString CarpetaTrabajo::errorString() const
{
    return carpeta_->errorString();
}

QString CarpetaTrabajo::filePath(const QString& nombre) const
{
    return carpeta_->filePath(nombre);
}

} // namespace ubrenova
