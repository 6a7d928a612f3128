#include "Support/ManualAnimationClock.h"

#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using std::chrono::milliseconds;

void runToItsEnd(QVariantAnimation& animation, ManualAnimationClock& clock)
{
    animation.start();
    clock.advance(milliseconds(animation.duration()));
    // Qt stops its clock once no animation runs any more.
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
    clock.advance(milliseconds(100));
    EXPECT_EQ(later.currentTime(), 100);
    clock.advance(milliseconds(250));
    EXPECT_EQ(later.currentTime(), 350);
}

} // namespace
} // namespace vosk::testing
