#include "platform/ui/ArchivoGuardar.h"

#include "platform/ui/Dialogs.h"

#include <QFileInfo>

namespace ubrenova::ui {

QString ElegirArchivoGuardar(QWidget* padre, const QString& titulo, const QString& filtro,
                             const QString& nombrePropuesto, const QString& extension)
{
    QString ruta = Dialogs::ArchivoGuardar(padre, titulo, filtro, nombrePropuesto);
    if (!ruta.isEmpty() && !ruta.endsWith(extension, Qt::CaseInsensitive)) ruta += extension;
    return ruta;
}

bool ConfirmarReemplazo(QWidget* padre, const QString& ruta)
{
    if (!QFileInfo::exists(ruta)) return true;
    return ConfirmarSiNo(padre, QStringLiteral("El archivo ") + QFileInfo(ruta).fileName() +
                                    QStringLiteral(" ya existe, desea reemplazarlo?"));
}

} // namespace ubrenova::ui
