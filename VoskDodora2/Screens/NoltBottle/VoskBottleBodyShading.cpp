#include "Screens/NoltBottle/VoskBottleBodyShading.h"

#include "Screens/NoltBottle/NoltColors.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <map>
#include <tuple>

namespace vosk::VoskBottleBodyShading {
namespace {

using NoltColors::perceptuallyMixed;
using NoltColors::withAlpha;

constexpr double shadingSizeStep = 1.04;
// Enough stops that Qt's sRGB blending between them follows the OKLab mix.
constexpr int depthStops = 6;
// How much of the shade the foot of a full-depth drink takes.
constexpr double footShade = 0.45;
constexpr double wallShade = 0.32;

void paintDepth(QPainter& painter, const QRectF& area, const Colors& colors, double strength)
{
    // The top of the bottle's body: nothing above it is ever drink.
    QLinearGradient depth(0, area.top() + 0.2 * area.height(), 0, area.bottom());
    for (int stop = 0; stop < depthStops; ++stop) {
        const double at = double(stop) / (depthStops - 1);
        depth.setColorAt(at, perceptuallyMixed(colors.tone, colors.shade, footShade * strength * colors.bodyDepth * at * at));
    }
    painter.fillRect(area, depth);
}

void paintWalls(QPainter& painter, const QRectF& area, const Colors& colors, double strength)
{
    // The light comes from the left: that wall is less dark than the right.
    const double wall = wallShade * strength * colors.bodyDepth;
    QLinearGradient across(area.left(), 0, area.right(), 0);
    across.setColorAt(0, withAlpha(colors.shade, 0.75 * wall));
    across.setColorAt(0.14, withAlpha(colors.shade, 0.2 * wall));
    across.setColorAt(0.38, withAlpha(colors.shade, 0));
    across.setColorAt(0.62, withAlpha(colors.shade, 0.05 * wall));
    across.setColorAt(0.86, withAlpha(colors.shade, 0.35 * wall));
    across.setColorAt(1, withAlpha(colors.shade, wall));
    painter.fillRect(area, across);
}

void paintGloss(QPainter& painter, const QRectF& area, double gloss)
{
    if (gloss <= 0)
        return;
    const auto streak = [&](double centre, double width, double alpha) {
        QLinearGradient band(area.left() + (centre - width / 2) * area.width(), 0, area.left() + (centre + width / 2) * area.width(), 0);
        band.setColorAt(0, withAlpha(Qt::white, 0));
        band.setColorAt(0.5, withAlpha(Qt::white, alpha));
        band.setColorAt(1, withAlpha(Qt::white, 0));
        painter.fillRect(area, band);
    };
    streak(0.3, 0.16, 0.5 * gloss);
    streak(0.74, 0.08, 0.18 * gloss);
}

QImage renderShading(QSizeF size, double devicePixelRatio, const Colors& colors)
{
    const QSize pixels = (size * devicePixelRatio).toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    const QRectF area(QPointF(0, 0), QSizeF(pixels));
    QPainter painter(&image);
    // A dark room shows the shading a little more and the gloss a little less.
    const double strength = colors.isDark ? 1.15 : 1.0;
    paintDepth(painter, area, colors, strength);
    paintWalls(painter, area, colors, strength);
    paintGloss(painter, area, colors.isDark ? 0.7 * colors.gloss : colors.gloss);
    return image;
}

} // namespace

QImage image(QSizeF size, double devicePixelRatio, const Colors& colors)
{
    if (size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return {};
    const double step = std::log(shadingSizeStep);
    const double height = std::exp(std::round(std::log(size.height()) / step) * step);
    size = QSizeF(height * size.width() / size.height(), height);
    using Key = std::tuple<int, int, int, QRgb, QRgb, int, int, bool>;
    static std::map<Key, QImage> kept;
    const Key key{int(std::lround(size.width() * 4)), int(std::lround(size.height() * 4)), int(std::lround(devicePixelRatio * 100)),
                  colors.tone.rgba(), colors.shade.rgba(), int(std::lround(colors.bodyDepth * 1000)), int(std::lround(colors.gloss * 1000)),
                  colors.isDark};
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;
    // A latte's tone changes each frame of its pour: keep the picture bounded.
    if (kept.size() > 256)
        kept.clear();
    return kept.emplace(key, renderShading(size, devicePixelRatio, colors)).first->second;
}

} // namespace vosk::VoskBottleBodyShading
