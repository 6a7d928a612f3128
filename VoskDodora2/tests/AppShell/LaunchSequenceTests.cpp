/*
 * Runs the app delegate's launch with steps that record their names, then compares the recorded
 * list with the expected order. The recorder also sets the two answers that steer the launch:
 * whether protected data can be read yet and whether a sign-in was adopted. Folders are made under
 * a temporary data home, so the tests can look at the disk as well as at the list. The last two
 * tests run single steps of the standard set instead, against process-wide state and a temporary
 * cache.
 */
#include "Core/Application/AppDirectories.h"
#include "Core/Application/AppNotifications.h"
#include "AppShell/LaunchSteps.h"
#include "AppShell/ProtectedData.h"
#include "AppShell/VoskAppDelegate.h"
#include "Core/ChatAttachments/ChatAttachmentCopies.h"
#include "Core/Application/PrivateCopyFolder.h"
#include "AgentRunner/AgentRunner.h"
#include "Git/GitManagerIdentity.h"

#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::waitUntil;
using vosk::LaunchSteps;
using vosk::LibraryFolders;
using vosk::VoskAppDelegate;

namespace {

// Launch steps that only write their names down, in the order they ran.
struct RecordingLaunch {
    // Cleared by tests between launch and a later signal, so that what follows can be compared as
    // a whole list.
    QStringList calls;
    // Stays empty until the library step runs, which tells "not configured" apart from "configured
    // with empty paths".
    std::optional<LibraryFolders> configuredFolders;
    bool protectedDataAvailable = true;
    bool adoptionSucceeds = true;

    // The returned steps hold a pointer to this recorder, so it must stay in place and outlive
    // whatever runs them. In the tests it is a fixture member and the delegate is a local, which
    // is destroyed first.
    LaunchSteps steps()
    {
        LaunchSteps steps;
        steps.installNotificationCenter = record("notification_center");
        steps.installSleepInhibitor = record("sleep_inhibitor");
        steps.startCrashReporting = record("crash_reporting");
        steps.configureGoogle = record("google");
        steps.configureLibrary = [this](const LibraryFolders& folders) {
            calls.append(QStringLiteral("library"));
            configuredFolders = folders;
        };
        steps.finishProjectChanges = record("project_changes");
        steps.runMigration = record("migration");
        steps.removePrivateCopies = record("private_copies");
        // Answers without recording itself, so the question doesn't appear in the expected lists
        // however often it is asked.
        steps.isProtectedDataAvailable = [this] { return protectedDataAvailable; };
        // The return value decides what follows: after a late adoption, true leads to "identify"
        // and false leads to nothing more.
        steps.adoptLegacySignIn = [this] {
            calls.append(QStringLiteral("adopt_legacy_sign_in"));
            return adoptionSucceeds;
        };
        // This step has to return a value, so the recorder is wrapped instead of being assigned
        // directly.
        steps.installTools = [tools = record("tools")] {
            tools();
            return nullptr;
        };
        steps.loadUpdatePlugin = record("update_plugin");
        steps.registerDefaultProvider = record("default_provider");
        steps.startHostedModels = record("hosted_models");
        steps.startHostedPrompts = record("hosted_prompts");
        steps.startReviewPrompt = record("review_prompt");
        steps.prepareProxy = [this]() -> QCoro::Task<> {
            calls.append(QStringLiteral("prepare_proxy"));
            co_return;
        };
        steps.startPremiumSubscription = record("premium_subscription");
        steps.startAllowance = record("allowance");
        steps.startAnalytics = record("analytics");
        steps.identifyCurrentAccount = record("identify");
        steps.startInstallAttribution = record("install_attribution");
        steps.configureAds = record("ads");
        return steps;
    }

    // Keeps the bare pointer until the step runs, so the name must be a string literal or live as
    // long as the step.
    std::function<void()> record(const char* name)
    {
        return [this, name] { calls.append(QString::fromLatin1(name)); };
    }
};

class LaunchSequenceTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder data;
    // Declared after the folder because it takes the folder's path. Members are destroyed in
    // reverse order, so the variable is put back before the folder goes away.
    testsupport::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", data.path().toUtf8()};
    RecordingLaunch launch;
};

} // namespace

