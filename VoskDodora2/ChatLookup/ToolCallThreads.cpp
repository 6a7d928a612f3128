/*
 * Keeps one process-wide map from invocation ID to call context behind a mutex. Each of the three
 * operations holds the lock for its whole body, and a lookup returns a copy, so callers keep no
 * reference into the map.
 */
#include "ChatLookup/ToolCallThreads.h"

#include <map>
#include <mutex>

namespace vosk::ToolCallThreads {

namespace {

// Read from the engine's batch threads, written by the chat sessions.
struct Registry {
    std::mutex lock;
    std::map<QString, ToolCallContext> contexts;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

} // namespace

std::optional<ToolCallContext> context(const QString& invocationID)
{
    std::scoped_lock lock(registry().lock);
    const auto found = registry().contexts.find(invocationID);
    if (found == registry().contexts.end())
        return std::nullopt;
    return found->second;
}

void record(const QString& invocationID, ToolCallContext context)
{
    std::scoped_lock lock(registry().lock);
    // Recording an ID again replaces its earlier context.
    registry().contexts.insert_or_assign(invocationID, std::move(context));
}

void forget(const QString& invocationID)
{
    std::scoped_lock lock(registry().lock);
    // Erasing an ID that is not in the map does nothing.
    registry().contexts.erase(invocationID);
}

} // namespace vosk::ToolCallThreads
