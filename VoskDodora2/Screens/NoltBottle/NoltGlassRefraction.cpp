#include "Screens/NoltBottle/NoltGlassRefraction.h"

#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Screens/NoltBottle/VoskBottleShape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk::NoltGlassRefraction {
namespace {

double heldStrength(double strength)
{
    return std::isnan(strength) ? 0.0 : std::clamp(strength, 0.0, strongest);
}

// The inside's half-width at a normalised height, never quite 0.
double halfWidthAt(double height)
{
    return std::max(NoltBottleFrame::glassHalfWidth(height), 0.001);
}

// Across the glass: -1 at the left wall, 0 on the centre line, 1 at the
// right wall, for a distance from the centre line and the half-width there
// (both in shares of the bottle's height).
double acrossGlass(double fromCentre, double halfWidth)
{
    return std::clamp(fromCentre / halfWidth, -1.0, 1.0);
}

// The offset for a place in the glass: u across it, v down it (-1 at the
// lip, 1 at the foot).
QPointF offsetAt(double u, double v, QSizeF bottle, double strength)
{
    // How near the wall: 0 on the centre line, 1 at the wall, rising fast near it as a cylinder's face turns away.
    const double edge = 1 - std::sqrt(1 - u * u);
    const double dx = -strength * reachAcross * bottle.width() * u * (0.35 + 0.65 * edge);
    const double dy = -strength * reachDown * bottle.height() * v * v * v * (0.5 + 0.5 * edge);
    return {dx, dy};
}

QPointF placeInGlass(QPointF point, QSizeF bottle)
{
    const double height = point.y() / bottle.height();
    return {acrossGlass(point.x() / bottle.height() - NoltBottleFrame::centre, halfWidthAt(height)), std::clamp(2 * height - 1, -1.0, 1.0)};
}

QImage outlineMask(QSize size, const QRectF& bottle)
{
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(VoskBottleShape::path(bottle), Qt::black);
    return mask;
}

int channelMix(int from, int to, int share)
{
    return from + ((to - from) * share) / 255;
}

} // namespace

QPointF offset(QPointF point, QSizeF bottle, double strength)
{
    strength = heldStrength(strength);
    if (strength <= 0 || bottle.isEmpty())
        return {};
    const QPointF place = placeInGlass(point, bottle);
    return offsetAt(place.x(), place.y(), bottle, strength);
}

QImage bend(const QImage& source, const QRectF& bottle, double strength, double dispersion)
{
    strength = heldStrength(strength);
    if (strength <= 0 || bottle.isEmpty() || source.isNull())
        return source;
    const QImage from = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage bent = from;
    const QImage mask = outlineMask(from.size(), bottle);
    const double part = std::isnan(dispersion) ? 0.0 : std::clamp(dispersion, 0.0, 1.0);
    const QSizeF size = bottle.size();
    const double reachX = reachAcross * size.width();
    const double reachY = reachDown * size.height();
    const int width = from.width();
    const int height = from.height();
    const QRect rows = bottle.toAlignedRect().intersected(from.rect());
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        const uchar* inside = mask.constScanLine(y);
        const auto* row = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(bent.scanLine(y));
        const double normalised = (y + 0.5 - bottle.top()) / size.height();
        const double v = std::clamp(2 * normalised - 1, -1.0, 1.0);
        const double halfWidth = halfWidthAt(normalised);
        for (int x = rows.left(); x <= rows.right(); ++x) {
            if (inside[x] == 0)
                continue;
            const double u = acrossGlass((x + 0.5 - bottle.left()) / size.height() - NoltBottleFrame::centre, halfWidth);
            const QPointF shift = offsetAt(u, v, size, strength);
            const auto sample = [&](double share) {
                const double dx = std::clamp(shift.x() * share, -reachX, reachX);
                const double dy = std::clamp(shift.y() * share, -reachY, reachY);
                const int sx = std::clamp(int(std::lround(x + dx)), 0, width - 1);
                const int sy = std::clamp(int(std::lround(y + dy)), 0, height - 1);
                return reinterpret_cast<const QRgb*>(from.constScanLine(sy))[sx];
            };
            const QRgb green = sample(1);
            const QRgb red = part > 0 ? sample(1 + part) : green;
            const QRgb blue = part > 0 ? sample(1 - part) : green;
            // The outline's antialiased edge blends the bent picture into the straight one.
            const int share = inside[x];
            // Premultiplied: no channel may exceed the opacity it is taken with.
            const int alpha = channelMix(qAlpha(row[x]), qAlpha(green), share);
            out[x] = qRgba(std::min(channelMix(qRed(row[x]), qRed(red), share), alpha),
                           std::min(channelMix(qGreen(row[x]), qGreen(green), share), alpha),
                           std::min(channelMix(qBlue(row[x]), qBlue(blue), share), alpha), alpha);
        }
    }
    return bent;
}

} // namespace vosk::NoltGlassRefraction
