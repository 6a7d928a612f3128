/*
 * Runs the conversion of a one-repository project into a folder holding that repository, with real
 * files, git, stores and chats, and checks its result, logs and analytics. ConversionWorld builds
 * the projects and hands the conversion its clock, sleep and move functions, so a test decides
 * when time passes and which move fails. A test usually sets up state, starts the task, drives the
 * sleeps or claims, then inspects disk and stores. The content makes two moves, out to a hidden
 * sibling folder and then into the new inner folder, with a third move to put it back on failure.
 * Several stores are process-wide, so each world installs its own objects and removes them again.
 */
#include "Core/Projects/ProjectToFolderConversion.h"

#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/Application/AppNotifications.h"
#include "Core/BuildMachines/DeviceInstallStore.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Projects/InterruptedProjectChanges.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"
#include "Git/ProjectFileCoordinator.h"
#include "Storage/ProjectLocations.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "Support/ManualBootClock.h"
#include "Support/ManualSleeps.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/TaskOutcome.h"
#include "Support/FolderEntries.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <set>

namespace vosk::testing {
namespace {

using duzudevi::ProjectFileCoordinator;
using namespace std::chrono_literals;

// Returns void because a fatal gtest assertion may only stand in a function that returns nothing.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    // QFile creates a file but not its parent folders, and the stores' state folders may not exist
    // yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty bytes. The callers compare with text that is not
// empty, so a missing file fails the comparison as a wrong one does.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sleep on the manual clock that ends at once, so a test plays the whole
// ten minutes of polls in no time.
QCoro::Task<> sleepOnManualClock(ManualBootClock clock, std::shared_ptr<int> sleepCount,
    std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation)
{
    // Checked before the clock moves, so a cancelled sleep adds neither time nor a count.
    cancellation.throwIfCancelled();
    clock.advance(duration);
    ++*sleepCount;
    co_return;
}

// The project "Shop", itself one git repository, inside the plain project
// "Outer", with the project "docs" in a subfolder of it and "Lib" beside;
// real chats, recorded analytics and logs, a manual boot clock and sleeps,
// and real moves that fail where the test says.
class ConversionWorld {
public:
    // Members are built in the order they are declared, so the temporary folder, chats and
    // locations are ready when this body runs.
    ConversionWorld()
    {
        // Installed before the manager exists, so code that asks for the shared locations gets the
        // same object the manager is given.
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        outerFolder = environment.temp.makeFolder("work/Outer");
        shopFolder = environment.temp.makeFolder("work/Outer/Shop");
        environment.temp.writeFile("work/Outer/Shop/README.md", "Shop\n");
        // This write also creates the docs folder, which is later added as a project of its own.
        // The file is committed with the rest, so it can show that subfolders travel along.
        environment.temp.writeFile("work/Outer/Shop/docs/guide.md", "Guide\n");
        testsupport::runGit({"-C", shopFolder, "init", "-q"});
        testsupport::runGit({"-C", shopFolder, "add", "."});
        // The name and email are passed for this one command, so the commit does not depend on the
        // git settings of the machine.
        testsupport::runGit(
            {"-C", shopFolder, "-c", "user.name=Ada", "-c", "user.email=ada@example.com", "commit", "-qm", "First"});
        docsFolder = shopFolder + "/docs";
        libFolder = environment.temp.makeFolder("work/Lib");
        // The key under which the coordinator files claims on this project. It is taken once,
        // before anything moves, and used for each later snapshot.
        shopKey = ProjectFileCoordinator::projectKey(shopFolder);

        manager
            = std::make_unique<duzudevi::ProjectsManager>(true, duzudevi::StoreContext{locations, sessions.chats()});
        // Chat lookup holds a plain pointer to the manager, so the destructor has to clear it
        // before the manager goes.
        ChatLookup::setProjectsManager(manager.get());
        for (const QString& folder : {outerFolder, shopFolder, docsFolder, libFolder})
            manager->addProject(folder);
        // The model is kept, so a test can ask the same object for its layout after the
        // conversion.
        shop = project("Shop");
    }

    // Takes things down in reverse: first the lookup's pointer to the manager, then the manager,
    // then the shared locations. Another order would leave the lookup pointing at a destroyed
    // manager for a while.
    ~ConversionWorld()
    {
        ChatLookup::setProjectsManager(nullptr);
        manager.reset();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }

