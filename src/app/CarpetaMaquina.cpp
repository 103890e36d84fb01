#include "app/CarpetaMaquina.h"

#include "data/CarpetaPrivada.h"
#include "data/DataModule.h"

#include <QDir>
#include <QStandardPaths>

namespace ubrenova::ui {

QString CarpetaPorMaquina()
{
    QString base = qEnvironmentVariable("UBRENOVA_CONFIG_DIR");
    if (!base.isEmpty()) {
        CrearCarpetaPrivada(base);
    } else {
#ifdef Q_OS_WIN
        base = qEnvironmentVariable("ALLUSERSPROFILE") + QStringLiteral("/UbreNova");
        QDir().mkpath(base);
#else
        // The user's own: the chosen connection and the copy kept before a server's restore.
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/UbreNova");
        CarpetaPropiaDelUsuario(base);
#endif
    }
    return QDir(base).absolutePath() + QLatin1Char('/');
}

} // namespace ubrenova::ui
