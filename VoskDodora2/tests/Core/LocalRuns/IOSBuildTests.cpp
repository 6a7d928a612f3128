/*
 * Tests iOS builds at two levels. The first tests call the build of a finished plan and the source
 * change check directly; the fixture tests go through the entire path of planning, asking the
 * person, building, remembering and reporting. Fake tools replace xcodebuild, and tasks are
 * started and waited for on the event loop, so a test can answer a question or stop a build while
 * it runs. The request store, run bars and simulator sessions are shared objects, so tests take
 * back what they leave there.
 */
#include "Core/LocalRuns/IOSBuild.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Approvals/MacApprovals.h"
#include "Core/LocalRuns/IOSBuildFolders.h"
#include "Core/LocalRuns/IOSBuildProcesses.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/SourceChanges.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/LocalSimulators/DeviceWorkEnded.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Xcode/XcodeFakeTools.h"

#include "Support/AccessRequestStoreFixture.h"
#include "Support/TaskOutcome.h"

#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace vosk::ios_build_tests {
namespace {

using LocalIOSRuns::BuildEnd;
using LocalIOSRuns::BuildPlan;

const QString developerFolder = QStringLiteral("/X/Xcode.app/Contents/Developer");
// The name under which a running build is registered; stop and takeStopped must be given the same
// one to find it.
const QString buildKey = QStringLiteral("/p/Garden");

// A fixed plan that needs no files on disk, as the fake tool does not look at the paths.
BuildPlan gardenPlan()
{
    BuildPlan plan;
    plan.container = QStringLiteral("/p/Garden/Garden.xcodeproj");
    plan.scheme = QStringLiteral("Garden");
    plan.derivedData = QStringLiteral("/c/DerivedData/garden");
    return plan;
}

// Waits for the build to end, so it suits only builds that finish by themselves.
BuildEnd buildGarden()
{
    return testsupport::runTask(LocalIOSRuns::build(gardenPlan(), buildKey, developerFolder));
}

TEST(IOSBuild, theBuildRunsUnsignedAndItsErrorLinesOrLogTailTellAFailure)
{
    tests::XcodeFakeTools fake;
    fake.tools.reply({"xcodebuild"}, {0, "** BUILD SUCCEEDED **\n", {}, 0});
    EXPECT_EQ(buildGarden(), BuildEnd{BuildEnd::Built{}});
    // Comparing the whole list also proves that there was exactly one call: the plan's arguments
    // followed by those added for building only.
    EXPECT_EQ(fake.tools.xcrunCalls(), (QList<QStringList>{LocalIOSRuns::buildArguments(gardenPlan())
                                                           + LocalIOSRuns::buildOnlyArguments()}));
    EXPECT_EQ(LocalIOSRuns::buildOnlyArguments().last(), "build");

    // Each new set of fake tools takes over from the one before, so the next build gets these
    // replies.
    tests::XcodeFakeTools failing;
    failing.tools.reply({"xcodebuild"}, {65, "Compiling\n  error: no such module 'Kit'\n", "/s/A.swift:3:1: error: bad\n", 0});
    // Error lines are collected from standard output first and then from standard error, with
    // their indentation removed. When there are any, the log stays empty.
    EXPECT_EQ(buildGarden(), (BuildEnd{BuildEnd::Failed{"error: no such module 'Kit'\n/s/A.swift:3:1: error: bad\n", {}}}));

    tests::XcodeFakeTools silent;
    QByteArray lines;
    // The last 80 of 100 lines are steps 21 to 100. The checks below look at step 22, inside that
    // range, and step 20, outside it.
    for (int line = 1; line <= 100; ++line)
        lines += "step " + QByteArray::number(line) + '\n';
    silent.tools.reply({"xcodebuild"}, {65, lines, {}, 0});
    const BuildEnd end = buildGarden();
    // The pointer leads into `end`, so the result has to be kept in a variable for as long as it
    // is used.
    const auto* failed = std::get_if<BuildEnd::Failed>(&end.value);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->errors.isEmpty());
    EXPECT_TRUE(failed->log.contains(QStringLiteral("step 100")));
    EXPECT_TRUE(failed->log.contains(QStringLiteral("step 22\n")));
    EXPECT_FALSE(failed->log.contains(QStringLiteral("step 20\n"))) << "only the last 80 lines";
}

