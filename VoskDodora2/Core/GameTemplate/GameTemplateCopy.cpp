#include "Core/GameTemplate/GameTemplateCopy.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManager.h"
#include "Git/GitManagerIdentity.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryCommit.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace vosk::GameTemplateCopy {
namespace {

using duzudevi::Json;
namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;

const QString journalKind = QStringLiteral("GameSetUps");
const QString stagingFolder = QStringLiteral(".tarnwick-template");
const QString placingStep = QStringLiteral("placing");
const QString committingStep = QStringLiteral("committing");
const QString initialCommitMessage = QStringLiteral("Initial commit\n");

void logCopy(duzudevi::VidivLogLevel level, const QString& message, const QString& repository, const QString& error)
{
    duzudevi::Vidiv::logger()->log(level, message,
                                   {{QStringLiteral("action"), QStringLiteral("create_game")},
                                    {QStringLiteral("path"), repository},
                                    {QStringLiteral("error"), error}});
}

QStringList topLevelEntries(const QList<AppTemplateFile>& files)
{
    QStringList entries;
    for (const AppTemplateFile& file : files) {
        const QString entry = file.relativePath.section(u'/', 0, 0);
        if (!entries.contains(entry))
            entries.append(entry);
    }
    return entries;
}

QString repositoryOf(const Json& record)
{
    const auto found = record.find("repository");
    return found != record.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// The hidden folder goes whole; a link at its name or inside it goes as a link, never into its target.
void removeStaging(const QString& repository)
{
    RepositoryFileWrites::removeTree(repository, stagingFolder);
}

std::optional<QString> stage(StepJournal& journal, const QString& repository, const QList<AppTemplateFile>& files)
{
    for (const QString& entry : topLevelEntries(files)) {
        journal.record(QStringLiteral("staging ") + entry);
        for (const AppTemplateFile& file : files) {
            if (file.relativePath.section(u'/', 0, 0) != entry)
                continue;
            if (std::optional<QString> error
                = RepositoryFileWrites::writeFile(repository, stagingFolder + u'/' + file.relativePath, file.contents))
                return error;
        }
    }
    return std::nullopt;
}

// A name the template needs that a hidden file or folder of the repository has taken.
std::optional<QString> takenName(const QString& repository, const QList<AppTemplateFile>& files)
{
    for (const QString& entry : topLevelEntries(files)) {
        const RepositoryFileWrites::Place place = RepositoryFileWrites::placeOf(repository, entry);
        if (place.refusal)
            return place.refusal;
        if (duzudevi::Paths::existsWithoutFollowing(place.path))
            return entry + QStringLiteral(" is already in the repository");
    }
    return std::nullopt;
}

// Renames every staged entry that is still staged into place, each step
// journaled first; an entry placed before the process ended is passed over.
std::optional<QString> place(StepJournal& journal, const QString& repository)
{
    const RepositoryFileWrites::Place staging = RepositoryFileWrites::placeOf(repository, stagingFolder);
    if (staging.refusal)
        return staging.refusal;
    const QStringList entries
        = QDir(staging.path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        journal.record(placingStep + u' ' + entry);
        if (std::optional<QString> error
            = RepositoryFileWrites::rename(repository, stagingFolder + u'/' + entry, entry, false))
            return error;
    }
    removeStaging(repository);
    return std::nullopt;
}

// A commit killed midway leaves libgit2's lock files; nothing else of this
// app commits while the launch finishes, so they are the dead commit's.
void removeCommitLocks(const QString& repository)
{
    const QString git = QStringLiteral(".git");
    QStringList locks{git + QStringLiteral("/index.lock"), git + QStringLiteral("/HEAD.lock")};
    const QString branches = duzudevi::Paths::appending(repository, git + QStringLiteral("/refs/heads"));
    for (const QString& branch : QDir(branches).entryList({QStringLiteral("*.lock")}, QDir::Files))
        locks.append(git + QStringLiteral("/refs/heads/") + branch);
    // Each beneath the repository: a ".git" swapped for a link fails the removal.
    for (const QString& lock : locks)
        RepositoryFileWrites::removeFile(repository, lock);
}

// The commit the killed process did not make, as the tool would have made it.
void commitWhenMissing(const QString& repository)
{
    if (!duzudevi::GitManager::isRepository(repository) || duzudevi::LibGit2Repository::headSHA(repository))
        return;
    const duzudevi::CommitIdentity identity = duzudevi::GitManager::commitIdentity();
    duzudevi::LibGit2Repository::commit(repository, {}, initialCommitMessage, identity.name, identity.email);
}

void finishOne(StepJournal journal)
{
    const QString repository = repositoryOf(journal.current());
    // A record without a repository, or one whose repository was removed since, has nothing left to finish.
    if (repository.isEmpty() || !QFileInfo(repository).isDir()) {
        journal.finish();
        return;
    }
    const QString step = journal.step();
    try {
        if (step.startsWith(QStringLiteral("staging"))) {
            removeStaging(repository);
        } else {
            if (step.startsWith(placingStep)) {
                if (std::optional<QString> error = place(journal, repository))
                    throw duzudevi::UserFacingError(*error, QStringLiteral("create_game"));
            }
            // Only a commit that was under way can have left the locks; the
            // commit made here is recorded first as well, so that a launch
            // killed while committing is followed by one that clears them.
            if (step == committingStep)
                removeCommitLocks(repository);
            else
                journal.record(committingStep);
            commitWhenMissing(repository);
        }
        journal.finish();
    } catch (const std::exception& error) {
        logCopy(duzudevi::VidivLogLevel::error, QStringLiteral("An unfinished game set-up could not be completed"),
                repository, duzudevi::UserFacingError::descriptionOf(error));
    }
}

} // namespace

StepJournal begin(const QString& repository)
{
    return StepJournal::begin(journalKind, Json{{"repository", repository.toStdString()}}, QStringLiteral("staging"));
}

std::optional<QString> write(StepJournal& journal, const QString& repository, const QList<AppTemplateFile>& files)
{
    // What an earlier attempt left in the hidden folder is not this copy's.
    removeStaging(repository);
    std::optional<QString> error = takenName(repository, files);
    if (!error)
        error = stage(journal, repository, files);
    if (error) {
        removeStaging(repository);
        journal.finish();
        return error;
    }
    error = place(journal, repository);
    if (error)
        logCopy(duzudevi::VidivLogLevel::warning, QStringLiteral("The game template could not be placed"), repository,
                *error);
    return error;
}

void recordCommitting(StepJournal& journal)
{
    journal.record(committingStep);
}

void finishInterrupted()
{
    for (StepJournal& journal : StepJournal::unfinished(journalKind))
        finishOne(std::move(journal));
}

} // namespace vosk::GameTemplateCopy
