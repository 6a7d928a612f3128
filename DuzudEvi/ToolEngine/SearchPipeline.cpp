#include "ToolEngine/SearchPipeline.h"

#include "Foundation/OwnDescriptorTable.h"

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
// thread busy behind a large file, or while a thread holding the front
// waits for a core on a busy machine (4,096 ran out there); few enough that
// stopping early wastes little (tens of megabytes of small files read in vain).
constexpr size_t searchLookahead = 16384;
// Files one thread takes at a time, to keep locking rare; few, so that the
// results are not held back long behind a slow file.
constexpr size_t searchClaimBatch = 8;
// Paths handed from the walk to the searching threads at a time, to keep
// locking rare. The walk finds a file in about half a microsecond; handed
// over sixteen at a time, through the lock every thread takes, it kept the
// searching threads waiting for work for much of a search.
constexpr size_t searchWalkBatch = 256;
// Found files not yet claimed below which a searching thread goes on with
// the walk before it searches: enough that the others do not run out while
// it does, nor while the thread walking waits for a core.
constexpr size_t searchWalkLowWater = 4096;
// Paths the walk may find ahead of the result being handed back, so that a
// walk of a huge tree holds few of them at a time; more than the lookahead
// and the walk's lead together.
constexpr size_t searchWalkAhead = 32768;
// Results taken from the front at a time at most, so that threads held back
// by the lookahead or by the walk's lead are woken often enough.
constexpr size_t searchTakeBatch = 32;

} // namespace

struct SearchPipeline::SearchSlot {
    std::string path;
    std::optional<SearchedFile> result;
};

struct SearchPipeline::Shared {
    std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable allTaken;
    // The files found and not yet handed back; the first has index firstIndex.
    std::deque<SearchSlot> queue;
    size_t firstIndex = 0;
    size_t nextToSearch = 0;
    bool walkDone = false;
    // A searching thread is going on with the walk.
    bool walking = false;
    // A searching thread is handing results back; the others leave it to it.
    bool taking = false;
    std::atomic<bool> stopRequested{false};

    // Ends the search for the walk and every searching thread.
    void stop()
    {
        stopRequested = true;
        const std::scoped_lock lock(mutex);
        workAvailable.notify_all();
        allTaken.notify_all();
    }

    size_t foundCount() const { return firstIndex + queue.size(); }
    SearchSlot& slot(size_t index) { return queue[index - firstIndex]; }
    bool hasWork() const { return nextToSearch < foundCount() && nextToSearch < firstIndex + searchLookahead; }
    bool isFinished() const { return walkDone && nextToSearch >= foundCount(); }
    bool wantsWalk() const
    {
        return !walkDone && !walking && !stopRequested && foundCount() - nextToSearch < searchWalkLowWater
            && queue.size() < searchWalkAhead;
    }
    bool isFrontReady() const { return !queue.empty() && queue.front().result; }
    bool isAllTaken() const { return stopRequested || (walkDone && queue.empty() && !taking); }
};

SearchPipeline::SearchPipeline(const SearchRegex& regex, SearchedFile::Rules rules, unsigned threadCount)
    : m_regex(regex)
    , m_rules(rules)
    , m_threadCount(std::max(threadCount, 1u))
{
}

void SearchPipeline::run(const Walk& walk, const HelpWalk& helpWalk, const Take& take)
{
    Shared shared;
    // Stops the search before joining its threads, however run ends.
    struct Threads {
        Shared& shared;
        std::vector<std::jthread> running;
        ~Threads() { shared.stop(); }
    } threads{shared, {}};

    for (unsigned index = 1; index < m_threadCount; ++index)
        threads.running.emplace_back([this, &shared, &walk, &helpWalk, &take] {
            // Each file's open and close then takes no lock the other threads take.
            takeOwnDescriptorTable();
            searchFiles(shared, walk, helpWalk, take);
        });
    searchFiles(shared, walk, helpWalk, take);
    std::unique_lock lock(shared.mutex);
    shared.allTaken.wait(lock, [&shared] { return shared.isAllTaken(); });
}

