/*
 * Runs the migration of projects that hold a `.vosk_meta` folder against real files in a temporary
 * environment. A typical test writes such a project, runs a pass over the projects folder, and
 * reads the results back through the stores, the state folder, the log and the recorded analytics.
 * The pass converts chats, roadmaps, keys and models and returns counts plus the repositories
 * still to be made; a separate task then makes those and reports. The project's id has to be saved
 * before the pass wherever a test predicts the chat's id, because the one is derived from the
 * other.
 */
#include "Core/Projects/VoskDodora2Migration.h"

#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/ChatSession/ChatTitleGenerator.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/Roadmap/RoadmapTranscript.h"
#include "Core/Projects/VoskDodora2LegacyConversation.h"
#include "Core/Projects/VoskDodora2MigrationFiles.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Storage/ChatStateStore.h"
#include "Storage/ProjectStateStore.h"
#include "Json/JsonText.h"

#include "RunTask.h"
#include "Support/FolderSnapshot.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::ConversationEntry;
using duzudevi::Date;
using duzudevi::Json;
using namespace VoskDodora2Migration;

// Fixed rather than random, so that a test can work out legacyChatID(projectID) itself and look
// the chat up.
const QString projectID = QStringLiteral("7C1A9E2B-5D3F-4E60-9A8B-0C1D2E3F4A5B");

// An ASSERT in here only leaves this helper: the calling test is marked failed but goes on. The
// folder has to exist already, since git is started inside it.
void runGit(const QString& folder, const QStringList& arguments)
{
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start(QStringLiteral("git"), arguments);
    ASSERT_TRUE(git.waitForFinished());
    ASSERT_EQ(git.exitCode(), 0) << git.readAllStandardError().toStdString();
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file does
// not open, the failure is recorded and an empty text goes to the parser.
Json readJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return duzudevi::JsonText::parse(file.readAll());
}

// Hidden entries are listed because many names here begin with a dot, and the order by name lets a
// test compare with a literal list. A folder that does not exist also gives an empty list, so an
// empty result alone does not prove that the folder is there.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class VoskDodora2MigrationTests : public ::testing::Test {
protected:
    QString projectsFolder() const { return environment.temp.filePath(QStringLiteral("app/UserProjects")); }
    QString project(const QString& name) const { return projectsFolder() + "/" + name; }
    QString stateFolder(const QString& name) const { return environment.stateFolder(name); }
    // Lies in the project's state folder, outside the project itself. It receives "migration.json"
    // and, when the legacy folder may be moved, that folder as "vosk_meta". Its mere existence
    // marks the project as done.
    QString migrationFolder(const QString& name) const { return stateFolder(name) + "/VoskDodora2"; }
    QString write(const QString& name, const QString& relative, const QByteArray& bytes) const
    {
        return environment.temp.writeFile("app/UserProjects/" + name + "/" + relative, bytes);
    }
    QString writeLegacy(const QString& name, const QString& relative, const QByteArray& bytes) const
    {
        return write(name, ".vosk_meta/" + relative, bytes);
    }
    // A project the earlier app left: its metadata with the kind, and a conversation.
    void makeLegacyProject(const QString& name, const QByteArray& metadata, const QByteArray& history) const
    {
        writeLegacy(name, QStringLiteral(".vosk_project_metadata.json"), metadata);
        writeLegacy(name, QStringLiteral(".vosk_con_history.json"), history);
    }
    // The project's "project.json" with a known id, as the app would have made it.
    void giveProjectID(const QString& name) const
    {
        // Has to run before the migration, as the chat's id is computed from the id saved here.
        const duzudevi::ProjectStateStore state(name);
        ASSERT_TRUE(
            state.save(duzudevi::ProjectMetadata::make(projectID, Date::fromSecondsSinceReference(700'000'000))));
    }
    // Covers the folder pass only. Repositories are not made here; they come back in the Pass for
    // makeRepositories.
    Pass migrate() { return migrateFolders(projectsFolder(), chats); }
    // Counts exact matches of the whole message among the events of the migration's action, so
    // rewording a log message breaks the tests that count it.
    qsizetype logged(const QString& message) const
    {
        qsizetype count = 0;
        for (const testsupport::CapturedEvent& event : environment.logger->eventsWithAction(logAction))
            count += event.message == message ? 1 : 0;
        return count;
    }

    // Declared before the chat store because members are initialized in this order and the store's
    // path comes from the environment.
    tests::ScopedProjectsEnvironment environment;
    duzudevi::ChatStateStore chats{environment.temp.filePath(QStringLiteral("app/ZRChats"))};
};