    std::shared_ptr<duzudevi::ProjectModel> project(const QString& name) const { return manager->projectNamed(name); }

    // Creates a real chat and sets its running state explicitly in the shared registry, also when
    // that state is "not running". The id it returns can serve as the asking chat or as the one
    // that holds the conversion up.
    QString chatIn(const QString& projectName, bool running = true) const
    {
        const QString chat = sessions.chats().createThread(project(projectName)->id(), "Chat")->thread().id;
        RunningChats::shared().setRunning(chat, running);
        return chat;
    }

    // Returns a fresh set of seams by value, so a test can replace one of them, as the ten-minute
    // test does with the sleep. The move function captures this world, which therefore has to
    // outlive the task.
    ProjectToFolderConversion conversion()
    {
        ProjectToFolderConversion seams;
        seams.clock = clock.source();
        seams.sleep = sleeps.function();
        seams.move = [this](const QString& source, const QString& target) { move(source, target); };
        return seams;
    }

    // Starts the task without waiting for its end, so a test can look at the state halfway through
    // and only then let it go on. A default token is one that nobody cancels.
    std::shared_ptr<TaskOutcome<std::optional<QString>>> start(
        const QString& askingChat, duzudevi::CancellationToken cancellation = {})
    {
        return startTask(convertProjectToFolder(shop, askingChat, cancellation, conversion()));
    }

    QList<RecordingAnalyticsClient::Event> events(const QString& name) { return analytics.client().events(name); }
    QList<testsupport::CapturedEvent> conversionLogs() const
    {
        return environment.logger->eventsWithAction("project_to_folder");
    }

    // Where the repository ends up: a folder with the project's name inside the project folder, as
    // in Outer/Shop/Shop.
    QString innerFolder() const { return shopFolder + "/Shop"; }

    tests::ScopedProjectsEnvironment environment{true};
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    ScopedRecordingAnalytics analytics;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> manager;
    ManualBootClock clock;
    ManualSleeps sleeps;
    QString outerFolder;
    QString shopFolder;
    QString docsFolder;
    QString libFolder;
    QString shopKey;
    std::shared_ptr<duzudevi::ProjectModel> shop;