// Goes on with the walk until it has found a batch of files, and hands them
// to the searching threads.
void SearchPipeline::walkPiece(Shared& shared, const Walk& walk, std::vector<std::string>& found,
                               std::unique_lock<std::mutex>& lock)
{
    shared.walking = true;
    lock.unlock();
    found.clear();
    const auto foundFile = [&shared, &found](std::string path) {
        found.push_back(std::move(path));
        return !shared.stopRequested.load(std::memory_order_relaxed);
    };
    bool goesOn = true;
    while (goesOn && found.size() < searchWalkBatch && !shared.stopRequested)
        goesOn = walk(foundFile);
    lock.lock();
    shared.walking = false;
    for (std::string& path : found)
        shared.queue.push_back({std::move(path), std::nullopt});
    if (!goesOn || shared.stopRequested) {
        shared.walkDone = true;
        shared.workAvailable.notify_all();
        if (shared.isAllTaken())
            shared.allTaken.notify_all();
        return;
    }
    // As many threads as the batch keeps busy: waking all of them for a few
    // files would send most straight back to sleep.
    for (size_t claimed = 0; claimed < found.size(); claimed += searchClaimBatch)
        shared.workAvailable.notify_one();
}

void SearchPipeline::searchFiles(Shared& shared, const Walk& walk, const HelpWalk& helpWalk, const Take& take) const
{
    SearchRegex::Matcher matcher(m_regex);
    // The claimed slots' paths, read without the lock: a deque that only
    // grows at its back and loses taken results at its front leaves the
    // other slots where they are, and nobody writes a claimed slot's path.
    std::vector<const std::string*> paths;
    std::vector<SearchedFile> results;
    std::vector<SearchSlot> taken;
    std::vector<std::string> found;
    std::unique_lock lock(shared.mutex);
    while (true) {
        // The walk goes on before its lead runs out, on whichever thread
        // finds it so.
        if (shared.wantsWalk()) {
            walkPiece(shared, walk, found, lock);
            continue;
        }
        // A thread left without files while another walks lists folders
        // for the walk, which finds it more files sooner.
        while (!shared.stopRequested && !shared.hasWork() && !shared.walkDone) {
            lock.unlock();
            const bool helped = helpWalk();
            lock.lock();
            if (!helped)
                break;
        }
        shared.workAvailable.wait(lock, [&shared] {
            return shared.stopRequested || shared.hasWork() || shared.isFinished() || shared.wantsWalk();
        });
        if (shared.stopRequested)
            return;
        if (shared.wantsWalk())
            continue;
        if (!shared.hasWork())
            return;
        const size_t first = shared.nextToSearch;
        const size_t end =
            std::min({first + searchClaimBatch, shared.foundCount(), shared.firstIndex + searchLookahead});
        shared.nextToSearch = end;
        paths.clear();
        for (size_t index = first; index < end; ++index)
            paths.push_back(&shared.slot(index).path);
        lock.unlock();
        // Folders are listed ahead of the walk between batches too, before its lead runs out.
        helpWalk();
        results.clear();
        for (const std::string* path : paths)
            results.push_back(SearchedFile::search(*path, matcher, m_rules, shared.stopRequested));
        lock.lock();
        for (size_t index = first; index < end; ++index)
            shared.slot(index).result = std::move(results[index - first]);
        takeReadyResults(shared, take, taken, lock);
    }
}

// Hands back every result ready at the front, unless another thread is at
// it: that one takes what is ready before it stops.
void SearchPipeline::takeReadyResults(Shared& shared, const Take& take, std::vector<SearchSlot>& ready,
                                      std::unique_lock<std::mutex>& lock)
{
    if (shared.taking)
        return;
    shared.taking = true;
    bool stopped = false;
    while (!stopped && !shared.stopRequested && shared.isFrontReady()) {
        ready.clear();
        while (shared.isFrontReady() && ready.size() < searchTakeBatch) {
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
            if (!take(slot.path, *slot.result)) {
                stopped = true;
                break;
            }
        }
        ready.clear();
        lock.lock();
    }
    shared.taking = false;
    if (stopped) {
        lock.unlock();
        shared.stop();
        lock.lock();
    } else if (shared.isAllTaken()) {
        shared.allTaken.notify_all();
    }
}

} // namespace duzudevi
