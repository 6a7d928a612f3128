// A wait that a restart replaces, on a clock the test moves.

#include "Core/Browser/RestartableDelay.h"

#include "Support/ManualMonotonicTime.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vosk;
using namespace std::chrono_literals;

namespace {

struct DelayFixture {
    vosk::testing::ManualMonotonicTime time;
    QObject owner;
    // Declared after the clock and the owner it is built from, so it is created after them and
    // destroyed before them. It is held by pointer so that a test can destroy it in the middle of
    // a wait.
    std::unique_ptr<RestartableDelay> delay = std::make_unique<RestartableDelay>(&owner, "test_delay", time.sleep());
    int runs = 0;

    void advance(std::chrono::milliseconds step) { time.advance(step); }
};

} // namespace

TEST(RestartableDelay, RunsTheWorkOnceTheDelayHasPassed)
{
    DelayFixture fixture;
    fixture.delay->restart(420s, [&] { ++fixture.runs; });
    EXPECT_TRUE(fixture.delay->isPending());
    fixture.advance(419s);
    EXPECT_EQ(fixture.runs, 0);
    fixture.advance(1s);
    EXPECT_EQ(fixture.runs, 1);
    EXPECT_FALSE(fixture.delay->isPending());
    fixture.advance(1000s);
    EXPECT_EQ(fixture.runs, 1);
}

TEST(RestartableDelay, ARestartReplacesTheWaitBeforeIt)
{
    DelayFixture fixture;
    int older = 0;
    fixture.delay->restart(60s, [&] { ++older; });
    fixture.advance(50s);
    // The clock stands at 50 s, so the older work was due at 60 s and the new one is due at 110 s.
    // The next step reaches 60 s, where neither may run, and the last one reaches 110 s.
    fixture.delay->restart(60s, [&] { ++fixture.runs; });
    fixture.advance(10s);
    EXPECT_EQ(older, 0);
    EXPECT_EQ(fixture.runs, 0);
    fixture.advance(50s);
    EXPECT_EQ(older, 0);
    EXPECT_EQ(fixture.runs, 1);
}

TEST(RestartableDelay, WorkMayRestartItsOwnDelay)
{
    DelayFixture fixture;
    // The function captures itself by reference to pass itself on, so it has to stay alive while a
    // wait is pending. Runs 1 and 2 restart the delay and run 3 does not; the fourth step of the
    // loop shows that nothing is left to run.
    std::function<void()> again = [&] {
        if (++fixture.runs < 3)
            fixture.delay->restart(420s, again);
    };
    fixture.delay->restart(420s, again);
    for (int step = 0; step < 4; ++step)
        fixture.advance(420s);
    EXPECT_EQ(fixture.runs, 3);
    EXPECT_FALSE(fixture.delay->isPending());
}

TEST(RestartableDelay, ACancelledOrDestroyedDelayRunsNothing)
{
    DelayFixture fixture;
    fixture.delay->restart(60s, [&] { ++fixture.runs; });
    fixture.delay->cancel();
    EXPECT_FALSE(fixture.delay->isPending());
    fixture.advance(60s);
    EXPECT_EQ(fixture.runs, 0);

    fixture.delay->restart(60s, [&] { ++fixture.runs; });
    // Destroying the delay with a wait pending must end that wait as cancel() does, because the
    // clock lives on and is moved past the due time.
    fixture.delay.reset();
    fixture.advance(60s);
    EXPECT_EQ(fixture.runs, 0);
}
