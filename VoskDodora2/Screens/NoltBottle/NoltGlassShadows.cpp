/*
 * Puts two black shadows under a picture of the glass, working on alpha coverage alone until the
 * last step. The glass casts the soft shadow, glass and soft shadow together cast the tight one,
 * and the glass is painted on top. The result has the size of the input, so a shadow reaching past
 * the edge is cut off.
 */
#include "Screens/NoltBottle/NoltGlassShadows.h"

#include "Views/Animation/Motion.h"

#include <QPainter>

#include <cmath>

namespace vosk::NoltGlassShadows {
namespace {

// The coverage of a black shadow cast by `mask`: blurred, moved down and
// weakened to its opacity.
QImage castBy(const QImage& mask, const Shadow& shadow, ColorScheme scheme, double ratio)
{
    // Radius and drop are scaled by the pixel ratio: at a ratio of 2, a drop of 3 moves the shadow
    // 6 rows.
    const int radius = int(std::lround(shadow.radius * ratio));
    // A radius that rounds to 0 skips the blur and uses the mask as it is.
    const QImage blurred = radius >= 1 ? Motion::boxBlurred(mask, radius) : mask;
    const int drop = int(std::lround(shadow.drop * ratio));
    const double opacity = scheme == ColorScheme::dark ? shadow.darkOpacity : shadow.lightOpacity;
    QImage cast(mask.size(), QImage::Format_Alpha8);
    cast.fill(0);
    // Rows above the drop have no source row and keep the 0 from the fill.
    for (int y = drop; y < cast.height(); ++y) {
        const uchar* from = blurred.constScanLine(y - drop);
        uchar* to = cast.scanLine(y);
        for (int x = 0; x < cast.width(); ++x)
            to[x] = uchar(std::lround(from[x] * opacity));
    }
    return cast;
}

// One coverage over another.
QImage over(const QImage& top, const QImage& bottom)
{
    // The lower coverage fills only what the upper leaves open, and 127 rounds the division: 128
    // over 128 gives 128 + 64 = 192. The sum cannot pass 255.
    QImage result(top.size(), QImage::Format_Alpha8);
    for (int y = 0; y < result.height(); ++y) {
        const uchar* a = top.constScanLine(y);
        const uchar* b = bottom.constScanLine(y);
        uchar* to = result.scanLine(y);
        for (int x = 0; x < result.width(); ++x)
            to[x] = uchar(a[x] + (b[x] * (255 - a[x]) + 127) / 255);
    }
    return result;
}

QImage blackOf(const QImage& coverage)
{
    // Premultiplied black has zero colour channels at any opacity, so the coverage goes straight
    // into alpha.
    QImage black(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < black.height(); ++y) {
        const uchar* from = coverage.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(black.scanLine(y));
        for (int x = 0; x < black.width(); ++x)
            to[x] = qRgba(0, 0, 0, from[x]);
    }
    return black;
}

} // namespace

QImage withShadows(const QImage& glass, ColorScheme scheme)
{
    if (glass.isNull())
        return {};
    const double ratio = glass.devicePixelRatio();
    const QImage glassMask = glass.convertToFormat(QImage::Format_Alpha8);
    const QImage softCast = castBy(glassMask, softShadow, scheme, ratio);
    // The close shadow falls from the glass with its wide shadow, both as one.
    const QImage tightCast = castBy(over(glassMask, softCast), tightShadow, scheme, ratio);
    QImage result = blackOf(over(softCast, tightCast));
    // Set before painting, so that the glass, which has the same ratio, lands pixel for pixel on
    // its shadows.
    result.setDevicePixelRatio(ratio);
    {
        QPainter painter(&result);
        painter.drawImage(0, 0, glass);
    }
    return result;
}

} // namespace vosk::NoltGlassShadows
