/*
 * Builds the program icon from the embedded SVG, drawing each size from 16 to 256 pixels
 * separately. An unreadable resource or a failed drawing gives an empty icon.
 */
#include "app/ui/IconoPrograma.h"

#include "platform/ui/DibujoSvg.h"

#include <QFile>
#include <QPixmap>

namespace ubrenova::ui {

QIcon IconoPrograma()
{
    QFile f(QStringLiteral(":/iconos/ubrenova.svg"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray svg = f.readAll();
    QIcon icono;
    try {
        for (int lado : {16, 24, 32, 48, 64, 128, 256})
            icono.addPixmap(QPixmap::fromImage(DibujarSvg(svg, lado)));
    } catch (const ErrorSvg& e) {
        qWarning("Ícono del programa: %s", e.what());
        // Sizes already added are dropped: one failed size leaves no icon at all.
        return {};
    }
    return icono;
}

} // namespace ubrenova::ui