    // Which moves, counted from 1, fail as a folder that cannot be written does.
    std::set<int> failingMoves;
    // Messages in the order the moves were refused. With moves 2 and 3 failing, index 0 belongs to
    // move 2 and index 1 to move 3.
    QStringList injectedFailures;
    // Source and target of every move asked for, including the refused ones.
    QList<std::pair<QString, QString>> moves;
    // Starts true and stays false once one move has run without a claim. It says nothing when no
    // move ran, so a test that reads it also checks that the content moved.
    bool everyMoveHeldTheTreeClaim = true;

private:
    // Stands in for the conversion's move: records the request, looks at the claims at that very
    // moment, then fails or does the real move.
    void move(const QString& source, const QString& target)
    {
        // Recorded before the failure check, so the size of the list is the number of the current
        // move, counted from 1.
        moves.append({source, target});
        // There is no snapshot at all when nobody holds or awaits a claim on the key, so its
        // presence is checked before its holders.
        const std::optional<ProjectFileCoordinator::ProjectSnapshot> claims
            = ProjectFileCoordinator::shared().snapshot(shopKey);
        everyMoveHeldTheTreeClaim = everyMoveHeldTheTreeClaim && claims && !claims->holders.empty();
        if (failingMoves.contains(int(moves.size()))) {
            // EACCES is the code for denied permission. The message is stored before the throw, so
            // the tests can compare the reported text with the exact error.
            const duzudevi::FileSystemError refused(QStringLiteral("move"), {source, target}, EACCES);
            injectedFailures.append(refused.message());
            throw refused;
        }
        duzudevi::FileMover().moveWithoutReplacing(source, target);
    }
};

QString conversionFailureText(const QString& injected)
{
    return "Shop could not be turned into a folder: " + injected;
}

TEST(ProjectToFolderConversionTest, TheRepositoryMovesIntoAFolderNamedAfterTheProjectWithItsStateUnderTheNewKey)
{
    ConversionWorld world;
    const QString folder = world.shopFolder;
    // The key "." stands for the repository at the project folder itself. After the conversion the
    // same state has to be found under "Shop", the path of the repository relative to that folder.
    RunConfigurationStore::setRepoType(RepoType::webApp, ".", folder);
    {
        // The inner scope gives the lock back before the conversion starts.
        const std::scoped_lock held(ApiKeyStore::stateFile.lock());
        ApiKeyStore::registerEntry(folder, ".", ApiKeyEntry{"A1", "MAPS_KEY", "Maps", {}});
    }
    writeBytes(DeviceInstallStore::stateFile.path(folder),
        R"({"repositories": {".": [{"accountID": "acc", "identity": "Shop.xcodeproj/Shop", "projectID": "p1"}]}})");
    // Model state is found by the repository's own folder, not by a key inside the project's
    // state, so here a whole directory has to change place.
    const QString modelState = GameModelLibrary::stateDirectory(folder);
    writeBytes(modelState + "/models.json", "{}");
    {
        const std::scoped_lock held(PublishProjectStore::lock());
        PublishProjectStore::update(folder, [](PublishProjectStore::State& state) {
            state.repositories["."]["acc"] = "srv-1";
            state.links["."]["acc"] = "https://shop.example";
            state.previews["."]["acc"] = PublishPreview{3, "https://preview.example/3", true, {}};
        });
    }
    // Created after setRepoType above, so the spy counts only what the conversion itself
    // announces.
    QSignalSpy runConfigurationChanges(&AppNotifications::shared(), &AppNotifications::runConfigurationStoreDidChange);

    // The asking chat belongs to the project but is not running, so nothing holds the conversion
    // up and the waited time is 0.
    const auto outcome = finished(world.start(world.chatIn("Shop", false)));
    ASSERT_FALSE(outcome->error) << outcome->errorText();
    // The result is the name of the new folder, relative to the project folder.
    EXPECT_EQ(outcome->value, std::optional<QString>("Shop"));

    // The files: the repository whole in its new folder, nothing left beside.
    EXPECT_EQ(vosk::tests::entriesOf(folder), QStringList{"Shop"});
    // Only "Shop" may remain, which also shows that the hidden folder used on the way is gone.
    EXPECT_EQ(vosk::tests::entriesOf(world.outerFolder), QStringList{"Shop"});
    EXPECT_EQ(readBytes(world.innerFolder() + "/docs/guide.md"), "Guide\n");
    // Reading the log in the new place shows that .git moved along with the files.
    EXPECT_EQ(testsupport::gitOutput({"-C", world.innerFolder(), "log", "--format=%s"}), "First\n");
    EXPECT_EQ(world.shop->layout(), duzudevi::ProjectLayout::folder({"Shop"}));
    EXPECT_TRUE(world.everyMoveHeldTheTreeClaim);
    // No snapshot means that the claim held during the moves was given back.
    EXPECT_FALSE(ProjectFileCoordinator::shared().snapshot(world.shopKey));

    // The state, under the new key only.
    EXPECT_EQ(RunConfigurationStore::configuration("Shop", folder)->type, RepoType::webApp);
    EXPECT_FALSE(RunConfigurationStore::configuration(".", folder));
    // One announcement for the whole change of key, not one for the removal and another for the
    // addition.
    EXPECT_EQ(runConfigurationChanges.size(), 1);
    EXPECT_EQ(ApiKeyStore::registrations(folder, "Shop"), (std::vector<ApiKeyEntry>{{"A1", "MAPS_KEY", "Maps", {}}}));
    EXPECT_TRUE(ApiKeyStore::registrations(folder, ".").empty());
    {
        const std::scoped_lock held(DeviceInstallStore::stateFile.lock());
        const DeviceInstallStore::State installs = DeviceInstallStore::read(folder);
        EXPECT_EQ(installs.repositories.size(), 1U);
        EXPECT_EQ(installs.repositories.at("Shop").at(0).projectID, "p1");
    }
    EXPECT_FALSE(QFileInfo::exists(modelState));
    // The state directory is worked out again from the inner folder, because its location depends
    // on the repository's path.
    EXPECT_EQ(readBytes(GameModelLibrary::stateDirectory(world.innerFolder()) + "/models.json"), "{}");
    {
        const std::scoped_lock held(PublishProjectStore::lock());
        const PublishProjectStore::State published = PublishProjectStore::read(folder);
        EXPECT_FALSE(published.holds("."));
        EXPECT_EQ(published.repositories.at("Shop").at("acc"), "srv-1");
        EXPECT_EQ(published.links.at("Shop").at("acc"), "https://shop.example");
        EXPECT_EQ(published.previews.at("Shop").at("acc").number, 3);
    }

    const auto converted = world.events("project_converted_to_folder");
    ASSERT_EQ(converted.size(), 1);
    EXPECT_EQ(converted[0].properties.value("waited_ms").toLongLong(), 0);
    EXPECT_EQ(converted[0].properties.value("project_id"), world.shop->id());
    EXPECT_TRUE(world.events("project_folder_conversion_failed").isEmpty());
    const auto logs = world.conversionLogs();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0].message, "A project became a folder holding its repository");
    EXPECT_EQ(logs[0].field("project_id"), world.shop->id());
}

