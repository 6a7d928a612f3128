#pragma once

#include "Foundation/Date.h"
#include "Core/RunConfiguration/RepoType.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {
class ChatStateStore;
}

// The one-time conversion of an earlier app's projects and roadmaps into the
// current folders, run by the launch before anything reads projects. Counts
// are logged and failures are counted, never thrown. Main thread.
namespace vosk::VoskDodora2Migration {

// What converting one candidate project folder came to.
struct ProjectOutcome {
    // The chat made from the conversation; none when it was empty or not saved.
    std::optional<QString> chatID;
    std::optional<RepoType> repoType;
    // A type was found and the folder is no git repository yet.
    bool needsRepository = false;
    // The migration folder exists, so later launches skip the project.
    bool complete = false;
    int failures = 0;

    bool operator==(const ProjectOutcome&) const = default;
};

struct Counts {
    int projectCount = 0;
    int incompleteCount = 0;
    int chatCount = 0;
    int roadmapCount = 0;
    int repositoryCount = 0;
    int failureCount = 0;
    // Of the synchronous part only.
    double durationSeconds = 0;
};

struct RepositoryToMake {
    QString projectFolder;
    RepoType type;
};

// One pass over the projects folder: its counts and the repositories still to make.
struct Pass {
    Counts counts;
    std::vector<RepositoryToMake> repositories;
};

// The launch's step: converts every project of the configured projects
// folder, then makes the repositories in the background and reports the
// counts. Does nothing without a configured projects folder. Never throws.
void run();

// The synchronous part of run over one projects folder.
Pass migrateFolders(const QString& projectsFolder, duzudevi::ChatStateStore& chats);

// None when the folder is no candidate: it has no ".vosk_meta" folder, or its
// migration folder exists.
std::optional<ProjectOutcome> migrateProject(
    const QString& projectFolder, std::optional<duzudevi::Date> createdAt, duzudevi::ChatStateStore& chats);

// The kind the earlier app recorded, else what the folder's items show.
std::optional<RepoType> detectRepoType(const std::optional<QString>& kind, const QString& projectFolder);

// Registers the earlier app's API keys for the project's own repository;
// gives the number of registrations that failed.
int migrateApiKeys(const QString& legacyFolder, const QString& projectFolder);

// Copies the game's model manifest and model files into its model state folder.
void migrateModels(const QString& legacyFolder, const QString& projectFolder);

// Makes each project a git repository of its type, one after the other, lets
// the projects list read the projects again and reports the counts with the
// failures added.
QCoro::Task<> makeRepositories(std::vector<RepositoryToMake> repositories, Counts counts);

// Sends "voskmobile2_projects_migrated" with the counts.
void reportCounts(const Counts& counts);

} // namespace vosk::VoskDodora2Migration
