#pragma once

#include "Storage/FolderResolution.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace duzudevi {

// What the tools of one chat may reach: the project folder (the root), the
// folders of projects it uses, the chat's scratchpad, and whether the file
// tools reach every path. Folders are absolute paths in '/' form, stored as
// given.
//
// resolve() turns a tool's path argument into an absolute path and never
// refuses one for where it lies: a "../" or absolute path may leave the scope.
// Callers pair it with contains() and report refusals in their own words.
class AgentScope {
public:
    static inline const QString scratchpadPrefix = QStringLiteral("/scratchpad");
    static inline const QString projectRequiredMessage = QStringLiteral(
        "This chat is not in a project yet, and this needs one. The app's section on projects says how a chat gets one.");

    // The empty scope: no root, no used folders, no scratchpad, not everywhere.
    AgentScope() = default;
    static AgentScope none() { return AgentScope(); }

    explicit AgentScope(std::optional<QString> root);
    // Without a root the used folders are dropped; used folders equal to the
    // root, inside it, around it or repeated (all by standardized path) are
    // dropped too, the rest keep their order.
    AgentScope(std::optional<QString> root, const QStringList& usedFolders, std::optional<QString> scratchpad,
               bool reachesEverywhere);

    // Where the project folders led when they became the chat's: each folder
    // is then taken for the real folder it led to, and a folder that now
    // leads elsewhere reaches nothing (see FolderResolution).
    // Records of folders that are not project folders of the scope are left out.
    void setFolderResolutions(const std::vector<FolderResolution>& resolutions);
    const std::vector<FolderResolution>& folderResolutions() const { return m_resolutions; }
    // Why no tool may work in the chat's folders: one of them now leads
    // elsewhere than recorded. None while each leads where it did.
    std::optional<QString> movedFolderRefusal() const;
    // The real folder a folder of the scope stands for: where it led when it
    // became the chat's, or else where it leads now.
    std::optional<QString> folderCanonicalPath(const QString& folder) const;

    const std::optional<QString>& root() const { return m_root; }
    const QStringList& usedFolders() const { return m_usedFolders; }
    const std::optional<QString>& scratchpad() const { return m_scratchpad; }
    bool reachesEverywhere() const { return m_reachesEverywhere; }

    // The root followed by the used folders; empty without a root.
    QStringList projectFolders() const;
    // The project folders followed by the scratchpad: what searches cover.
    QStringList searchRoots() const;

    QString scratchpadDisplayRoot() const;
    QString usedFolderDisplayPath(const QString& folder) const;
    static QString usedFolderLabel(const QString& folder);
    // The prefix for search results under one of the scope's folders; absent for the root.
    std::optional<QString> folderLabel(const QString& folder) const;

    // The standardized absolute path a tool's path argument names; absent only
    // when the scope has neither a root nor a scratchpad and the path is not
    // one that a scope reaching everywhere takes as it is.
    std::optional<QString> resolve(const QString& toolPath) const;
    // How a path is shown to the model.
    QString displayPath(const QString& path) const;

    // Links resolved through the deepest existing ancestor, the missing tail
    // kept; absent when the walk stops at a dangling link. Pass a standardized path.
    static std::optional<QString> canonicalPath(const QString& path);

    // The first search root whose canonical path holds the path's canonical path.
    std::optional<QString> folderContaining(const QString& path) const;
    bool contains(const QString& path) const;
    bool isInProjectFolder(const QString& path) const;
    // True for the root, a used folder or the scratchpad itself (by canonical path).
    bool isScopeFolder(const QString& path) const;

    bool operator==(const AgentScope&) const = default;

private:
    std::optional<QString> resolveInScratchpad(const QString& toolPath) const;

    std::optional<QString> m_root;
    QStringList m_usedFolders;
    std::optional<QString> m_scratchpad;
    bool m_reachesEverywhere = false;
    std::vector<FolderResolution> m_resolutions;
};

} // namespace duzudevi
