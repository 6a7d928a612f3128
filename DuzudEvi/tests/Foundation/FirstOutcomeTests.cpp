#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"
#include "RunTask.h"

#include <QCoroFuture>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace duzudevi;

namespace {

template<class T>
QCoro::Task<T> awaited(QFuture<T> future)
{
    if constexpr (std::is_void_v<T>)
        co_await future;
    else
        co_return co_await future;
}

} // namespace

TEST(FirstOutcome, TheFirstOfSeveralThreadsWins)
{
    auto outcome = std::make_shared<FirstOutcome<int>>();
    const QFuture<int> future = outcome->future();
    std::atomic<int> winners = 0;
    std::vector<std::thread> racers;
    for (int value = 1; value <= 8; ++value)
        racers.emplace_back([outcome, value, &winners] {
            if (outcome->settle(value))
                ++winners;
        });
    for (std::thread& racer : racers)
        racer.join();
    EXPECT_EQ(winners, 1);
    const int value = testsupport::runTask(awaited(future));
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 8);
    EXPECT_FALSE(outcome->fail(std::make_exception_ptr(CancelledError())));
}

TEST(FirstOutcome, AFailureReachesTheWaiterAsItself)
{
    auto outcome = std::make_shared<FirstOutcome<void>>();
    const QFuture<void> future = outcome->future();
    EXPECT_TRUE(outcome->fail(std::make_exception_ptr(CancelledError())));
    EXPECT_FALSE(outcome->settle());
    EXPECT_THROW(testsupport::runTask(awaited(future)), CancelledError);
}

// Awaiting a future whose promise was dropped unfinished is undefined; this one fails instead.
TEST(FirstOutcome, OneLetGoUnsettledFailsItsWaiter)
{
    for (const bool onAnotherThread : {false, true}) {
        SCOPED_TRACE(onAnotherThread ? "dropped on another thread" : "dropped here");
        auto outcome = std::make_shared<FirstOutcome<QString>>();
        const QFuture<QString> future = outcome->future();
        if (onAnotherThread)
            std::thread([dropped = std::move(outcome)] {}).join();
        else
            outcome.reset();
        EXPECT_THROW(testsupport::runTask(awaited(future)), AbandonedError);
    }
}