// Five elements, of which three become chat entries: the prompt, the item start and the response.
// The two roadmap changes are not entries; they are summed onto the response before them. Of the
// three attachment names one is a real file, one climbs out of the folder and one is a link.
constexpr const char* weatherHistory = R"([
    {"type": "userPrompt", "timestamp": 780000000, "content": "Build a weather app",
     "attachmentFilenames": ["sky.jpg", "../../../secret.txt", "link.png"]},
    {"type": "roadmapItemStart", "timestamp": 780000010, "itemID": "t1", "itemTitle": "Forecast screen"},
    {"type": "voskResponse", "timestamp": 780000020, "content": "The forecast screen is ready."},
    {"type": "roadmapChange", "timestamp": 780000021, "added": 1, "finished": 1},
    {"type": "roadmapChange", "timestamp": 780000022, "edited": 2}
])";

// One ticket with four mockups, one per case: a picture that exists, the same picture again, a
// picture without a file, and an id that is a path leading out of the folder.
constexpr const char* weatherRoadmap = R"({"version": 3, "items": [
    {"id": "t1", "title": "Forecast screen", "description": "Five days ahead.", "status": "done",
     "createdAt": "2025-09-20T10:00:00Z", "updatedAt": "2025-09-20T10:00:00Z",
     "mockups": [{"id": "m1", "title": "Forecast", "brief": "List", "imageID": "forecast"},
                 {"id": "m2", "title": "Again", "brief": "Same picture", "imageID": "forecast"},
                 {"id": "m3", "title": "Gone", "brief": "No picture", "imageID": "missing"},
                 {"id": "m4", "title": "Outside", "brief": "Traversal", "imageID": "../../../secret"}]}]})";

