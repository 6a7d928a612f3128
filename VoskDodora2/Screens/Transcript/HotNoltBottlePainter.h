#pragma once

#include "Screens/Transcript/LiquidInShape.h"

#include <QColor>
#include <QImage>
#include <QPointF>

class QPainter;

namespace vosk {

// Paints frames of the hot bottle (`HotNoltBottle`) from what stays the same
// between them: the stroked outline as an image and the inner outline's
// coverage, kept for the height, ink, pixel ratio and place within a pixel of
// the last frame. A frame fills only the liquid, column by column within
// that coverage, and lays on each wisp of steam from a layer of its own. GUI
// thread only.
class HotNoltBottlePainter {
public:
    // Draws the bottle with its top-left corner at the painter's origin, the
    // steam above it, as the frame at that time since the run started.
    void paint(QPainter& painter, double time, double calm, double height, const QColor& ink);

private:
    struct Frame {
        double time;
        double calm;
        double height;
        QColor ink;
        // Where the bottle stands within the whole device pixel the layers
        // are laid on at, in points.
        QPointF shift;
    };

    // Makes the kept outline and the liquid's shape again when the height,
    // ink, pixel ratio or shift changed.
    void keepLayersFor(const Frame& frame, qreal ratio);
    void paintLiquid(QPainter& painter, const Frame& frame);
    void paintSteam(QPainter& painter, const Frame& frame);

    double m_height = 0;
    QColor m_ink;
    QPointF m_shift;
    QImage m_outline;
    LiquidInShape m_liquid;
    QImage m_wisp;
};

} // namespace vosk