TEST(IOSBuild, stopEndsTheBuildItFindsAndTheBuildSaysItWasStopped)
{
    tests::XcodeFakeTools fake;
    // The last value keeps the fake tool running long enough to be stopped before it ends by
    // itself.
    fake.tools.reply({"xcodebuild"}, {0, "compiling\n", {}, 60});
    EXPECT_FALSE(LocalIOSRuns::BuildProcesses::shared().stop(buildKey)) << "nothing builds yet";
    const auto running = testing::startTask(LocalIOSRuns::build(gardenPlan(), buildKey, developerFolder));
    // The process starts some time after the task does, so stop is tried again until it finds the
    // build. The call that returns true is also the one that stops it.
    ASSERT_TRUE(testsupport::waitUntil([] { return LocalIOSRuns::BuildProcesses::shared().stop(buildKey); }));
    testing::finished(running);
    ASSERT_TRUE(running->value);
    EXPECT_EQ(*running->value, BuildEnd{BuildEnd::Stopped{}});
    // Taking the mark also clears it. Were it left behind, a later build under this key could be
    // reported as stopped.
    EXPECT_FALSE(LocalIOSRuns::BuildProcesses::shared().takeStopped(buildKey)) << "the build's end took the mark";

    // Copies the current paths and changes xcrun alone, to a file that does not exist in the fake
    // tools' folder.
    HostToolPaths missing = HostToolPaths::current();
    missing.xcrun = fake.folder.filePath(QStringLiteral("no-such-xcrun"));
    HostToolPaths::replace(missing);
    const BuildEnd unstartable = buildGarden();
    const auto* failed = std::get_if<BuildEnd::Failed>(&unstartable.value);
    ASSERT_TRUE(failed) << "a tool that cannot start fails the build";
    EXPECT_TRUE(failed->errors.isEmpty());
    // No tool ran to write a log, so the text here has to come from the failed start itself.
    EXPECT_FALSE(failed->log.isEmpty());
}

// Sets access and modification time to a whole second. It works on folders as well as files, and a
// failed ASSERT leaves only this helper.
void setModified(const QString& path, qint64 seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0), 0) << path.toStdString();
}

TEST(IOSBuild, onlySourceChangesAfterTheDateCount)
{
    testsupport::TemporaryFolder folder;
    constexpr qint64 built = 1'700'000'000;
    const QDateTime date = QDateTime::fromSecsSinceEpoch(built);
    const QStringList files{"App/App.swift", "DerivedData/Build/x.o", "node_modules/kit/index.js", ".hidden", "App/.DS_Store"};
    // All files are written before any time is set, because creating a file also renews the time
    // of the folder it is put in.
    for (const QString& file : files)
        folder.writeFile(file, "x");
    for (const QString& item : files + QStringList{"App", "DerivedData/Build", "DerivedData", "node_modules/kit", "node_modules"})
        setModified(folder.filePath(item), built - 10);
    // The root folder's own time was not set back and is later than `date`, so this also shows
    // that the root itself does not count.
    EXPECT_FALSE(LocalIOSRuns::changedSince(folder.path(), date));
    // Moves both files and a folder a minute past the date, so a skipped folder must be passed
    // over itself and not just its contents.
    for (const char* generated : {"DerivedData/Build/x.o", "DerivedData", "node_modules/kit/index.js", ".hidden", "App/.DS_Store"})
        setModified(folder.filePath(generated), built + 60);
    EXPECT_FALSE(LocalIOSRuns::changedSince(folder.path(), date)) << "derived data, dependencies and hidden files";
    // One second past the date is enough for a source file to count.
    setModified(folder.filePath("App/App.swift"), built + 1);
    EXPECT_TRUE(LocalIOSRuns::changedSince(folder.path(), date));
    // When the folder cannot be read the answer is "changed", so a failed look does not pass for
    // an unchanged project.
    EXPECT_TRUE(LocalIOSRuns::changedSince(folder.filePath("missing"), date)) << "an unreadable folder";
}

