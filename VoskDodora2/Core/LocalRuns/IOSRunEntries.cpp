#include "Core/LocalRuns/IOSRunEntries.h"

#include "Foundation/MainThread.h"

namespace vosk::LocalIOSRuns {

RunEntries& RunEntries::shared()
{
    Q_ASSERT(duzudevi::isOnMainThread());
    static RunEntries entries;
    return entries;
}

std::shared_ptr<RunEntry> RunEntries::entry(const QString& key) const
{
    return m_entries.value(key);
}

void RunEntries::replace(const std::shared_ptr<RunEntry>& entry)
{
    if (const std::shared_ptr<RunEntry> older = m_entries.value(entry->key)) {
        // Marked first, so that its watch reports nothing.
        older->isStopping = true;
        if (older->process)
            older->process->terminate();
    }
    m_entries.insert(entry->key, entry);
}

void RunEntries::remove(const QString& key)
{
    m_entries.remove(key);
}

bool RunEntries::isCurrent(const std::shared_ptr<RunEntry>& entry) const
{
    return m_entries.value(entry->key) == entry;
}

} // namespace vosk::LocalIOSRuns
