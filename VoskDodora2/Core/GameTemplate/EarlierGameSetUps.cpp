#include "Core/GameTemplate/EarlierGameSetUps.h"

#include "Configuration/Vidiv.h"
#include "Core/GameTemplate/GameTemplateFirstCommit.h"
#include "Core/StepJournals/GitCommitLocks.h"
#include "Core/StepJournals/StepJournal.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManagerIdentity.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QDir>
#include <QFileInfo>

namespace vosk::EarlierGameSetUps {
namespace {

using duzudevi::Json;
namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;

const QString earlierJournalKind = QStringLiteral("GameSetUps");
const QString earlierStagingFolder = QStringLiteral(".tarnwick-template");
const QString placingStep = QStringLiteral("placing");
const QString committingStep = QStringLiteral("committing");

QString repositoryOfSetUp(const Json& record)
{
    const auto found = record.find("repository");
    return found != record.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// The hidden folder goes whole; a link at its name or inside it goes as a link, never into its target.
void removeEarlierStaging(const QString& repository)
{
    RepositoryFileWrites::removeTree(repository, earlierStagingFolder);
}

// Renames every entry still staged into place, each step journaled first as
// those versions did; an entry placed before the process ended is passed over.
void placeStagedEntries(StepJournal& journal, const QString& repository)
{
    const RepositoryFileWrites::Place staging = RepositoryFileWrites::placeOf(repository, earlierStagingFolder);
    if (staging.refusal)
        throw duzudevi::UserFacingError(*staging.refusal, QStringLiteral("create_game"));
    const QStringList entries
        = QDir(staging.path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        journal.record(placingStep + u' ' + entry);
        if (const std::optional<QString> error
            = RepositoryFileWrites::rename(repository, earlierStagingFolder + u'/' + entry, entry, false))
            throw duzudevi::UserFacingError(*error, QStringLiteral("create_game"));
    }
    removeEarlierStaging(repository);
}

void finishEarlierSetUp(StepJournal journal)
{
    const QString repository = repositoryOfSetUp(journal.current());
    // A record without a repository, or one whose repository was removed since, has nothing left to finish.
    if (repository.isEmpty() || !QFileInfo(repository).isDir()) {
        journal.finish();
        return;
    }
    const QString step = journal.step();
    try {
        if (step.startsWith(QStringLiteral("staging"))) {
            removeEarlierStaging(repository);
        } else {
            if (step.startsWith(placingStep))
                placeStagedEntries(journal, repository);
            // Only a commit that was under way can have left the locks; the
            // commit made here is recorded first as well, so that a launch
            // killed while committing is followed by one that clears them.
            if (step == committingStep)
                removeKilledCommitLocks(repository);
            else
                journal.record(committingStep);
            GameTemplateFirstCommit::commitWhenMissing(repository, duzudevi::GitManager::commitIdentity());
        }
        journal.finish();
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
                                       QStringLiteral("An unfinished game set-up could not be completed"),
                                       {{QStringLiteral("action"), QStringLiteral("create_game")},
                                        {QStringLiteral("path"), repository},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
}

} // namespace

void finish()
{
    for (StepJournal& journal : StepJournal::unfinished(earlierJournalKind))
        finishEarlierSetUp(std::move(journal));
}

} // namespace vosk::EarlierGameSetUps