// xcode_build on this computer, with the fake tools as a ready Xcode and
// the chats of the project "Garden" asking the person.
class XcodeBuildHere : public testing::AccessRequestStoreFixture {
protected:
    // The store moves into the shared slot, since the code under test asks through
    // AccessRequestStore::shared(). `shared` is a plain pointer to it and is valid until the
    // destructor empties that slot. The project folder, its type and the scheme listing must be
    // there before a build is planned; "GardenTests" is left out of the choice, so "Garden" is the
    // scheme.
    XcodeBuildHere()
    {
        AccessRequestStore::setSharedForTesting(std::move(store));
        shared = &AccessRequestStore::shared();
        fake.tools.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.0"));
        fake.tools.replyReady();
        const QString garden = environment.temp.filePath("app/UserProjects/Garden");
        repository = ScopedRepository{QStringLiteral("."), garden, garden, QStringLiteral(".")};
        QDir().mkpath(garden + QStringLiteral("/Garden.xcodeproj"));
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), garden);
        fake.tools.reply({"xcodebuild", "-list"}, {0, "{\"project\": {\"schemes\": [\"Garden\", \"GardenTests\"]}}", {}, 0});
    }
    ~XcodeBuildHere() override
    {
        // Device work may still be going on after a test. It has to end while the shared store and
        // the fake tools exist; members are destroyed only after this body.
        tests::letDeviceWorkEnd();
        AccessRequestStore::setSharedForTesting(nullptr);
    }

    // Starts a build with no arguments in Garden's chat and returns at once, so the test can
    // answer the question meanwhile.
    std::shared_ptr<testing::TaskOutcome<LocalIOSRuns::BuildResult>> begin()
    {
        return testing::startTask(LocalIOSRuns::build(repository, {}, gardenChat));
    }
    // Waits for either a question or the end, because a command that was allowed before asks
    // nothing and waiting for a question alone would then time out. If the task left no result, a
    // default one is returned and the caller's checks fail.
    LocalIOSRuns::BuildResult allowedBuild()
    {
        const auto building = begin();
        EXPECT_TRUE(testsupport::waitUntil([&] { return shared->request(gardenChat).has_value() || building->finished; }));
        if (shared->request(gardenChat))
            shared->answer(gardenChat, true);
        testing::finished(building);
        return building->value.value_or(LocalIOSRuns::BuildResult{});
    }

    tests::XcodeFakeTools fake;
    AccessRequestStore* shared = nullptr;
    ScopedRepository repository;
};

