#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <stdexcept>

namespace ubrenova::ui {

struct ErrorSvg : std::runtime_error
{
    explicit ErrorSvg(const QString& m) : std::runtime_error(m.toStdString()) {}
};

// Draws the program's own SVG drawings (its icons) as a square image of `lado` pixels, so the
// program and its package show them at every size without an SVG library. It understands only
// what those drawings use — rect, circle, ellipse and path (M L H V C Q Z, absolute or relative)
// with flat fill and stroke — and refuses anything else (ErrorSvg), so a change to a drawing
// cannot be drawn wrong in silence.
QImage DibujarSvg(const QByteArray& svg, int lado);

} // namespace ubrenova::ui
