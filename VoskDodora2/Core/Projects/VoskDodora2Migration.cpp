/*
 * Brings projects of the earlier app over: the conversation becomes a chat, the repo type, API
 * keys and models go to their new stores, and the old state folder moves out of the project where
 * git allows it. run() starts a pass, in which migrateFolders takes the folders one by one and
 * tally adds up what came of each. Projects without a repository are queued in the Pass and get
 * one afterwards in a launched task, which then reports the counts. The migration folder marks a
 * project as done, so it is made only after the chat is saved.
 */
#include "Core/Projects/VoskDodora2Migration.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ChatSession/ChatTitleGenerator.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/Projects/VoskDodora2LegacyConversation.h"
#include "Core/Projects/VoskDodora2MigrationFiles.h"
#include "Core/Projects/VoskDodora2MigrationPlaces.h"
#include "Core/Projects/VoskDodora2RoadmapMigration.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Configuration/Vidiv.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManager.h"
#include "Git/GitManagerCreation.h"
#include "Git/GitManagerIgnoreCheck.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"
#include "Storage/ProjectDirectoryUtils.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"
#include "Json/JsonText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <filesystem>

namespace vosk::VoskDodora2Migration {

namespace {

using duzudevi::Json;
using duzudevi::Paths::appending;

QString repoTypeText(const std::optional<RepoType>& type)
{
    return type ? duzudevi::enumToString(*type) : QStringLiteral("none");
}

// The names directly in a folder, hidden ones left out; a folder that cannot be listed has none.
QStringList visibleItems(const QString& folder)
{
    // QDir::System brings in broken links and special files such as sockets, which AllEntries
    // alone leaves out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Brings the project's last-edited date up to the conversation's or the earlier app's.
void updateLastEdited(const duzudevi::ProjectStateStore& state, duzudevi::ProjectMetadata metadata,
    const std::vector<LegacyEntry>& entries, const Json& legacyMetadata)
{
    std::optional<duzudevi::Date> latest;
    // The history is in file order, so its last entry stands for the newest.
    if (!entries.empty())
        latest = entries.back().timestamp;
    if (const auto edited = legacyMetadata.find("lastEditedAt"); edited != legacyMetadata.end())
        if (const std::optional<duzudevi::Date> date = legacyDate(*edited); date && (!latest || *date > *latest))
            latest = date;
    // The date only moves forward. With 500 from the conversation, 700 from the earlier app and
    // 600 stored, 700 is saved; with 800 stored, nothing is written.
    if (!latest || !(*latest > metadata.lastEditedAt))
        return;
    metadata.lastEditedAt = *latest;
    state.save(metadata);
}

// Sets the type of the project's own repository unless its run configuration has it already.
int keepRepoType(RepoType type, const QString& projectFolder)
{
    if (RunConfigurationStore::configuration(QStringLiteral("."), projectFolder))
        return 0;
    // A failure is logged and given back as 1 for the caller to add up; the project's migration
    // goes on without the type.
    try {
        RunConfigurationStore::setRepoType(type, QStringLiteral("."), projectFolder);
        return 0;
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("The repo type could not be set"), projectFolder, &error);
        return 1;
    }
}

// The chat's title: the first prompt that makes a clean title, else the folder's name.
QString chatTitle(const std::vector<LegacyEntry>& entries, const QString& projectName)
{
    // Goes through the untrimmed legacy entries, so the title can come from a prompt that the
    // chat's history no longer holds.
    for (const LegacyEntry& entry : entries)
        if (const std::optional<QString> prompt = promptText(entry))
            if (const std::optional<QString> title = ChatTitleGenerator::cleanTitle(*prompt))
                return *title;
    return projectName;
}

// Saves the chat made from the conversation; none when that failed.
std::optional<QString> saveChat(const MigrationPlaces& places, const duzudevi::ProjectMetadata& metadata,
    const std::vector<LegacyEntry>& legacyEntries, const std::vector<duzudevi::ConversationEntry>& entries,
    duzudevi::ChatStateStore& chats)
{
    // Derived from the project's id, so another try after a failure writes to the same chat
    // instead of adding a second one.
    const QString chatID = legacyChatID(metadata.id);
    // front() and back() need at least one entry; migrateProject calls this only with a list that
    // is not empty.
    const duzudevi::ChatThread thread = duzudevi::ChatThread::make(chatID,
        chatTitle(legacyEntries, duzudevi::Paths::lastComponent(places.projectFolder)), entries.front().timestamp(),
        entries.back().timestamp(), duzudevi::ChatThread::Kind::chat, std::nullopt, metadata.id);
    const std::optional<QString> attachments = chats.attachmentsDirectory(chatID);
    if (!attachments)
        return std::nullopt;
    // Copied before the history is written, so that the history names only attachments that were
    // copied.
    const std::vector<duzudevi::ConversationEntry> copied
        = copyAttachments(entries, legacyAttachmentsFolder(places.legacyFolder), *attachments);
    // A thread that could not be saved stops here, before any history is written for it.
    if (!chats.saveThread(thread) || !chats.writeConversationHistoryNow(copied, chatID))
        return std::nullopt;
    return chatID;
}

// A missing chat or type is written as null, so the record has the same three keys for each
// project.
QByteArray migrationRecord(const std::optional<QString>& chatID, const std::optional<RepoType>& type)
{
    return duzudevi::JsonText::pretty(Json{{"migrated", duzudevi::Date::now().secondsSinceReference()},
        {"chatID", chatID ? Json(*chatID) : Json(nullptr)},
        {"repoType", type ? Json(duzudevi::enumToString(*type)) : Json(nullptr)}});
}

// A repository that does not ignore the earlier state keeps it in place, so
// that git does not see it removed; a failed question counts as not ignored.
bool mayMoveLegacyFolder(const QString& projectFolder)
{
    // Outside a repository there is nothing git could see removed, so the ignore check is not
    // needed.
    if (!duzudevi::GitManager::isRepository(projectFolder))
        return true;
    try {
        return duzudevi::GitManager::withIgnoreCheck(
            projectFolder, [](const auto& isIgnored) { return isIgnored(QStringLiteral(".vosk_meta"), true); });
    } catch (const std::exception&) {
        return false;
    }
}

// Makes the migration folder with its record and moves the earlier state into
// it; gives the number of failures.
int moveLegacyFolder(
    const MigrationPlaces& places, const std::optional<QString>& chatID, const std::optional<RepoType>& type)
{
    try {
        std::error_code madeError;
        // From here on migrateProject passes the project over, because the folder exists. An
        // existing folder is no error for create_directories, and its parents are made as well.
        std::filesystem::create_directories(places.migrationFolder.toStdString(), madeError);
        if (madeError)
            throw duzudevi::FileSystemError(
                QStringLiteral("create folder"), {places.migrationFolder}, madeError.value());
        // Written before the move, so a record that cannot be saved leaves the earlier state where
        // it was.
        if (const std::optional<QString> error
            = duzudevi::StateFile::writeAtomically(places.migrationRecordFile(), migrationRecord(chatID, type)))
            throw duzudevi::UserFacingError(*error, QStringLiteral("migration_record_not_saved"));
        // A folder that has to stay is not a failure: the result is still 0, and the migration
        // folder alone marks the project as done.
        if (mayMoveLegacyFolder(places.projectFolder))
            duzudevi::FileMover().moveWithoutReplacing(places.legacyFolder, places.movedLegacyFolder());
        return 0;
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("VoskDodora2's state folder could not be moved out of the project"),
            places.projectFolder, &error);
        return 1;
    }
}

// `entries` is the number of usable legacy entries and `kept` the number of chat entries after
// trimming, so the difference also holds entries that have no chat form.
void logMigrated(const QString& projectFolder, const std::optional<RepoType>& type, size_t entries, size_t kept)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("Migrated a VoskDodora2 project"),
        {{QStringLiteral("action"), logAction},
            {QStringLiteral("project"), duzudevi::Paths::lastComponent(projectFolder)},
            {QStringLiteral("repo_type"), repoTypeText(type)}, {QStringLiteral("entries"), qint64(entries)},
            {QStringLiteral("kept"), qint64(kept)}});
}

