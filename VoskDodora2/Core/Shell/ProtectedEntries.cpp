/*
 * Finds the entries with protected names under a set of roots, within limits on time, entries
 * visited and entries found. One walk object serves all the roots, so they share these limits and
 * one result. Each root's own entries are looked up first, then the trees are read folder by
 * folder from a list of pending paths. Reaching a limit marks the result as cut short, which ends
 * the current walk, keeps later ones from reading anything and logs a warning.
 */
#include "Core/Shell/ProtectedEntries.h"

#include "Configuration/Vidiv.h"
#include "Tools/ProtectedNames.h"

#include <QFile>
#include <QSet>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace vosk::ShellSessions {

namespace {

using Clock = std::chrono::steady_clock;

// The protected names as bytes: the walk meets every entry of a large tree.
const std::vector<QByteArray>& protectedNameBytes()
{
    // Encoded once, on first use, so that each comparison in the walk is a plain strcmp without
    // converting the entry's name.
    static const std::vector<QByteArray> names = [] {
        std::vector<QByteArray> list;
        for (const QString& name : duzudevi::ProtectedNames::names())
            list.push_back(QFile::encodeName(name));
        return list;
    }();
    return names;
}

bool isProtectedName(const char* name)
{
    for (const QByteArray& protectedName : protectedNameBytes()) {
        if (std::strcmp(name, protectedName.constData()) == 0)
            return true;
    }
    return false;
}

// An iterative walk: deep trees (node_modules) never grow the stack.
class ProtectedEntryWalk {
public:
    // The time budget starts here and covers the lookups and all the walks together, not each root
    // anew.
    ProtectedEntryWalk(ProtectedEntryScanLimits limits, ProtectedEntryScan& scan)
        : m_limits(limits)
        , m_deadline(Clock::now() + limits.timeBudget)
        , m_scan(scan)
    {
    }

    // The root's own protected entries (its ".git" above all), looked up by
    // name: a walk cut short after a command filled the root still keeps them.
    void addOwnEntries(const QString& root)
    {
        const QByteArray folder = QFile::encodeName(root);
        m_roots.insert(folder);
        for (const QByteArray& name : protectedNameBytes()) {
            const QByteArray entry = folder + '/' + name;
            struct stat status {};
            // lstat looks at the entry itself, so a symbolic link with a protected name counts
            // even if its target is missing.
            if (::lstat(entry.constData(), &status) == 0)
                m_scan.entries.append(QFile::decodeName(entry));
        }
    }

    void walk(const QString& root)
    {
        struct stat rootStatus {};
        // A root that is missing or is not itself a folder has nothing to walk. Its device is kept
        // to hold the walk to one file system.
        if (::lstat(QFile::encodeName(root).constData(), &rootStatus) != 0 || !S_ISDIR(rootStatus.st_mode))
            return;
        std::vector<QByteArray> pending{QFile::encodeName(root)};
        // The last folder found is read first. Each is closed again before the next is opened, so
        // a deep tree does not use up descriptors.
        while (!pending.empty() && !m_scan.cutShort) {
            const QByteArray folder = std::move(pending.back());
            pending.pop_back();
            readFolder(folder, rootStatus.st_dev, pending);
        }
    }

private:
    void readFolder(const QByteArray& folder, dev_t device, std::vector<QByteArray>& pending)
    {
        // A queued folder may have been removed or replaced by a symbolic link since it was found;
        // opening it then fails and the walk goes on without it.
        const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0)
            return;
        DIR* directory = ::fdopendir(descriptor);
        // Only a successful fdopendir takes over the descriptor, which closedir then closes; on
        // failure it must be closed here.
        if (directory == nullptr) {
            ::close(descriptor);
            return;
        }
        while (const dirent* entry = ::readdir(directory)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            // Asked before the entry is counted: a tree with exactly maximumEntries entries is
            // read whole, and only one more marks the scan as cut short.
            if (limitReached())
                break;
            ++m_scan.visitedEntries;
            // Paths are built only for what is kept: most entries are files.
            // The roots' own were added before the walk.
            if (isProtectedName(entry->d_name)) {
                // A protected folder is listed but not entered, so nothing inside it is listed
                // separately.
                if (!m_roots.contains(folder))
                    m_scan.entries.append(QFile::decodeName(folder + '/' + entry->d_name));
            }
            else if (isFolderOnSameDevice(::dirfd(directory), *entry, device))
                pending.push_back(folder + '/' + entry->d_name);
        }
        ::closedir(directory);
    }

    static bool isFolderOnSameDevice(int folderDescriptor, const dirent& entry, dev_t device)
    {
        // The type from readdir spares most files a stat call. Some file systems report
        // DT_UNKNOWN, and those entries must be looked at.
        if (entry.d_type != DT_DIR && entry.d_type != DT_UNKNOWN)
            return false;
        struct stat status {};
        if (::fstatat(folderDescriptor, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        // Links to folders are not followed, so they cannot lead the walk in circles or out of the
        // root; a folder on which another file system is mounted is left out too.
        return S_ISDIR(status.st_mode) && status.st_dev == device;
    }

    bool limitReached()
    {
        // The clock is read every 256 entries: reading it per entry costs
        // as much as the walk itself.
        const bool overBudget = m_scan.visitedEntries >= m_limits.maximumEntries
            || m_scan.entries.size() >= m_limits.maximumFound
            || ((m_scan.visitedEntries & 0xff) == 0 && Clock::now() >= m_deadline);
        // Never reset, so it also stops the walks of the roots that follow.
        if (overBudget)
            m_scan.cutShort = true;
        return overBudget;
    }

    ProtectedEntryScanLimits m_limits;
    Clock::time_point m_deadline;
    // Encoded paths of the roots, so that a walk reaching one of them, even from an outer root,
    // does not list its own entries again.
    QSet<QByteArray> m_roots;
    ProtectedEntryScan& m_scan;
};

void logCutShort(const QStringList& roots, const ProtectedEntryScan& scan, ProtectedEntryScanLimits limits)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("The scan for protected entries was cut short"),
                                   {{"action", "scan_protected_entries"},
                                    {"roots", roots.join(QLatin1Char(':'))},
                                    {"visited_entries", QString::number(scan.visitedEntries)},
                                    {"found_entries", QString::number(scan.entries.size())},
                                    {"time_budget_ms", QString::number(limits.timeBudget.count())}});
}

} // namespace

ProtectedEntryScan scanProtectedEntries(const QStringList& roots, ProtectedEntryScanLimits limits)
{
    ProtectedEntryScan scan;
    ProtectedEntryWalk walk(limits, scan);
    // All the roots go through this before any walk: a large first tree could otherwise spend the
    // limits before a later root's own entries were recorded.
    for (const QString& root : roots)
        walk.addOwnEntries(root);
    for (const QString& root : roots)
        walk.walk(root);
    if (scan.cutShort)
        logCutShort(roots, scan, limits);
    return scan;
}

} // namespace vosk::ShellSessions
