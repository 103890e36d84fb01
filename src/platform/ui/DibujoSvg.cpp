/*
 * Renders a restricted SVG into a square transparent ARGB image in one streaming pass over the
 * XML. The svg root's viewBox sets the painter's scale and offset, so shapes read before it would
 * be drawn unscaled. Each supported shape becomes a QPainterPath that dibujar fills and strokes.
 * Path data goes through LectorTrazo, a cursor over the "d" text that trazo drives command by
 * command. Anything unsupported or malformed throws ErrorSvg, and XML errors are thrown after the
 * loop.
 */
#include "platform/ui/DibujoSvg.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QXmlStreamReader>

namespace ubrenova::ui {

namespace {

using Error = ErrorSvg;

// An absent or empty attribute gives porDefecto, so a rect without rx gets square corners; any
// other text that is not a number throws.
double numero(const QXmlStreamAttributes& a, const char* nombre, double porDefecto = 0)
{
    const QString t = a.value(QLatin1String(nombre)).toString();
    if (t.isEmpty()) return porDefecto;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) throw Error(QStringLiteral("Valor no numérico en %1: %2").arg(QLatin1String(nombre), t));
    return v;
}

// Reads the numbers and command letters of a path's "d" attribute.
class LectorTrazo
{
public:
    explicit LectorTrazo(const QString& d) : d_(d) {}

    // Separators are skipped first, so trailing spaces or commas still count as the end of the
    // path.
    bool fin()
    {
        saltarSeparadores();
        return i_ >= d_.size();
    }
    bool hayComando()
    {
        saltarSeparadores();
        return i_ < d_.size() && d_.at(i_).isLetter();
    }
    QChar comando() { return d_.at(i_++); }
    double numero()
    {
        saltarSeparadores();
        const qsizetype inicio = i_;
        if (i_ < d_.size() && (d_.at(i_) == QLatin1Char('-') || d_.at(i_) == QLatin1Char('+'))) ++i_;
        while (i_ < d_.size() && (d_.at(i_).isDigit() || d_.at(i_) == QLatin1Char('.')))
            ++i_;
        bool ok = false;
        const double v = d_.mid(inicio, i_ - inicio).toDouble(&ok);
        if (!ok) throw Error(QStringLiteral("Trazo mal escrito cerca de la posición %1").arg(inicio));
        return v;
    }
    QPointF punto()
    {
        // x is read into a local first, so the two coordinates are always taken in x, y order.
        const double x = numero();
        return {x, numero()};
    }

private:
    void saltarSeparadores()
    {
        while (i_ < d_.size() && (d_.at(i_).isSpace() || d_.at(i_) == QLatin1Char(',')))
            ++i_;
    }
    QString d_;
    qsizetype i_ = 0;
};

QPainterPath trazo(const QString& d)
{
    QPainterPath p;
    LectorTrazo l(d);
    QChar c;
    // Numbers with no new letter before them repeat the last command, which c keeps between
    // rounds.
    while (!l.fin()) {
        if (l.hayComando())
            c = l.comando();
        else if (c.isNull())
            throw Error(QStringLiteral("Trazo sin comando inicial"));
        const bool relativo = c.isLower();
        // For lowercase commands every point of the segment, including both control points of C
        // and Q, is offset from the position where the segment starts.
        const QPointF base = relativo ? p.currentPosition() : QPointF();
        switch (c.toUpper().unicode()) {
        case 'M':
            p.moveTo(base + l.punto());
            // "M 0 0 10 10" therefore moves to (0,0) and draws a line to (10,10).
            c = relativo ? QLatin1Char('l') : QLatin1Char('L'); // further pairs are lines
            break;
        case 'L':
            p.lineTo(base + l.punto());
            break;
        case 'H':
            p.lineTo((relativo ? base.x() : 0) + l.numero(), p.currentPosition().y());
            break;
        case 'V':
            p.lineTo(p.currentPosition().x(), (relativo ? base.y() : 0) + l.numero());
            break;
        case 'C': {
            const QPointF c1 = base + l.punto(), c2 = base + l.punto();
            p.cubicTo(c1, c2, base + l.punto());
            break;
        }
        case 'Q': {
            const QPointF c1 = base + l.punto();
            p.quadTo(c1, base + l.punto());
            break;
        }
        case 'Z':
            p.closeSubpath();
            // Clearing c makes numbers after Z with no new command throw, instead of repeating the
            // close.
            c = QChar();
            break;
        default:
            throw Error(QStringLiteral("Comando de trazo no admitido: %1").arg(c));
        }
    }
    return p;
}

QColor color(const QString& t)
{
    const QColor c(t);
    if (!c.isValid()) throw Error(QStringLiteral("Color no admitido: %1").arg(t));
    return c;
}

void dibujar(QPainter& pintor, const QPainterPath& forma, const QXmlStreamAttributes& a)
{
    // A missing fill paints black and "none" paints nothing. A missing stroke or "none" draws no
    // outline.
    const QString relleno = a.value(QLatin1String("fill")).toString();
    const QString linea = a.value(QLatin1String("stroke")).toString();
    pintor.setBrush(relleno == QStringLiteral("none")
                        ? QBrush(Qt::NoBrush)
                        : QBrush(relleno.isEmpty() ? QColor(Qt::black) : color(relleno)));
    if (linea.isEmpty() || linea == QStringLiteral("none")) {
        pintor.setPen(Qt::NoPen);
    } else {
        // The stroke width defaults to 1, the caps to flat and the joins to miter when the
        // attributes are absent or unrecognised.
        QPen pluma(color(linea), numero(a, "stroke-width", 1));
        const QString extremo = a.value(QLatin1String("stroke-linecap")).toString();
        pluma.setCapStyle(extremo == QStringLiteral("round")    ? Qt::RoundCap
                          : extremo == QStringLiteral("square") ? Qt::SquareCap
                                                                : Qt::FlatCap);
        const QString union_ = a.value(QLatin1String("stroke-linejoin")).toString();
        pluma.setJoinStyle(union_ == QStringLiteral("round")   ? Qt::RoundJoin
                           : union_ == QStringLiteral("bevel") ? Qt::BevelJoin
                                                               : Qt::MiterJoin);
        pintor.setPen(pluma);
    }
    pintor.drawPath(forma);
}

} // namespace

