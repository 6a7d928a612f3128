#pragma once

#include "Views/Style/ColorScheme.h"
#include "Screens/Sketch/SketchStroke.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <vector>

class QPainter;

namespace vosk {

// The strokes of a sketch, oldest first.
class SketchDrawing {
public:
    const std::vector<SketchStroke>& strokes() const { return m_strokes; }
    void add(SketchStroke stroke) { m_strokes.push_back(std::move(stroke)); }
    // Removes every stroke that passes within `radius` of `point`; whether
    // one was removed.
    bool eraseAt(QPointF point, double radius);

    // What the strokes cover, pen width included; empty without strokes.
    QRectF bounds() const;

    // Black paper in the dark scheme, white otherwise; the ink the other way.
    static QColor paperColor(ColorScheme scheme);
    static QColor inkColor(ColorScheme scheme);

    void draw(QPainter& painter, ColorScheme scheme) const;

    // The sketch as an opaque picture of `size` points at `scale` pixels per
    // point: the paper, and over it the strokes, cut off at the edges.
    QImage render(QSizeF size, double scale, ColorScheme scheme) const;

    bool operator==(const SketchDrawing&) const = default;

private:
    static QPainterPath pathOf(const SketchStroke& stroke);

    std::vector<SketchStroke> m_strokes;
};

} // namespace vosk
