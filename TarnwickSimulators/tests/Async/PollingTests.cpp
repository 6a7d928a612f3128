/*
 * Checks two ways to bound awaited work: polling a condition on a serial queue until it holds or a
 * deadline passes, and running an operation under a time limit. An error thrown by the condition
 * or the operation reaches the caller unchanged. Cancelling a poll cuts its sleep short.
 * withTimeout hands the operation a token, cancels it at the limit and throws the limit's error
 * only once the operation has ended.
 */
#include "RADurerirEdad/Async/PollUntilTrue.h"
#include "RADurerirEdad/Async/WithTimeout.h"

#include "RunTask.h"

#include "Foundation/CancellableSleep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace radureriredad;
using duzudevi::CancellationToken;
using duzudevi::CancelledError;

TEST(PollUntilTrue, EvaluatesOnTheQueueUntilTrue)
{
    duzudevi::SerialQueue queue("radureriredad.tests.poll");
    // Atomic, because the condition runs on the queue's thread while the test reads the results on
    // its own.
    std::atomic_int evaluations = 0;
    std::atomic_bool onQueue = true;
    std::function<bool()> condition = [&] {
        // Once an evaluation has run off the queue the flag stays false, whatever the later ones
        // do.
        onQueue = onQueue && queue.isCurrentThread();
        return ++evaluations == 3;
    };
    testsupport::runTask(pollUntilTrue(&queue, 0.001, std::nullopt, condition, CancellationToken()));
    EXPECT_EQ(evaluations, 3);
    EXPECT_TRUE(onQueue);
}

TEST(PollUntilTrue, ExpiredDeadlineEvaluatesOnceThenTimesOut)
{
    duzudevi::SerialQueue queue("radureriredad.tests.poll");
    int evaluations = 0;
    // The count is at least 1 after the increment, so this is never true; it only records how
    // often it was asked.
    std::function<bool()> never = [&] { return ++evaluations < 0; };
    try {
        // A limit of 0 has passed as soon as the poll begins, yet the condition still gets one
        // look before the time-out.
        testsupport::runTask(pollUntilTrue(&queue, 1.0, PollDeadline{0, "the device"}, never, CancellationToken()));
        FAIL();
    } catch (const PollTimeoutError& error) {
        EXPECT_EQ(error.message(), "Timed out after 0.0 seconds waiting for the device");
    }
    EXPECT_EQ(evaluations, 1);
}

TEST(PollUntilTrue, AConditionsErrorAndACancelledSleepEndThePoll)
{
    duzudevi::SerialQueue queue("radureriredad.tests.poll");
    std::function<bool()> throwing = []() -> bool { throw std::runtime_error("broken"); };
    EXPECT_THROW(testsupport::runTask(pollUntilTrue(&queue, 0, std::nullopt, throwing, CancellationToken())),
                 std::runtime_error);
    CancellationToken token;
    QTimer::singleShot(30, [token] { token.cancel(); });
    std::function<bool()> never = [] { return false; };
    // With 60 seconds between looks the poll is asleep when the token is cancelled after 30 ms, so
    // the error has to come out of the sleep itself.
    EXPECT_THROW(testsupport::runTask(pollUntilTrue(&queue, 60, std::nullopt, never, token)), CancelledError);
}

namespace {

// Without honourCancellation the sleep gets a fresh token that nobody cancels, and lasts its full
// pause whatever happens to the token passed in.
QCoro::Task<int> sleepThenAnswer(std::chrono::milliseconds pause, CancellationToken token, bool honourCancellation)
{
    const CancellationToken sleepToken = honourCancellation ? token : CancellationToken();
    co_await duzudevi::sleepFor(pause, sleepToken);
    co_return 5;
}

// Gives withTimeout a factory, so that an exception is made when it is asked for and not for each
// call that succeeds.
std::function<std::exception_ptr()> timeoutError()
{
    return [] { return std::make_exception_ptr(std::runtime_error("limit")); };
}

} // namespace

TEST(WithTimeout, ValueErrorOrTheLimitsError)
{
    std::function<QCoro::Task<int>(CancellationToken)> quick = [](CancellationToken token) {
        return sleepThenAnswer(std::chrono::milliseconds(1), token, true);
    };
    EXPECT_EQ(testsupport::runTask(withTimeout<int>(30, timeoutError(), quick, CancellationToken())), 5);

    std::function<QCoro::Task<int>(CancellationToken)> slow = [](CancellationToken token) {
        return sleepThenAnswer(std::chrono::seconds(60), token, true);
    };
    try {
        // The operation would sleep for 60 seconds. It ends soon after 20 ms because the limit
        // cancels the token that it sleeps on.
        testsupport::runTask(withTimeout<int>(0.02, timeoutError(), slow, CancellationToken()));
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "limit");
    }

    std::function<QCoro::Task<int>(CancellationToken)> failing = [](CancellationToken) -> QCoro::Task<int> {
        throw std::logic_error("own");
        // Never reached, but the co_return makes this lambda a coroutine: the throw is kept in the
        // task and comes out at the await, not at the call.
        co_return 0;
    };
    EXPECT_THROW(testsupport::runTask(withTimeout<int>(30, timeoutError(), failing, CancellationToken())), std::logic_error);
}

TEST(WithTimeout, ReturnsOnlyAfterAnOperationThatIgnoresCancellationEnds)
{
    auto finished = std::make_shared<bool>(false);
    std::function<QCoro::Task<int>(CancellationToken)> stubborn = [finished](CancellationToken token) -> QCoro::Task<int> {
        const int value = co_await sleepThenAnswer(std::chrono::milliseconds(150), token, false);
        *finished = true;
        co_return value;
    };
    // The limit passes after 10 ms, but the operation sleeps for 150 ms regardless. The flag can
    // be true on the next line only because withTimeout waited for it to end.
    EXPECT_THROW(testsupport::runTask(withTimeout<int>(0.01, timeoutError(), stubborn, CancellationToken())), std::runtime_error);
    EXPECT_TRUE(*finished);
}