// Only "infoPlistEntryKey" is required. An entry with nothing but the key "MAPS_KEY" gets a new
// random id, the title "MAPS_KEY" and no description.
std::optional<ApiKeyEntry> legacyApiKey(const Json& object)
{
    const std::optional<QString> key = textMember(object, "infoPlistEntryKey");
    if (!key || key->isEmpty())
        return std::nullopt;
    return ApiKeyEntry{textMember(object, "id").value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
        *key, textMember(object, "title").value_or(*key), textMember(object, "description")};
}

void tally(Pass& pass, const QString& projectFolder, const std::optional<ProjectOutcome>& outcome, bool roadmap)
{
    Counts& counts = pass.counts;
    // Counted before the outcome is looked at, since a roadmap can be migrated in a project that
    // migrateProject passed over.
    counts.roadmapCount += roadmap ? 1 : 0;
    if (!outcome)
        return;
    // A project that stopped early counts here too, and as incomplete as well.
    counts.projectCount += 1;
    counts.incompleteCount += outcome->complete ? 0 : 1;
    counts.chatCount += outcome->chatID ? 1 : 0;
    counts.repositoryCount += outcome->needsRepository ? 1 : 0;
    counts.failureCount += outcome->failures;
    if (outcome->needsRepository && outcome->repoType)
        pass.repositories.push_back({projectFolder, *outcome->repoType});
}