TEST_F(XcodeBuildHere, aDeclinedBuildRunsNothingAndAnAllowedOneIsRemembered)
{
    const auto declined = begin();
    ASSERT_TRUE(testsupport::waitUntil([&] { return shared->request(gardenChat).has_value(); }));
    // The question shows the short command and what it comes from, not the full argument list that
    // is run.
    EXPECT_EQ(shared->request(gardenChat)->target,
              (AccessRequestTarget{AccessRequestTarget::RunCommand{"xcodebuild -project Garden.xcodeproj -scheme Garden",
                                                                    "Garden.xcodeproj, with Xcode", QString()}}));
    shared->answer(gardenChat, false);
    testing::finished(declined);
    ASSERT_TRUE(declined->value);
    EXPECT_FALSE(declined->value->success);
    EXPECT_TRUE(declined->value->message.startsWith(
        QStringLiteral("The user did not allow running `xcodebuild -project Garden.xcodeproj -scheme Garden`.")));
    // Planning has already called xcodebuild for the scheme list, so the calls are searched for
    // the build action instead of being expected to be empty.
    for (const QStringList& call : fake.tools.xcrunCalls())
        EXPECT_FALSE(call.contains(QStringLiteral("build")));

    // Clears the remembered refusal, so that the same command can be asked about again in this
    // chat.
    shared->forgetDeclinedTargets(gardenChat);
    // Set for the bare tool name, it answers the build, while the scheme listing keeps its own
    // longer match.
    fake.tools.reply({"xcodebuild"}, {0, "** BUILD SUCCEEDED **\n", {}, 0});
    const LocalIOSRuns::BuildResult built = allowedBuild();
    EXPECT_TRUE(built.success);
    EXPECT_EQ(built.message, "Built Garden (Garden) for the simulator on this computer. Nothing was run: run_app runs it, "
                             "and the user's Run does too.");
    // The permission is held for the command as it was shown, in this chat.
    EXPECT_TRUE(MacApprovals::isAllowed(
        MacApprovals::Grant::runCommand(QStringLiteral("xcodebuild -project Garden.xcodeproj -scheme Garden")), gardenChat));
    const std::optional<RepositoryRunConfiguration> stored = RunConfigurationStore::configuration(".", repository.owner);
    ASSERT_TRUE(stored && stored->lastBuild);
    // Only the successful build is remembered, with its project relative to the repository.
    EXPECT_EQ(stored->lastBuild->project, QStringLiteral("Garden.xcodeproj"));
    EXPECT_EQ(stored->lastBuild->scheme, QStringLiteral("Garden"));
    // Allowed once is allowed from then on: the next build asks nothing.
    const LocalIOSRuns::BuildResult again = testsupport::runTask(LocalIOSRuns::build(repository, {}, gardenChat));
    EXPECT_TRUE(again.success);
}

TEST_F(XcodeBuildHere, aFailedBuildShowsTheEndOfItsErrorsOrOfItsLog)
{
    // The first ten lines have 418 characters and the later ones 419, so the loop stops after 48
    // lines with 20102 characters. The message keeps the last 16000, drops 4102 and marks the cut
    // with an ellipsis, which falls inside the tenth line.
    QByteArray errors;
    for (int line = 0; errors.size() < 20000; ++line)
        errors += "error: problem " + QByteArray::number(line) + ' ' + QByteArray(400, 'x') + '\n';
    // The build has "-project" as its second argument and the listing has "-list", so this reply
    // leaves the listing alone.
    fake.tools.reply({"xcodebuild", "-project"}, {65, errors, {}, 0});
    const LocalIOSRuns::BuildResult failed = allowedBuild();
    EXPECT_FALSE(failed.success);
    const QString head = QStringLiteral("The build of Garden failed.\n\nErrors:\n\u2026");
    ASSERT_TRUE(failed.message.startsWith(head)) << failed.message.left(200).toStdString();
    EXPECT_EQ(failed.message.size(), head.size() + 16000);
    EXPECT_TRUE(failed.message.endsWith(QStringLiteral("\n")));

    // A new set of fake tools knows nothing of the first one, so it needs its own Xcode, ready
    // state and listing before it can build.
    tests::XcodeFakeTools quiet;
    quiet.tools.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.0"));
    quiet.tools.replyReady();
    quiet.tools.reply({"xcodebuild", "-list"}, {0, "{\"project\": {\"schemes\": [\"Garden\"]}}", {}, 0});
    // Neither line is an error line, so the message falls back to the end of the log.
    quiet.tools.reply({"xcodebuild", "-project"}, {1, "Linking\nld failed\n", {}, 0});
    // The command was allowed for this chat by the first build, so this one ends without a
    // question.
    const LocalIOSRuns::BuildResult logged = allowedBuild();
    EXPECT_TRUE(logged.message.startsWith(QStringLiteral("The build of Garden failed.\n\nEnd of the log:\n")));
    EXPECT_TRUE(logged.message.contains(QStringLiteral("ld failed")));
}