TEST(ProjectToFolderConversionTest, APieceOfStateThatCannotMoveIsLoggedAndTheRestStillMoves)
{
    ConversionWorld world;
    const QString folder = world.shopFolder;
    // This file lacks the "repositories" object that the first test writes, and the conversion
    // reports it as state it could not carry over.
    writeBytes(DeviceInstallStore::stateFile.path(folder), "{}");
    {
        const std::scoped_lock held(PublishProjectStore::lock());
        PublishProjectStore::update(folder, [](PublishProjectStore::State& state) { state.links["."]["acc"] = "x"; });
    }

    const auto outcome = finished(world.start("asking"));
    EXPECT_EQ(outcome->value, std::optional<QString>("Shop")) << outcome->errorText();
    // State that could not move stays byte for byte as it was, rather than being emptied or
    // rewritten.
    EXPECT_EQ(readBytes(DeviceInstallStore::stateFile.path(folder)), "{}");
    const std::scoped_lock held(PublishProjectStore::lock());
    EXPECT_TRUE(PublishProjectStore::read(folder).holds("Shop"));
    const auto logs = world.conversionLogs();
    // The first test's run logs a single line. Here the error about the state comes on top of
    // that, and before it.
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[0].level, duzudevi::VidivLogLevel::error);
    EXPECT_EQ(logs[0].message, "A project's state stayed behind when it became a folder");
    EXPECT_EQ(logs[0].field("state"), "device_install");
    EXPECT_FALSE(logs[0].field("error").isEmpty());
    EXPECT_EQ(world.events("project_converted_to_folder").size(), 1);
}

// Each case names a holder chat and an asking chat. Where the holder counts, the conversion has to
// sleep, and go on once the holder stops; otherwise it has to finish without one sleep.
TEST(ProjectToFolderConversionTest, OnlyOtherRunningChatsWhoseFoldersHoldTheProjectHoldItUp)
{
    struct Case {
        const char* name;
        // Makes the chat that may hold the conversion up; gives the asking chat.
        std::function<QString(ConversionWorld&, QString& holder)> setUp;
        bool holdsUp;
    };
    const Case cases[] = {
        {"a running chat of the project",
            [](ConversionWorld& world, QString& holder) {
                holder = world.chatIn("Shop");
                // A second chat of the same project asks, so being in the same project does not
                // excuse the holder.
                return world.chatIn("Shop", false);
            },
            true},
        {"a running chat that uses the project",
            [](ConversionWorld& world, QString& holder) {
                // The first argument is the project being used and the second the one using it, so
                // a chat of Lib now works in Shop's folder as well.
                world.manager->addUsedProject(*world.project("Shop"), *world.project("Lib"));
                holder = world.chatIn("Lib");
                return QString("asking");
            },
            true},
        {"a running chat of a folder above the project",
            [](ConversionWorld& world, QString& holder) {
                // Outer's folder contains Shop, so a chat working there can reach all of its
                // files.
                holder = world.chatIn("Outer");
                return QString("asking");
            },
            true},
        {"a running chat that uses a subfolder of the project",
            [](ConversionWorld& world, QString& holder) {
                // Lib's chat reaches only docs, a part of Shop and not the whole project folder,
                // and that does not hold the conversion up.
                world.manager->addUsedProject(*world.project("docs"), *world.project("Lib"));
                holder = world.chatIn("Lib");
                return QString("asking");
            },
            false},
        {"a chat of the project that is not running",
            [](ConversionWorld& world, QString& holder) {
                holder = world.chatIn("Shop", false);
                return QString("asking");
            },
            false},
        {"the asking chat itself",
            [](ConversionWorld& world, QString& holder) {
                // The asking chat is running while it waits for the conversion, so counting it
                // would make the conversion wait for itself until the time ran out.
                holder = world.chatIn("Shop");
                return holder;
            },
            false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new world for each case, since a converted project cannot serve for the next one.
        ConversionWorld world;
        QString holder;
        const QString asking = testCase.setUp(world, holder);
        const auto outcome = world.start(asking);
        if (!testCase.holdsUp) {
            EXPECT_EQ(finished(outcome)->value, std::optional<QString>("Shop")) << outcome->errorText();
            EXPECT_TRUE(world.sleeps.sleeps().empty());
            continue;
        }
        // The first sleep request shows that the conversion has looked at the running chats and
        // chosen to wait, so the checks below do not race with it.
        ASSERT_TRUE(testsupport::waitUntil([&] { return world.sleeps.sleeps().size() == 1; }));
        EXPECT_EQ(world.sleeps.sleeps()[0].duration, 1s);
        EXPECT_FALSE(outcome->finished);
        EXPECT_EQ(readBytes(world.shopFolder + "/README.md"), "Shop\n");

        RunningChats::shared().setRunning(holder, false);
        // The sleep was asked for 1000 ms but the clock moves 1200. The expected waited_ms of 1200
        // shows that the wait is measured on the clock and not added up from the sleeps.
        world.clock.advance(1200ms);
        world.sleeps.runOut(0);
        EXPECT_EQ(finished(outcome)->value, std::optional<QString>("Shop")) << outcome->errorText();
        EXPECT_EQ(world.sleeps.sleeps().size(), 1U);
        // QList::value gives an empty event when there is none, so a missing event fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(
            world.events("project_converted_to_folder").value(0).properties.value("waited_ms").toLongLong(), 1200);
    }
}

