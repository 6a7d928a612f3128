/*
 * Decides which folders a command may write to and opens each one for binding. writableRoots takes
 * the chat's folders and then the temporary ones, holds each to its recorded path, filters out
 * what must stay read-only, and opens the rest one path component at a time. A changed folder or a
 * link on the way ends the whole list with a refusal, while a missing, repeated or forbidden
 * folder is only skipped.
 */
#include "Core/Shell/SandboxRoots.h"

#include "Core/Application/SandboxReach.h"
#include "Core/Shell/ProtectedEntries.h"
#include "Foundation/Paths.h"
#include "Core/Shell/ResolvedRoots.h"
#include "Tools/ProtectedNames.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vosk::ShellSessions {

namespace {

// Writing there would reach the person's whole home (SandboxReach, whose
// rule the app's private folders keep out of as well), or the approvals and
// settings that lift the sandbox.
bool mayBeWritable(const QString& root, const QStringList& appFolders)
{
    if (SandboxReach::isNeverWritable(root) || appFolders.contains(root))
        return false;
    // Everything at or below a protected name stays read-only.
    return !duzudevi::ProtectedNames::componentIn(root).has_value();
}

// A folder with a record of its own is held to it; any other to where it led
// when a command first used it.
ResolvedRoots::Resolution heldToRecord(const QString& folder, const std::vector<duzudevi::FolderResolution>& records,
                                       ResolvedRoots& resolved)
{
    // Records are matched by standardized path, while the ResolvedRoots lookup below uses the
    // folder as it was given.
    const QString standardized = duzudevi::Paths::standardized(folder);
    const auto record = std::find_if(records.begin(), records.end(), [&standardized](const auto& resolution) {
        return resolution.path == standardized;
    });
    if (record == records.end())
        return resolved.resolve(folder);
    const QString canonical = canonicalPath(folder);
    // A missing folder gives an empty path without a refusal, which makes the caller skip it
    // rather than stop the command.
    if (canonical.isEmpty() || canonical == record->canonical)
        return {canonical, {}};
    return {{}, duzudevi::FolderResolution::changeSentence(folder, canonical, record->canonical)};
}

bool isListed(const std::vector<WritableRoot>& roots, const QString& path)
{
    return std::any_of(roots.begin(), roots.end(), [&path](const WritableRoot& root) { return root.path == path; });
}

} // namespace

QStringList temporaryRoots()
{
    return SandboxReach::temporaryRoots();
}

WritableRoots writableRoots(const QStringList& chatFolders, const std::vector<duzudevi::FolderResolution>& records,
                            const QStringList& appFolders, ResolvedRoots& resolved)
{
    WritableRoots result;
    const QStringList folders = chatFolders + temporaryRoots();
    for (qsizetype index = 0; index < folders.size(); ++index) {
        const ResolvedRoots::Resolution resolution = heldToRecord(folders[index], records, resolved);
        // A refusal returns no roots at all, so a partly built list never reaches the caller.
        if (!resolution.refusal.isEmpty())
            return {{}, resolution.refusal};
        // Repeats are judged by canonical path: with TMPDIR set to /tmp, the second /tmp is
        // dropped here.
        if (resolution.canonical.isEmpty() || isListed(result.roots, resolution.canonical)
            || !mayBeWritable(resolution.canonical, appFolders))
            continue;
        duzudevi::FileDescriptor folder = openFolderWithoutLinks(resolution.canonical);
        // The path resolved a moment ago, so a failure to open it is treated as a change since
        // then and refuses the command.
        if (!folder.isValid())
            return {{}, throughALinkReason(resolution.canonical)};
        // The position tells the kinds apart: with two chat folders, indexes 0 and 1 are the
        // chat's and 2 onwards are temporary. This relies on the order in which `folders` was
        // joined.
        result.roots.push_back({resolution.canonical, std::move(folder), index < chatFolders.size()});
    }
    return result;
}

QString canonicalPath(const QString& path)
{
    char resolved[PATH_MAX];
    if (path.isEmpty() || ::realpath(QFile::encodeName(path).constData(), resolved) == nullptr)
        return {};
    return QFile::decodeName(resolved);
}

bool isAtOrBelow(const QString& path, const QString& folder)
{
    // Handled apart because the prefix built below would be "//", which no canonical path starts
    // with.
    if (folder == QLatin1String("/"))
        return true;
    // The added slash keeps siblings out: /home/ab is not below /home/a.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

duzudevi::FileDescriptor openFolderWithoutLinks(const QString& canonicalFolder)
{
    if (!canonicalFolder.startsWith(QLatin1Char('/')))
        return {};
    duzudevi::FileDescriptor current(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const QStringList components = canonicalFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Each component is opened relative to the descriptor before it. A single open() with
    // O_NOFOLLOW would check the last component only and still follow a link in the middle of the
    // path. For "/" the loop does not run and the root's own descriptor is returned.
    for (const QString& component : components) {
        if (!current.isValid() || component == QLatin1String(".."))
            return {};
        // O_NOFOLLOW with O_DIRECTORY fails on a link instead of opening it.
        current = duzudevi::FileDescriptor(::openat(current.get(), QFile::encodeName(component).constData(),
                                                    O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return current;
}

QString throughALinkReason(const QString& canonicalFolder)
{
    return QStringLiteral("%1 now leads through a link, or is gone.").arg(canonicalFolder);
}

} // namespace vosk::ShellSessions
