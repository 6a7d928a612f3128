#pragma once

#include "Views/Decorations/MorphingIdeasTiming.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>

class QPainter;

namespace vosk {

// Draws one frame of the cycling ideas: both ideas in white, added onto each
// other, blurred by the frame's radius, then every pixel at least half
// opaque repainted in one colour and every other one cleared, so that the
// glyphs of the two ideas run together as blobs during a morph and come
// back as crisp shapes once the blur is gone. Keeps the prepared glyphs of
// the symbol, image and word parts for the device pixel ratio it last drew
// at, and each idea's drawing for the canvas it last drew. GUI thread only.
class MorphingIdeasRenderer {
public:
    // A canvas of the given size in points at the device pixel ratio.
    QImage render(QSize canvas, qreal devicePixelRatio, const MorphingIdeasTiming::Frame& frame, QColor colour);

    // The box blur whose three passes come closest to a blur of the radius.
    static int boxRadiusFor(double blurRadiusInPixels);
    // The image with every pixel of alpha 0.5 or more in the colour, fully
    // opaque, and every other one clear.
    static QImage thresholded(const QImage& image, QColor colour);

private:
    // The idea alone, at full opacity, as an alpha mask of the canvas.
    const QImage& ideaMask(int index, QSize canvas, qreal devicePixelRatio);
    // Both masks at their opacity, added as ink adds up, at most opaque.
    static QImage addedMasks(const QImage& first, double firstOpacity, const QImage& second, double secondOpacity);
    // The idea's parts in white, each added onto what is there.
    void drawIdea(QPainter& painter, int index, qreal devicePixelRatio);
    // The white glyph of a tagged part at full scale; null when its symbol
    // or image does not resolve.
    const QImage& glyph(int tag, qreal devicePixelRatio);

    QHash<int, QImage> m_glyphs;
    qreal m_glyphRatio = 0;
    // The masks of the ideas for the canvas and ratio they were made for.
    QHash<int, QImage> m_masks;
    QSize m_maskCanvas;
    qreal m_maskRatio = 0;
};

} // namespace vosk
