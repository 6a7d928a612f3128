/*
 * Keeps a process-wide table from invocation ID to chat context, so code that has only the ID can
 * find the call's thread. Entries are added in batches and stay until they are removed by ID or by
 * thread. One mutex guards the table, and lookups return copies, so a result stays valid after its
 * entry is removed.
 */
#include "Core/ToolCalls/ToolCallThreads.h"

#include <QHash>

#include <mutex>

namespace vosk::ToolCallThreads {

namespace {

struct Origins {
    std::mutex lock;
    QHash<QString, ToolCallContext> byInvocation;
};

Origins& origins()
{
    static Origins shared;
    return shared;
}

} // namespace

void registerCalls(const QStringList& invocationIDs, const ToolCallContext& context)
{
    Origins& table = origins();
    const std::scoped_lock guard(table.lock);
    // An ID that is already present gets the new context.
    for (const QString& id : invocationIDs)
        table.byInvocation.insert(id, context);
}

void remove(const QStringList& invocationIDs)
{
    Origins& table = origins();
    const std::scoped_lock guard(table.lock);
    for (const QString& id : invocationIDs)
        table.byInvocation.remove(id);
}

void removeThread(const QString& threadID)
{
    Origins& table = origins();
    const std::scoped_lock guard(table.lock);
    table.byInvocation.removeIf([&threadID](const auto& entry) { return entry.value().threadID == threadID; });
}

std::optional<ToolCallContext> context(const QString& invocationID)
{
    Origins& table = origins();
    const std::scoped_lock guard(table.lock);
    const auto found = table.byInvocation.constFind(invocationID);
    if (found == table.byInvocation.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> chatThreadID(const QString& invocationID)
{
    // context takes the lock itself. Holding it here too could deadlock, because std::mutex is not
    // recursive.
    const std::optional<ToolCallContext> found = context(invocationID);
    return found ? std::optional(found->chatThreadID) : std::nullopt;
}

} // namespace vosk::ToolCallThreads
