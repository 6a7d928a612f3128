/*
 * Checks how a channel carries values from a producer to an awaiting consumer, and how it ends by
 * finish, failure or a cancelled wait. Copies of a channel share one state, so a producer thread
 * and a coroutine can each hold their own. After a finish or a cancelled wait, send returns false
 * and the termination callback has run once.
 */
#include "RADurerirEdad/Async/AsyncChannel.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace radureriredad;
using duzudevi::CancellationToken;

namespace {

// Collects until next() gives no value, the sign of a finished channel. An error or a cancellation
// leaves through the co_await, and the values gathered so far are then lost.
QCoro::Task<std::vector<int>> drain(AsyncChannel<int> channel, CancellationToken cancellation)
{
    std::vector<int> values;
    while (true) {
        const std::optional<int> value = co_await channel.next(cancellation);
        if (!value)
            break;
        values.push_back(*value);
    }
    co_return values;
}

} // namespace

TEST(AsyncChannel, DeliversValuesFromAnotherThreadInOrderThenEnds)
{
    AsyncChannel<int> channel;
    std::atomic_int terminations = 0;
    channel.onTermination([&terminations] { ++terminations; });
    std::thread producer([channel] {
        for (int value = 0; value < 1000; ++value)
            channel.send(value);
        channel.finish();
    });
    const std::vector<int> values = testsupport::runTask(drain(channel, CancellationToken()));
    producer.join();
    ASSERT_EQ(values.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_FALSE(channel.send(1000));
    EXPECT_EQ(terminations, 1);
}

TEST(AsyncChannel, AFailureFollowsTheValuesSentBeforeIt)
{
    AsyncChannel<int> channel;
    channel.send(1);
    channel.fail(std::make_exception_ptr(std::runtime_error("stream broke")));
    EXPECT_EQ(testsupport::runTask(channel.next(CancellationToken())), 1);
    EXPECT_THROW(testsupport::runTask(channel.next(CancellationToken())), std::runtime_error);
}

TEST(AsyncChannel, ACancelledConsumerEndsItAndTellsTheProducerOnce)
{
    AsyncChannel<int> channel;
    std::atomic_int terminations = 0;
    channel.onTermination([&terminations] { ++terminations; });
    CancellationToken token;
    // The channel is still empty, so the wait below is pending when the cancellation comes.
    QTimer::singleShot(20, [token] { token.cancel(); });
    EXPECT_THROW(testsupport::runTask(channel.next(token)), duzudevi::CancelledError);
    EXPECT_FALSE(channel.send(5));
    // The channel has already ended by cancellation, so this must not run the callback a second
    // time.
    channel.finish();
    EXPECT_EQ(terminations, 1);
    // A callback set after the end runs at once.
    bool late = false;
    channel.onTermination([&late] { late = true; });
    EXPECT_TRUE(late);
}
