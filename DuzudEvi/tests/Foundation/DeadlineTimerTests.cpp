#include "Foundation/CancellableSleep.h"
#include "Foundation/DeadlineTimer.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <thread>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::waitUntil;

TEST(Deadline, RemainingTimeNeverGoesBelowZeroAndHugeDurationsDoNotOverflow)
{
    EXPECT_TRUE(Deadline::after(0ms).hasPassed());
    EXPECT_TRUE(Deadline::after(-5s).hasPassed());
    EXPECT_EQ(Deadline::after(-5s).remaining(), 0ms);

    const Deadline hour = Deadline::after(1h);
    EXPECT_FALSE(hour.hasPassed());
    EXPECT_GT(hour.remaining(), 59min);
    EXPECT_LE(hour.remaining(), 1h);

    const Deadline far = Deadline::after(std::chrono::milliseconds::max());
    EXPECT_FALSE(far.hasPassed());
    EXPECT_GT(far.remaining(), std::chrono::hours(24 * 365 * 99));
}

// "Never early" is read on the timer's own clock: the deadline it was given
// has passed when it says so. Nothing here measures how late it was.
TEST(DeadlineTimer, ExpiresOnceAndNeverEarlyEvenPastTheCheckInterval)
{
    for (const std::chrono::milliseconds duration : {0ms, 40ms, DeadlineTimer::checkInterval + 300ms}) {
        SCOPED_TRACE(duration.count());
        DeadlineTimer timer;
        const Deadline deadline = Deadline::after(duration);
        int expirations = 0;
        bool passedAtExpiry = false;
        QObject::connect(&timer, &DeadlineTimer::expired, [&] {
            ++expirations;
            passedAtExpiry = deadline.hasPassed();
        });
        timer.start(deadline);

        ASSERT_TRUE(waitUntil([&] { return expirations > 0; }));
        waitUntil([] { return false; }, 50ms);
        EXPECT_EQ(expirations, 1);
        EXPECT_TRUE(passedAtExpiry);
    }
}

TEST(DeadlineTimer, StartingAgainReplacesTheDeadlineAndStoppingSilencesIt)
{
    DeadlineTimer timer;
    const Deadline replacement = Deadline::after(150ms);
    int expirations = 0;
    bool replacementPassed = false;
    QObject::connect(&timer, &DeadlineTimer::expired, [&] {
        ++expirations;
        replacementPassed = replacement.hasPassed();
    });

    timer.start(30ms);
    timer.start(replacement);
    ASSERT_TRUE(waitUntil([&] { return expirations > 0; }));
    EXPECT_TRUE(replacementPassed) << "the first deadline was replaced, not kept";

    timer.start(30ms);
    timer.stop();
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(expirations, 1);
}

TEST(CancellableSleep, EndsAtItsDeadlineOrAtOnceWhenCancelledFromAnotherThread)
{
    const Deadline deadline = Deadline::after(60ms);
    testsupport::runTask(sleepFor(60ms, {}));
    EXPECT_TRUE(deadline.hasPassed());

    // An hour, past the hang limit: only the cancellation ends it.
    CancellationToken cancellation;
    std::thread canceller([cancellation] {
        std::this_thread::sleep_for(50ms);
        cancellation.cancel();
    });
    EXPECT_THROW(testsupport::runTask(sleepFor(1h, cancellation)), CancelledError);
    canceller.join();
}
