#include "app/GuardiaInstancia.h"

#include "app/CarpetaMaquina.h"

#include <QDir>

namespace ubrenova::ui {

QString GuardiaInstancia::ArchivoCandado()
{
    QString carpeta = qEnvironmentVariable("UBRENOVA_LOCK_DIR");
    if (carpeta.isEmpty()) carpeta = CarpetaPorMaquina();
    QDir().mkpath(carpeta);
    return QDir(carpeta).filePath(QStringLiteral("6A27E1C6-BABA-403B-B4AE-291549D54970.lock"));
}

GuardiaInstancia::GuardiaInstancia() : candado_(std::make_unique<QLockFile>(ArchivoCandado()))
{
    // A lock left by a copy that died is taken over at once.
    candado_->setStaleLockTime(0);
}

bool GuardiaInstancia::adquirir()
{
    return candado_->isLocked() || candado_->tryLock(0);
}

} // namespace ubrenova::ui
