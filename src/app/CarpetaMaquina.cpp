#include "app/CarpetaMaquina.h"

#include "data/DataModule.h"

#include <QDir>
#include <QStandardPaths>

namespace ubrenova::ui {

QString CarpetaPorMaquina()
{
    QString base = qEnvironmentVariable("UBRENOVA_CONFIG_DIR");
    if (base.isEmpty()) {
#ifdef Q_OS_WIN
        base = qEnvironmentVariable("ALLUSERSPROFILE") + QStringLiteral("/UbreNova");
#else
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/UbreNova");
#endif
    }
    QDir().mkpath(base);
    return QDir(base).absolutePath() + QLatin1Char('/');
}

} // namespace ubrenova::ui
