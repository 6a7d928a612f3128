/*
 * Checks the welcome screen's layout as pure arithmetic, from window size, insets and an optional
 * slot for the bottle to the resulting metrics, without creating a widget.
 */
#include "Screens/Welcome/WelcomeLayout.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(WelcomeLayoutTest, GreetingSpaceAndBottleFollowTheWholeWindow)
{
    struct Case {
        QSizeF size;
        QMarginsF safeArea;
        std::optional<QRectF> bottleSlot;
        WelcomeLayout::Metrics expected;
        const char* what;
    };
    // The greeting gets 40% of the full height less the top padding, never below 0: 900 gives 360
    // - 28 = 332, and 300 gives 120 - 48 = 72. The bottle is 0.42 of that, so 72 gives 30.24,
    // while 332 would give 139 and is capped at 96. The offset runs from the window's centre to
    // the slot's: (55, 148) less (200, 450) is (-145, -302).
    const Case cases[] = {
        {{400, 900}, {}, std::nullopt, {400, 900, 28, 332, 96, {0, 0}}, "a tall window: the bottle is capped at 96"},
        {{400, 280}, {0, 20, 0, 0}, std::nullopt, {400, 300, 48, 72, 30.24, {0, 0}}, "a short one below an inset"},
        {{400, 60}, {}, std::nullopt, {400, 60, 28, 0, 0, {0, 0}}, "40 % of the height is below the padding"},
        {{400, 900}, {10, 0, 20, 0}, std::nullopt, {430, 900, 28, 332, 96, {0, 0}}, "side insets widen it"},
        {{400, 900}, {}, QRectF(30, 100, 50, 96), {400, 900, 28, 332, 96, {-145, -302}},
            "once the slot is placed the bottle stands over it"},
        {{400, 900}, {}, QRectF(30, 100, 25, 48), {400, 900, 28, 332, 48, {-157.5, -326}},
            "the slot's height wins over the fallback"},
    };
    for (const Case& c : cases) {
        const WelcomeLayout::Metrics metrics = WelcomeLayout::metrics(c.size, c.safeArea, c.bottleSlot);
        EXPECT_DOUBLE_EQ(metrics.fullWidth, c.expected.fullWidth) << c.what;
        EXPECT_DOUBLE_EQ(metrics.fullHeight, c.expected.fullHeight) << c.what;
        EXPECT_DOUBLE_EQ(metrics.topPadding, c.expected.topPadding) << c.what;
        // These two come from multiplying by fractions that binary can't hold exactly, hence the
        // tolerance.
        EXPECT_NEAR(metrics.greetingSpace, c.expected.greetingSpace, 1e-9) << c.what;
        EXPECT_NEAR(metrics.bottleHeight, c.expected.bottleHeight, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(metrics.bottleOffset.x(), c.expected.bottleOffset.x()) << c.what;
        EXPECT_DOUBLE_EQ(metrics.bottleOffset.y(), c.expected.bottleOffset.y()) << c.what;
    }
}

} // namespace
} // namespace vosk
