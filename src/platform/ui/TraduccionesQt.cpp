#include "platform/ui/TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace ubrenova::ui {

bool CargarTraduccionesQt(const QLocale& region)
{
    static QTranslator* traductor = nullptr;
    if (traductor) {
        QCoreApplication::removeTranslator(traductor);
        delete traductor;
        traductor = nullptr;
    }
    auto nuevo = std::make_unique<QTranslator>();
    if (!nuevo->load(region, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    traductor = nuevo.release();
    QCoreApplication::installTranslator(traductor);
    return true;
}

} // namespace ubrenova::ui
