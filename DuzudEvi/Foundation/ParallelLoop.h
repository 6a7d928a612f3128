#pragma once

#include <cstddef>
#include <functional>

namespace duzudevi::ParallelLoop {

// Calls the body once for every index below the count, on the calling thread
// and on up to threads - 1 more, each taking the next index not yet taken;
// returns once every call has ended. The calling thread first runs the work
// beside, when there is one, and then joins in. A throwing body (or work
// beside) stops the loop from taking more indexes, and the first error is
// thrown again here.
void run(size_t count, unsigned threads, const std::function<void(size_t index)>& body,
         const std::function<void()>& beside = {});

// The threads worth using for the work items, at least one: no more than the
// processors this process may run on, and none for fewer than itemsPerThread
// items of its own.
unsigned threadsFor(size_t items, size_t itemsPerThread);

} // namespace duzudevi::ParallelLoop
