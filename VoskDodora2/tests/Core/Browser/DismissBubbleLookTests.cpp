// How the drag to close draws its bubble between the tab and the round bubble.

#include "Core/Browser/DismissBubbleLook.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// Checks the bubble's look as a pure function of morph, presence and tab size. Morph leads from
// the tab at 0 to the round bubble at 1 and may overshoot either end, while presence shrinks and
// fades the result. The tests pin both ends, the values between and beyond them, and a tab without
// height.
constexpr QSizeF tab{80, 120};

TEST(DismissBubbleLook, TheTabAtMorphZero)
{
    // The shift of -24 below is 16 - 40: the middle of those 32 points less the middle of the
    // 80-point tab.
    const DismissBubbleLook look = DismissBubbleLook::of(0, 1, tab);
    EXPECT_EQ(look.size, QSizeF(80, 120));
    EXPECT_EQ(look.cornerRadius, 32);
    // The chevron sits on the 32 points of the tab inside the overlay.
    EXPECT_EQ(look.chevronShift, -24);
    EXPECT_EQ(look.chevronOpacity, 1);
    EXPECT_EQ(look.globeOpacity, 0);
    EXPECT_EQ(look.backingOpacity, 0);
    EXPECT_EQ(look.shadowOpacity, 0);
    EXPECT_EQ(look.opacity, 1);
    EXPECT_EQ(look.presenceScale, 1);
}

TEST(DismissBubbleLook, TheRoundBubbleAtMorphOne)
{
    const DismissBubbleLook look = DismissBubbleLook::of(1, 1, tab);
    EXPECT_EQ(look.size, QSizeF(60, 60));
    EXPECT_EQ(look.cornerRadius, 30);
    EXPECT_EQ(look.chevronShift, 0);
    EXPECT_EQ(look.chevronOpacity, 0);
    EXPECT_EQ(look.globeScale, 1);
    EXPECT_EQ(look.globeOpacity, 1);
    EXPECT_DOUBLE_EQ(look.backingOpacity, 0.8);
    EXPECT_DOUBLE_EQ(look.shadowOpacity, 0.16);
}

struct MorphCase {
    double morph;
    QSizeF size;
    double cornerRadius;
    double globeScale;
    double chevronOpacity;
    double globeOpacity;
};

TEST(DismissBubbleLook, MorphsOutsideZeroToOne)
{
    // At 1.2 the size is 80 - 20 * 1.2 = 56 by 120 - 60 * 1.2 = 48, and the corner of 30 is cut to
    // half the height, 24. The globe's scale stops growing at morph 1.1: 0.55 + 0.45 * 1.1 =
    // 1.045. At 0.5 the chevron is already gone while the globe has barely begun to show.
    const MorphCase cases[] = {
        // A spring's overshoot below 0 draws as 0.
        {-0.2, {80, 120}, 32, 0.55, 1, 0},
        // Past 1 the size goes on; the corner stays at 30 and the globe stops at 1.1.
        {1.2, {56, 48}, 24, 1.045, 0, 1},
        {0.5, {70, 90}, 31, 0.775, 0, 0.1},
    };
    for (const MorphCase& example : cases) {
        SCOPED_TRACE(example.morph);
        const DismissBubbleLook look = DismissBubbleLook::of(example.morph, 1, tab);
        EXPECT_DOUBLE_EQ(look.size.width(), example.size.width());
        EXPECT_DOUBLE_EQ(look.size.height(), example.size.height());
        EXPECT_DOUBLE_EQ(look.cornerRadius, example.cornerRadius);
        EXPECT_DOUBLE_EQ(look.globeScale, example.globeScale);
        // The opacities come from ramps whose rounding may differ in the last digits, hence a
        // tolerance.
        EXPECT_NEAR(look.chevronOpacity, example.chevronOpacity, 1e-12);
        EXPECT_NEAR(look.globeOpacity, example.globeOpacity, 1e-12);
    }
}

TEST(DismissBubbleLook, ATabOfNoHeightStillHasOnePoint)
{
    EXPECT_EQ(DismissBubbleLook::of(0, 1, {80, 0}).size, QSizeF(80, 1));
    // The corner of 32 can't exceed half the shorter side, here half of one point.
    EXPECT_EQ(DismissBubbleLook::of(0, 1, {80, 0}).cornerRadius, 0.5);
}

struct PresenceCase {
    double presence;
    double scale;
    double opacity;
};

TEST(DismissBubbleLook, ASwallowedBubbleShrinksAndFades)
{
    // The scale follows presence but never drops below 0.01. The opacity is 1.4 times presence,
    // capped at 1: 0.5 gives 0.7, and 0.8 would give 1.12 and so gives 1.
    const PresenceCase cases[] = {{1, 1, 1}, {0.5, 0.5, 0.7}, {0.01, 0.01, 0.014}, {0, 0.01, 0}, {0.8, 0.8, 1}};
    for (const PresenceCase& example : cases) {
        SCOPED_TRACE(example.presence);
        const DismissBubbleLook look = DismissBubbleLook::of(1, example.presence, tab);
        EXPECT_DOUBLE_EQ(look.presenceScale, example.scale);
        EXPECT_DOUBLE_EQ(look.opacity, example.opacity);
    }
}

} // namespace