TEST_F(XcodeBuildHere, aRepositoryWithNothingToBuildSaysWhatToGive)
{
    QDir(repository.owner + QStringLiteral("/Garden.xcodeproj")).removeRecursively();
    const LocalIOSRuns::BuildResult nothing = testsupport::runTask(LocalIOSRuns::build(repository, {}, gardenChat));
    EXPECT_FALSE(nothing.success);
    EXPECT_EQ(nothing.message, "Nothing says what to build in Garden: no .xcworkspace or .xcodeproj, or no clear scheme. "
                               "Give workspace or project, and scheme.");
    // The plan is made before the person is asked, so without a plan there is no command to ask
    // about.
    EXPECT_FALSE(shared->request(gardenChat).has_value());
}


TEST_F(XcodeBuildHere, aPersonsRunIsAskedOutsideTheTurnAndItsBuildFailureShowsOnTheBar)
{
    // Builds the same plan the code under test will make, because the settings reply has to match
    // its arguments exactly. The real call goes on with "-json", so this list is the beginning of
    // it.
    BuildPlan plan;
    plan.container = QDir::cleanPath(repository.owner) + QStringLiteral("/Garden.xcodeproj");
    plan.scheme = QStringLiteral("Garden");
    plan.derivedData = LocalIOSRuns::derivedDataFolder(LocalIOSRuns::repositoryKey(repository));
    const QStringList settingsRead = LocalIOSRuns::buildArguments(plan) + QStringList{"-showBuildSettings"};
    fake.tools.reply(settingsRead, {0, "[{\"buildSettings\": {\"WRAPPER_NAME\": \"Garden.app\", \"TARGET_BUILD_DIR\": \"/d\", "
                                   "\"PRODUCT_BUNDLE_IDENTIFIER\": \"com.acme.garden\"}}]", {}, 0});
    // Answers the calls with no longer match, here the build. The settings read succeeds and the
    // failure comes from the compiler step.
    fake.tools.reply({"xcodebuild"}, {65, "error: cannot find 'Bloom' in scope\n", {}, 0});
    // The first flag is false for a person's Run and true for an agent's. It decides whether the
    // question lies outside the turn and whether a failure gets a bar.
    const auto running = testing::startTask(LocalIOSRuns::start(repository, gardenChat, false, false));
    ASSERT_TRUE(testsupport::waitUntil([&] { return shared->request(gardenChat).has_value(); }));
    EXPECT_TRUE(shared->request(gardenChat)->outsideTurn) << "the person's own Run";
    shared->answer(gardenChat, true);
    testing::finished(running);
    ASSERT_TRUE(running->value);
    const auto* failed = std::get_if<LocalIOSRuns::Outcome::Failed>(&running->value->value);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure.what, "Xcode");
    EXPECT_EQ(failed->failure.reason, "could not build it");
    EXPECT_EQ(failed->failure.output, "error: cannot find 'Bloom' in scope\n");
    EXPECT_EQ(failed->failure.customTitle, QStringLiteral("Garden didn't build"));
    EXPECT_TRUE(failed->failure.customFixPrompt->startsWith(QStringLiteral("Running Garden failed: ")));
    EXPECT_TRUE(failed->failure.customFixPrompt->endsWith(QStringLiteral("\n\nPlease fix it so it runs, and check with run_app.")));
    const std::optional<RunBar> bar = LocalRuns::shared().bar(gardenChat);
    ASSERT_TRUE(bar);
    // The bar must hold the very failure that the task returned, with its title and fix prompt.
    EXPECT_EQ(bar->phase, RunBar::Phase(RunBar::Failed{failed->failure}));
    // The runs are shared by the whole process, so the bar is taken away before other tests look
    // at this chat.
    LocalRuns::shared().setBar(gardenChat, std::nullopt);
}

