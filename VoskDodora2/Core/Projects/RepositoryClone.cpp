#include "Core/Projects/RepositoryClone.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Foundation/BootClock.h"
#include "Git/GitManagerCreation.h"
#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Core/Repositories/GitFailureTexts.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Git/GitError.h"
#include "Storage/FileMover.h"
#include "Storage/ProjectLocations.h"

#include <QFile>
#include <QUuid>

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>

namespace vosk::ProjectIntake {

namespace {

qint64 millisecondsSince(std::chrono::nanoseconds start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duzudevi::BootClock::now() - start).count();
}

void reportFailure(QVariantMap properties, qint64 latency, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        properties.insert(QStringLiteral("latency_ms"), latency);
        properties.insert(QStringLiteral("reason"), gitFailureReason(error));
        properties.insert(QStringLiteral("error"), analyticsErrorDetail(error));
        ProductAnalyticsManager::capture(AnalyticsEvent::repositoryCloneFailed, properties);
    } catch (...) {
        // Only std::exception-derived errors come out of the git layer.
    }
}

// The steps the journal records, in their order.
const QString cloneStep = QStringLiteral("clone");
// Recorded before the rename; a new project is listed after it, so that the
// next launch lists a clone found in place under this step.
const QString placeStep = QStringLiteral("place");

ProjectChangeJournal::Record cloneRecord(const QString& destination, bool newProject)
{
    // Only a dot and the id, so that a destination of the longest name still has a hidden neighbour.
    const QString hiddenName = QStringLiteral(".clone-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString hidden = duzudevi::Paths::appending(duzudevi::Paths::parent(destination), hiddenName);
    return {ProjectChangeJournal::Kind::clone, cloneStep, destination, hidden, {}, newProject};
}

void refuseTakenDestination(const QString& destination)
{
    // Anything at the path counts, a dangling link too; the words are the git layer's.
    if (duzudevi::Paths::existsWithoutFollowing(destination))
        throw duzudevi::GitError::refused(u'\'' + destination
            + QStringLiteral("' already exists. A clone goes into a new folder; choose a name that is not taken."));
}

// Whether nothing is left at the path; a failure to remove is logged.
bool removeTree(const QString& folder)
{
    std::error_code failure;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(folder).toStdString()), failure);
    if (failure)
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
            QStringLiteral("What an unfinished clone left could not be removed"),
            {{QStringLiteral("action"), QStringLiteral("clone_leftovers")}, {QStringLiteral("path"), folder},
                {QStringLiteral("error"), QString::fromStdString(failure.message())}});
    return !duzudevi::Paths::existsWithoutFollowing(folder);
}

// Renames the whole clone into its place; a clone that cannot go there goes.
void placeClone(ProjectChangeJournal& journal)
{
    const ProjectChangeJournal::Record& record = journal.current();
    journal.record(placeStep);
    try {
        duzudevi::FileMover().moveWithoutReplacing(record.hiddenFolder, record.folder);
    } catch (const std::exception&) {
        removeTree(record.hiddenFolder);
        refuseTakenDestination(record.folder);
        throw;
    }
}

// A new project's folder that is in place but was never listed; with
// projects in one folder, being there lists it.
void listPlacedClone(const QString& folder)
{
    if (!duzudevi::Vidiv::projectsAnywhere())
        return;
    const std::shared_ptr<duzudevi::ProjectLocations> locations = duzudevi::ProjectLocations::shared();
    const std::optional<QString> known = locations->id(folder);
    if (known && locations->location(*known)->isActive())
        return;
    locations->registerFolder(folder, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

} // namespace

QVariantMap cloneProperties(const RemoteRepository& remote, bool intoProject, bool requestedByAgent)
{
    return {
        {QStringLiteral("host"), remote.url.host(QUrl::FullyEncoded).toLower()},
        {QStringLiteral("into_project"), intoProject},
        {QStringLiteral("requested_by"), requestedByAgent ? QStringLiteral("agent") : QStringLiteral("user")},
    };
}

QCoro::Task<void> performClone(RemoteRepository remote, QString destination, bool intoProject, bool requestedByAgent,
    duzudevi::CancellationToken cancellation, std::function<void()> list)
{
    QVariantMap properties = cloneProperties(remote, intoProject, requestedByAgent);
    ProductAnalyticsManager::capture(AnalyticsEvent::repositoryCloneStarted, properties);
    const std::chrono::nanoseconds start = duzudevi::BootClock::now();

    std::optional<ProjectChangeJournal> journal;
    std::exception_ptr failure;
    try {
        refuseTakenDestination(destination);
        journal = ProjectChangeJournal::begin(cloneRecord(destination, !intoProject));
        QCoro::Task<void> cloned = duzudevi::GitManager::clone(remote.url.toString(QUrl::FullyEncoded),
            journal->current().hiddenFolder, duzudevi::GitRemoteLimits{{}, cancellation});
        co_await std::move(cloned);
        placeClone(*journal);
    } catch (...) {
        failure = std::current_exception();
    }
    const qint64 latency = millisecondsSince(start);
    if (failure) {
        // The git layer removed the hidden folder; one it could not remove stays recorded for the next launch.
        if (journal && !duzudevi::Paths::existsWithoutFollowing(journal->current().hiddenFolder))
            journal->finish();
        reportFailure(properties, latency, failure);
        std::rethrow_exception(failure);
    }
    properties.insert(QStringLiteral("latency_ms"), latency);
    ProductAnalyticsManager::capture(AnalyticsEvent::repositoryCloneSucceeded, properties);
    if (list) {
        try {
            list();
        } catch (...) {
            journal->finish();
            throw;
        }
    }
    journal->finish();
}

void finishInterruptedClone(ProjectChangeJournal journal)
{
    const ProjectChangeJournal::Record& record = journal.current();
    if (duzudevi::Paths::existsWithoutFollowing(record.hiddenFolder)) {
        // Whole or not, it never reached its place: nothing finds it, and the record is all that knows it.
        if (!removeTree(record.hiddenFolder))
            return;
    } else if (record.newProject && record.step != cloneStep && duzudevi::Paths::existsWithoutFollowing(record.folder)) {
        listPlacedClone(record.folder);
    }
    journal.finish();
}

} // namespace vosk::ProjectIntake
