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

void RunEntries::stopInside(const QString& folder)
{
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        const QString& key = entry.key();
        if (key != folder && !key.startsWith(folder + u'/')) {
            ++entry;
            continue;
        }
        entry.value()->isStopping = true;
        if (entry.value()->process)
            entry.value()->process->terminate();
        entry = m_entries.erase(entry);
    }
}

} // namespace vosk::LocalIOSRuns
