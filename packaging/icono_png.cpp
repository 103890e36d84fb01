// Renders one of the program's SVG icons as a square PNG file at build time, so the package ships
// the PNG sizes of the same drawing the program itself shows.
//
//   ubrenova-icono ICONO.svg TAMAÑO SALIDA.png
#include "platform/ui/DibujoSvg.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using ubrenova::ui::DibujarSvg;
using ubrenova::ui::ErrorSvg;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream errores(stderr);
    const QStringList args = app.arguments();
    bool ok = false;
    const int lado = args.value(2).toInt(&ok);
    if (args.size() != 4 || !ok || lado < 16 || lado > 1024) {
        errores << "Uso: ubrenova-icono ICONO.svg TAMAÑO SALIDA.png\n";
        return 1;
    }
    try {
        QFile f(args.at(1));
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorSvg(QStringLiteral("No se pudo leer %1").arg(args.at(1)));
        const QImage imagen = DibujarSvg(f.readAll(), lado);
        if (!imagen.save(args.at(3), "PNG"))
            throw ErrorSvg(QStringLiteral("No se pudo escribir %1").arg(args.at(3)));
    } catch (const ErrorSvg& e) {
        errores << args.at(1) << ": " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}
