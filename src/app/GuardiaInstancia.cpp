#include "app/GuardiaInstancia.h"

#include "app/CarpetaMaquina.h"
#include "data/CandadoBase.h"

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
    // A lock left by a copy that died is taken over at once, whatever its file holds.
    candado_->setStaleLockTime(0);
}

bool GuardiaInstancia::adquirir()
{
    return candado_->isLocked() || TomarCandado(*candado_);
}

} // namespace ubrenova::ui