// Follows one project through everything a pass can produce, then through the later repository
// step, and finally through a second pass that must leave the disk untouched.
TEST_F(VoskDodora2MigrationTests, ALegacyProjectBecomesAChatARoadmapRegistrationsAndLaterARepository)
{
    const QString name = QStringLiteral("Weather");
    makeLegacyProject(name, R"({"kind": "swiftApp", "lastEditedAt": 790000000})", weatherHistory);
    write(name, QStringLiteral("Weather.xcodeproj/project.pbxproj"), "// project");
    write(name, QStringLiteral(".vosk/roadmap.json"), weatherRoadmap);
    writeLegacy(name, QStringLiteral(".vosk_attachments/sky.jpg"), "sky");
    writeLegacy(name, QStringLiteral(".vosk_attachments/sky_thumb.jpg"), "small sky");
    writeLegacy(name, QStringLiteral("mockups/forecast.png"), "png");
    const QString secret = environment.temp.writeFile(QStringLiteral("app/secret.txt"), "private");
    // The history names "link.png" as a plain file name, so the name alone would pass. What keeps
    // it from being copied is that the entry is a link to a file outside the project.
    QFile::link(secret, project(name) + "/.vosk_meta/.vosk_attachments/link.png");
    // The first key is complete, the second has nothing but its plist key, and the third has an
    // empty plist key and is dropped, which leaves two registrations.
    writeLegacy(name, QStringLiteral(".vosk_meta.json"), R"({"apiKeys": [
        {"infoPlistEntryKey": "WEATHER_KEY", "id": "K1", "title": "Weather service", "description": "From the console."},
        {"infoPlistEntryKey": "MAPS_KEY"},
        {"infoPlistEntryKey": "", "title": "Skipped"}]})");
    giveProjectID(name);

    const Pass pass = migrate();
    EXPECT_EQ(pass.counts.projectCount, 1);
    EXPECT_EQ(pass.counts.chatCount, 1);
    EXPECT_EQ(pass.counts.roadmapCount, 1);
    // Already 1 although no repository exists yet: the pass counts the one it hands over in
    // `repositories`.
    EXPECT_EQ(pass.counts.repositoryCount, 1);
    EXPECT_EQ(pass.counts.incompleteCount, 0);
    EXPECT_EQ(pass.counts.failureCount, 0);

    // The chat: named from the project, titled from the first prompt, attachments copied by plain name only.
    const QString chatID = legacyChatID(projectID);
    const std::optional<duzudevi::ChatThread> thread = chats.loadThread(chatID);
    ASSERT_TRUE(thread);
    // The expected title goes through the same cleaning as the real one, so this checks which text
    // was chosen and not how titles are cleaned.
    EXPECT_EQ(thread->title, ChatTitleGenerator::cleanTitle(QStringLiteral("Build a weather app")).value());
    EXPECT_EQ(thread->projectID, projectID);
    EXPECT_EQ(thread->createdAt, Date::fromSecondsSinceReference(780'000'000));
    // The time of the response, the last chat entry. The roadmap changes at 780000021 and
    // 780000022 come later but do not count as activity in the chat.
    EXPECT_EQ(thread->updatedAt, Date::fromSecondsSinceReference(780'000'020));
    const std::vector<ConversationEntry> history = chats.loadConversationHistory(chatID);
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].attachmentFilenames(), QStringList{QStringLiteral("sky.jpg")});
    // An item start has no text of its own in the legacy file; its entry is shown as a prompt
    // built from the item's title.
    EXPECT_EQ(history[1].displayText(), QStringLiteral("Implement roadmap item: Forecast screen"));
    // The thumbnail is copied along with its picture although the history does not name it.
    EXPECT_EQ(filesIn(*chats.attachmentsDirectory(chatID)), (QStringList{"sky.jpg", "sky_thumb.jpg"}));
    // The legacy metadata's own edit time is carried over into the project's state, so migrating
    // does not make the project look freshly edited.
    EXPECT_EQ(duzudevi::ProjectStateStore(name).loadExistingMetadata()->lastEditedAt,
        Date::fromSecondsSinceReference(790'000'000));

    // The record, and the earlier state moved out of the project.
    const Json record = readJson(migrationFolder(name) + "/migration.json");
    EXPECT_EQ(record["chatID"], chatID.toStdString());
    // The kind "swiftApp" is recorded under the name of the repository type, not under its legacy
    // name.
    EXPECT_EQ(record["repoType"], "ios_app");
    EXPECT_TRUE(record["migrated"].is_number());
    // The folder is moved, not copied, and loses its leading dot on the way: ".vosk_meta" becomes
    // "vosk_meta" in the migration folder.
    EXPECT_FALSE(QFileInfo::exists(project(name) + "/.vosk_meta"));
    EXPECT_TRUE(QFileInfo(migrationFolder(name) + "/vosk_meta/.vosk_con_history.json").isFile());

    // Registrations of the project's own repository.
    const std::vector<ApiKeyEntry> keys = ApiKeyStore::registrations(project(name), QStringLiteral("."));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], (ApiKeyEntry{"K1", "WEATHER_KEY", "Weather service", QStringLiteral("From the console.")}));
    EXPECT_EQ(keys[1].key, QStringLiteral("MAPS_KEY"));
    // Without a title the plist key serves as one, and without an id a new UUID is made. Its value
    // cannot be predicted, so the next checks look only at its form: upper case, and readable as a
    // UUID.
    EXPECT_EQ(keys[1].title, QStringLiteral("MAPS_KEY"));
    EXPECT_EQ(keys[1].id, keys[1].id.toUpper());
    EXPECT_FALSE(QUuid::fromString(keys[1].id).isNull());

    // The roadmap: pictures copied once, the missing and the outside ones no longer drawn.
    const Roadmap roadmap = RoadmapStore(project(name)).read();
    EXPECT_EQ(roadmap.version, 3);
    // No mockup is dropped. Those whose picture cannot be used stay with their title and brief and
    // lose only the imageID.
    ASSERT_EQ(roadmap.items.at(0).mockups.size(), 4u);
    EXPECT_EQ(roadmap.items[0].mockups[0].imageID, QStringLiteral("forecast"));
    EXPECT_EQ(roadmap.items[0].mockups[1].imageID, QStringLiteral("forecast"));
    EXPECT_FALSE(roadmap.items[0].mockups[2].imageID);
    EXPECT_FALSE(roadmap.items[0].mockups[3].imageID);
    EXPECT_EQ(filesIn(*RoadmapStore(project(name)).mockupsFolder()), QStringList{"forecast.png"});
    // The project's own roadmap file stays where it was; the migrated roadmap is stored elsewhere,
    // and that copy is the one RoadmapStore reads above.
    EXPECT_TRUE(QFileInfo(project(name) + "/.vosk/roadmap.json").isFile());
    RoadmapTranscript transcript(chats.directoryURL());
    // Marks are found by the chat's id and the exact time of the entry they belong to: the item
    // start at 780000010 and the response at 780000020.
    EXPECT_EQ(transcript.start(chatID, Date::fromSecondsSinceReference(780'000'010))->itemID, QStringLiteral("t1"));
    // The fields are added, removed, finished and edited. The change at 780000021 gives 1 added
    // and 1 finished, the one at 780000022 gives 2 edited, and both belong to the response before
    // them.
    EXPECT_EQ(transcript.change(chatID, Date::fromSecondsSinceReference(780'000'020))->summary,
        (RoadmapChangeSummary{1, 0, 1, 2}));
    EXPECT_FALSE(QFileInfo::exists(environment.temp.filePath(QStringLiteral("secret"))));

    // The repository comes later, then the counts are reported.
    ScopedRecordingAnalytics analytics;
    ASSERT_EQ(pass.repositories.size(), 1u);
    // Runs the task to its end, so the checks below see the finished repository and the report.
    // The recorder above has to exist by then to catch the event.
    testsupport::runTask(makeRepositories(pass.repositories, pass.counts));
    EXPECT_TRUE(QFileInfo(project(name) + "/.git").isDir());
    EXPECT_EQ(RunConfigurationStore::repoTypes(project(name)).value(QStringLiteral(".")), RepoType::iOSApp);
    const QList<RecordingAnalyticsClient::Event> events
        = analytics.client().events(QStringLiteral("voskmobile2_projects_migrated"));
    ASSERT_EQ(events.size(), 1);
    for (const auto& [property, value] :
        {std::pair{"project_count", 1}, std::pair{"incomplete_count", 0}, std::pair{"chat_count", 1},
            std::pair{"roadmap_count", 1}, std::pair{"repository_count", 1}, std::pair{"failure_count", 0}})
        EXPECT_EQ(events[0].properties.value(property).toInt(), value) << property;
    // Only its presence is checked, as the duration differs from run to run.
    EXPECT_TRUE(events[0].properties.contains(QStringLiteral("latency_ms")));

    // A second launch finds nothing to do and changes nothing.
    const QStringList before = folderSnapshot(environment.temp.filePath(QStringLiteral("app")));
    const Pass again = migrate();
    EXPECT_EQ(again.counts.projectCount + again.counts.roadmapCount + again.counts.failureCount, 0);
    EXPECT_TRUE(again.repositories.empty());
    EXPECT_EQ(folderSnapshot(environment.temp.filePath(QStringLiteral("app"))), before);
}

