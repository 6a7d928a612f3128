/*
 * Plays short Qt animations on a hand-moved clock and checks that only the time given to advance
 * reaches them. Each test makes its clock before starting an animation, since the clock must
 * already be the installed driver when the first frame is taken.
 */
#include "Support/ManualAnimationClock.h"

#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QThread>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <optional>

namespace vosk::testing {
namespace {

using std::chrono::milliseconds;

void runToItsEnd(QVariantAnimation& animation, ManualAnimationClock& clock)
{
    animation.start();
    clock.advance(milliseconds(animation.duration()));
    // Lets Qt take the ended animation off its list.
    clock.advance(milliseconds(0));
}

TEST(ManualAnimationClock, AnAnimationStartedAfterEveryOtherStoppedRunsFromItsOwnStart)
{
    ManualAnimationClock clock;
    QVariantAnimation first;
    first.setDuration(400);
    runToItsEnd(first, clock);
    ASSERT_EQ(first.state(), QAbstractAnimation::Stopped);

    QVariantAnimation later;
    later.setDuration(1000);
    later.start();
    // The clock already stands at 400 ms here; advance first gives the new animation a frame at
    // that moment, so it reads 100 and not 500.
    clock.advance(milliseconds(100));
    EXPECT_EQ(later.currentTime(), 100);
    clock.advance(milliseconds(250));
    EXPECT_EQ(later.currentTime(), 350);
}

TEST(ManualAnimationClock, TheWallTimeBetweenOneClockAndTheNextReachesNoAnimation)
{
    std::optional<ManualAnimationClock> earlier(std::in_place);
    QVariantAnimation before;
    before.setDuration(400);
    runToItsEnd(before, *earlier);
    // The earlier clock has to uninstall itself before the next is made, because Qt takes one
    // animation driver at a time.
    earlier.reset();
    // Between two clocks Qt's own driver counts the wall time.
    QThread::msleep(20);

    ManualAnimationClock clock;
    QVariantAnimation animation;
    animation.setDuration(1000);
    animation.start();
    clock.advance(milliseconds(100));
    EXPECT_EQ(animation.currentTime(), 100);
}

TEST(ManualAnimationClock, APauseLastsTheTestsTimeAsTheAnimationsAroundItDo)
{
    ManualAnimationClock clock;
    QSequentialAnimationGroup group;
    group.addPause(300);
    auto* fade = new QVariantAnimation;
    fade->setDuration(200);
    group.addAnimation(fade);
    group.start();

    // This step uses up the pause exactly, so the next 50 ms belong wholly to the fade: 300 + 50
    // for the group, 50 for the fade.
    clock.advance(milliseconds(300));
    clock.advance(milliseconds(50));
    EXPECT_EQ(group.currentTime(), 350);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade->currentTime(), 50);
}

} // namespace
} // namespace vosk::testing
