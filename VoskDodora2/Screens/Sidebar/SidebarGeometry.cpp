/*
 * Turns the sidebar's height and insets into positions for the greeting, list and empty text. The
 * band and bottle are sized first, then the bottle's foot at rest and when covered, and the list's
 * frame and scroll distance follow from those.
 */
#include "Screens/Sidebar/SidebarGeometry.h"

#include <algorithm>

namespace vosk {

namespace {

constexpr double bandShare = 0.4;
constexpr double bottleShare = 0.42;
constexpr double maximumBottle = 96;
constexpr double bottleSpacing = 30;
constexpr double middleShare = 0.38;
constexpr double coveredBottleScale = 0.7;
constexpr double listOverlap = 0.35;
constexpr double listStartShare = 0.47;
constexpr double coverGap = 4;

} // namespace

SidebarGeometry SidebarGeometry::of(const Input& input)
{
    SidebarGeometry geometry;
    geometry.fullHeight = input.height + input.safeAreaTop + input.safeAreaBottom;
    geometry.topInset = std::max(input.threadsTopInset, input.safeAreaTop);
    // A height of 800 with a top inset of 52 and no safe area gives 320 - 52 = 268. The clamp
    // stops a low window from making it negative.
    geometry.band = std::max(0.0, bandShare * geometry.fullHeight - geometry.topInset);
    geometry.bottle = std::min(bottleShare * geometry.band, maximumBottle);
    const double block = geometry.bottle + bottleSpacing;

    const double limit
        = (input.isRegularWidth ? input.safeAreaTop + 12 : input.safeAreaTop - 44 + 3) - geometry.topInset;
    const double offset = middleShare * geometry.band - (input.greetingLineHeight + block) / 2;
    const double restTop = offset > 0 ? offset : 0;
    const double coveredTop = offset > 0 ? std::min(limit, offset) : std::min(limit, 0.0);

    geometry.restFoot = geometry.topInset + geometry.bottle + restTop;
    geometry.coveredFoot = geometry.topInset + coveredBottleScale * geometry.bottle + coveredTop;
    geometry.listTop = std::max(geometry.coveredFoot - listOverlap * geometry.bottle, input.safeAreaTop);
    geometry.edge = ThreadListEdge{geometry.restFoot - geometry.bottle / 2 - geometry.listTop, 0,
        geometry.restFoot - geometry.listTop, geometry.coveredFoot - geometry.listTop};
    geometry.listStart = listStartShare * geometry.fullHeight;
    // In that example, with regular width, coveredFoot is 52 + 67.2 - 40 = 79.2, so the distance
    // is 376 - 83.2 = 292.8.
    geometry.coverDistance = std::max(1.0, geometry.listStart - (geometry.coveredFoot + coverGap));
    return geometry;
}

} // namespace vosk