// All three projects are repositories already, so none is to be made. Two decisions vary: the
// legacy folder is moved away only where git ignores it, and a type that is already set wins over
// the one the legacy kind would give.
TEST_F(VoskDodora2MigrationTests, RepositoriesKeepTheirTypeAndWhatTheyDoNotIgnore)
{
    struct Case {
        const char* name;
        QByteArray gitignore;
        bool typed;
        bool legacyMoved;
    };
    // "Tracked" keeps its folder because git would see it disappear. "Ignored" may lose it.
    // "Typed" is set to game beforehand and must stay a game, although its kind "reactApp" means
    // webApp.
    const std::vector<Case> cases{
        {"Tracked", "", false, false},
        {"Ignored", ".vosk_meta/\n", false, true},
        {"Typed", "", true, false},
    };
    for (const Case& testCase : cases) {
        makeLegacyProject(testCase.name, R"({"kind": "reactApp"})", "[]");
        write(testCase.name, QStringLiteral(".gitignore"), testCase.gitignore);
        // Comes after the files are written, since writing them is what creates the folder git
        // starts in.
        runGit(project(testCase.name), {QStringLiteral("init"), QStringLiteral("--quiet")});
        if (testCase.typed)
            RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("."), project(testCase.name));
    }
    const Pass pass = migrate();
    EXPECT_EQ(pass.counts.projectCount, 3);
    EXPECT_EQ(pass.counts.repositoryCount, 0);
    EXPECT_EQ(pass.counts.chatCount, 0);
    EXPECT_EQ(pass.counts.failureCount, 0);
    for (const Case& testCase : cases) {
        EXPECT_EQ(QFileInfo::exists(project(testCase.name) + "/.vosk_meta"), !testCase.legacyMoved) << testCase.name;
        // The record is written in each case, also when the legacy folder stays in the project.
        // Without it nothing would tell the next launch that such a project is done.
        const QStringList expected
            = testCase.legacyMoved ? QStringList{"migration.json", "vosk_meta"} : QStringList{"migration.json"};
        EXPECT_EQ(filesIn(migrationFolder(testCase.name)), expected) << testCase.name;
        EXPECT_EQ(RunConfigurationStore::repoTypes(project(testCase.name)).value(QStringLiteral(".")),
            testCase.typed ? RepoType::game : RepoType::webApp)
            << testCase.name;
        // The history is an empty array, so no chat is made and the record says so with null.
        EXPECT_TRUE(readJson(migrationFolder(testCase.name) + "/migration.json")["chatID"].is_null());
    }
}

