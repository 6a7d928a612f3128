#include "Foundation/CancellableWait.h"
#include "RunTask.h"

#include <QCoroTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace duzudevi;
using namespace std::chrono_literals;

TEST(CancellableWait, GivesWhatTheWorkGivesOrThrows)
{
    CancellationToken token;
    std::function<QCoro::Task<int>()> answer = []() -> QCoro::Task<int> {
        co_await QCoro::sleepFor(5ms);
        co_return 42;
    };
    EXPECT_EQ(testsupport::runTask(untilCancelled(answer, token)), 42);

    std::function<QCoro::Task<>()> failing = []() -> QCoro::Task<> {
        co_await QCoro::sleepFor(5ms);
        throw std::runtime_error("work broke");
    };
    EXPECT_THROW(testsupport::runTask(untilCancelled(failing, token)), std::runtime_error);
}

// The work waits for a gate the test opens only after the wait has ended, so
// the wait cannot have outlasted its cancellation. The work's coroutine lambda
// reads its capture after the waiter has gone: the sanitizers catch it if the
// callable was destroyed with the waiter.
TEST(CancellableWait, ACancellationEndsTheWaitAtOnceAndTheWorkRunsOnWithWhatItHolds)
{
    for (const bool fromAnotherThread : {false, true}) {
        SCOPED_TRACE(fromAnotherThread ? "cancelled on another thread" : "cancelled here");
        CancellationToken token;
        auto gate = std::make_shared<FirstOutcome<void>>();
        auto workEnded = std::make_shared<QString>();
        std::function<QCoro::Task<QString>()> slow = [workEnded, opened = gate->future(),
                                                      text = QStringLiteral("kept")]() -> QCoro::Task<QString> {
            QFuture<void> untilOpened = opened;
            co_await untilOpened;
            *workEnded = text;
            co_return text;
        };
        QTimer::singleShot(20ms, [token, fromAnotherThread] {
            if (fromAnotherThread)
                std::thread([token] { token.cancel(); }).join();
            else
                token.cancel();
        });
        EXPECT_THROW(testsupport::runTask(untilCancelled(slow, token)), CancelledError);
        EXPECT_TRUE(workEnded->isEmpty());
        slow = nullptr;
        gate->settle();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !workEnded->isEmpty(); }));
        EXPECT_EQ(*workEnded, "kept");
    }
}

TEST(CancellableWait, WorkIsNotStartedOnceCancelled)
{
    CancellationToken token;
    token.cancel();
    bool started = false;
    std::function<QCoro::Task<>()> work = [&started]() -> QCoro::Task<> {
        started = true;
        co_return;
    };
    EXPECT_THROW(testsupport::runTask(untilCancelled(work, token)), CancelledError);
    EXPECT_FALSE(started);
}

TEST(CancellableWait, AFutureSettledElsewhereIsAwaitedTheSameWay)
{
    CancellationToken token;
    auto reply = std::make_shared<FirstOutcome<int>>();
    QTimer::singleShot(5ms, [reply] { reply->settle(7); });
    EXPECT_EQ(testsupport::runTask(untilCancelled(reply->future(), token)), 7);

    auto never = std::make_shared<FirstOutcome<int>>();
    QTimer::singleShot(5ms, [token] { token.cancel(); });
    EXPECT_THROW(testsupport::runTask(untilCancelled(never->future(), token)), CancelledError);
}
