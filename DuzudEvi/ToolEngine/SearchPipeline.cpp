#include "ToolEngine/SearchPipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace duzudevi {

namespace {

// Files searched ahead of the one being handed back: enough to keep every
// thread busy behind a large file, or while the thread taking the results
// waits to be scheduled on a busy machine; few enough that stopping early
// wastes little (a few megabytes of small files read in vain).
constexpr size_t searchLookahead = 4096;
// Files one thread takes at a time, to keep locking rare; few, so that the
// results are not held back long behind a slow file.
constexpr size_t searchClaimBatch = 8;
// Paths handed from the walk to the searching threads at a time, to keep
// locking rare. The walk finds a file in about half a microsecond; handed
// over sixteen at a time, through the lock every thread takes, it kept the
// searching threads waiting for work for much of a search.
constexpr size_t searchWalkBatch = 256;
// Paths the walk may find ahead of the result being handed back, so that a
// walk of a huge tree holds few of them at a time.
constexpr size_t searchWalkAhead = 8192;
// Results taken from the front at a time at most, so that threads held back
// by the lookahead or by the walk's lead are woken often enough.
constexpr size_t searchTakeBatch = 32;

struct SearchSlot {
    std::string path;
    std::optional<SearchedFile> result;
};

} // namespace

struct SearchPipeline::Shared {
    std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable resultReady;
    // The files found and not yet handed back; the first has index firstIndex.
    std::deque<SearchSlot> queue;
    size_t firstIndex = 0;
    size_t nextToSearch = 0;
    bool walkDone = false;
    std::atomic<bool> stopRequested{false};

    // Ends the search for the walk and every searching thread.
    void stop()
    {
        stopRequested = true;
        const std::scoped_lock lock(mutex);
        workAvailable.notify_all();
    }

    size_t foundCount() const { return firstIndex + queue.size(); }
    SearchSlot& slot(size_t index) { return queue[index - firstIndex]; }
    bool hasWork() const { return nextToSearch < foundCount() && nextToSearch < firstIndex + searchLookahead; }
    bool isFinished() const { return walkDone && nextToSearch >= foundCount(); }
    // Whether waking the thread taking the results pays: a whole batch is
    // ready at the front, or the front is ready and nothing is left to
    // search. Waking it for each few files cost a switch of threads each
    // time, which on few cores is taken from the searching threads.
    bool isWorthTaking()
    {
        size_t ready = 0;
        while (ready < queue.size() && ready < searchTakeBatch && queue[ready].result)
            ++ready;
        return ready == searchTakeBatch || (ready > 0 && isFinished());
    }
};

SearchPipeline::SearchPipeline(const SearchRegex& regex, SearchedFile::Rules rules, unsigned threadCount)
    : m_regex(regex)
    , m_rules(rules)
    , m_threadCount(std::max(threadCount, 1u))
{
}

void SearchPipeline::run(const Walk& walk, const Take& take)
{
    Shared shared;
    // Stops the search before joining its threads, however run ends.
    struct Threads {
        Shared& shared;
        std::vector<std::jthread> running;
        ~Threads() { shared.stop(); }
    } threads{shared, {}};

    for (unsigned index = 0; index < m_threadCount; ++index)
        threads.running.emplace_back([this, &shared] { searchFiles(shared); });
    threads.running.emplace_back([&shared, &walk] { walkFiles(shared, walk); });
    takeResults(shared, take);
}

void SearchPipeline::walkFiles(Shared& shared, const Walk& walk)
{
    std::vector<std::string> batch;
    const auto handOver = [&shared, &batch] {
        std::unique_lock lock(shared.mutex);
        for (std::string& path : batch)
            shared.queue.push_back({std::move(path), std::nullopt});
        // As many threads as the batch keeps busy: waking all of them for a
        // few files would send most straight back to sleep.
        for (size_t claimed = 0; claimed < batch.size(); claimed += searchClaimBatch)
            shared.workAvailable.notify_one();
        batch.clear();
        shared.workAvailable.wait(lock, [&shared] {
            return shared.stopRequested || shared.queue.size() < searchWalkAhead;
        });
    };
    walk([&shared, &batch, &handOver](std::string path) {
        batch.push_back(std::move(path));
        if (batch.size() >= searchWalkBatch)
            handOver();
        return !shared.stopRequested.load(std::memory_order_relaxed);
    });
    handOver();
    const std::scoped_lock lock(shared.mutex);
    shared.walkDone = true;
    shared.workAvailable.notify_all();
    shared.resultReady.notify_all();
}

void SearchPipeline::searchFiles(Shared& shared) const
{
    SearchRegex::Matcher matcher(m_regex);
    // The claimed slots' paths, read without the lock: a deque that only
    // grows at its back and loses taken results at its front leaves the
    // other slots where they are, and nobody writes a claimed slot's path.
    std::vector<const std::string*> paths;
    std::vector<SearchedFile> results;
    std::unique_lock lock(shared.mutex);
    while (true) {
        shared.workAvailable.wait(lock, [&shared] {
            return shared.stopRequested || shared.hasWork() || shared.isFinished();
        });
        if (shared.stopRequested || !shared.hasWork())
            return;
        const size_t first = shared.nextToSearch;
        const size_t end =
            std::min({first + searchClaimBatch, shared.foundCount(), shared.firstIndex + searchLookahead});
        shared.nextToSearch = end;
        paths.clear();
        for (size_t index = first; index < end; ++index)
            paths.push_back(&shared.slot(index).path);
        lock.unlock();
        results.clear();
        for (const std::string* path : paths)
            results.push_back(SearchedFile::search(*path, matcher, m_rules, shared.stopRequested));
        lock.lock();
        for (size_t index = first; index < end; ++index)
            shared.slot(index).result = std::move(results[index - first]);
        if (shared.isWorthTaking())
            shared.resultReady.notify_one();
    }
}

// Takes every result that is ready at the front at once, so that the lock
// is taken once for many files rather than once for each.
void SearchPipeline::takeResults(Shared& shared, const Take& take)
{
    std::vector<SearchSlot> ready;
    std::unique_lock lock(shared.mutex);
    while (true) {
        shared.resultReady.wait(lock, [&shared] {
            return (!shared.queue.empty() && shared.queue.front().result) || (shared.walkDone && shared.queue.empty());
        });
        if (shared.queue.empty())
            return;
        ready.clear();
        while (!shared.queue.empty() && shared.queue.front().result && ready.size() < searchTakeBatch) {
            ready.push_back(std::move(shared.queue.front()));
            shared.queue.pop_front();
        }
        shared.firstIndex += ready.size();
        // Only files found and not yet claimed can be held back by the
        // lookahead or keep the walk waiting; threads waiting for the walk
        // are woken by the walk.
        if (shared.nextToSearch < shared.foundCount())
            shared.workAvailable.notify_all();
        lock.unlock();
        for (const SearchSlot& slot : ready) {
            if (!take(slot.path, *slot.result))
                return;
        }
        lock.lock();
    }
}

} // namespace duzudevi