// A known kind decides alone; an unknown or absent one leaves it to the names of the project's
// items. Among those an Xcode project comes before "game.json", and "game.json" before "app.json".
TEST_F(VoskDodora2MigrationTests, TheTypeComesFromTheKindElseFromTheProjectsItems)
{
    struct Case {
        std::optional<QString> kind;
        QStringList items;
        std::optional<RepoType> expected;
    };
    // In the first case "jsGame" wins over the Xcode project beside it. In the third, "other" says
    // nothing, so App.xcodeproj decides and beats "game.json". In the last, a hidden Xcode project
    // does not count, which leaves no type.
    const std::vector<Case> cases{
        {QStringLiteral("jsGame"), {"App.xcodeproj"}, RepoType::game},
        {QStringLiteral("reactApp"), {}, RepoType::webApp},
        {QStringLiteral("other"), {"App.xcodeproj", "game.json"}, RepoType::iOSApp},
        {std::nullopt, {"game.json", "app.json"}, RepoType::game},
        {std::nullopt, {"app.json"}, RepoType::webApp},
        {std::nullopt, {".hidden.xcodeproj", "readme.md"}, std::nullopt},
    };
    int number = 0;
    for (const Case& testCase : cases) {
        // Each case gets a numbered folder of its own, so items of an earlier case cannot decide a
        // later one. The number, counted from 1, also names the case when a check fails.
        const QString folder = environment.temp.makeFolder("types/" + QString::number(++number));
        for (const QString& item : testCase.items)
            environment.temp.writeFile("types/" + QString::number(number) + "/" + item, "");
        EXPECT_EQ(detectRepoType(testCase.kind, folder), testCase.expected) << number;
    }
}

