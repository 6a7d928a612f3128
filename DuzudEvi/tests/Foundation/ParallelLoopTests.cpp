/*
 * Exercises a parallel loop over indexes: full coverage without repeats, the return of an error to
 * the caller, the choice of a thread count, and an extra task run beside the loop. Worker threads
 * report through atomics, which the tests read once run() has returned.
 */
#include "Foundation/ParallelLoop.h"

#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace duzudevi;

TEST(ParallelLoop, EveryIndexRunsOnceWhateverTheThreads)
{
    // The values include no threads at all and more threads than indexes, and a count of 0 must
    // make no call.
    for (const unsigned threads : {0u, 1u, 4u, 64u}) {
        for (const size_t count : {size_t(0), size_t(1), size_t(3), size_t(1000)}) {
            std::vector<std::atomic<int>> calls(count);
            ParallelLoop::run(count, threads, [&calls](size_t index) { ++calls[index]; });
            for (size_t index = 0; index < count; ++index)
                EXPECT_EQ(calls[index].load(), 1) << threads << " threads, index " << index << " of " << count;
        }
    }
}

TEST(ParallelLoop, TheFirstErrorComesBackAndStopsTheLoop)
{
    // At 100 microseconds a call, four threads would need about 2.5 seconds for all indexes, which
    // leaves ample time for the error from index 0 to stop them.
    constexpr size_t count = 100000;
    std::atomic<size_t> calls{0};
    const auto failFirst = [&calls](size_t index) {
        ++calls;
        if (index == 0)
            throw std::runtime_error("the first index");
        // Long enough that the others could never all run before the error is seen.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
    try {
        ParallelLoop::run(count, 4, failFirst);
        FAIL() << "no error came back";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the first index");
    }
    // Calls already under way may still finish, so the exact number is not fixed, just that it
    // stays below the full count.
    EXPECT_LT(calls.load(), count);
}

TEST(ParallelLoop, ThreadsAreBoundByTheWorkAndTheProcessors)
{
    const unsigned processors = unsigned(QThread::idealThreadCount());
    // The second argument is the least work worth a thread: 999 / 500 gives 1 and 1000 / 500 gives
    // 2. The result does not fall below 1, even without work.
    EXPECT_EQ(ParallelLoop::threadsFor(0, 500), 1u);
    EXPECT_EQ(ParallelLoop::threadsFor(999, 500), 1u);
    EXPECT_EQ(ParallelLoop::threadsFor(1000, 500), std::min(2u, processors));
    EXPECT_EQ(ParallelLoop::threadsFor(1000000, 1), processors);
    // A minimum of 0 acts like 1 instead of dividing by zero, so ten items ask for ten threads
    // before the processor limit applies.
    EXPECT_EQ(ParallelLoop::threadsFor(10, 0), std::min(10u, processors));
}

TEST(ParallelLoop, TheWorkBesideRunsOnceOnTheCallingThreadAndItsErrorComesBack)
{
    for (const unsigned threads : {1u, 4u}) {
        std::atomic<int> besideCalls{0};
        // A plain variable is enough because the task beside the loop is expected on this very
        // thread.
        std::thread::id besideThread;
        std::vector<std::atomic<int>> calls(200);
        ParallelLoop::run(
            calls.size(), threads, [&calls](size_t index) { ++calls[index]; },
            [&besideCalls, &besideThread] {
                ++besideCalls;
                besideThread = std::this_thread::get_id();
            });
        EXPECT_EQ(besideCalls.load(), 1);
        EXPECT_EQ(besideThread, std::this_thread::get_id());
        EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](const std::atomic<int>& count) { return count == 1; }));
    }
    // The loop body does nothing, so the exception can come from the task beside it alone.
    EXPECT_THROW(ParallelLoop::run(
                     10, 2, [](size_t) {}, [] { throw std::runtime_error("beside"); }),
                 std::runtime_error);
}
