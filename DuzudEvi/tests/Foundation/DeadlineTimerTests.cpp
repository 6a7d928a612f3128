#include "Foundation/CancellableSleep.h"
#include "Foundation/DeadlineTimer.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <thread>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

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

TEST(DeadlineTimer, ExpiresOnceAndNeverEarlyEvenPastTheCheckInterval)
{
    for (const std::chrono::milliseconds duration : {0ms, 40ms, DeadlineTimer::checkInterval + 300ms}) {
        SCOPED_TRACE(duration.count());
        DeadlineTimer timer;
        int expirations = 0;
        Clock::time_point expiredAt;
        QObject::connect(&timer, &DeadlineTimer::expired, [&] {
            ++expirations;
            expiredAt = Clock::now();
        });
        const auto started = Clock::now();
        timer.start(duration);

        ASSERT_TRUE(waitUntil([&] { return expirations > 0; }, duration + 3s));
        waitUntil([] { return false; }, 50ms);
        EXPECT_EQ(expirations, 1);
        EXPECT_GE(expiredAt - started, duration);
        EXPECT_LT(expiredAt - started, duration + 1s);
    }
}

TEST(DeadlineTimer, StartingAgainReplacesTheDeadlineAndStoppingSilencesIt)
{
    DeadlineTimer timer;
    int expirations = 0;
    QObject::connect(&timer, &DeadlineTimer::expired, [&] { ++expirations; });

    const auto started = Clock::now();
    timer.start(30ms);
    timer.start(150ms);
    ASSERT_TRUE(waitUntil([&] { return expirations > 0; }, 3s));
    EXPECT_GE(Clock::now() - started, 150ms);

    timer.start(30ms);
    timer.stop();
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(expirations, 1);
}

TEST(CancellableSleep, EndsAtItsDeadlineOrAtOnceWhenCancelledFromAnotherThread)
{
    const auto started = Clock::now();
    testsupport::runTask(sleepFor(60ms, {}));
    EXPECT_GE(Clock::now() - started, 60ms);

    CancellationToken cancellation;
    std::thread canceller([cancellation] {
        std::this_thread::sleep_for(50ms);
        cancellation.cancel();
    });
    const auto waitStarted = Clock::now();
    EXPECT_THROW(testsupport::runTask(sleepFor(1h, cancellation)), CancelledError);
    EXPECT_LT(Clock::now() - waitStarted, 2s);
    canceller.join();
}
