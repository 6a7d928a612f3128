#include "Foundation/CancellationToken.h"
#include "CapturingLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace duzudevi;
using namespace std::chrono_literals;

namespace {

// Spins until the flag is set; the tests below bound it with the flag's setter.
void waitFor(const std::atomic<bool>& flag)
{
    while (!flag)
        std::this_thread::yield();
}

} // namespace

TEST(CancellationToken, CallbacksRunOnceAndLateOnesRunAtOnce)
{
    CancellationToken token;
    int early = 0;
    int removed = 0;
    token.onCancel([&] { ++early; });
    const auto id = token.onCancel([&] { ++removed; });
    token.removeCallback(id);
    EXPECT_NO_THROW(token.throwIfCancelled());

    token.cancel();
    token.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_EQ(early, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_THROW(token.throwIfCancelled(), CancelledError);

    int late = 0;
    token.onCancel([&] { ++late; });
    EXPECT_EQ(late, 1);
}

TEST(CancellationToken, CopiesShareTheStateAcrossThreads)
{
    CancellationToken token;
    std::atomic<int> calls = 0;
    for (int index = 0; index < 50; ++index)
        token.onCancel([&] { ++calls; });
    std::vector<std::thread> cancellers;
    for (int index = 0; index < 8; ++index)
        cancellers.emplace_back([copy = token] { copy.cancel(); });
    for (auto& thread : cancellers)
        thread.join();
    EXPECT_EQ(calls, 50);
}

TEST(CancellationToken, ARegistrationCountsForItsLifetimeOnly)
{
    CancellationToken token;
    int ended = 0;
    int live = 0;
    {
        const CancellationRegistration gone(token, [&] { ++ended; });
    }
    CancellationRegistration moved(token, [&] { ++live; });
    CancellationRegistration kept = std::move(moved);
    token.cancel();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(live, 1);

    int late = 0;
    const CancellationRegistration afterwards(token, [&] { ++late; });
    EXPECT_EQ(late, 1) << "a registration on a cancelled token runs at once";
}

// As with std::stop_callback: whatever a running callback uses may be
// destroyed as soon as its registration is gone.
TEST(CancellationToken, EndingARegistrationWaitsForItsCallbackRunningElsewhere)
{
    CancellationToken token;
    std::atomic<bool> entered = false;
    std::atomic<bool> mayFinish = false;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto registration = std::make_unique<CancellationRegistration>(token, [&, finished] {
        entered = true;
        waitFor(mayFinish);
        std::this_thread::sleep_for(50ms);
        *finished = true;
    });
    std::thread canceller([token] { token.cancel(); });
    waitFor(entered);
    std::thread releaser([&] {
        std::this_thread::sleep_for(20ms);
        mayFinish = true;
    });

    registration.reset();
    EXPECT_TRUE(*finished) << "the registration ended while its callback was still running";
    canceller.join();
    releaser.join();
}

TEST(CancellationToken, CallbacksRunOutsideTheLockAndMayEndTheirOwnRegistration)
{
    CancellationToken token;
    std::optional<CancellationRegistration> self;
    bool sawCancelled = false;
    bool nestedRan = false;
    self.emplace(token, [&] {
        // Each of these takes the token's lock: under it they would deadlock.
        sawCancelled = token.isCancelled();
        token.onCancel([&] { nestedRan = true; });
        self.reset();
    });
    token.cancel();
    EXPECT_TRUE(sawCancelled);
    EXPECT_TRUE(nestedRan);
    EXPECT_FALSE(self.has_value());
}

TEST(CancellationToken, ACallbackThatThrowsIsLoggedAndTheOthersStillRun)
{
    testsupport::ScopedCapturingLogger logger;
    CancellationToken token;
    int after = 0;
    token.onCancel([] { throw std::runtime_error("callback broke"); });
    token.onCancel([&] { ++after; });
    EXPECT_NO_THROW(token.cancel());
    EXPECT_EQ(after, 1);
    const auto failures = logger->eventsWithAction(QStringLiteral("cancel"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].field("error"), "callback broke");
}
