#include "Core/Projects/ProjectToFolderConversion.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/BuildMachines/DeviceInstallStore.h"
#include "Core/BuildMachines/ProjectBuildMachines.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Core/Projects/ProjectChangeJournal.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Configuration/Vidiv.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/Paths.h"
#include "Projects/ProjectModel.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"
#include "Storage/MissingFolders.h"
#include "Git/ProjectFileCoordinator.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vosk {

namespace {

using duzudevi::ProjectFileCoordinator;
using duzudevi::UserFacingError;

const QString rootRepositoryKey = QStringLiteral(".");

// The steps the journal records, in their order; each state piece is a step of its own after these.
const QString moveAsideStep = QStringLiteral("move_aside");
const QString makeFolderStep = QStringLiteral("make_folder");
const QString moveInsideStep = QStringLiteral("move_inside");
const QString statePiecePrefix = QStringLiteral("state_");
// The launch's undo of a conversion whose content never reached its new folder.
const QString puttingBackStep = QStringLiteral("putting_back");

// Where the project's content is on its way into the new folder.
struct ConversionPlaces {
    // The project's name, and the new folder's.
    QString name;
    QString projectFolder;
    // Hidden, beside the project folder.
    QString temporary;
    QString inner;
};

// The project's name cut, at a whole character, to what leaves room in one
// name of 255 bytes for the dot, the dash and the id of the hidden folder.
QString hiddenNameStart(QString name)
{
    constexpr qsizetype longestNameBytes = 255;
    constexpr qsizetype dotDashAndID = 2 + 36;
    while (name.toUtf8().size() > longestNameBytes - dotDashAndID) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

ConversionPlaces conversionPlaces(const duzudevi::ProjectModel& project, const QString& projectFolder)
{
    const QString hiddenName = u'.' + hiddenNameStart(project.name()) + u'-'
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return {project.name(), projectFolder,
        duzudevi::Paths::appending(duzudevi::Paths::parent(projectFolder), hiddenName),
        duzudevi::Paths::appending(projectFolder, project.name())};
}

ConversionPlaces recordedPlaces(const ProjectChangeJournal::Record& record)
{
    return {record.name, record.folder, record.hiddenFolder, duzudevi::Paths::appending(record.folder, record.name)};
}

ProjectChangeJournal::Record conversionRecord(const ConversionPlaces& places)
{
    return {ProjectChangeJournal::Kind::folderConversion, moveAsideStep, places.projectFolder, places.temporary,
        places.name, false};
}

duzudevi::LogFields projectFields(const duzudevi::ProjectModel& project)
{
    return {{QStringLiteral("project_id"), project.id()}};
}

qint64 wholeMilliseconds(std::chrono::nanoseconds duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

void reportConversionFailure(const duzudevi::ProjectModel& project, const QString& reason, qint64 waitedMilliseconds,
    const std::exception* error = nullptr)
{
    QVariantMap properties{{QStringLiteral("reason"), reason}, {QStringLiteral("waited_ms"), waitedMilliseconds}};
    if (error)
        properties.insert(QStringLiteral("error"), analyticsErrorDetail(*error));
    ProductAnalyticsManager::captureProject(AnalyticsEvent::projectFolderConversionFailed, project, properties);
}

// The fields name the project: its id, or at launch, when no model is made yet, its folder.
void logConversion(duzudevi::VidivLogLevel level, const QString& message, duzudevi::LogFields fields)
{
    fields.insert(QStringLiteral("action"), QStringLiteral("project_to_folder"));
    duzudevi::Vidiv::logger()->log(level, message, fields);
}

duzudevi::LogFields withField(duzudevi::LogFields fields, const QString& key, const QString& value)
{
    fields.insert(key, value);
    return fields;
}

QString conversionFailureText(const QString& name, const std::exception& failure)
{
    return name + QStringLiteral(" could not be turned into a folder: ") + UserFacingError::descriptionOf(failure);
}

// Whether the sleep ran its whole length; false when it was cancelled.
QCoro::Task<bool> sleptThrough(ProjectToFolderConversion::Sleep sleep, std::chrono::milliseconds duration,
    duzudevi::CancellationToken cancellation)
{
    try {
        QCoro::Task<> sleeping = sleep(duration, cancellation);
        co_await std::move(sleeping);
    } catch (const duzudevi::CancelledError&) {
        co_return false;
    }
    co_return true;
}

// Polls until no running chat but the asking one reaches the project folder
// (the folder itself or one above it); gives the time that took.
QCoro::Task<std::chrono::nanoseconds> waitForOtherChats(std::shared_ptr<duzudevi::ProjectModel> project,
    QString projectFolder, QString askingChatID, duzudevi::CancellationToken cancellation,
    ProjectToFolderConversion conversion)
{
    const std::chrono::nanoseconds start = conversion.clock();
    while (RunningChats::shared().runningChatReaches(projectFolder, askingChatID)) {
        const std::chrono::nanoseconds waited = conversion.clock() - start;
        if (waited >= conversion.longestWait) {
            reportConversionFailure(*project, QStringLiteral("timed_out"), wholeMilliseconds(waited));
            throw ToolFailure(QStringLiteral("Other chats working in ") + project->name()
                + QStringLiteral(" kept running for ten minutes, so it was not turned into a folder "
                                 "and nothing was added."));
        }
        QCoro::Task<bool> sleeping = sleptThrough(conversion.sleep, conversion.pollInterval, cancellation);
        const bool slept = co_await std::move(sleeping);
        if (!slept) {
            reportConversionFailure(
                *project, QStringLiteral("cancelled"), wholeMilliseconds(conversion.clock() - start));
            throw duzudevi::CancelledError();
        }
    }
    co_return conversion.clock() - start;
}

void makeFolderWithoutParents(const QString& folder)
{
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
        throw duzudevi::FileSystemError(QStringLiteral("create folder"), {folder}, errno);
}

// Takes the re-created project folder away while it is still empty and
// moves the content back into its place. Whether the content is back.
bool putContentBack(const duzudevi::ProjectModel& project, const ConversionPlaces& places,
    const ProjectToFolderConversion::MoveItem& move)
{
    // rmdir(2) removes only an empty folder: whatever someone put there stays.
    ::rmdir(QFile::encodeName(places.projectFolder).constData());
    try {
        move(places.temporary, places.projectFolder);
        return true;
    } catch (const std::exception& failure) {
        logConversion(duzudevi::VidivLogLevel::error,
            QStringLiteral("A project could not be put back after failing to become a folder"),
            withField(projectFields(project), QStringLiteral("error"), UserFacingError::descriptionOf(failure)));
        return false;
    }
}

// The failure text of a move back that failed too: the person must learn
// where the files are, since nothing else will show them.
QString leftInHiddenFolderText(const QString& failureText, const QString& hiddenFolder)
{
    const QString sentence = failureText.endsWith(u'.') ? failureText : failureText + u'.';
    return sentence + QStringLiteral(" Its files could not be put back and are in the hidden folder \"") + hiddenFolder
        + QStringLiteral("\".");
}

// Moves the content through the hidden folder into the new inner folder,
// each step recorded before it is taken; gives the journal, to go on with.
// On failure, reports it and throws ToolFailure with the content back in the
// project folder, unless moving it back failed as well: the journal then
// stays for the next launch to put it back.
ProjectChangeJournal moveContentInside(const duzudevi::ProjectModel& project, const ConversionPlaces& places,
    const ProjectToFolderConversion::MoveItem& move, qint64 waitedMilliseconds)
{
    const QString moveFailed = QStringLiteral("move_failed");
    std::optional<ProjectChangeJournal> journal;
    try {
        journal = ProjectChangeJournal::begin(conversionRecord(places));
        move(places.projectFolder, places.temporary);
    } catch (const std::exception& failure) {
        if (journal)
            journal->finish();
        reportConversionFailure(project, moveFailed, waitedMilliseconds, &failure);
        throw ToolFailure(conversionFailureText(places.name, failure));
    }
    try {
        journal->record(makeFolderStep);
        // File protection classes have no counterpart here.
        makeFolderWithoutParents(places.projectFolder);
        journal->record(moveInsideStep);
        move(places.temporary, places.inner);
    } catch (const std::exception& failure) {
        const bool contentIsBack = putContentBack(project, places, move);
        if (contentIsBack)
            journal->finish();
        reportConversionFailure(project, moveFailed, waitedMilliseconds, &failure);
        const QString text = conversionFailureText(places.name, failure);
        throw ToolFailure(contentIsBack ? text : leftInHiddenFolderText(text, places.temporary));
    }
    return std::move(*journal);
}

// The app's keys keep their values under the repository's key: while the
// keyring keeps one locked it could not follow, and the app in the new
// folder would find no key. Checked before anything moves.
void requireMovableApiKeys(const duzudevi::ProjectModel& project, const QString& projectFolder,
    qint64 waitedMilliseconds)
{
    try {
        ApiKeyStore::requireMovableValues(projectFolder, rootRepositoryKey);
    } catch (const std::exception& failure) {
        reportConversionFailure(project, QStringLiteral("keyring_locked"), waitedMilliseconds, &failure);
        throw ToolFailure(conversionFailureText(project.name(), failure));
    }
}

void moveModelState(const ConversionPlaces& places, const ProjectToFolderConversion::MoveItem& move)
{
    const QString modelState = GameModelLibrary::stateDirectory(places.projectFolder);
    if (QFileInfo::exists(modelState))
        moveItemCreatingParent(move, modelState, GameModelLibrary::stateDirectory(places.inner));
}

void movePublishEntries(const ConversionPlaces& places)
{
    const std::scoped_lock held(PublishProjectStore::lock());
    // Nothing to move writes nothing: most repositories never published.
    if (!PublishProjectStore::read(places.projectFolder).holds(rootRepositoryKey))
        return;
    PublishProjectStore::update(places.projectFolder,
        [&places](PublishProjectStore::State& state) { state.moveRepository(rootRepositoryKey, places.name); });
}

// Moves what is stored under the root repository's key to the new key, one
// piece after another, each recorded before it moves; a piece that fails is
// logged and stays behind. A piece that already moved finds nothing under
// the old key and writes nothing, so the next launch may carry them all again.
void carryStateOver(const duzudevi::LogFields& project, const ConversionPlaces& places,
    const ProjectToFolderConversion::MoveItem& move, ProjectChangeJournal& journal)
{
    const QString& folder = places.projectFolder;
    const QString& name = places.name;
    const std::pair<QString, std::function<void()>> pieces[] = {
        {QStringLiteral("repo_type"),
            [&] {
                RunConfigurationStore::update(folder, [&name](RunConfigurationDocument& document) {
                    return document.moveRepository(rootRepositoryKey, name, name);
                });
            }},
        {QStringLiteral("api_keys"), [&] { ApiKeyStore::moveRegistrations(rootRepositoryKey, name, folder); }},
        {QStringLiteral("device_install"),
            [&] { DeviceInstallStore::moveRepository(rootRepositoryKey, name, folder); }},
        {QStringLiteral("models"), [&] { moveModelState(places, move); }},
        {QStringLiteral("publish"), [&] { movePublishEntries(places); }},
    };
    for (const auto& [label, carry] : pieces) {
        try {
            journal.record(statePiecePrefix + label);
            carry();
        } catch (const std::exception& failure) {
            logConversion(duzudevi::VidivLogLevel::error,
                QStringLiteral("A project's state stayed behind when it became a folder"),
                withField(withField(project, QStringLiteral("state"), label), QStringLiteral("error"),
                    UserFacingError::descriptionOf(failure)));
        }
    }
}

} // namespace

ProjectToFolderConversion::ProjectToFolderConversion()
    : sleep(duzudevi::sleepFor)
    , move([](const QString& source, const QString& target) {
        duzudevi::FileMover().moveWithoutReplacing(source, target);
    })
{
}

QCoro::Task<std::optional<QString>> convertProjectToFolder(std::shared_ptr<duzudevi::ProjectModel> project,
    QString askingChatID, duzudevi::CancellationToken cancellation, ProjectToFolderConversion conversion)
{
    project->refreshLayout();
    const std::optional<QString> folder = project->url();
    if (!folder || !project->layout().isRepository())
        co_return std::nullopt;
    const QString projectFolder = duzudevi::Paths::standardized(*folder);

    QCoro::Task<std::chrono::nanoseconds> waiting
        = waitForOtherChats(project, projectFolder, askingChatID, cancellation, conversion);
    const qint64 waitedMilliseconds = wholeMilliseconds(co_await std::move(waiting));

    // Nothing else may change the project's files while they move.
    const ProjectFileCoordinator::Claim wholeTree = ProjectFileCoordinator::Claim::tree();
    const QString projectKey = ProjectFileCoordinator::projectKey(projectFolder);
    QCoro::Task<ProjectFileCoordinator::HeldClaim> claiming
        = ProjectFileCoordinator::shared().acquire(wholeTree, projectKey);
    ProjectFileCoordinator::HeldClaim claim = co_await std::move(claiming);
    project->refreshLayout();
    if (!project->layout().isRepository())
        co_return std::nullopt;

    requireMovableApiKeys(*project, projectFolder, waitedMilliseconds);
    const ConversionPlaces places = conversionPlaces(*project, projectFolder);
    ProjectChangeJournal journal = moveContentInside(*project, places, conversion.move, waitedMilliseconds);
    carryStateOver(projectFields(*project), places, conversion.move, journal);
    journal.finish();
    claim.release();

    QCoro::Task<> releasingMachine = ProjectBuildMachines::remove(projectFolder);
    co_await std::move(releasingMachine);

    project->refreshLayout();
    logConversion(duzudevi::VidivLogLevel::info, QStringLiteral("A project became a folder holding its repository"),
        projectFields(*project));
    ProductAnalyticsManager::captureProject(
        AnalyticsEvent::projectConvertedToFolder, *project, {{QStringLiteral("waited_ms"), waitedMilliseconds}});
    co_return places.name;
}

void finishInterruptedConversion(ProjectChangeJournal journal)
{
    const ProjectChangeJournal::Record& record = journal.current();
    const ConversionPlaces places = recordedPlaces(record);
    const duzudevi::LogFields folderFields{{QStringLiteral("path"), places.projectFolder}};
    const ProjectToFolderConversion::MoveItem move = ProjectToFolderConversion().move;
    if (duzudevi::Paths::existsWithoutFollowing(places.temporary)) {
        // The content never reached its new folder: it goes back, its state
        // still under the old key. The undo is recorded first: a launch
        // killed once the content is back must not take it for inside.
        try {
            if (record.step != puttingBackStep)
                journal.record(puttingBackStep);
            ::rmdir(QFile::encodeName(places.projectFolder).constData());
            move(places.temporary, places.projectFolder);
        } catch (const std::exception& failure) {
            // The record stays, so that the next launch tries again.
            logConversion(duzudevi::VidivLogLevel::error,
                QStringLiteral("An interrupted project could not be put back from its hidden folder"),
                withField(folderFields, QStringLiteral("error"), UserFacingError::descriptionOf(failure)));
            return;
        }
        logConversion(duzudevi::VidivLogLevel::info,
            QStringLiteral("A project interrupted on its way into a folder was put back"), folderFields);
    } else if (record.step == moveInsideStep || record.step.startsWith(statePiecePrefix)) {
        // The content is in its new folder: its state follows it.
        carryStateOver(folderFields, places, move, journal);
        logConversion(duzudevi::VidivLogLevel::info,
            QStringLiteral("A project interrupted on its way into a folder became one"), folderFields);
    }
    journal.finish();
}

void moveItemCreatingParent(
    const ProjectToFolderConversion::MoveItem& move, const QString& source, const QString& destination)
{
    duzudevi::makeMissingFolders(duzudevi::Paths::parent(destination));
    move(source, destination);
}

} // namespace vosk
