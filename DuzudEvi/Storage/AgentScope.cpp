/*
 * Turns path arguments into absolute paths, decides whether they lie in a chat's folders and picks
 * the form in which they are shown. resolve builds a path without judging its place; that is the
 * task of folderContaining, on which contains and isInProjectFolder rest and which compares
 * canonical paths. A folder's canonical path comes from its recorded resolution if there is one,
 * so setFolderResolutions has to run before such checks for the records to count. Display labels
 * are worked out separately and play no part in the checks.
 */
#include "Storage/AgentScope.h"

#include "Foundation/HeldFolders.h"
#include "Foundation/Paths.h"

namespace duzudevi {

namespace {

// Keeps the used folders that neither overlap the root nor repeat an earlier one.
QStringList usedFoldersApartFromRoot(const QString& root, const QStringList& usedFolders)
{
    const QString rootPath = Paths::standardized(root);
    QStringList keptPaths;
    QStringList kept;
    for (const QString& folder : usedFolders) {
        const QString folderPath = Paths::standardized(folder);
        // Tested in both directions: with the root /work/app, both /work/app/lib and /work are
        // dropped, while /work/lib stays.
        if (Paths::contains(rootPath, folderPath) || Paths::contains(folderPath, rootPath)
            || keptPaths.contains(folderPath))
            continue;
        keptPaths.append(folderPath);
        // The folder is kept as it was given; its standardized form serves only for comparing.
        kept.append(folder);
    }
    return kept;
}

// The path shown for a resolved path inside a folder: the label alone for the
// folder itself, otherwise the label, "/" and the rest.
std::optional<QString> shownUnder(const QString& folder, const QString& resolvedPath, const QString& label)
{
    // The folder is resolved as well because the other path already is; a link in only one of them
    // would make a path inside look like one outside.
    const std::optional<QString> rest = Paths::relativeInside(Paths::resolved(folder), resolvedPath);
    if (!rest)
        return std::nullopt;
    // With the label ../lib for /work/lib, the path /work/lib/a/b.txt is shown as ../lib/a/b.txt.
    return rest->isEmpty() ? label : label + u'/' + *rest;
}

// canonicalPath expects a standardized path, and this takes care of that step for paths of any
// form.
std::optional<QString> canonicalOfStandardized(const QString& path)
{
    return AgentScope::canonicalPath(Paths::standardized(path));
}

} // namespace

AgentScope::AgentScope(std::optional<QString> root)
    : m_root(std::move(root))
{
}

AgentScope::AgentScope(std::optional<QString> root, const QStringList& usedFolders, std::optional<QString> scratchpad,
                       bool reachesEverywhere)
    : m_root(std::move(root))
    , m_scratchpad(std::move(scratchpad))
    , m_reachesEverywhere(reachesEverywhere)
{
    // Reads the member, since the parameter of the same meaning has been moved from by now.
    if (m_root)
        m_usedFolders = usedFoldersApartFromRoot(*m_root, usedFolders);
}

QStringList AgentScope::projectFolders() const
{
    if (!m_root)
        return {};
    return QStringList{*m_root} + m_usedFolders;
}

// The order counts: folderContaining returns the first match, so a project folder wins over a
// scratchpad that lies inside it.
QStringList AgentScope::searchRoots() const
{
    QStringList roots = projectFolders();
    if (m_scratchpad)
        roots.append(*m_scratchpad);
    return roots;
}

// A scope that reaches everywhere shows the real path; otherwise the prefix is shown, which
// resolveInScratchpad turns back into the real folder.
QString AgentScope::scratchpadDisplayRoot() const
{
    if (m_reachesEverywhere && m_scratchpad)
        return Paths::standardized(*m_scratchpad);
    return scratchpadPrefix;
}

QString AgentScope::usedFolderDisplayPath(const QString& folder) const
{
    if (m_reachesEverywhere)
        return Paths::standardized(folder);
    return usedFolderLabel(folder);
}

QString AgentScope::usedFolderLabel(const QString& folder)
{
    return QStringLiteral("../") + Paths::lastComponent(folder);
}

std::optional<QString> AgentScope::folderLabel(const QString& folder) const
{
    // Compares the text as stored, without standardizing, so pass a folder just as searchRoots
    // gives it. An absent root or scratchpad equals no folder.
    if (folder == m_root)
        return std::nullopt;
    if (folder == m_scratchpad)
        return scratchpadDisplayRoot();
    return usedFolderDisplayPath(folder);
}

std::optional<QString> AgentScope::resolve(const QString& toolPath) const
{
    QString path = toolPath.trimmed();
    // Has to come first: "/scratchpad/a" starts with a slash and would otherwise be taken for an
    // absolute path.
    if (std::optional<QString> inScratchpad = resolveInScratchpad(path))
        return inScratchpad;

    if (m_reachesEverywhere) {
        // Dropping only the "~" keeps the slash, so "~/docs" becomes the home folder plus "/docs".
        // A form such as "~name" is not expanded and is treated as relative to the base below.
        if (path == u"~" || path.startsWith(u"~/"))
            path = Paths::homeFolder() + path.mid(1);
        if (path.startsWith(u'/'))
            return Paths::standardized(path);
    }

    // Relative paths start at the root, and at the scratchpad only in a chat without a root. With
    // neither, even an absolute path gives nothing here, because absolute paths are accepted
    // earlier only when the scope reaches everywhere.
    const std::optional<QString> base = m_root ? m_root : m_scratchpad;
    if (!base)
        return std::nullopt;
    if (path.startsWith(u'/'))
        return Paths::standardized(path);
    if (path.isEmpty() || path == u".")
        return Paths::standardized(*base);
    return Paths::standardized(Paths::appending(*base, path));
}

std::optional<QString> AgentScope::resolveInScratchpad(const QString& toolPath) const
{
    if (!m_scratchpad)
        return std::nullopt;
    // The slash is part of the test so that "/scratchpad2/a" is not mistaken for a path in the
    // scratchpad.
    if (toolPath != scratchpadPrefix && !toolPath.startsWith(scratchpadPrefix + u'/'))
        return std::nullopt;

    // Slashes at both ends are removed, so "/scratchpad//a/b/" leaves "a/b" and "/scratchpad/"
    // leaves nothing, which stands for the scratchpad itself.
    QString rest = toolPath.mid(scratchpadPrefix.size());
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    while (rest.endsWith(u'/'))
        rest.chop(1);
    if (rest.isEmpty())
        return Paths::standardized(*m_scratchpad);
    return Paths::standardized(Paths::appending(*m_scratchpad, rest));
}

// The first fitting form wins: relative to the root, then the full path in a scope that reaches
// everywhere, then a used folder's label, then the scratchpad prefix. A path that fits none comes
// back as given, not resolved.
QString AgentScope::displayPath(const QString& path) const
{
    const QString resolvedPath = Paths::resolved(path);

    if (m_root) {
        const std::optional<QString> rest = Paths::relativeInside(Paths::resolved(*m_root), resolvedPath);
        if (rest)
            return rest->isEmpty() ? QStringLiteral(".") : *rest;
    }
    if (m_reachesEverywhere)
        return resolvedPath;
    for (const QString& folder : m_usedFolders) {
        if (std::optional<QString> shown = shownUnder(folder, resolvedPath, usedFolderLabel(folder)))
            return *shown;
    }
    if (m_scratchpad) {
        if (std::optional<QString> shown = shownUnder(*m_scratchpad, resolvedPath, scratchpadPrefix))
            return *shown;
    }
    return path;
}

std::optional<QString> AgentScope::canonicalPath(const QString& path)
{
    return Paths::canonical(path);
}

// Replaces all earlier records. The paths of the records are compared as they are with
// standardized folders, so they must be standardized already; the scratchpad is not a project
// folder and gets no record.
void AgentScope::setFolderResolutions(const std::vector<FolderResolution>& resolutions)
{
    QStringList folders;
    for (const QString& folder : projectFolders())
        folders.append(Paths::standardized(folder));
    m_resolutions.clear();
    for (const FolderResolution& resolution : resolutions) {
        if (folders.contains(resolution.path))
            m_resolutions.push_back(resolution);
    }
}

std::optional<QString> AgentScope::movedFolderRefusal() const
{
    // The records are compared first, and the first refusal ends the check before HeldFolders is
    // asked.
    for (const FolderResolution& resolution : m_resolutions) {
        if (std::optional<QString> refusal = resolution.changeRefusal())
            return refusal;
    }
    // Held from the first check on, so that what the call then does lands
    // in the folder checked, wherever its path leads by then.
    for (const QString& folder : projectFolders()) {
        if (!HeldFolders::leadsToHeld(folder))
            return FolderResolution::changeSentence(Paths::standardized(folder), QStringLiteral("another folder"),
                                                    folderCanonicalPath(folder).value_or(folder));
    }
    return std::nullopt;
}

// A record wins over what the disk says now. If /work/app led to /data/one when recorded and leads
// to /data/two today, this still gives /data/one; a path below /work/app then has a canonical path
// under /data/two and counts as outside.
std::optional<QString> AgentScope::folderCanonicalPath(const QString& folder) const
{
    const QString standardized = Paths::standardized(folder);
    for (const FolderResolution& resolution : m_resolutions) {
        if (resolution.path == standardized)
            return resolution.canonical;
    }
    return canonicalPath(standardized);
}

// Both sides are compared with links followed, so a link inside the root that leads out of it does
// not count as inside. The folder is returned in its stored form, ready for folderLabel.
std::optional<QString> AgentScope::folderContaining(const QString& path) const
{
    const std::optional<QString> target = canonicalOfStandardized(path);
    if (!target)
        return std::nullopt;
    for (const QString& folder : searchRoots()) {
        const std::optional<QString> folderPath = folderCanonicalPath(folder);
        if (folderPath && Paths::contains(*folderPath, *target))
            return folder;
    }
    return std::nullopt;
}

bool AgentScope::contains(const QString& path) const
{
    // With every path in reach, only one without a canonical path, such as one stopping at a
    // dangling link, is turned down.
    if (m_reachesEverywhere)
        return canonicalOfStandardized(path).has_value();
    return folderContaining(path).has_value();
}

bool AgentScope::isInProjectFolder(const QString& path) const
{
    const std::optional<QString> folder = folderContaining(path);
    return folder && folder != m_scratchpad;
}

bool AgentScope::isScopeFolder(const QString& path) const
{
    const std::optional<QString> target = canonicalOfStandardized(path);
    // Needed before the comparison below, where two absent paths would count as equal and make an
    // unresolvable path look like a scope folder.
    if (!target)
        return false;
    for (const QString& folder : searchRoots()) {
        if (folderCanonicalPath(folder) == target)
            return true;
    }
    return false;
}

} // namespace duzudevi
