/*
 * Checks serial queues that borrow threads from a shared QThreadPool: order within a queue,
 * awaiting a result, and giving the thread back. Jobs write to plain locals, so the tests read
 * those only after the queues are destroyed or the pool is done. Each pool is declared before its
 * queues and therefore outlives them.
 */
#include "Foundation/PooledSerialQueue.h"
#include "RunTask.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace duzudevi;
using namespace std::chrono_literals;

TEST(PooledSerialQueue, RunsItsJobsOneAtATimeInOrderBesideOtherQueues)
{
    // Four threads leave room for two jobs of one queue to overlap, so only the queue itself can
    // prevent it.
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    std::vector<int> first;
    std::vector<int> second;
    std::atomic<int> runningInFirst = 0;
    std::atomic<int> overlaps = 0;
    {
        PooledSerialQueue one(QStringLiteral("test.one"), pool);
        PooledSerialQueue two(QStringLiteral("test.two"), pool);
        for (int index = 0; index < 100; ++index) {
            one.async([&, index] {
                // fetch_add returns the count before the addition, so anything but 0 means another
                // job of this queue is still inside.
                if (runningInFirst.fetch_add(1) != 0)
                    ++overlaps;
                first.push_back(index);
                runningInFirst.fetch_sub(1);
            });
            two.async([&second, index] { second.push_back(index); });
        }
    } // the destructors wait for what is queued
    // The sizes are asserted because the loop below indexes both vectors up to 99.
    ASSERT_EQ(first.size(), 100u);
    ASSERT_EQ(second.size(), 100u);
    for (int index = 0; index < 100; ++index) {
        EXPECT_EQ(first[size_t(index)], index);
        EXPECT_EQ(second[size_t(index)], index);
    }
    EXPECT_EQ(overlaps, 0);
}

TEST(PooledSerialQueue, AwaitingGivesTheResultOrTheErrorOnTheCallersThread)
{
    QThreadPool pool;
    PooledSerialQueue queue(QStringLiteral("test.await"), pool);
    QThread* const caller = QThread::currentThread();
    auto onCallersThread = [caller]() -> QCoro::Task<bool> {
        co_return QThread::currentThread() == caller;
    };
    // The captures live in the lambda object, not in the coroutine, so the lambda needs a name
    // that lasts until runTask returns.
    auto task = [&]() -> QCoro::Task<std::pair<bool, int>> {
        // The thread check travels in the value: 5 can only come from a job that ran off the
        // caller's thread.
        auto work = [caller] { return QThread::currentThread() != caller ? 5 : -1; };
        const int value = co_await queue.run(work);
        const bool resumedOnCaller = co_await onCallersThread();
        co_return std::pair{resumedOnCaller, value};
    };
    EXPECT_EQ(testsupport::runTask(task()), (std::pair{true, 5}));

    auto failing = [&]() -> QCoro::Task<> {
        auto work = [] { throw std::runtime_error("inside"); };
        co_await queue.run(work);
    };
    EXPECT_THROW(testsupport::runTask(failing()), std::runtime_error);
}

TEST(PooledSerialQueue, AnIdleQueueHoldsNoThread)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    PooledSerialQueue busy(QStringLiteral("test.busy"), pool);
    PooledSerialQueue later(QStringLiteral("test.later"), pool);
    std::atomic<bool> ran = false;
    // The sleep keeps the only thread busy while the other queue's job is added.
    busy.async([] { std::this_thread::sleep_for(5ms); });
    later.async([&ran] { ran = true; });
    // With one thread in the pool, the second queue runs only once the first gave it back.
    EXPECT_TRUE(pool.waitForDone(testsupport::hangLimitInMilliseconds));
    EXPECT_TRUE(ran);
}