TEST(ProjectToFolderConversionTest, AChatThatKeepsWorkingInTheProjectForTenMinutesEndsTheWait)
{
    ConversionWorld world;
    // This chat is never stopped, so only the time limit can end the wait.
    world.chatIn("Shop");
    const auto sleepCount = std::make_shared<int>(0);
    ProjectToFolderConversion conversion = world.conversion();
    // Replaces the sleep that a test ends by hand. The captured clock copy has to drive the same
    // time as world.clock, because the conversion reads its time from there.
    conversion.sleep = [clock = world.clock, sleepCount](
                           std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
        return sleepOnManualClock(clock, sleepCount, duration, cancellation);
    };

    try {
        testsupport::runTask(convertProjectToFolder(world.shop, "asking", {}, conversion));
        FAIL() << "the conversion did not time out";
    } catch (const ToolFailure& failure) {
        EXPECT_EQ(failure.message(),
            "Other chats working in Shop kept running for ten minutes, so it was not turned "
            "into a folder and nothing was added.");
    }
    // One poll a second for ten minutes: 600 sleeps of 1000 ms make the 600000 ms reported below.
    EXPECT_EQ(*sleepCount, 600);
    const auto failed = world.events("project_folder_conversion_failed");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].properties.value("reason"), "timed_out");
    EXPECT_EQ(failed[0].properties.value("waited_ms").toLongLong(), 600000);
    EXPECT_TRUE(world.moves.isEmpty());
    EXPECT_EQ(readBytes(world.shopFolder + "/README.md"), "Shop\n");
}

TEST(ProjectToFolderConversionTest, CancellingTheWaitEndsItWithTheCancellationAndNothingMoved)
{
    ConversionWorld world;
    world.chatIn("Shop");
    // The token can be const because a copy of it is passed on and cancelling reaches that copy
    // too.
    const duzudevi::CancellationToken cancellation;
    const auto outcome = world.start("asking", cancellation);
    ASSERT_TRUE(testsupport::waitUntil([&] { return world.sleeps.sleeps().size() == 1; }));
    world.clock.advance(1s);
    world.sleeps.runOut(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return world.sleeps.sleeps().size() == 2; }));
    // One whole poll of 1000 ms and then 500 ms into the second, so the cancellation lands in the
    // middle of a sleep and waited_ms has to be 1500.
    world.clock.advance(500ms);

    cancellation.cancel();
    // The cancellation comes out as itself and not as a ToolFailure, though it is still counted as
    // a failed conversion with a reason of its own.
    EXPECT_TRUE(finished(outcome)->errorAs<duzudevi::CancelledError>());
    const auto failed = world.events("project_folder_conversion_failed");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].properties.value("reason"), "cancelled");
    EXPECT_EQ(failed[0].properties.value("waited_ms").toLongLong(), 1500);
    EXPECT_TRUE(world.moves.isEmpty());
}