// Five folders, one candidate. The others fail for one reason each: `.vosk_meta` is a file, the
// migration folder exists already, there is no legacy folder, or the legacy folder is a link.
TEST_F(VoskDodora2MigrationTests, OnlyFoldersWithAnUnmigratedLegacyFolderAreCandidates)
{
    write(QStringLiteral("FileNotFolder"), QStringLiteral(".vosk_meta"), "a file");
    makeLegacyProject(QStringLiteral("Done"), "{}", "[]");
    // An empty migration folder is enough to count as migrated; no "migration.json" is needed in
    // it.
    QDir().mkpath(migrationFolder(QStringLiteral("Done")));
    write(QStringLiteral("Plain"), QStringLiteral("readme.md"), "plain");
    // The metadata is not JSON and the history is an object instead of an array. The project is
    // still migrated, with neither type nor chat, so unreadable files do not bring it back on each
    // launch.
    makeLegacyProject(QStringLiteral("Empty"), "not json", "{\"type\": \"userPrompt\"}");
    const QString elsewhere = environment.temp.makeFolder(QStringLiteral("elsewhere/.vosk_meta"));
    environment.temp.makeFolder(QStringLiteral("app/UserProjects/Linked"));
    QFile::link(elsewhere, project(QStringLiteral("Linked")) + "/.vosk_meta");

    const Pass pass = migrate();
    EXPECT_EQ(pass.counts.projectCount, 1);
    EXPECT_EQ(pass.counts.chatCount, 0);
    EXPECT_EQ(pass.counts.incompleteCount, 0);
    EXPECT_TRUE(readJson(migrationFolder(QStringLiteral("Empty")) + "/migration.json")["repoType"].is_null());
    // Still empty: the pass did not write a record into the folder of a project it skipped.
    EXPECT_EQ(filesIn(migrationFolder(QStringLiteral("Done"))), QStringList());
    EXPECT_TRUE(QFileInfo::exists(project(QStringLiteral("Done")) + "/.vosk_meta"));
    EXPECT_EQ(logged(QStringLiteral("Migrated a VoskDodora2 project")), 1);
    // Other messages may share the action, so the one of interest is picked by its text. A missing
    // type is null in the record but "none" in the log.
    for (const testsupport::CapturedEvent& event : environment.logger->eventsWithAction(logAction)) {
        if (event.message == QLatin1String("Migrated a VoskDodora2 project")) {
            EXPECT_EQ(event.field(QStringLiteral("repo_type")), QStringLiteral("none"));
        }
    }
}

TEST_F(VoskDodora2MigrationTests, AGameCopiesOnlyItsRealModelFiles)
{
    const QString name = QStringLiteral("Racer");
    makeLegacyProject(name, R"({"kind": "jsGame"})", "[]");
    writeLegacy(name, QStringLiteral(".gs_models.json"), R"({"models": []})");
    writeLegacy(name, QStringLiteral("model-rigs/car.glb"), "car");
    writeLegacy(name, QStringLiteral("model-rigs/notes.txt"), "notes");
    writeLegacy(name, QStringLiteral("model-animations/drive.glb"), "drive");
    const QString secret = environment.temp.writeFile(QStringLiteral("app/private.key"), "private");
    // The link has the right extension and sits in the right folder, so a check by name would let
    // it through.
    QFile::link(secret, project(name) + "/.vosk_meta/model-rigs/key.glb");

    migrate();
    const QString models = GameModelLibrary::stateDirectory(project(name));
    // The models belong to the repository at the project's root and are kept in the state folder,
    // outside the project.
    EXPECT_EQ(models, stateFolder(name) + "/models/root");
    // The legacy names change on the way: ".gs_models.json" becomes "models.json", "model-rigs"
    // becomes "rigs" and "model-animations" becomes "animations".
    EXPECT_EQ(filesIn(models), (QStringList{"animations", "models.json", "rigs"}));
    EXPECT_EQ(filesIn(models + "/rigs"), QStringList{"car.glb"});
    EXPECT_EQ(filesIn(models + "/animations"), QStringList{"drive.glb"});
    // Two entries are left out, the text file and the link, yet only one counts as a failed copy.
    EXPECT_EQ(logged(QStringLiteral("A VoskDodora2 file could not be copied")), 1);
}

