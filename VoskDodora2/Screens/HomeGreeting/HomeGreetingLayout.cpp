/*
 * Computes the frames of bottle and words from plain numbers, keeping no state, so two layers
 * passing the same sizes get matching results.
 */
#include "Screens/HomeGreeting/HomeGreetingLayout.h"

#include <algorithm>
#include <cmath>

namespace vosk::HomeGreetingLayout {
namespace {

constexpr double bottleShareOfSpace = 0.42;
constexpr double coveredBottleScale = 0.7;
constexpr double restingCentreShare = 0.38;
constexpr double standardPointSize = 10;

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

} // namespace

double bottleHeight(double space)
{
    return std::clamp(bottleShareOfSpace * finiteOrZero(space), 0.0, maximumBottleHeight);
}

Frames frames(double space, double covered, double riseTo, double lineHeight, double width)
{
    const double k = std::clamp(finiteOrZero(covered), 0.0, 1.0);
    Frames frames;
    frames.bottleHeight = bottleHeight(space);
    const double drawnHeight = frames.bottleHeight * (1 + (coveredBottleScale - 1) * k);
    // The centring uses the unshrunk bottle, so the resting place doesn't depend on the cover. A
    // space of 600 and a line of 41 give 228 - (96 + 30 + 41) / 2 = 144.5.
    const double restingInset =
        std::max(0.0, restingCentreShare * finiteOrZero(space) - (frames.bottleHeight + spacing + finiteOrZero(lineHeight)) / 2);
    // The min keeps the bottle from sinking when riseTo lies below its resting place. From 144.5
    // with riseTo 20, half covered gives 82.25.
    frames.topInset = restingInset + k * (std::min(finiteOrZero(riseTo), restingInset) - restingInset);
    frames.bottle = QRectF(leadingInset, frames.topInset, drawnHeight * bottleWidthPerHeight, drawnHeight);
    frames.wordsOrigin = QPointF(leadingInset, frames.bottle.bottom() + spacing);
    frames.wordsWidth = std::max(0.0, finiteOrZero(width) - leadingInset - trailingInset);
    return frames;
}

double textScale(const QFont& applicationFont)
{
    // pointSizeF() is -1 for a font set in pixels, which then counts as standard size.
    const double pointSize = applicationFont.pointSizeF();
    return pointSize > 0 ? pointSize / standardPointSize : 1.0;
}

} // namespace vosk::HomeGreetingLayout