// Move 1 takes the content out to the hidden folder, move 2 puts it into the new inner folder, and
// move 3 happens only after move 2 failed, to bring it back. Failing 1 leaves everything in place,
// failing 2 is undone by move 3, and failing 2 and 3 leaves the content hidden.
TEST(ProjectToFolderConversionTest, AFailedMovePutsTheContentBackOrSaysWhereItIs)
{
    struct Case {
        const char* name;
        std::set<int> failingMoves;
        bool contentBack;
    };
    const Case cases[] = {
        {"the first move, out of the project folder", {1}, true},
        {"the move into the new folder", {2}, true},
        {"the move into the new folder and the move back", {2, 3}, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ConversionWorld world;
        // Gives the project some state under ".", so the test can see that a failed conversion
        // leaves the key as it was.
        RunConfigurationStore::setRepoType(RepoType::game, ".", world.shopFolder);
        world.failingMoves = testCase.failingMoves;

        const auto outcome = finished(world.start("asking"));
        const std::optional<ToolFailure> failure = outcome->errorAs<ToolFailure>();
        ASSERT_TRUE(failure) << outcome->errorText();
        ASSERT_FALSE(world.injectedFailures.isEmpty());
        // The message carries the failure that stopped the conversion, which is the first one,
        // also when the move back fails after it.
        const QString reported = conversionFailureText(world.injectedFailures.first());
        const auto failed = world.events("project_folder_conversion_failed");
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed[0].properties.value("reason"), "move_failed");
        EXPECT_EQ(failed[0].properties.value("error"), QString("NSPOSIXErrorDomain %1").arg(EACCES));
        EXPECT_EQ(failed[0].properties.value("waited_ms").toLongLong(), 0);
        EXPECT_TRUE(world.events("project_converted_to_folder").isEmpty());
        EXPECT_TRUE(RunConfigurationStore::configuration(".", world.shopFolder));

        if (testCase.contentBack) {
            EXPECT_EQ(failure->message(), reported);
            EXPECT_EQ(vosk::tests::entriesOf(world.outerFolder), QStringList{"Shop"});
            EXPECT_EQ(vosk::tests::entriesOf(world.shopFolder), (QStringList{".git", "README.md", "docs"}));
            EXPECT_TRUE(world.conversionLogs().isEmpty());
            continue;
        }
        // The target of move 1 is the hidden folder. Its name is random, so the test takes it from
        // the recorded move.
        const QString hidden = world.moves.at(0).second;
        // A dot, the project's name, a hyphen and an id in capital hexadecimal digits, grouped
        // 8-4-4-4-12.
        EXPECT_TRUE(QRegularExpression(R"(^\.Shop-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$)")
                        .match(QFileInfo(hidden).fileName())
                        .hasMatch())
            << hidden.toStdString();
        // The hidden folder lies beside the project and not inside it, since the project folder
        // itself is what moves away.
        EXPECT_EQ(QFileInfo(hidden).path(), world.outerFolder);
        EXPECT_EQ(failure->message(),
            reported + ". Its files could not be put back and are in the hidden folder \"" + hidden + "\".");
        EXPECT_EQ(readBytes(hidden + "/README.md"), "Shop\n");
        // The re-made folder was empty, so it went.
        EXPECT_EQ(vosk::tests::entriesOf(world.outerFolder), QStringList{QFileInfo(hidden).fileName()});
        const auto logs = world.conversionLogs();
        ASSERT_EQ(logs.size(), 1);
        EXPECT_EQ(logs[0].level, duzudevi::VidivLogLevel::error);
        EXPECT_EQ(logs[0].message, "A project could not be put back after failing to become a folder");
        EXPECT_EQ(logs[0].field("project_id"), world.shop->id());
        // The log carries the second failure, of the move back, while the message above carries
        // the first.
        EXPECT_EQ(logs[0].field("error"), world.injectedFailures.at(1));

        // The next launch finds the record of the change and puts the content back.
        InterruptedProjectChanges::finish();
        EXPECT_EQ(vosk::tests::entriesOf(world.outerFolder), QStringList{"Shop"});
        EXPECT_EQ(vosk::tests::entriesOf(world.shopFolder), (QStringList{".git", "README.md", "docs"}));
        EXPECT_TRUE(RunConfigurationStore::configuration(".", world.shopFolder));
    }
}

