/*
 * Checks that AnimatedHeight eases its own height toward a target while its content keeps its full
 * size. Time moves only when a test advances the manual clock, so heights in mid-animation can be
 * read without waiting.
 */
#include "Views/Controls/AnimatedHeight.h"

#include "Views/Animation/ReducedMotion.h"
#include "Support/ManualAnimationClock.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using vosk::AnimatedHeight;

namespace {

class AnimatedHeightTest : public ::testing::Test {
protected:
    // Reduced motion is shared by the whole process, so it is switched off here even after a
    // failed test, or later tests would skip their animations.
    ~AnimatedHeightTest() override { vosk::ReducedMotion::shared().setOn(false); }

    vosk::testing::ManualAnimationClock clock;
};

} // namespace

TEST_F(AnimatedHeightTest, PassesThroughTheHeightsBetweenAndKeepsTheContentItsOwnHeight)
{
    AnimatedHeight frame(320, 0.32, 0.85);
    auto* content = new QLabel(QStringLiteral("A page"));
    content->setFixedHeight(300);
    frame.setContent(content);
    // Passing false sets the height at once, which gives the animation below a known start of 120.
    frame.setTargetHeight(120, false);
    EXPECT_EQ(frame.size(), QSize(320, 120));
    EXPECT_EQ(content->geometry(), QRect(0, 0, 320, 300)) << "a taller page is cut off, not squeezed";

    frame.setTargetHeight(300);
    EXPECT_EQ(frame.targetHeight(), 300);
    clock.advance(60ms);
    EXPECT_GT(frame.height(), 120);
    EXPECT_LT(frame.height(), 300);
    clock.advance(2s);
    EXPECT_EQ(frame.height(), 300);
}

TEST_F(AnimatedHeightTest, NeverLowerThanTheFloorAndAtOnceWhenMotionIsReduced)
{
    AnimatedHeight frame(320, 0.32, 0.85);
    frame.setTargetHeight(10, false);
    EXPECT_EQ(frame.height(), AnimatedHeight::minimumHeight);

    vosk::ReducedMotion::shared().setOn(true);
    // Animation is left on in this call, and the clock is not advanced, so reaching 230 at once is
    // due to reduced motion alone.
    frame.setTargetHeight(230);
    EXPECT_EQ(frame.height(), 230);
}
