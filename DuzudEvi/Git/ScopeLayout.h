#pragma once

#include "Storage/AgentScope.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace duzudevi {

// The git repositories inside a scope, each under the name by which the git
// and GitHub tools address it: "." for the root itself, a sub-folder's name
// below the root, or a used folder's label. Read from the disk on every build.
class ScopeLayout {
public:
    struct Repository {
        QString path;
        // The repository's folder.
        QString url;

        bool operator==(const Repository&) const = default;
    };

    ScopeLayout() = default;
    explicit ScopeLayout(const AgentScope& scope);

    const std::vector<Repository>& repositories() const { return m_repositories; }
    QStringList repositoryPaths() const;
    bool rootIsRepository() const;
    bool isSingleRootRepository() const;
    // The top of the repository that holds the project folder when that top
    // is another folder than the project folder itself.
    std::optional<QString> enclosingRepository(const std::optional<QString>& root) const;

    // The repository a tool names: exact match first, then ignoring case.
    std::optional<Repository> repository(const QString& name) const;
    // Blanks, leading "./" and trailing "/" removed; an empty name is ".".
    static QString normalizedRepositoryName(const QString& name);

    bool operator==(const ScopeLayout&) const = default;

private:
    void addRepositories(const QString& folder, const std::optional<QString>& label, bool reachesEverywhere);
    bool holdsRepositoryAt(const QString& folder) const;

    std::vector<Repository> m_repositories;
};

} // namespace duzudevi
