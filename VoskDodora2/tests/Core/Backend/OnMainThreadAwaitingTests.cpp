/*
 * Checks that work handed over from another thread runs on the main thread while the caller waits,
 * and that the caller resumes on its own thread with the result or the failure. The fixture runs a
 * worker thread, and a Call object carries what the worker saw back to the test.
 */
#include "Core/Backend/OnMainThread.h"

#include "RunTask.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace vosk {
namespace {

// What one call from the worker thread saw.
struct Call {
    // Atomic because the worker writes these while the test polls them from the main thread.
    std::atomic<QThread*> resumedOn = nullptr;
    std::atomic<int> value = 0;
    std::atomic<bool> failed = false;
    std::atomic<bool> done = false;
};

QCoro::Task<int> waitFor(QFuture<int> answer)
{
    co_return co_await answer;
}

// Both parameters are taken by value, so the coroutine's frame owns them after the caller's lambda
// is gone.
QCoro::Task<> callFromHere(std::function<QCoro::Task<int>()> work, std::shared_ptr<Call> call)
{
    try {
        call->value = co_await onMainThreadAwaiting(std::move(work), QStringLiteral("test_work"));
    } catch (const std::runtime_error&) {
        call->failed = true;
    }
    // Placed after the catch so that success and failure both record the thread. The done mark
    // comes last: whoever sees it can read the other fields.
    call->resumedOn = QThread::currentThread();
    call->done = true;
}

class OnMainThreadAwaitingTests : public ::testing::Test {
protected:
    OnMainThreadAwaitingTests()
    {
        worker.start();
        // Calls queued to this object run on the worker because the object lives there.
        context.moveToThread(&worker);
    }
    ~OnMainThreadAwaitingTests() override
    {
        // Destroying a running QThread aborts the program, so the loop is told to quit and waited
        // for before the members go.
        worker.quit();
        worker.wait();
    }

    std::shared_ptr<Call> callOnWorker(std::function<QCoro::Task<int>()> work)
    {
        auto call = std::make_shared<Call>();
        QMetaObject::invokeMethod(&context, [work, call] { callFromHere(work, call); }, Qt::QueuedConnection);
        return call;
    }

    QThread worker;
    QObject context;
};

TEST_F(OnMainThreadAwaitingTests, WaitsOnTheMainThreadAndResumesTheCallerOnItsOwn)
{
    auto answer = std::make_shared<duzudevi::FirstOutcome<int>>();
    auto workRanOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    const std::shared_ptr<Call> call = callOnWorker([answer, workRanOn] {
        *workRanOn = QThread::currentThread();
        return waitFor(answer->future());
    });
    // The work was sent to the main thread, so the test has to keep that thread's events moving
    // while it waits.
    ASSERT_TRUE(testsupport::waitUntil([&] { return workRanOn->load() != nullptr; }));
    EXPECT_EQ(workRanOn->load(), QThread::currentThread());
    EXPECT_FALSE(call->done) << "the caller waits for the work's end";
    answer->settle(42);
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done.load(); }));
    EXPECT_EQ(call->value, 42);
    EXPECT_EQ(call->resumedOn, &worker);
}

TEST_F(OnMainThreadAwaitingTests, TheWorksFailureReachesTheCaller)
{
    // This lambda has no co_ keyword, so it throws while being called, before any task exists.
    // That failure must reach the caller as well.
    const std::shared_ptr<Call> call = callOnWorker([]() -> QCoro::Task<int> { throw std::runtime_error("failed"); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done.load(); }));
    EXPECT_TRUE(call->failed);
    EXPECT_EQ(call->resumedOn, &worker);
}

} // namespace
} // namespace vosk
