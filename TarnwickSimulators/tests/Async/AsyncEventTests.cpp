/*
 * Checks an event that happens once and that several coroutines can wait for: the first value or
 * error settles it, and later attempts are refused. waitInto() starts a waiter and records its end
 * in a shared WaiterEnd, which the tests inspect while they run the event loop. A waiter that is
 * cancelled or runs out of time leaves the event pending for the others. The last test races
 * completion, cancellation and registration against each other.
 */
#include "RADurerirEdad/Async/AsyncEvent.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <random>
#include <stdexcept>
#include <thread>

using namespace radureriredad;
using duzudevi::CancellationToken;
using duzudevi::CancelledError;

namespace {

// One waiter's end: how often it was resumed and with what.
struct WaiterEnd {
    // A count and not a flag, so that a second resumption is visible.
    int resumptions = 0;
    std::optional<int> value;
    bool cancelled = false;
    bool failed = false;
};

// The tests start this without awaiting it. It therefore takes the event, the token and the result
// by value, so that they live in the coroutine's frame after the calling statement has ended.
QCoro::Task<> waitInto(AsyncEvent<int> event, CancellationToken token, std::shared_ptr<WaiterEnd> end)
{
    try {
        end->value = co_await event.wait(token);
    } catch (const CancelledError&) {
        end->cancelled = true;
    } catch (const std::exception&) {
        end->failed = true;
    }
    // Comes after the outcome has been stored, so whoever sees a count of 1 can already read the
    // other fields.
    ++end->resumptions;
}

} // namespace

TEST(AsyncEvent, FirstCompletionWinsAndLaterWaitersGetIt)
{
    AsyncEvent<int> event;
    EXPECT_FALSE(event.hasHappened());
    EXPECT_FALSE(event.result());
    EXPECT_TRUE(event.happen(1));
    EXPECT_FALSE(event.happen(2));
    EXPECT_FALSE(event.fail(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_EQ(event.value(), 1);
    CancellationToken cancelled;
    cancelled.cancel();
    // An event that happened gives its value even to a cancelled waiter.
    EXPECT_EQ(testsupport::runTask(event.wait(cancelled)), 1);
}

TEST(AsyncEvent, AllWaitersGetOneOutcomeAndACancelledOneLeavesTheOthers)
{
    AsyncEvent<int> event;
    std::vector<std::shared_ptr<WaiterEnd>> ends;
    // Each waiter gets a token of its own, so cancelling the middle one does not reach its
    // neighbours.
    std::vector<CancellationToken> tokens(3);
    for (const CancellationToken& token : tokens) {
        ends.push_back(std::make_shared<WaiterEnd>());
        waitInto(event, token, ends.back());
    }
    tokens[1].cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ends[1]->resumptions == 1; }));
    EXPECT_TRUE(ends[1]->cancelled);
    // The cancelled waiter is done, but the event is still pending and must not have woken this
    // one.
    EXPECT_EQ(ends[0]->resumptions, 0);
    event.fail(std::make_exception_ptr(std::runtime_error("broken")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return ends[0]->resumptions == 1 && ends[2]->resumptions == 1; }));
    EXPECT_TRUE(ends[0]->failed);
    EXPECT_TRUE(ends[2]->failed);
}

TEST(AsyncEvent, AnAlreadyCancelledWaiterOnAPendingEventEndsAtOnce)
{
    AsyncEvent<int> event;
    CancellationToken cancelled;
    cancelled.cancel();
    // Nothing completes this event, so the wait can end only through the token that was cancelled
    // before it began.
    EXPECT_THROW(testsupport::runTask(event.wait(cancelled)), CancelledError);
    EXPECT_FALSE(event.hasHappened());
}

TEST(AsyncEvent, IgnoringCancellationWaitsForTheEvent)
{
    AsyncEvent<int> event;
    // The lambda holds a copy of the event, and completing the copy wakes the waiter on the
    // original: copies share one state.
    QTimer::singleShot(20, [event] { event.happen(7); });
    EXPECT_EQ(testsupport::runTask(event.waitIgnoringCancellation()), 7);
}

TEST(AsyncEvent, BoundedWaitTimesOutWithTheTextAndLeavesTheEvent)
{
    AsyncEvent<int> event;
    try {
        // Short, since nothing is to happen: the time-out is what is tested.
        testsupport::runTask(event.wait(0.05, "the reply", CancellationToken()));
        FAIL() << "no time-out";
    } catch (const PollTimeoutError& error) {
        EXPECT_EQ(error.message(), "Timed out after 0.05 seconds waiting for the reply");
    }
    // The event still accepts a value after the time-out. This second wait has the long hang
    // limit, so the completion at 10 ms comes first.
    QTimer::singleShot(10, [event] { event.happen(3); });
    EXPECT_EQ(testsupport::runTask(event.wait(std::chrono::duration<double>(testsupport::hangLimit).count(), "the reply", CancellationToken())), 3);
}

// Completion, cancellation and registration race from two threads; every
// waiter must be resumed exactly once, with the value unless it was cancelled.
TEST(AsyncEvent, EveryWaiterResumesOnceUnderRandomInterleavings)
{
    // The fixed seed repeats the same choices in each run; what varies is how the two threads
    // interleave.
    std::mt19937 random(79);
    for (int round = 0; round < 10000; ++round) {
        AsyncEvent<int> event;
        std::vector<CancellationToken> tokens(3);
        std::vector<std::shared_ptr<WaiterEnd>> ends;
        // Between 0 and 3 waiters register before the racer starts, and the rest register while it
        // runs. With 1, waiter 0 is in place and waiters 1 and 2 race with the thread.
        const int registeredFirst = random() % 4;
        for (int index = 0; index < registeredFirst; ++index) {
            ends.push_back(std::make_shared<WaiterEnd>());
            waitInto(event, tokens[index], ends.back());
        }
        const unsigned order = random();
        std::thread racer([&event, &tokens, order] {
            for (int step = 0; step < 4; ++step) {
                // Two bits per step choose the action: 0 to 2 cancel that waiter's token, 3
                // completes the event. A low byte of 0xE4, binary 11 10 01 00, is read from the
                // right: it cancels 0, 1 and 2 and then completes.
                const int action = (order >> (step * 2)) & 3;
                if (action == 3)
                    event.happen(42);
                else
                    tokens[action].cancel();
            }
            // The four steps may not contain a 3. Completing here in any case means that a waiter
            // whose token was left alone is resumed too; if the event has already happened, this
            // changes nothing.
            event.happen(42);
        });
        for (int index = registeredFirst; index < 3; ++index) {
            ends.push_back(std::make_shared<WaiterEnd>());
            waitInto(event, tokens[index], ends.back());
        }
        // The racer uses this round's event and tokens by reference, so it has to end before they
        // go out of scope.
        racer.join();
        // At least 1 and not exactly 1: a waiter resumed twice then ends the loop and fails the
        // exact check below, instead of running into the time guard.
        const auto allResumed = [&] {
            return std::all_of(ends.begin(), ends.end(), [](const auto& end) { return end->resumptions >= 1; });
        };
        QElapsedTimer guard;
        guard.start();
        while (!allResumed() && guard.elapsed() < testsupport::hangLimit.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(allResumed()) << "round " << round;
        // One more pass delivers a surplus resumption that is still queued, so that it shows in
        // the counts.
        QCoreApplication::processEvents();
        for (const auto& end : ends) {
            ASSERT_EQ(end->resumptions, 1) << "round " << round;
            ASSERT_TRUE(end->cancelled || end->value == 42) << "round " << round;
        }
    }
}
