/*
 * Draws one frame of the melt between two ideas. Each idea becomes a coverage mask; the two are
 * weighted by their opacities, added, blurred and cut at half coverage, so nearby shapes flow
 * together and come out with hard edges. Masks are cached per canvas size and pixel ratio, and the
 * glyphs they are drawn from per ratio alone, so a resize redraws masks from kept glyphs. The
 * colour enters only at the cut, so a new colour leaves both caches valid.
 */
#include "Views/Decorations/MorphingIdeasRenderer.h"

#include "Views/Decorations/MorphingIdea.h"
#include "Views/Decorations/MorphingIdeaShapes.h"
#include "Views/Animation/Motion.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

using Part = MorphingIdea::Part;

// At least one pixel a side, so that a painter can open the image even for an empty box. With the
// ratio set, painters on it work in points.
QImage transparentImage(QSizeF points, qreal devicePixelRatio, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    const QSize pixels(std::max(1, int(std::ceil(points.width() * devicePixelRatio))),
                       std::max(1, int(std::ceil(points.height() * devicePixelRatio))));
    QImage image(pixels, format);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QImage symbolGlyph(const QString& name, double side, qreal devicePixelRatio)
{
    // The null image makes drawIdea leave the part out instead of showing a placeholder.
    if (SystemSymbols::isPlaceholder(name))
        return {};
    QImage image = transparentImage({side, side}, devicePixelRatio);
    QPainter painter(&image);
    SystemSymbols::icon(name, QColor(Qt::white)).paint(&painter, QRect(0, 0, int(side), int(side)));
    return image;
}

QImage imageGlyph(const QString& name, double side, qreal devicePixelRatio)
{
    const std::optional<QPainterPath> artwork = MorphingIdeaShapes::image(name);
    if (!artwork)
        return {};
    QImage image = transparentImage({side, side}, devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaled to fit, its proportions kept.
    const QRectF bounds = artwork->boundingRect();
    // The longer side fills the square: the code-hosting plate is 15.6 units wide, so at a side of
    // 99 points a unit becomes about 6.35 points.
    const double scale = side / std::max(bounds.width(), bounds.height());
    // The transforms reach the path in reverse order: its centre goes to the origin, is scaled
    // there, then moves to the middle of the square.
    painter.translate(side / 2, side / 2);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.fillPath(*artwork, Qt::white);
    return image;
}

// The words in the heavy weight of the system font, in a box of their line
// (advance by ascent plus descent), as a text view lays them out.
QImage wordsGlyph(const QString& words, double pointSize, qreal devicePixelRatio)
{
    QFont font(QGuiApplication::font().family());
    // Pixel sizes are whole and must be above zero. "HTML" at scale 0.75 has a side of 82.5, so it
    // asks for 41.25 and gets 41.
    font.setPixelSize(std::max(1, int(std::lround(pointSize))));
    font.setWeight(QFont::ExtraBold);
    const QFontMetricsF metrics(font);
    const QSizeF box(metrics.horizontalAdvance(words), metrics.ascent() + metrics.descent());
    QImage image = transparentImage(box, devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(0, metrics.ascent()), words);
    return image;
}

// Covers parts without a shape; drawIdea fills shapes itself. The order of the tests decides which
// source wins if several are set.
QImage makeGlyph(const Part& part, qreal devicePixelRatio)
{
    const double side = MorphingIdea::glyphSide * part.scale;
    if (part.image)
        return imageGlyph(*part.image, side, devicePixelRatio);
    if (part.words)
        return wordsGlyph(*part.words, side / 2, devicePixelRatio);
    if (part.symbol)
        return symbolGlyph(*part.symbol, side, devicePixelRatio);
    return {};
}

} // namespace

QImage MorphingIdeasRenderer::render(QSize canvas, qreal devicePixelRatio, const MorphingIdeasTiming::Frame& frame,
                                     QColor colour)
{
    namespace Timing = MorphingIdeasTiming;
    QImage mask = addedMasks(ideaMask(frame.outgoing, canvas, devicePixelRatio), Timing::outgoingOpacity(frame.progress),
                             ideaMask(frame.incoming, canvas, devicePixelRatio), Timing::incomingOpacity(frame.progress));
    // The blur shrinks with the drawing on a small canvas, then is turned into device pixels, in
    // which the box blur counts. A negligible radius, or a null result from the blur, leaves the
    // mask sharp.
    const double radius = Timing::blurRadius(Timing::fitFactor(canvas), frame.progress);
    if (radius > 0.01) {
        QImage blurred = Motion::boxBlurred(mask, boxRadiusFor(radius * devicePixelRatio));
        if (!blurred.isNull())
            mask = std::move(blurred);
    }
    return thresholded(mask, colour);
}

const QImage& MorphingIdeasRenderer::ideaMask(int index, QSize canvas, qreal devicePixelRatio)
{
    // The masks are keyed by idea alone, so a change of canvas or ratio has to drop them all.
    if (canvas != m_maskCanvas || devicePixelRatio != m_maskRatio) {
        m_masks.clear();
        m_maskCanvas = canvas;
        m_maskRatio = devicePixelRatio;
    }
    auto found = m_masks.find(index);
    if (found != m_masks.end())
        return found.value();
    // All ink is white, so its alpha says everything the threshold reads.
    QImage mask = transparentImage(canvas, devicePixelRatio, QImage::Format_Alpha8);
    {
        // The inner block ends the painter before the mask is moved into the cache.
        QPainter painter(&mask);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Puts the origin at the canvas centre, from which part offsets are measured, and fits the
        // design to the canvas.
        painter.translate(canvas.width() / 2.0, canvas.height() / 2.0);
        const double fit = MorphingIdeasTiming::fitFactor(canvas);
        painter.scale(fit, fit);
        // Coverage of touching parts adds up: two half-covered edges in one pixel give full
        // coverage, where painting one over the other would give three quarters.
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        drawIdea(painter, index, devicePixelRatio);
    }
    return m_masks.insert(index, std::move(mask)).value();
}

QImage MorphingIdeasRenderer::addedMasks(const QImage& first, double firstOpacity, const QImage& second,
                                         double secondOpacity)
{
    // Both masks must have the same size, since the first one's width and height drive the reading
    // of both.
    QImage sum(first.size(), QImage::Format_Alpha8);
    sum.setDevicePixelRatio(first.devicePixelRatio());
    // Weights count in 256ths so that full opacity keeps a value exact: (200 × 256 + 128) >> 8 is
    // 200. The 128 rounds to nearest, and sums above 255 are capped.
    const int firstWeight = int(std::lround(std::clamp(firstOpacity, 0.0, 1.0) * 256));
    const int secondWeight = int(std::lround(std::clamp(secondOpacity, 0.0, 1.0) * 256));
    const int width = first.width();
    for (int y = 0; y < first.height(); ++y) {
        const uchar* a = first.constScanLine(y);
        const uchar* b = second.constScanLine(y);
        uchar* out = sum.scanLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = uchar(std::min(255, (a[x] * firstWeight + b[x] * secondWeight + 128) >> 8));
    }
    return sum;
}

// The negated test also sends a NaN to radius 0.
int MorphingIdeasRenderer::boxRadiusFor(double blurRadiusInPixels)
{
    // Three passes of a box of 2r + 1 pixels spread like a Gaussian of
    // standard deviation √(r (r + 1)).
    if (!(blurRadiusInPixels > 0))
        return 0;
    // Solves r (r + 1) = σ² for r and rounds: σ = 10 gives 9.51, so 10.
    return int(std::lround(std::sqrt(blurRadiusInPixels * blurRadiusInPixels + 0.25) - 0.5));
}

QImage MorphingIdeasRenderer::thresholded(const QImage& image, QColor colour)
{
    const QImage mask = image.convertToFormat(QImage::Format_Alpha8);
    QImage result(mask.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    const QRgb solid = qRgba(colour.red(), colour.green(), colour.blue(), 255);
    const int width = mask.width();
    // Alpha 128 and above turns solid, 127 and below clear. With alpha at 255 the colour needs no
    // premultiplying.
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* alpha = mask.constScanLine(y);
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 2 * alpha[x] >= 255 ? solid : 0;
    }
    return result;
}

void MorphingIdeasRenderer::drawIdea(QPainter& painter, int index, qreal devicePixelRatio)
{
    const MorphingIdea& idea = MorphingIdea::all().at(std::size_t(index));
    for (std::size_t partIndex = 0; partIndex < idea.parts.size(); ++partIndex) {
        const Part& part = idea.parts[partIndex];
        // The offset is not multiplied by the part's scale: (0.4, 0.26) is 44 points right and
        // 28.6 down, however large the glyph.
        const QPointF centre = part.offset * MorphingIdea::glyphSide;
        painter.save();
        if (part.shape) {
            const double side = MorphingIdea::glyphSide * part.scale;
            painter.translate(centre - QPointF(side / 2, side / 2));
            // Maps the 16-unit box onto the side: at scale 1.25 that is 137.5 points, about 8.6 a
            // unit.
            painter.scale(side / MorphingIdeaShapes::boxSide, side / MorphingIdeaShapes::boxSide);
            painter.fillPath(*part.shape, Qt::white);
        } else {
            // The tag must be formed just as MorphingIdea::partOfTag splits it.
            const QImage& image = glyph(10 * index + int(partIndex), devicePixelRatio);
            if (!image.isNull()) {
                // Centres by the image's own size in points, since a box of words is not square.
                const QSizeF size = image.deviceIndependentSize();
                painter.drawImage(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), image);
            }
        }
        painter.restore();
    }
}

// Null glyphs are cached too, so a part without artwork is tried once per ratio and not for each
// new mask.
const QImage& MorphingIdeasRenderer::glyph(int tag, qreal devicePixelRatio)
{
    if (devicePixelRatio != m_glyphRatio) {
        m_glyphs.clear();
        m_glyphRatio = devicePixelRatio;
    }
    auto found = m_glyphs.find(tag);
    if (found == m_glyphs.end())
        found = m_glyphs.insert(tag, makeGlyph(MorphingIdea::partOfTag(tag), devicePixelRatio));
    return found.value();
}

} // namespace vosk
