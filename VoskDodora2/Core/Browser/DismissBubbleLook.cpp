/*
 * Derives each value a frame of the bubble needs from three inputs, keeping no state. Raw morph
 * drives the size, while the corner, chevron shift, backing and shadow use it capped at 1.
 */
#include "Core/Browser/DismissBubbleLook.h"

#include <algorithm>

namespace vosk {

namespace {

constexpr double roundDiameter = 60;
constexpr double tabCornerRadius = 32;
constexpr double tabColumnWidth = 32;
constexpr double smallestSide = 1;
constexpr double smallestScale = 0.01;

double towardsRound(double from, double morph)
{
    const double side = from + (roundDiameter - from) * morph;
    return side <= smallestSide ? smallestSide : side;
}

} // namespace

DismissBubbleLook DismissBubbleLook::of(double morph, double presence, QSizeF tabSize)
{
    const double m = std::max(0.0, morph);
    const double t = std::min(m, 1.0);
    DismissBubbleLook look;
    look.size = {towardsRound(tabSize.width(), m), towardsRound(tabSize.height(), m)};
    look.cornerRadius = std::min(std::min(look.size.width(), look.size.height()) * 0.5, tabCornerRadius - 2 * t);
    // A tab 100 wide shifts by -34 at morph 0, -17 at 0.5 and 0 from 1 on.
    look.chevronShift = (tabSize.width() - tabColumnWidth) * -0.5 * (1 - t);
    // Gone by a morph of about 0.42, before the globe starts to show at 0.45, so the two never
    // overlap.
    look.chevronOpacity = std::max(0.0, 1 - 2.4 * m);
    look.globeScale = 0.55 + 0.45 * std::min(m, 1.1);
    look.globeOpacity = std::clamp(2 * m - 0.9, 0.0, 1.0);
    look.backingOpacity = 0.8 * t;
    look.shadowOpacity = 0.16 * t;
    look.presenceScale = presence <= smallestScale ? smallestScale : presence;
    look.opacity = std::min(1.0, 1.4 * presence);
    return look;
}

} // namespace vosk
