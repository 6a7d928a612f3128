// A page operation raced against its time limit, on sleeps the test ends by hand.

#include "Core/Browser/TimeoutRace.h"

#include "Support/ManualSleeps.h"
#include "Support/TaskCompletion.h"
#include "Support/TaskOutcome.h"

#include <gtest/gtest.h>

using namespace vosk;
using namespace std::chrono_literals;

namespace {

// An operation that ends when the test says so, and tells whether it was
// asked to stop.
struct HeldOperation {
    // Shared with the coroutine, which may still be waiting on it after the race is over.
    std::shared_ptr<duzudevi::FirstOutcome<int>> result = std::make_shared<duzudevi::FirstOutcome<int>>();
    // Replaced by the race's own token once the operation starts, so a test can ask afterwards
    // whether the operation was told to stop.
    std::shared_ptr<duzudevi::CancellationToken> seenCancellation = std::make_shared<duzudevi::CancellationToken>();

    TimeoutRacers::Operation<int> operation()
    {
        // Captures the two shared pointers and not the struct, so the returned operation does not
        // depend on where this object lives.
        return [result = result, seen = seenCancellation](duzudevi::CancellationToken cancellation) {
            *seen = cancellation;
            return waitFor(result);
        };
    }
    static QCoro::Task<int> answered(int value) { co_return value; }
    // A static coroutine with a parameter, not a capturing lambda: the parameter is kept in the
    // coroutine frame, while captures would go away with the lambda object.
    static QCoro::Task<int> waitFor(std::shared_ptr<duzudevi::FirstOutcome<int>> result)
    {
        const QFuture<int> value = result->future();
        co_return co_await value;
    }
};

QCoro::Task<> awaitGate(std::shared_ptr<duzudevi::FirstOutcome<void>> gate)
{
    const QFuture<void> done = gate->future();
    co_await done;
}

// Handed to the race as the failure to report on a timeout; the timer test compares against it to
// show that it comes back unchanged.
const WebPageFailure timedOut = WebPageFailure::loadTimedOut(WebPageMode::full);

} // namespace

TEST(TimeoutRace, TheOperationWinsAndTheTimerIsStopped)
{
    vosk::testing::ManualSleeps sleeps;
    HeldOperation held;
    const auto outcome = vosk::testing::startTask(withTimeout<int>(20s, timedOut, held.operation(), {}, sleeps.function()));

    held.result->settle(7);
    vosk::testing::finished(outcome);

    EXPECT_EQ(outcome->value, 7);
    ASSERT_EQ(sleeps.sleeps().size(), 1u);
    EXPECT_EQ(sleeps.sleeps()[0].duration, 20s);
    // The losing sleep has to be cancelled, or a timer would stay behind for 20 s after each
    // finished operation.
    EXPECT_TRUE(sleeps.isCancelled(0));
}

TEST(TimeoutRace, TheTimerWinsWithTheCallersFailureAndStopsTheOperation)
{
    vosk::testing::ManualSleeps sleeps;
    HeldOperation held;
    const auto outcome = vosk::testing::startTask(withTimeout<int>(20s, timedOut, held.operation(), {}, sleeps.function()));

    sleeps.runOut(0);
    vosk::testing::finished(outcome);
    // The operation answers after the race is decided. This late value must not replace the
    // timeout that the caller already has.
    held.result->settle(7);

    ASSERT_TRUE(outcome->errorAs<WebPageFailure>()) << outcome->errorText();
    EXPECT_EQ(*outcome->errorAs<WebPageFailure>(), timedOut);
    // The race does not wait for the operation to react, but it does tell it to stop.
    EXPECT_TRUE(held.seenCancellation->isCancelled());
}

TEST(TimeoutRace, AnOperationThatEndsAtOnceStillResumesTheCaller)
{
    vosk::testing::ManualSleeps sleeps;
    // This operation has its value before the race can begin to wait. The result must be kept for
    // the caller; a wake-up sent too early and lost would leave it waiting for good.
    TimeoutRacers::Operation<int> immediate = [](duzudevi::CancellationToken) { return HeldOperation::answered(3); };

    const auto outcome
        = vosk::testing::finished(vosk::testing::startTask(withTimeout<int>(20s, timedOut, immediate, {}, sleeps.function())));

    EXPECT_EQ(outcome->value, 3);
}

TEST(TimeoutRace, TheOperationsOwnErrorPassesUnchanged)
{
    vosk::testing::ManualSleeps sleeps;
    HeldOperation held;
    const auto outcome = vosk::testing::startTask(withTimeout<int>(10s, timedOut, held.operation(), {}, sleeps.function()));

    held.result->fail(std::make_exception_ptr(WebPageFailure::scriptFailed(QStringLiteral("boom"))));
    // The timer ends right after the operation has failed. The first end counts, so the caller
    // sees scriptFailed and not the timeout.
    sleeps.runOut(0);
    vosk::testing::finished(outcome);

    ASSERT_TRUE(outcome->errorAs<WebPageFailure>());
    EXPECT_EQ(outcome->errorAs<WebPageFailure>()->kind(), WebPageFailure::Kind::scriptFailed);
}

TEST(TimeoutRace, ACancelledCallerIsResumedAtOnceWhileTheOperationHangs)
{
    vosk::testing::ManualSleeps sleeps;
    HeldOperation held;
    const duzudevi::CancellationToken caller;
    const auto outcome
        = vosk::testing::startTask(withTimeout<int>(20s, timedOut, held.operation(), caller, sleeps.function()));

    // Neither the operation nor the timer has ended, so the cancellation alone has to end the
    // race. The caller gets CancelledError, and both racers are stopped.
    caller.cancel();
    vosk::testing::finished(outcome);

    EXPECT_TRUE(outcome->errorAs<duzudevi::CancelledError>()) << outcome->errorText();
    EXPECT_TRUE(held.seenCancellation->isCancelled());
    EXPECT_TRUE(sleeps.isCancelled(0));
}

TEST(TimeoutRace, OperationsWithoutAValueAreRacedToo)
{
    vosk::testing::ManualSleeps sleeps;
    auto gate = std::make_shared<duzudevi::FirstOutcome<void>>();
    // The lambda is no coroutine itself: it passes the gate by value to awaitGate, whose frame
    // then keeps it alive.
    TimeoutRacers::Operation<void> waiting = [gate](duzudevi::CancellationToken) { return awaitGate(gate); };
    const auto outcome = vosk::testing::startTask(
        vosk::testing::completion(withTimeout<void>(8s, timedOut, waiting, {}, sleeps.function())));

    gate->settle();
    vosk::testing::finished(outcome);

    EXPECT_FALSE(outcome->error) << outcome->errorText();
}
