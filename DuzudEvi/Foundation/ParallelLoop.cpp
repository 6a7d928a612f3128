/*
 * Spreads a counted loop over threads that draw indexes from one shared atomic counter, so slow
 * items do not hold up a fixed share. The calling thread works too, and errors wait until all
 * helpers have ended.
 */
#include "Foundation/ParallelLoop.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace duzudevi::ParallelLoop {

namespace {

struct LoopState {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::exception_ptr firstError;
};

void keepFirstError(LoopState& state)
{
    const std::scoped_lock lock(state.errorMutex);
    // Later errors are dropped. The caller must be inside a catch block, or there is no current
    // exception to keep.
    if (!state.firstError)
        state.firstError = std::current_exception();
    state.failed = true;
}

void takeIndexes(LoopState& state, size_t count, const std::function<void(size_t)>& body)
{
    try {
        // Each thread may push the counter past count once before it stops. Calls already running
        // when another fails still finish.
        for (size_t index = state.next++; index < count && !state.failed; index = state.next++)
            body(index);
    } catch (...) {
        keepFirstError(state);
    }
}

} // namespace

void run(size_t count, unsigned threads, const std::function<void(size_t index)>& body,
         const std::function<void()>& beside)
{
    LoopState state;
    {
        // Leaving this scope joins the helpers, so the state they refer to outlives them and
        // firstError can be read without the lock.
        std::vector<std::jthread> helpers;
        // The caller is one of the threads: 0 or 1 gives no helpers, and 8 threads for 3 items
        // give 3.
        const size_t helperCount = std::min<size_t>(std::max(threads, 1u) - 1, count);
        helpers.reserve(helperCount);
        for (size_t helper = 0; helper < helperCount; ++helper)
            helpers.emplace_back([&state, count, &body] { takeIndexes(state, count, body); });
        if (beside) {
            try {
                beside();
            } catch (...) {
                keepFirstError(state);
            }
        }
        takeIndexes(state, count, body);
    }
    if (state.firstError)
        std::rethrow_exception(state.firstError);
}

unsigned threadsFor(size_t items, size_t itemsPerThread)
{
    // Qt counts only the processors this process may run on.
    const size_t processors = size_t(std::max(QThread::idealThreadCount(), 1));
    // 1000 items at 300 per thread make 3 threads; 100 items still make 1.
    const size_t worthwhile = std::max<size_t>(items / std::max<size_t>(itemsPerThread, 1), 1);
    return unsigned(std::min(processors, worthwhile));
}

} // namespace duzudevi::ParallelLoop
