#include "data/DataModule.h"

#include "data/Database.h"
#include "data/Estado.h"
#include "data/Schema.h"
#include "data/Upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace ubrenova {

bool ConectaBase(Database& db, const QString& archivo, SiFalta siFalta, QString* detalle)
{
    const bool nuevo = !QFileInfo::exists(archivo);
    try {
        if (nuevo) {
            if (siFalta == SiFalta::Fallar) throw DbError(QStringLiteral("No se encontró el archivo %1").arg(archivo));
            QDir().mkpath(QFileInfo(archivo).absolutePath());
            db.crear(archivo);
            CrearArchivoInicial(db);
        } else {
            db.abrir(archivo);
        }
        ActualizarEsquema(db, QLocale().decimalPoint());
        LeerEstado(db);
        return true;
    } catch (const DbError& e) {
        if (detalle) *detalle = e.mensaje();
        db.cerrar();
        if (nuevo) {
            // A file we started and could not finish is not a database anyone should open.
            for (const QString& sufijo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(archivo + sufijo);
        }
        return false;
    }
}

QString CarpetaBaseDeDatos(const QString& carpetaPrograma)
{
    const QString env = qEnvironmentVariable("UBRENOVA_DB_DIR");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QDir(carpetaPrograma).absoluteFilePath(QStringLiteral("db"));
}

QString ArchivoBaseDeDatos(const QString& carpetaPrograma)
{
    return QDir(CarpetaBaseDeDatos(carpetaPrograma)).absoluteFilePath(kNombreArchivoBase);
}

} // namespace ubrenova