TEST(ProjectToFolderConversionTest, AClaimOnTheProjectHoldsTheMovesUntilItIsGivenBack)
{
    ConversionWorld world;
    // A claim on a single path is enough to keep the conversion out, because its moves need the
    // whole tree. No chat is running, so this claim is the only thing to wait for.
    ProjectFileCoordinator::HeldClaim other = ProjectFileCoordinator::shared().acquireBlocking(
        ProjectFileCoordinator::Claim::paths({}, {"readme.md"}), world.shopKey);
    const auto outcome = world.start("asking");
    // One waiter means that the conversion has reached the claim and is queued behind it. Checking
    // for moves earlier could pass merely because it had not got that far.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto claims = ProjectFileCoordinator::shared().snapshot(world.shopKey);
        return claims && claims->waiting.size() == 1;
    }));
    EXPECT_FALSE(outcome->finished);
    EXPECT_TRUE(world.moves.isEmpty());

    other.release();
    EXPECT_EQ(finished(outcome)->value, std::optional<QString>("Shop")) << outcome->errorText();
}

// The hidden folder the content passes through takes the project's name
// with an id: cut short, so that a name of the longest a folder may have
// still passes.
TEST(ProjectToFolderConversionTest, AProjectOfTheLongestNameBecomesAFolderToo)
{
    // Set up by hand because ConversionWorld fixes the project's name to "Shop".
    tests::ScopedProjectsEnvironment environment{true};
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    const auto locations = std::make_shared<duzudevi::ProjectLocations>();
    duzudevi::ProjectLocations::setSharedForTesting(locations);
    // 125 characters of two bytes, one of one and an emoji of four, whose two halves go together when it is cut.
    const QString name = QString(125, QChar(0x00e9)) + QStringLiteral("a") + QString::fromUtf8("\xF0\x9F\x8C\xB3");
    // 125 × 2 + 1 + 4 = 255 bytes, the usual limit for one file name. The hidden name adds a dot,
    // a hyphen and an id of 36 characters, 38 bytes more, so the full name would come to 293 and
    // be refused.
    ASSERT_EQ(name.toUtf8().size(), 255);
    const QString folder = environment.temp.makeFolder("work/" + name);
    environment.temp.writeFile("work/" + name + "/README.md", "Long\n");
    testsupport::runGit({"-C", folder, "init", "-q"});
    duzudevi::ProjectsManager manager(true, duzudevi::StoreContext{locations, sessions.chats()});
    const std::shared_ptr<duzudevi::ProjectModel> project = manager.addProject(folder);
    ASSERT_TRUE(project);

    // Passes no seams, so this run uses the conversion's default clock, sleep and move.
    const auto outcome = finished(startTask(convertProjectToFolder(project, "asking", {})));
    EXPECT_EQ(outcome->value, std::optional<QString>(name)) << outcome->errorText();
    EXPECT_EQ(readBytes(folder + "/" + name + "/README.md"), "Long\n");
    // A single entry shows that the new folder has the full name, not the shortened one, and that
    // no hidden folder is left.
    EXPECT_EQ(vosk::tests::entriesOf(environment.temp.filePath("work")), QStringList{name});
    duzudevi::ProjectLocations::setSharedForTesting(nullptr);
}

TEST(ProjectToFolderConversionTest, AProjectThatIsAFolderOfRepositoriesIsLeftAlone)
{
    ConversionWorld world;
    // A running chat that would hold up a conversion. As no sleep follows, the project's layout
    // has to be settled before any waiting begins.
    world.chatIn("Outer");
    const auto outer = world.project("Outer");
    const QStringList before = vosk::tests::entriesOf(world.outerFolder);

    const std::optional<QString> result
        = testsupport::runTask(convertProjectToFolder(outer, "asking", {}, world.conversion()));
    // No value means that nothing was converted, which is an ordinary result here and not an
    // error.
    EXPECT_EQ(result, std::nullopt);
    EXPECT_EQ(vosk::tests::entriesOf(world.outerFolder), before);
    EXPECT_TRUE(world.sleeps.sleeps().empty());
    // Asks for events of every name, so neither a success nor a failure may be reported for a
    // project that needed no change.
    EXPECT_TRUE(world.analytics.client().events().isEmpty());
    EXPECT_TRUE(world.conversionLogs().isEmpty());
}

} // namespace
} // namespace vosk::testing