// Takes the repository by value, so the coroutine keeps its own copy across both waits. The type
// is set only once the repository has been made; an exception from either step goes to the caller.
QCoro::Task<> makeRepository(RepositoryToMake repository)
{
    co_await duzudevi::GitManager::initRepository(repository.projectFolder);
    std::function<bool()> setType = [repository] {
        RunConfigurationStore::setRepoType(repository.type, QStringLiteral("."), repository.projectFolder);
        return true;
    };
    co_await duzudevi::runInBackground(std::move(setType));
}

} // namespace

// Reports at most once: through the task when repositories are to be made, otherwise through the
// queued call. A pass that migrated nothing reports nothing.
void run()
{
    const std::optional<QString> projectsFolder = duzudevi::Vidiv::userProjectsDirectory();
    if (!projectsFolder)
        return;
    const Pass pass = migrateFolders(*projectsFolder, *duzudevi::ChatStateStore::current());
    if (!pass.repositories.empty()) {
        // makeRepositories takes the list and the counts by value, so they live on in its
        // coroutine after this function has returned.
        duzudevi::launchTask(qApp, logAction, [pass]() { return makeRepositories(pass.repositories, pass.counts); });
    } else if (pass.counts.projectCount >= 1 || pass.counts.roadmapCount >= 1) {
        const Counts counts = pass.counts;
        // Queued, so the report runs later from the application's event loop and not inside this
        // call; by then `pass` is gone, hence the copied counts.
        QMetaObject::invokeMethod(
            qApp, [counts] { reportCounts(counts); }, Qt::QueuedConnection);
    }
}

Pass migrateFolders(const QString& projectsFolder, duzudevi::ChatStateStore& chats)
{
    QElapsedTimer clock;
    clock.start();
    Pass pass;
    for (const duzudevi::ProjectDirectoryUtils::ListedFolder& folder :
        duzudevi::ProjectDirectoryUtils::projectFolders(projectsFolder)) {
        const std::optional<ProjectOutcome> outcome = migrateProject(folder.path, folder.createdDate, chats);
        // Runs for each folder, whatever came of the conversation.
        const bool roadmap = migrateRoadmap(folder.path, chats);
        tally(pass, folder.path, outcome, roadmap);
    }
    // Covers this pass only, not the repositories made after it. Nanoseconds become seconds:
    // 2,500,000,000 gives 2.5.
    pass.counts.durationSeconds = double(clock.nsecsElapsed()) / 1e9;
    return pass;
}