TEST_F(XcodeBuildHere, anAgentsRunWithUnreadableSettingsFailsWithoutABar)
{
    // Allowed beforehand so that start goes on without a question; runTask waits to the end and
    // could not answer one.
    MacApprovals::allowAlways(
        MacApprovals::Grant::runCommand(QStringLiteral("xcodebuild -project Garden.xcodeproj -scheme Garden")), gardenChat);
    // Both the settings read and a build would get this reply. The read finds no JSON, so the run
    // ends there.
    fake.tools.reply({"xcodebuild"}, {0, "note: no JSON here\n", {}, 0});
    const LocalIOSRuns::Outcome outcome = testsupport::runTask(LocalIOSRuns::start(repository, gardenChat, true, false));
    const auto* failed = std::get_if<LocalIOSRuns::Outcome::Failed>(&outcome.value);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure.what, "`xcodebuild -project Garden.xcodeproj -scheme Garden`");
    EXPECT_EQ(failed->failure.reason, "could not read the project's build settings");
    // An agent gets the failure as its result, so no bar is set in the chat.
    EXPECT_FALSE(LocalRuns::shared().bar(gardenChat).has_value());
    for (const QStringList& call : fake.tools.xcrunCalls())
        EXPECT_NE(call.last(), "build") << "no build without an app to build";

    // With the project gone there is nothing to plan, and that is told apart from a failure.
    QDir(repository.owner + QStringLiteral("/Garden.xcodeproj")).removeRecursively();
    const LocalIOSRuns::Outcome nothing = testsupport::runTask(LocalIOSRuns::start(repository, gardenChat, true, false));
    EXPECT_EQ(nothing, LocalIOSRuns::Outcome{LocalIOSRuns::Outcome::NeedsProject{}});
}

TEST_F(XcodeBuildHere, anAppNewerThanEverySimulatorFailsBeforeItsBuild)
{
    MacApprovals::allowAlways(
        MacApprovals::Grant::runCommand(QStringLiteral("xcodebuild -project Garden.xcodeproj -scheme Garden")), gardenChat);
    // The settings are complete apart from asking for iOS 27.0, which none of the fake simulators
    // reaches. The deployment target is thus compared before time is spent on a build.
    fake.tools.reply({"xcodebuild"}, {0, "[{\"buildSettings\": {\"WRAPPER_EXTENSION\": \"app\", \"WRAPPER_NAME\": \"Garden.app\", "
                                     "\"TARGET_BUILD_DIR\": \"/d\", \"PRODUCT_BUNDLE_IDENTIFIER\": \"com.acme.garden\", "
                                     "\"IPHONEOS_DEPLOYMENT_TARGET\": \"27.0\"}}]", {}, 0});
    const LocalIOSRuns::Outcome outcome = testsupport::runTask(LocalIOSRuns::start(repository, gardenChat, true, false));
    const auto* failed = std::get_if<LocalIOSRuns::Outcome::Failed>(&outcome.value);
    ASSERT_TRUE(failed);
    // `what` and `reason` are two halves of one sentence, so they are checked joined by a space.
    EXPECT_EQ(failed->failure.what + u' ' + failed->failure.reason,
              "This computer's simulators are all older than the iOS 27.0 Garden needs");
    for (const QStringList& call : fake.tools.xcrunCalls())
        EXPECT_NE(call.last(), "build");
}

// Counts calls by their final argument, which tells the steps apart: "build" ends a build and
// "-json" a settings read. Each call must have at least one argument, as last() requires.
int callsEndingWith(const QList<QStringList>& calls, const QString& last)
{
    return int(std::count_if(calls.begin(), calls.end(), [&](const QStringList& call) { return call.last() == last; }));
}

