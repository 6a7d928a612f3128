/*
 * Judges whether a file tool may write an item and words the refusal when it may not. The
 * constructor gathers the canonical folders open to writing; refusal and linkRefusal differ in how
 * their sentence begins and meet in refusalOf, which tests protected names, then the app's own
 * state, then the folders. An empty answer means the write is allowed.
 */
#include "ToolEngine/ToolWriteReach.h"

#include "Foundation/Paths.h"
#include "ToolEngine/ToolTexts.h"
#include "Tools/ProtectedNames.h"

#include <algorithm>

namespace duzudevi {

namespace {

QString protectedNameSentence(const QString& subject, const QString& path, const QString& name)
{
    // For the name .git, /p/.git gives "is a .git entry" and /p/.git/config gives "lies in .git".
    const QString where = Paths::lastComponent(path) == name ? QStringLiteral(" is a ") + name + QStringLiteral(" entry")
                                                             : QStringLiteral(" lies in ") + name;
    if (name == QStringLiteral(".git"))
        return subject + where
            + QStringLiteral(", which is left to the git tools: git runs what its hooks and config name, so no file tool "
                             "changes it. Nothing was changed.");
    return subject + where
        + QStringLiteral(", where other programs keep settings and credentials they trust, so no file tool changes "
                         "it. Nothing was changed.");
}

} // namespace

ToolWriteReach::ToolWriteReach(const AgentScope& scope, const QStringList& allowedFolders)
    : m_appState(scope)
{
    for (const QString& folder : scope.searchRoots()) {
        // A folder without a canonical path is left out and so grants nothing; if none remains,
        // reaches answers false.
        if (const std::optional<QString> canonical = scope.folderCanonicalPath(folder))
            m_writableFolders.append(*canonical);
    }
    for (const QString& folder : allowedFolders) {
        if (const std::optional<QString> canonical = AgentScope::canonicalPath(Paths::standardized(folder)))
            m_writableFolders.append(*canonical);
    }
}

bool ToolWriteReach::reaches(const QString& written) const
{
    return std::any_of(m_writableFolders.begin(), m_writableFolders.end(),
                       [&written](const QString& folder) { return Paths::contains(folder, written); });
}

std::optional<QString> ToolWriteReach::refusal(const QString& written, const QString& pathText) const
{
    return refusalOf(written, quotedToolPath(pathText));
}

std::optional<QString> ToolWriteReach::linkRefusal(const QString& linkTarget, const QString& pathText) const
{
    return refusalOf(linkTarget, quotedToolPath(pathText) + QStringLiteral(" is a link to ") + linkTarget + QStringLiteral(", which"));
}

std::optional<QString> ToolWriteReach::targetRefusal(const ToolTargetPath::Target& target, const QString& pathText) const
{
    // The path as named is tested as well, because resolving the parent's links can drop a
    // protected name: with /p/.git linking to /p/store, /p/.git/x acts on /p/store/x.
    if (std::optional<QString> refusal = protectedNameRefusal(target.resolved, pathText))
        return refusal;
    return refusal(target.acting, pathText);
}

std::optional<QString> ToolWriteReach::protectedNameRefusal(const QString& path, const QString& pathText)
{
    const std::optional<QString> name = ProtectedNames::componentIn(path);
    if (!name)
        return std::nullopt;
    return protectedNameSentence(quotedToolPath(pathText), path, *name);
}

std::optional<QString> ToolWriteReach::refusalOf(const QString& written, const QString& subject) const
{
    // Names and app state are tested before the folders, so a folder the person allowed does not
    // open either of them.
    if (const std::optional<QString> name = ProtectedNames::componentIn(written))
        return protectedNameSentence(subject, written, *name);
    if (std::optional<QString> refusal = m_appState.refusal(written, subject))
        return refusal;
    if (!reaches(written))
        return subject + QStringLiteral(" lies outside this chat's folders and the folders allowed for this change, "
                                        "so nothing was changed.");
    return std::nullopt;
}

} // namespace duzudevi