TEST_F(LaunchSequenceTest, RunsEveryStepOnceInItsFixedOrderWithTheFoldersMadeBeforeTheLibrary)
{
    VoskAppDelegate delegate;
    ASSERT_TRUE(delegate.launch(launch.steps()));
    // Work queued during the launch runs here, before the comparison, so a step that came a second
    // time through the event loop would show up in the list.
    QCoreApplication::processEvents();

    // Comparing the whole list catches a missing, repeated or moved step alike. A new launch step
    // has to be added both here and to the recorder.
    EXPECT_EQ(launch.calls, (QStringList{"notification_center", "sleep_inhibitor", "crash_reporting", "google", "library",
                                         "project_changes", "migration", "private_copies", "adopt_legacy_sign_in", "tools",
                                         "update_plugin", "default_provider", "hosted_models", "hosted_prompts",
                                         "review_prompt", "prepare_proxy", "premium_subscription", "allowance", "analytics", "identify",
                                         "install_attribution", "ads"}));
    EXPECT_FALSE(delegate.isWaitingForProtectedData());
    ASSERT_TRUE(launch.configuredFolders);
    // The three sub-folders and the app folder are expected below the temporary data home, which
    // shows that the launch reads XDG_DATA_HOME at run time.
    const QString app = data.filePath(QStringLiteral("Tarnwick"));
    EXPECT_EQ(launch.configuredFolders->app, app);
    EXPECT_EQ(launch.configuredFolders->userProjects, app + QStringLiteral("/UserProjects"));
    EXPECT_EQ(launch.configuredFolders->meta, app + QStringLiteral("/ZRMeta"));
    EXPECT_EQ(launch.configuredFolders->chats, app + QStringLiteral("/ZRChats"));
    for (const QString& folder : {QStringLiteral("UserProjects"), QStringLiteral("ZRMeta"), QStringLiteral("ZRChats")})
        EXPECT_TRUE(QFileInfo(app + u'/' + folder).isDir()) << folder.toStdString();
}

TEST_F(LaunchSequenceTest, EveryAccountChangePreparesTheEndpointsOnceMore)
{
    VoskAppDelegate delegate;
    ASSERT_TRUE(delegate.launch(launch.steps()));
    vosk::AppNotifications::shared().postVoskAuthDidChange();
    vosk::AppNotifications::shared().postVoskAuthDidChange();
    // One call comes from the launch itself and one from each of the two notifications, which
    // makes three. The wait allows for calls that arrive through the event loop.
    EXPECT_TRUE(waitUntil([&] { return launch.calls.count(QStringLiteral("prepare_proxy")) == 3; }));
}

TEST_F(LaunchSequenceTest, ExistingFoldersAreKeptWithTheirContents)
{
    // Written before the launch, so the launch meets a UserProjects folder that already exists and
    // has contents.
    data.writeFile(QStringLiteral("Tarnwick/UserProjects/Garden/notes.txt"), "kept");
    VoskAppDelegate delegate;
    ASSERT_TRUE(delegate.launch(launch.steps()));
    EXPECT_EQ(data.readFile(QStringLiteral("Tarnwick/UserProjects/Garden/notes.txt")), "kept");
}

TEST_F(LaunchSequenceTest, WithoutProtectedDataTheSignInIsAdoptedOnceWhenItBecomesAvailable)
{
    launch.protectedDataAvailable = false;
    VoskAppDelegate delegate;
    ASSERT_TRUE(delegate.launch(launch.steps()));
    EXPECT_FALSE(launch.calls.contains(QStringLiteral("adopt_legacy_sign_in")));
    EXPECT_TRUE(delegate.isWaitingForProtectedData());
    EXPECT_TRUE(launch.calls.contains(QStringLiteral("tools")) && launch.calls.contains(QStringLiteral("analytics")))
        << "the launch goes on without waiting";

    launch.calls.clear();
    emit vosk::ProtectedData::shared().becameAvailable();
    // The second signal must change nothing: the waiting ended with the first one, so the list
    // below holds a single adoption and a single identify.
    emit vosk::ProtectedData::shared().becameAvailable();
    EXPECT_EQ(launch.calls, (QStringList{"adopt_legacy_sign_in", "identify"}));
    EXPECT_FALSE(delegate.isWaitingForProtectedData());
}

TEST_F(LaunchSequenceTest, AnAdoptionThatFindsNothingIdentifiesNobody)
{
    launch.protectedDataAvailable = false;
    launch.adoptionSucceeds = false;
    VoskAppDelegate delegate;
    ASSERT_TRUE(delegate.launch(launch.steps()));
    // Drops the launch's own "identify", which would otherwise hide whether the late adoption
    // caused another.
    launch.calls.clear();
    emit vosk::ProtectedData::shared().becameAvailable();
    EXPECT_EQ(launch.calls, QStringList{"adopt_legacy_sign_in"});
}