// None means there was nothing to do: no earlier state, or a migration folder that already exists.
// Otherwise the outcome adds up the failures. Unreadable metadata or an unsaved chat ends the
// project's migration early; a failed repo type or API key is only counted.
std::optional<ProjectOutcome> migrateProject(
    const QString& projectFolder, std::optional<duzudevi::Date> createdAt, duzudevi::ChatStateStore& chats)
{
    const std::optional<MigrationPlaces> places = MigrationPlaces::of(projectFolder);
    if (!places || !isRealFolder(places->legacyFolder) || existsWithoutFollowing(places->migrationFolder))
        return std::nullopt;
    const QString projectName = duzudevi::Paths::lastComponent(projectFolder);
    const Json legacyMetadata = readLegacyObject(appending(places->legacyFolder, ".vosk_project_metadata.json"));
    // Everything taken from the legacy folder has to be read or copied before moveLegacyFolder,
    // which may take it away at the end.
    const std::vector<LegacyEntry> legacyEntries = readHistory(legacyHistoryFile(places->legacyFolder));
    ProjectOutcome outcome;
    const duzudevi::ProjectStateStore state(projectName);
    duzudevi::ProjectMetadata metadata;
    try {
        metadata = state.load(createdAt);
    } catch (const std::exception& error) {
        // Without the project's id no chat can be named; the next launch tries again.
        logFailure(QStringLiteral("The project's metadata could not be read"), projectFolder, &error);
        outcome.failures = 1;
        return outcome;
    }
    // The function gets its own copy of the metadata; what is used of it afterwards is the id,
    // which the new date does not change.
    updateLastEdited(state, metadata, legacyEntries, legacyMetadata);

    outcome.repoType = detectRepoType(textMember(legacyMetadata, "kind"), projectFolder);
    if (outcome.repoType) {
        const bool isRepository = duzudevi::GitManager::isRepository(projectFolder);
        // An existing repository gets its type now. Without one the type waits in the outcome
        // until makeRepository has made the repository.
        if (isRepository)
            outcome.failures += keepRepoType(*outcome.repoType, projectFolder);
        outcome.needsRepository = !isRepository;
        // Only these two types have more to bring over. Key failures are counted, while
        // migrateModels gives back no number.
        if (*outcome.repoType == RepoType::iOSApp)
            outcome.failures += migrateApiKeys(places->legacyFolder, projectFolder);
        else if (*outcome.repoType == RepoType::game)
            migrateModels(places->legacyFolder, projectFolder);
    }

    // Converted before trimming, so entries without a chat form take nothing from the budget.
    const std::vector<duzudevi::ConversationEntry> entries
        = trimHistory(conversationEntries(legacyEntries, legacyAttachmentsFolder(places->legacyFolder)));
    if (!entries.empty()) {
        outcome.chatID = saveChat(*places, metadata, legacyEntries, entries, chats);
        // Returning before moveLegacyFolder leaves the earlier state in place and no migration
        // folder, so a later pass takes the project up again.
        if (!outcome.chatID) {
            logFailure(QStringLiteral("The conversation could not be saved as a chat"), projectFolder);
            outcome.failures += 1;
            return outcome;
        }
    }
    outcome.failures += moveLegacyFolder(*places, outcome.chatID, outcome.repoType);
    // Asks whether the migration folder is there, not whether each step went well: a project with
    // one failed API key can be complete with 1 failure.
    outcome.complete = isRealFolder(places->migrationFolder);
    logMigrated(projectFolder, outcome.repoType, legacyEntries.size(), entries.size());
    return outcome;
}

// The earlier app's own kind decides first, then the names in the folder in a fixed order. A
// folder with both an .xcodeproj and a game.json is an iOSApp, one with both game.json and
// app.json a game.
std::optional<RepoType> detectRepoType(const std::optional<QString>& kind, const QString& projectFolder)
{
    // A missing kind equals neither text, so it goes on to the folder's contents, as an unknown
    // kind does.
    if (kind == QLatin1String("jsGame"))
        return RepoType::game;
    if (kind == QLatin1String("reactApp"))
        return RepoType::webApp;
    const QStringList items = visibleItems(projectFolder);
    if (std::any_of(items.begin(), items.end(),
            [](const QString& name) { return duzudevi::Paths::extension(name) == QLatin1String("xcodeproj"); }))
        return RepoType::iOSApp;
    if (items.contains(QLatin1String("game.json")))
        return RepoType::game;
    if (items.contains(QLatin1String("app.json")))
        return RepoType::webApp;
    return std::nullopt;
}

