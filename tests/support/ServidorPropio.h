#pragma once

// A PostgreSQL server of one test alone, which it may stop and start without disturbing the tests
// that share the private test server. The test's target defines UBRENOVA_SCRIPT_SERVIDOR, the
// path of scripts/servidor-prueba.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace ubrenova::prueba {

class ServidorPropio
{
public:
    ServidorPropio()
    {
        const QString salida = correr({QStringLiteral("iniciar")});
        const QRegularExpressionMatch d =
            QRegularExpression(QStringLiteral("UBRENOVA_PRUEBA_SERVIDOR='([^']*)'")).match(salida);
        const QRegularExpressionMatch c =
            QRegularExpression(QStringLiteral("UBRENOVA_PRUEBA_CARPETA_SERVIDOR='([^']*)'")).match(salida);
        if (d.hasMatch() && c.hasMatch()) {
            direccion = d.captured(1);
            carpeta_ = c.captured(1);
        }
    }
    ~ServidorPropio()
    {
        if (!carpeta_.isEmpty()) correr({QStringLiteral("detener"), carpeta_});
    }
    ServidorPropio(const ServidorPropio&) = delete;
    ServidorPropio& operator=(const ServidorPropio&) = delete;

    // Stops the server, keeping its data; true when it did.
    bool parar() { return !carpeta_.isEmpty() && !correr({QStringLiteral("parar"), carpeta_}).isNull(); }
    // Starts it again on the same folder; true when it did.
    bool reanudar()
    {
        return !carpeta_.isEmpty() && !correr({QStringLiteral("reanudar"), carpeta_}).isNull();
    }

    QString direccion; // empty when the server could not be started

private:
    // The script's output; a null text when it failed.
    static QString correr(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral(UBRENOVA_SCRIPT_SERVIDOR)} + args);
        p.waitForFinished(120000);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("%s", p.readAllStandardError().constData());
            return QString();
        }
        return QString::fromUtf8(p.readAllStandardOutput()) + QLatin1Char(' ');
    }
    QString carpeta_;
};

} // namespace ubrenova::prueba
