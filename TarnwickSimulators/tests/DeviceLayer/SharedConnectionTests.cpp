/*
 * Runs a shared connection against a fake dialer that returns the number of its attempt, so the
 * value a caller gets shows which dial served it. One test goes through a failed dial, two joined
 * callers and a disconnect; the other lets a cancelled caller come first.
 */
#include "RIDuzudidodUravavi/Connections/SimulatorSharedConnection.h"

#include "RunTask.h"

#include "Foundation/CancellableSleep.h"

#include <gtest/gtest.h>

#include <stdexcept>

using riduzudidoduravavi::SimulatorSharedConnection;

namespace {

struct Dialer {
    int attempts = 0;
    bool failNext = false;
    std::vector<int> closed;

    QCoro::Task<int> dial()
    {
        const int attempt = ++attempts;
        // Suspends the dial, so that a second caller can arrive while the attempt is still
        // pending.
        co_await duzudevi::sleepFor(std::chrono::milliseconds(20), duzudevi::CancellationToken());
        if (failNext) {
            // Cleared before the throw, so one setting fails one attempt.
            failNext = false;
            throw std::runtime_error("refused");
        }
        co_return attempt;
    }
};

QCoro::Task<std::vector<int>> askTogether(SimulatorSharedConnection<int>* connection)
{
    // Both calls are made before either is awaited; awaiting the first at once would test reuse,
    // not sharing.
    QCoro::Task<int> first = connection->value(duzudevi::CancellationToken());
    QCoro::Task<int> second = connection->value(duzudevi::CancellationToken());
    const int a = co_await std::move(first);
    const int b = co_await std::move(second);
    co_return std::vector<int>{a, b};
}

} // namespace

TEST(SimulatorSharedConnection, ConcurrentCallersShareOneAttemptAndAFailureIsForgotten)
{
    Dialer dialer;
    SimulatorSharedConnection<int> connection(
        [&dialer] { return dialer.dial(); },
        [&dialer](int value) -> QCoro::Task<> {
            dialer.closed.push_back(value);
            co_return;
        });
    dialer.failNext = true;
    EXPECT_THROW(testsupport::runTask(connection.value(duzudevi::CancellationToken())), std::runtime_error);
    EXPECT_FALSE(connection.hasAttempt());

    // The failure used up attempt 1, so both callers get 2; separate dials would give 2 and 3.
    EXPECT_EQ(testsupport::runTask(askTogether(&connection)), (std::vector<int>{2, 2}));
    EXPECT_EQ(testsupport::runTask(connection.connection(duzudevi::CancellationToken())), 2);
    EXPECT_EQ(dialer.attempts, 2);

    testsupport::runTask(connection.disconnect());
    EXPECT_EQ(dialer.closed, std::vector<int>{2});
    EXPECT_EQ(testsupport::runTask(connection.value(duzudevi::CancellationToken())), 3);
}

TEST(SimulatorSharedConnection, ACancelledCallerLeavesTheAttemptToOthers)
{
    Dialer dialer;
    SimulatorSharedConnection<int> connection([&dialer] { return dialer.dial(); });
    duzudevi::CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(testsupport::runTask(connection.value(cancelled)), duzudevi::CancelledError);
    EXPECT_EQ(testsupport::runTask(connection.value(duzudevi::CancellationToken())), 1);
    // The cancelled call and the one after it cost one dial together.
    EXPECT_EQ(dialer.attempts, 1);
}
