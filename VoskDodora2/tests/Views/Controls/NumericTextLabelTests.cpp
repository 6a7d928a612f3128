/*
 * Checks which characters of a count roll when it changes, and when a roll starts and ends. A
 * manual clock moves the animation, so progress is read at exact times without waiting. Both
 * setCount and showCount update the text at once, but showCount ends a running roll and becomes
 * the count that later calls are compared with.
 */
#include "Views/Controls/NumericTextLabel.h"

#include "Views/Animation/Transition.h"
#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;

// The result has one flag for each character of the new text. From 1,250 to 1,350 only the third
// character differs, and from 0 sips to 1 sip the five flags cover the new text although the old
// one was longer.
TEST(NumericTextLabel, OnlyTheCharactersThatChangeRoll)
{
    testing::PinnedFont font;
    const struct {
        const char* from;
        const char* to;
        std::vector<bool> rolling;
    } cases[] = {
        {"1,250 sips", "1,350 sips", {false, false, true, false, false, false, false, false, false, false}},
        {"0 sips", "1 sip", {true, false, false, false, false}},
        // Every place moves when the count gains a digit.
        {"999", "1,000", {true, true, true, true, true}},
        {"", "7 sips", {true, true, true, true, true, true}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(NumericTextLabel::rollingCharacters(
                      QString::fromUtf8(row.from), QString::fromUtf8(row.to), QApplication::font()),
            row.rolling)
            << row.from << " to " << row.to;
}

TEST(NumericTextLabel, ANewCountRollsInOnItsTimingAndTheSameCountStandsStill)
{
    testing::PinnedFont font;
    // Declared before the label, so the clock outlives the animation that it drives.
    testing::ManualAnimationClock clock;
    const Transition::Animation roll = Transition::timed(200ms, QEasingCurve::Linear);
    NumericTextLabel label;
    label.setCount(5, QStringLiteral("5 sips"), roll);
    EXPECT_EQ(label.text(), QStringLiteral("5 sips")) << "the label reads the new count at once";
    EXPECT_TRUE(label.isRolling()) << "the first count rolls in";
    clock.advance(100ms);
    // With a linear curve, 100 of 200 milliseconds is a progress of 0.5.
    EXPECT_NEAR(label.rollProgress(), 0.5, 0.01);
    // This brings the clock to 300 milliseconds, past the end, and progress must stop at exactly
    // 1.
    clock.advance(200ms);
    EXPECT_FALSE(label.isRolling());
    EXPECT_EQ(label.rollProgress(), 1.0);

    label.setCount(5, QStringLiteral("5 sips"), roll);
    EXPECT_FALSE(label.isRolling());

    label.setCount(4, QStringLiteral("4 sips"), roll);
    EXPECT_EQ(label.text(), QStringLiteral("4 sips"));
    EXPECT_TRUE(label.isRolling());
    clock.advance(300ms);
    EXPECT_FALSE(label.isRolling());
}

TEST(NumericTextLabel, ACountShownAtOnceEndsTheRollAndLaterCountsRollFromIt)
{
    testing::PinnedFont font;
    testing::ManualAnimationClock clock;
    const Transition::Animation roll = Transition::timed(200ms, QEasingCurve::Linear);
    NumericTextLabel label;
    label.setCount(5, QStringLiteral("5 sips"), roll);
    ASSERT_TRUE(label.isRolling());

    // Called in the middle of a roll, with the clock still at its start, so it is this call and
    // not the passing of time that ends the roll.
    label.showCount(6, QStringLiteral("6 sips"));
    EXPECT_EQ(label.text(), QStringLiteral("6 sips"));
    EXPECT_FALSE(label.isRolling());
    EXPECT_EQ(label.rollProgress(), 1.0);

    label.showCount(6, QStringLiteral("6 sips"));
    EXPECT_FALSE(label.isRolling());
    label.setCount(6, QStringLiteral("6 sips"), roll);
    EXPECT_FALSE(label.isRolling()) << "the count shown at once is the one standing";
    label.setCount(7, QStringLiteral("7 sips"), roll);
    EXPECT_TRUE(label.isRolling());
}

} // namespace
} // namespace vosk