TEST_F(XcodeBuildHere, aRunAndAnAgentsStartOfTheSameRepositoryShareOneRun)
{
    fake.tools.reply({"xcodebuild"}, {0, "no settings\n", {}, 0});
    const auto persons = testing::startTask(LocalIOSRuns::start(repository, gardenChat, false, false));
    // The first start must have reached its question before the second begins, so that there is a
    // run under way to join.
    ASSERT_TRUE(testsupport::waitUntil([&] { return shared->request(gardenChat).has_value(); }));
    // The agent asks from another chat, yet the one answer given in Garden's chat settles both
    // starts.
    const auto agents = testing::startTask(LocalIOSRuns::start(repository, looseChat, true, false));
    shared->answer(gardenChat, true);
    testing::finished(persons);
    testing::finished(agents);
    ASSERT_TRUE(persons->value && agents->value);
    EXPECT_EQ(*persons->value, *agents->value);
    EXPECT_TRUE(std::holds_alternative<LocalIOSRuns::Outcome::Failed>(persons->value->value));
    // The scheme listing also holds "-json", but its last argument is the project's path, so it is
    // not counted here.
    EXPECT_EQ(callsEndingWith(fake.tools.xcrunCalls(), QStringLiteral("-json")), 1) << "one settings read for both";
    EXPECT_TRUE(LocalRuns::shared().bar(gardenChat).has_value()) << "the person's Run shows its failure";
    EXPECT_FALSE(LocalRuns::shared().bar(looseChat).has_value());
    LocalRuns::shared().setBar(gardenChat, std::nullopt);
}

TEST_F(XcodeBuildHere, stopEndsTheChatsBuildAndLeavesAChatWithNothingStartingAlone)
{
    MacApprovals::allowAlways(
        MacApprovals::Grant::runCommand(QStringLiteral("xcodebuild -project Garden.xcodeproj -scheme Garden")), gardenChat);
    const QString key = LocalRuns::runKey(repository);
    BuildPlan plan;
    plan.container = QDir::cleanPath(repository.owner) + QStringLiteral("/Garden.xcodeproj");
    plan.scheme = QStringLiteral("Garden");
    plan.derivedData = LocalIOSRuns::derivedDataFolder(LocalIOSRuns::repositoryKey(repository));
    // The settings read gets a proper app, so the run goes on to the build, which the general
    // reply below keeps busy.
    fake.tools.reply(LocalIOSRuns::buildArguments(plan) + QStringList{"-showBuildSettings"},
                     {0, "[{\"buildSettings\": {\"WRAPPER_NAME\": \"Garden.app\", \"TARGET_BUILD_DIR\": \"/d\", "
                         "\"PRODUCT_BUNDLE_IDENTIFIER\": \"com.acme.garden\"}}]", {}, 0});
    fake.tools.reply({"xcodebuild"}, {0, "compiling\n", {}, 60});
    // The test calls start directly, so it marks the chat as starting itself; stop looks at this
    // mark to decide whether the chat has something to end.
    LocalSimulatorSessions::shared().markStarting(gardenChat, key, true);
    const auto running = testing::startTask(LocalIOSRuns::start(repository, gardenChat, false, false));
    // Waits until the build was really called. Stopping earlier would test the end of planning or
    // of the settings read instead.
    ASSERT_TRUE(testsupport::waitUntil([&] { return callsEndingWith(fake.tools.xcrunCalls(), QStringLiteral("build")) == 1; }));
    // A question pending in another chat, to show that stop does not withdraw questions where
    // nothing is starting.
    const auto agentsQuestion = testing::startTask(shared->ask(looseChat, runCommand(), false, {}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return shared->request(looseChat).has_value(); }));
    LocalIOSRuns::stop(looseChat);
    EXPECT_TRUE(shared->request(looseChat).has_value()) << "a chat with nothing starting keeps its question";
    LocalIOSRuns::stop(gardenChat);
    // The mark is gone as soon as stop returns, before the task itself has ended.
    EXPECT_FALSE(LocalSimulatorSessions::shared().isStarting(gardenChat));
    testing::finished(running);
    ASSERT_TRUE(running->value);
    // A stopped run has its own outcome and, unlike a failed one, leaves no bar even though a
    // person started it.
    EXPECT_EQ(*running->value, LocalIOSRuns::Outcome{LocalIOSRuns::Outcome::Stopped{}});
    EXPECT_FALSE(LocalRuns::shared().bar(gardenChat).has_value());
    // Ends the open question so that its task finishes before the fixture takes the store away.
    shared->withdraw(looseChat);
    testing::finished(agentsQuestion);
}

} // namespace
} // namespace vosk::ios_build_tests
