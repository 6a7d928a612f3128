/*
 * Keeps one launched app per run key and ends apps by marking their entry and terminating the
 * launch process. replace, stop and stopInside end the app they drop, whereas remove only forgets
 * the entry and suits an app that is already gone.
 */
#include "Core/LocalRuns/IOSRunEntries.h"

#include "Foundation/MainThread.h"

namespace vosk::LocalIOSRuns {

namespace {

// Marked first, so that its watch reports nothing.
void endApp(RunEntry& entry)
{
    entry.isStopping = true;
    if (entry.process)
        entry.process->terminate();
}

} // namespace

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
    if (const std::shared_ptr<RunEntry> older = m_entries.value(entry->key))
        endApp(*older);
    m_entries.insert(entry->key, entry);
}

void RunEntries::remove(const QString& key)
{
    m_entries.remove(key);
}

bool RunEntries::isCurrent(const std::shared_ptr<RunEntry>& entry) const
{
    // Compares the entries themselves, not their keys: an older launch of the same key is no
    // longer current once replaced.
    return m_entries.value(entry->key) == entry;
}

QList<std::shared_ptr<RunEntry>> RunEntries::onDevice(const QString& udid) const
{
    QList<std::shared_ptr<RunEntry>> found;
    for (const std::shared_ptr<RunEntry>& entry : m_entries) {
        if (entry->device == udid)
            found.append(entry);
    }
    return found;
}

void RunEntries::stopInside(const QString& folder)
{
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        const QString& key = entry.key();
        // The slash keeps neighbours apart: for "/work/app", the key "/work/app/ios" is stopped
        // but "/work/app2" is not.
        if (key != folder && !key.startsWith(folder + u'/')) {
            ++entry;
            continue;
        }
        endApp(*entry.value());
        // erase returns the next entry, so the loop steps forward itself only for keys it keeps.
        entry = m_entries.erase(entry);
    }
}

void RunEntries::stop(const QString& key)
{
    if (const std::shared_ptr<RunEntry> entry = m_entries.take(key))
        endApp(*entry);
}

} // namespace vosk::LocalIOSRuns