int migrateApiKeys(const QString& legacyFolder, const QString& projectFolder)
{
    const Json legacyKeys = readLegacyObject(appending(legacyFolder, ".vosk_meta.json"));
    const auto keys = legacyKeys.find("apiKeys");
    // One element that is not an object voids the whole list without counting a failure; an object
    // without a usable key is later skipped by itself.
    if (keys == legacyKeys.end() || !keys->is_array()
        || !std::all_of(keys->begin(), keys->end(), [](const Json& key) { return key.is_object(); }))
        return 0;
    int failures = 0;
    for (const Json& object : *keys) {
        const std::optional<ApiKeyEntry> entry = legacyApiKey(object);
        if (!entry)
            continue;
        try {
            {
                // The inner block releases the lock before the change is announced. An exception
                // from the registration skips the announcement and goes on with the next key.
                const std::scoped_lock held(ApiKeyStore::stateFile.lock());
                ApiKeyStore::registerEntry(projectFolder, QStringLiteral("."), *entry);
            }
            ApiKeyStore::announceChange(projectFolder);
        } catch (const std::exception& error) {
            logFailure(QStringLiteral("An API key registration could not be kept"), projectFolder, &error);
            ++failures;
        }
    }
    return failures;
}

// Copies instead of moving, so the originals stay with the legacy folder. A file such as
// model-rigs/fox.glb arrives as rigs/fox.glb in the library's state directory.
void migrateModels(const QString& legacyFolder, const QString& projectFolder)
{
    const QString models = GameModelLibrary::stateDirectory(projectFolder);
    copyFile(appending(legacyFolder, ".gs_models.json"), appending(models, QStringLiteral("models.json")));
    for (const auto& [from, to] : {std::pair{QStringLiteral("model-rigs"), QStringLiteral("rigs")},
             std::pair{QStringLiteral("model-animations"), QStringLiteral("animations")}}) {
        const QString source = appending(legacyFolder, from);
        // A missing source folder lists no names, so the loop does nothing. Only the folder's
        // direct items are looked at.
        for (const QString& name : visibleItems(source))
            if (duzudevi::Paths::extension(name) == QLatin1String("glb"))
                copyFile(appending(source, name), appending(appending(models, to), name));
    }
}

// Works through the list one repository at a time. A failure is logged and added to the failures
// of the pass, and the next repository is still made.
QCoro::Task<> makeRepositories(std::vector<RepositoryToMake> repositories, Counts counts)
{
    for (const RepositoryToMake& repository : repositories) {
        try {
            co_await makeRepository(repository);
        } catch (const std::exception& error) {
            duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                QStringLiteral("A VoskDodora2 project could not be made a repository"),
                {{QStringLiteral("action"), logAction},
                    {QStringLiteral("project"), duzudevi::Paths::lastComponent(repository.projectFolder)},
                    {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
            ++counts.failureCount;
        }
    }
    // Comes after the last attempt, so that the projects are looked up with their new repositories
    // in place.
    if (duzudevi::ProjectsManager* projects = ChatLookup::projectsManager())
        projects->discoverProjects();
    if (counts.projectCount > 0 || counts.roadmapCount > 0)
        reportCounts(counts);
}

// The seconds become whole milliseconds with the rest cut off: 1.2345 is sent as 1234.
void reportCounts(const Counts& counts)
{
    ProductAnalyticsManager::capture(AnalyticsEvent::voskDodora2ProjectsMigrated,
        {{QStringLiteral("project_count"), counts.projectCount},
            {QStringLiteral("incomplete_count"), counts.incompleteCount},
            {QStringLiteral("chat_count"), counts.chatCount}, {QStringLiteral("roadmap_count"), counts.roadmapCount},
            {QStringLiteral("repository_count"), counts.repositoryCount},
            {QStringLiteral("failure_count"), counts.failureCount},
            {QStringLiteral("latency_ms"), qint64(counts.durationSeconds * 1000)}});
}

} // namespace vosk::VoskDodora2Migration