TEST_F(VoskDodora2MigrationTests, AChatThatCannotBeSavedLeavesTheProjectForTheNextLaunch)
{
    const QString name = QStringLiteral("Notes");
    makeLegacyProject(name, "{}", R"([{"type": "userPrompt", "timestamp": 1, "content": "Write notes"}])");
    giveProjectID(name);
    // A file where the chats folder belongs: nothing can be saved there.
    const QString blocked = environment.temp.writeFile(QStringLiteral("blocked"), "a file");
    // Saving a chat must fail here for real: a folder cannot be made at a path that a file already
    // takes.
    duzudevi::ChatStateStore blockedChats(blocked);
    const std::optional<ProjectOutcome> failed = migrateProject(project(name), std::nullopt, blockedChats);
    ASSERT_TRUE(failed);
    // Compares the outcome as a whole, so a failed chat may not come with other results that look
    // like progress.
    EXPECT_EQ(*failed, (ProjectOutcome{std::nullopt, std::nullopt, false, false, 1}));
    EXPECT_EQ(logged(QStringLiteral("The conversation could not be saved as a chat")), 1);
    // This is what makes the retry possible: a migration folder left behind would mark the project
    // as done and its conversation would never be picked up.
    EXPECT_FALSE(QFileInfo::exists(migrationFolder(name)));
    EXPECT_TRUE(QFileInfo::exists(project(name) + "/.vosk_meta"));

    // Nothing is cleaned up in between; the same project on disk simply gets a store that works.
    const std::optional<ProjectOutcome> retried = migrateProject(project(name), std::nullopt, chats);
    ASSERT_TRUE(retried);
    // The id depends on the project alone, so a repeated attempt arrives at the same chat and not
    // at a second one.
    EXPECT_EQ(retried->chatID, legacyChatID(projectID));
    EXPECT_TRUE(retried->complete);
}

TEST_F(VoskDodora2MigrationTests, WithoutAProjectsFolderTheLaunchDoesNothing)
{
    makeLegacyProject(QStringLiteral("Weather"), "{}", "[]");
    // The project above is ready to be migrated; only the setting that run() reads for the
    // projects folder is taken away.
    duzudevi::Vidiv::setUserProjectsDirectory(std::nullopt);
    ScopedRecordingAnalytics analytics;
    run();
    // Delivers whatever run() may have queued. Without this the empty list of events below would
    // prove nothing.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(QFileInfo::exists(migrationFolder(QStringLiteral("Weather"))));
    EXPECT_TRUE(analytics.client().events().isEmpty());
}

TEST_F(VoskDodora2MigrationTests, TheLaunchReportsOnceWhenNoRepositoryIsToBeMade)
{
    ScopedRecordingAnalytics analytics;
    run();
    QCoreApplication::sendPostedEvents();
    // A launch that finds no project to migrate sends no report at all, not one full of zeros.
    EXPECT_TRUE(analytics.client().events().isEmpty());

    // The kind "other" and the lack of any telling item leave the project without a type, so there
    // is no repository to make and the report cannot wait for one.
    makeLegacyProject(QStringLiteral("Site"), R"({"kind": "other"})", "[]");
    run();
    EXPECT_TRUE(analytics.client().events().isEmpty());
    // The report is queued, not sent from within run(), so it appears only once the posted events
    // are delivered.
    QCoreApplication::sendPostedEvents();
    const QList<RecordingAnalyticsClient::Event> events
        = analytics.client().events(QStringLiteral("voskmobile2_projects_migrated"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("project_count")).toInt(), 1);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("repository_count")).toInt(), 0);
}

} // namespace
} // namespace vosk::testing