QImage DibujarSvg(const QByteArray& svg, int lado)
{
    QXmlStreamReader xml(svg);
    QImage imagen(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    // Counts open elements inside an ignored one, so nested children are skipped as well.
    int profundidadIgnorada = 0; // inside <title>, <desc> or <metadata>
    while (!xml.atEnd()) {
        xml.readNext();
        // The end tag of the ignored element itself brings the count back to zero.
        if (xml.isEndElement() && profundidadIgnorada > 0) --profundidadIgnorada;
        if (!xml.isStartElement()) continue;
        if (profundidadIgnorada > 0) {
            ++profundidadIgnorada;
            continue;
        }
        const QString nombre = xml.name().toString();
        const QXmlStreamAttributes a = xml.attributes();
        // These are refused on every element, the svg root included.
        if (a.hasAttribute(QLatin1String("transform")) || a.hasAttribute(QLatin1String("style")))
            throw Error(QStringLiteral("Atributo no admitido en <%1>").arg(nombre));
        if (nombre == QStringLiteral("svg")) {
            const QStringList caja =
                a.value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (caja.size() != 4) throw Error(QStringLiteral("Falta viewBox"));
            // With viewBox "0 0 24 24" and lado 48, both axes scale by 2. The split is on spaces
            // only, so a viewBox separated by commas has fewer than four parts and throws.
            pintor.scale(lado / caja.at(2).toDouble(), lado / caja.at(3).toDouble());
            pintor.translate(-caja.at(0).toDouble(), -caja.at(1).toDouble());
        } else if (nombre == QStringLiteral("title") || nombre == QStringLiteral("desc") ||
                   nombre == QStringLiteral("metadata")) {
            profundidadIgnorada = 1;
        } else if (nombre == QStringLiteral("rect")) {
            QPainterPath p;
            p.addRoundedRect(QRectF(numero(a, "x"), numero(a, "y"), numero(a, "width"), numero(a, "height")),
                             numero(a, "rx"), numero(a, "ry", numero(a, "rx")));
            dibujar(pintor, p, a);
        } else if (nombre == QStringLiteral("circle")) {
            QPainterPath p;
            p.addEllipse(QPointF(numero(a, "cx"), numero(a, "cy")), numero(a, "r"), numero(a, "r"));
            dibujar(pintor, p, a);
        } else if (nombre == QStringLiteral("ellipse")) {
            QPainterPath p;
            p.addEllipse(QPointF(numero(a, "cx"), numero(a, "cy")), numero(a, "rx"), numero(a, "ry"));
            dibujar(pintor, p, a);
        } else if (nombre == QStringLiteral("path")) {
            dibujar(pintor, trazo(a.value(QLatin1String("d")).toString()), a);
        } else {
            throw Error(QStringLiteral("Elemento no admitido: <%1>").arg(nombre));
        }
    }
    // readNext stops at a parse error and atEnd then turns true, so the error only surfaces here.
    if (xml.hasError()) throw Error(xml.errorString());
    return imagen;
}

} // namespace ubrenova::ui
