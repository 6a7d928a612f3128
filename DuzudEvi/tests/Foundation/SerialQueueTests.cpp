/*
 * Checks a queue that runs jobs in order on a thread of its own. Jobs go in through async, sync or
 * an awaited run, and the last two hand back the result or the exception. One test counts copies
 * of an awaited result, and the last one looks at the system's thread list to see the thread come
 * and go with the jobs.
 */
#include "Foundation/SerialQueue.h"
#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>

using namespace duzudevi;

TEST(SerialQueue, RunsJobsOneAtATimeInOrder)
{
    // A plain vector with no lock: the jobs may share it only because they never overlap, and it
    // is read only after the queue is destroyed.
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<int> overlaps = 0;
    {
        SerialQueue queue(QStringLiteral("test.order"));
        for (int index = 0; index < 200; ++index) {
            queue.async([&, index] {
                if (running.fetch_add(1) != 0)
                    ++overlaps;
                order.push_back(index);
                running.fetch_sub(1);
            });
        }
    } // the destructor runs what is queued
    ASSERT_EQ(order.size(), 200u);
    for (int index = 0; index < 200; ++index)
        EXPECT_EQ(order[size_t(index)], index);
    EXPECT_EQ(overlaps, 0);
}

TEST(SerialQueue, SyncReturnsResultsRethrowsAndDoesNotDeadlockFromItsOwnThread)
{
    SerialQueue queue(QStringLiteral("test.sync"));
    EXPECT_EQ(queue.sync([] { return 41 + 1; }), 42);
    // The written return type is needed, since a lambda that only throws would otherwise return
    // void.
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
    // The inner call comes from the queue's own thread. If it were queued, it would wait for the
    // outer job, which is waiting for it, so it has to run at once.
    const int nested = queue.sync([&] { return queue.sync([] { return 7; }); });
    EXPECT_EQ(nested, 7);
}

TEST(SerialQueue, AwaitingResumesOnTheCallersThread)
{
    SerialQueue queue(QStringLiteral("test.await"));
    QThread* const caller = QThread::currentThread();
    auto task = [&]() -> QCoro::Task<std::pair<bool, int>> {
        auto work = [&] {
            EXPECT_TRUE(queue.isCurrentThread());
            return 5;
        };
        // The thread is compared on the line after this await, so it tells where the coroutine
        // resumed.
        const int value = co_await queue.run(work);
        co_return std::pair{QThread::currentThread() == caller, value};
    };
    const auto [onCaller, value] = testsupport::runTask(task());
    EXPECT_TRUE(onCaller);
    EXPECT_EQ(value, 5);

    auto failing = [&]() -> QCoro::Task<> {
        auto work = [] { throw std::runtime_error("inside"); };
        co_await queue.run(work);
    };
    EXPECT_THROW(testsupport::runTask(failing()), std::runtime_error);
}

namespace {

// Counts its copies, so that a test can tell a result handed over from one copied.
struct CopyCounted {
    explicit CopyCounted(int* copies)
        : copies(copies)
    {
    }
    // Copies share the pointer to the test's counter, so a copy made from any of them is counted
    // in one place.
    CopyCounted(const CopyCounted& other)
        : copies(other.copies)
    {
        ++*copies;
    }
    // Moving leaves the counter alone. Copy assignment is deleted, so code that tried it would not
    // compile.
    CopyCounted(CopyCounted&&) = default;
    CopyCounted& operator=(const CopyCounted&) = delete;
    CopyCounted& operator=(CopyCounted&&) = default;
    int* copies;
};

} // namespace

// A large result (a project snapshot's thousands of entries) copied on the
// awaiting thread would hold up its event loop.
TEST(SerialQueue, AwaitingHandsTheResultOverWithoutCopyingIt)
{
    SerialQueue queue(QStringLiteral("test.await-move"));
    int copies = 0;
    auto task = [&]() -> QCoro::Task<std::unique_ptr<CopyCounted>> {
        auto work = [&] { return CopyCounted(&copies); };
        CopyCounted counted = co_await queue.run(work);
        // The unique_ptr shields the object on its way out through runTask: only the pointer
        // travels, so the count covers the queue's handover alone.
        co_return std::make_unique<CopyCounted>(std::move(counted));
    };
    const std::unique_ptr<CopyCounted> handedOver = testsupport::runTask(task());
    EXPECT_EQ(handedOver->copies, &copies);
    EXPECT_EQ(copies, 0);

    // A unique_ptr cannot be copied, so this would not even compile if the handover needed a copy.
    auto moveOnly = [&]() -> QCoro::Task<int> {
        auto work = [] { return std::make_unique<int>(8); };
        const std::unique_ptr<int> value = co_await queue.run(work);
        co_return *value;
    };
    EXPECT_EQ(testsupport::runTask(moveOnly()), 8);

    // Here the job fails before there is any result to move, and the exception must arrive in its
    // place.
    auto failing = [&]() -> QCoro::Task<int> {
        auto work = []() -> std::unique_ptr<int> { throw std::runtime_error("inside"); };
        const std::unique_ptr<int> value = co_await queue.run(work);
        co_return *value;
    };
    EXPECT_THROW(testsupport::runTask(failing()), std::runtime_error);
}

namespace {

// The names of this process's threads, as the system lists them.
QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly))
            names.append(QString::fromUtf8(name.readAll()).trimmed());
    }
    return names;
}

} // namespace

// An idle queue holds no thread, so none is left to end when a program's
// statics are torn down; the next job starts one again.
TEST(SerialQueue, HoldsAThreadOnlyWhileItHasJobs)
{
    // Linux keeps at most 15 characters of a thread name, and this one has exactly 15. A longer
    // name would be cut and never match.
    const QString name = QStringLiteral("test.idle-queue");
    SerialQueue queue(name);
    EXPECT_FALSE(threadNames().contains(name));

    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran = 0;
    // The first job blocks until released, which holds the thread in place long enough to be seen
    // in the list.
    queue.async([&] {
        released.wait();
        ++ran;
    });
    queue.async([&] { ++ran; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return threadNames().contains(name); }, std::chrono::minutes(1)));
    // Must come before waitUntilIdle, which would otherwise wait for a job that cannot end.
    release.set_value();
    queue.waitUntilIdle();
    EXPECT_EQ(ran, 2);
    // A joined thread can stay listed for a moment while the kernel reaps it.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !threadNames().contains(name); }, std::chrono::minutes(1)))
        << "the thread ended with its last job";

    // The count going from 2 to 3 shows that a queue whose thread has ended still takes work.
    EXPECT_EQ(queue.sync([&] { return ++ran; }), 3);
}
