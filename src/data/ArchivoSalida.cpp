#include "data/ArchivoSalida.h"

#include <QDir>
#include <QFileInfo>

namespace ubrenova {

namespace {

// The path with links and "..", so that two spellings of one file compare equal; a file that does
// not exist yet is resolved through its folder.
QString rutaReal(const QString& ruta)
{
    const QFileInfo f(ruta);
    if (f.exists()) return f.canonicalFilePath();
    const QString carpeta = f.absoluteDir().canonicalPath();
    return carpeta.isEmpty() ? f.absoluteFilePath() : QDir(carpeta).filePath(f.fileName());
}

} // namespace

std::optional<QString> ProblemaArchivoSalida(const QString& salida, const QString& archivoBase)
{
    if (salida.trimmed().isEmpty()) return QStringLiteral("Falta el nombre del archivo de salida.");
    const QFileInfo f(salida);
    if (f.isDir()) return QStringLiteral("%1 es una carpeta: indique el nombre de un archivo.").arg(salida);
    if (!f.absoluteDir().exists()) return QStringLiteral("La carpeta de %1 no existe.").arg(salida);
    const QString real = rutaReal(salida);
    if (!archivoBase.isEmpty()) {
        const QString base = rutaReal(archivoBase);
        for (const QString& sufijo :
             {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            if (real == base + sufijo)
                return QStringLiteral("%1 es el archivo de la base de datos del tambo: elija otro nombre.")
                    .arg(salida);
    }
    return std::nullopt;
}

} // namespace ubrenova
