#pragma once

#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "Storage/ProjectLayout.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

// The git repository an app tool acts on, as the chat's scope reaches it.
struct ScopedRepository {
    // How the model names it, and a tool's "repository" value: "." for the
    // project folder itself, a folder name inside it, "../" and a used
    // project's folder name (and "/" and a name) for another project's; with
    // a scope that reaches everywhere a used folder's absolute path instead.
    QString key;
    QString url;
    // The project folder whose run configuration records the repository.
    QString owner;
    // The repository's key within its owner: "." or a folder name.
    QString ownerKey;

    // One project folder of a scope, as the building step reads it.
    struct FolderEntry {
        QString folder;
        duzudevi::ProjectLayout layout;
        std::optional<QString> enclosingRepository;
    };

    // The repositories of the entries (the root's first) in order.
    static std::vector<ScopedRepository> make(const std::vector<FolderEntry>& entries, bool reachesEverywhere);
    // Every repository the scope reaches, read from the disk.
    static std::vector<ScopedRepository> all(const duzudevi::AgentScope& scope);
    // A project's repositories as its workspace shows them, from the
    // projects' stored layouts: its own, then those of the projects it uses.
    static std::vector<ScopedRepository> ofProject(const duzudevi::ProjectModel& project,
                                                   const duzudevi::ProjectsManager& manager);
    static std::vector<ScopedRepository> ofProject(const duzudevi::ProjectModel& project,
                                                   const std::vector<std::shared_ptr<duzudevi::ProjectModel>>& usedProjects,
                                                   bool projectsAnywhere);
    // The repository a call's "repository" argument names ("." when absent),
    // exactly first and then ignoring case. A scope that reaches everywhere
    // also takes the "../<name>" keys the pack schemas offer for used
    // folders. Throws ToolFailure with the text the model reads; the verb
    // ends the refusals ("tagged", "run", "a game").
    static ScopedRepository resolve(const duzudevi::Json& parameters, const duzudevi::AgentScope& scope,
                                    const QString& verb);
    // A path argument relative to the project root ("" for the root), or
    // ToolFailure when the scope does not reach it or it must exist and does not.
    static QString relativePath(const QString& path, const duzudevi::AgentScope& scope, bool mustExist);

    QString displayName() const;
    // How texts for the model name it: its key, or "../" and its folder
    // name for a used folder the scope names by its absolute path.
    QString displayPath() const;

    bool operator==(const ScopedRepository&) const = default;
};

} // namespace vosk
