/*
 * Keeps one process-wide map from a folder, spelled as the caller gave it, to the canonical path
 * it first resolved to. Entries are never replaced, so each later resolve() compares against the
 * first answer.
 */
#include "Core/Shell/ResolvedRoots.h"

#include "Core/Shell/SandboxRoots.h"

namespace vosk::ShellSessions {

ResolvedRoots& ResolvedRoots::shared()
{
    static ResolvedRoots roots;
    return roots;
}

ResolvedRoots::Resolution ResolvedRoots::resolve(const QString& folder)
{
    const QString canonical = canonicalPath(folder);
    // A folder that is gone is left out, as one that never existed.
    if (canonical.isEmpty())
        return {};
    // The path is resolved before locking, so slow file system access holds up no other caller.
    const std::lock_guard lock(m_mutex);
    const auto recorded = m_canonicalByFolder.constFind(folder);
    if (recorded == m_canonicalByFolder.constEnd()) {
        m_canonicalByFolder.insert(folder, canonical);
        return {canonical, {}};
    }
    if (*recorded == canonical)
        return {canonical, {}};
    return {{},
            QStringLiteral("%1 now leads to %2, no longer to %3 as when commands first used it: it was moved or "
                           "replaced by a link.")
                .arg(folder, canonical, *recorded)};
}

void ResolvedRoots::recordTemporaryRoots()
{
    // A root missing now gets no record; the first later resolve() that finds it makes one.
    for (const QString& root : temporaryRoots())
        resolve(root);
}

} // namespace vosk::ShellSessions