TEST_F(LaunchSequenceTest, AFolderThatCannotBeMadeStopsTheLaunchBeforeTheLaterFoldersAndTheLibrary)
{
    // "UserProjects" points into a regular file, so it can never be a folder.
    data.writeFile(QStringLiteral("blocker"), "file");
    // The link needs an existing parent folder, so the app folder is made by hand before the
    // launch.
    data.makeFolder(QStringLiteral("Tarnwick"));
    ASSERT_TRUE(QFile::link(data.filePath(QStringLiteral("blocker/inside")), data.filePath(QStringLiteral("Tarnwick/UserProjects"))));

    VoskAppDelegate delegate;
    EXPECT_FALSE(delegate.launch(launch.steps()));
    // Folders are made between "google" and "library", so a failure there leaves exactly these
    // four calls and makes launch return false.
    EXPECT_EQ(launch.calls, (QStringList{"notification_center", "sleep_inhibitor", "crash_reporting", "google"}));
    // ZRMeta and ZRChats come after UserProjects, so the first failure must leave both unmade.
    EXPECT_FALSE(data.exists(QStringLiteral("Tarnwick/ZRMeta")));
    EXPECT_FALSE(data.exists(QStringLiteral("Tarnwick/ZRChats")));
}

TEST_F(LaunchSequenceTest, TheAppFolderIsMadeOnRequestAndSubFoldersOnlyWhenAsked)
{
    const QString app = vosk::AppDirectories::applicationSupport();
    EXPECT_EQ(app, data.filePath(QStringLiteral("Tarnwick")));
    EXPECT_TRUE(QFileInfo(app).isDir());
    // Asking for the app folder creates that folder and nothing in it; sub-folders appear when
    // ensure is called.
    EXPECT_EQ(QDir(app).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    const auto integrations = vosk::AppDirectories::ensure(vosk::AppDirectories::integrations.name, vosk::AppDirectories::integrations.key);
    EXPECT_EQ(integrations, app + QStringLiteral("/ZRIntegrations"));
    // A second request for the same name finds the folder already there and must return the same
    // path, not an error.
    EXPECT_EQ(vosk::AppDirectories::ensure(QStringLiteral("ZRIntegrations"), QStringLiteral("integrationsDirectory")), integrations);
}

TEST(StandardLaunchSteps, InstallingTheToolsGivesGitAndTheGitHubClientTheSignedInAccount)
{
    // The credentials source is shared by the whole process. It is remembered here and put back
    // below, so later tests see what was there before.
    const std::shared_ptr<duzudevi::GitHubCredentialsSource> before = duzudevi::GitManager::gitHubCredentials();
    duzudevi::GitManager::useGitHubCredentials(nullptr);
    LaunchSteps::standard().installTools();
    // An EXPECT rather than an ASSERT, because a failure must still reach the resets below.
    EXPECT_TRUE(duzudevi::GitManager::gitHubCredentials()) << "without it no GitHub request carries the account's token";
    duzudevi::AgentRunner::shared().configure(nullptr);
    duzudevi::GitManager::useGitHubCredentials(before);
    duzudevi::GitManager::useGitHubSignInWaiting(nullptr);
}

TEST(StandardLaunchSteps, RemovingPrivateCopiesClearsWhatTheLastRunLeft)
{
    testsupport::TemporaryFolder cache;
    testsupport::ScopedEnvironmentVariable cacheHome{"XDG_CACHE_HOME", cache.path().toUtf8()};
    testsupport::TemporaryFolder picked;
    const QString left = vosk::ChatAttachmentCopies::importCopy(picked.writeFile(QStringLiteral("left.txt"), "left")).path;
    vosk::PrivateCopyFolder killedWork(vosk::PrivateCopyFolder::Area::temporaryCopies);
    killedWork.keep();
    const QString leftByAKill = killedWork.createFile(QStringLiteral("tarnwick-video-left.mp4"));
    // Both copies must exist first, otherwise their absence after the clean-up would prove
    // nothing.
    ASSERT_TRUE(QFileInfo::exists(left));
    ASSERT_TRUE(QFileInfo::exists(leftByAKill));

    LaunchSteps::standard().removePrivateCopies();

    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_FALSE(QFileInfo::exists(leftByAKill));
    // The file the copy was made from belongs to the person and must survive; the clean-up removes
    // just the app's own copies.
    EXPECT_TRUE(QFileInfo::exists(picked.filePath(QStringLiteral("left.txt"))));
}
