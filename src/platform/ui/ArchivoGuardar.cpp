#include "platform/ui/ArchivoGuardar.h"

#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ubrenova::ui {

namespace {

// The folder the last file was saved in during this session.
QString& ultimaCarpeta()
{
    static QString carpeta;
    return carpeta;
}

} // namespace

QString ElegirArchivoGuardar(QWidget* padre, const QString& titulo, const QString& filtro,
                             const QString& nombrePropuesto, const QString& extension)
{
    // A bare name opens in the folder last saved to, at first in the user's documents (never in
    // the program's working folder).
    QString propuesto = nombrePropuesto;
    if (QFileInfo(nombrePropuesto).isRelative() && !nombrePropuesto.contains(QLatin1Char('/'))) {
        QString carpeta = ultimaCarpeta();
        if (carpeta.isEmpty() || !QDir(carpeta).exists())
            carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!carpeta.isEmpty()) propuesto = QDir(carpeta).filePath(nombrePropuesto);
    }
    QString ruta = Dialogs::ArchivoGuardar(padre, titulo, filtro, propuesto);
    if (!ruta.isEmpty() && !ruta.endsWith(extension, Qt::CaseInsensitive)) ruta += extension;
    if (!ruta.isEmpty()) ultimaCarpeta() = QFileInfo(ruta).absolutePath();
    return ruta;
}

bool ConfirmarReemplazo(QWidget* padre, const QString& ruta)
{
    if (!QFileInfo::exists(ruta)) return true;
    return ConfirmarSiNo(padre, QStringLiteral("El archivo ") + QFileInfo(ruta).fileName() +
                                    QStringLiteral(" ya existe, ¿desea reemplazarlo?"));
}

} // namespace ubrenova::ui
