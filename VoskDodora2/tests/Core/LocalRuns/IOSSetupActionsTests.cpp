/*
 * Checks what happens after a run is held up because Xcode or its iOS simulator is not ready. The
 * fixture leaves one chat waiting for a repository, and perform is then called with the problem to
 * solve. Progress and failures come back through the chat's bar in LocalRuns, while a solved
 * problem moves the repository from the waiting runs to the retries, where takeRetry collects it.
 * The work goes on after perform returns, so the tests poll with waitUntil before they read the
 * result.
 */
#include "Core/LocalRuns/IOSSetupActions.h"

#include "Core/Application/AppState.h"
#include "Core/LocalRuns/IOSSetupReadings.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Xcode/XcodeFakeTools.h"

#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vosk::ios_setup_actions_tests {
namespace {

using LocalIOSRuns::SetupActions;

// The last match wins and its fraction is cut, not rounded: 12.5% followed by 13.9% gives 13. A
// space before the sign is accepted, and a number without a sign, such as the 26.0 of a version,
// gives nothing.
TEST(IOSSetupReadings, theLastPercentageOfAChunkCountsWithoutItsFraction)
{
    const struct {
        const char* chunk;
        std::optional<int> percent;
    } cases[] = {
        {"Downloading 12.5% ... 13.9%", 13},
        {"10.0 %\nthen 37.5 %\n", 37},
        {"iOS 26.0 (23A343)", std::nullopt},
        {"Done: 100%", 100},
    };
    for (const auto& example : cases)
        EXPECT_EQ(LocalIOSRuns::downloadPercent(QString::fromUtf8(example.chunk)), example.percent) << example.chunk;
}

class IOSSetupActionsTest : public ::testing::Test {
protected:
    // Leaves the chat waiting for Garden, which is what a finished setup later hands back. The key
    // is kept to tell this run's bar from another's.
    IOSSetupActionsTest()
    {
        const QString folder = environment.projectFolder("Garden");
        repository = ScopedRepository{QStringLiteral("."), folder, folder, QStringLiteral(".")};
        key = LocalRuns::runKey(repository);
        SetupActions::shared().wait(chatID, repository);
    }
    ~IOSSetupActionsTest() override
    {
        // An empty function takes the test's disk reader out again. The reader, the waiting chat
        // and the bar are all shared state that would otherwise reach the next test.
        LocalIOSRuns::setFreeDiskSpaceReader({});
        SetupActions::shared().forget(chatID);
        LocalRuns::shared().setBar(chatID, std::nullopt);
    }

    // Null when the chat has no bar or its bar belongs to another run. Otherwise it points into
    // the fixture's own copy, which each call replaces, so don't keep the pointer past the next
    // call of phase or failure.
    const RunBar::Phase* phase() const
    {
        bar = LocalRuns::shared().bar(chatID);
        return bar && bar->key == key ? &bar->phase : nullptr;
    }
    // Null also while the bar shows some other phase, so a test can poll it until the failure
    // arrives.
    const RunFailure* failure() const
    {
        const RunBar::Phase* shown = phase();
        const auto* failed = shown ? std::get_if<RunBar::Failed>(shown) : nullptr;
        return failed ? &failed->failure : nullptr;
    }

    tests::ScopedProjectsEnvironment environment;
    tests::XcodeFakeTools fake;
    const QString chatID = QStringLiteral("setup-chat");
    const QString developer = QStringLiteral("/X/Xcode.app/Contents/Developer");
    ScopedRepository repository;
    QString key;
    // Mutable so that the const phase can refresh it. It is a snapshot from the last call, not the
    // live bar.
    mutable std::optional<RunBar> bar;
};

TEST_F(IOSSetupActionsTest, lessThan12GiBFreeDownloadsNothing)
{
    // 11 GiB is just under the limit, so the problem is reported in the bar and xcrun is not
    // called at all.
    LocalIOSRuns::setFreeDiskSpaceReader([] { return std::optional<qint64>(11LL * 1024 * 1024 * 1024); });
    SetupActions::shared().perform(XcodeProblem::noSimulators(developer), chatID);
    ASSERT_TRUE(failure());
    EXPECT_EQ(failure()->what, "This computer");
    EXPECT_EQ(failure()->reason, "has 11 GB free, and the iOS simulator needs about 12 GB");
    EXPECT_EQ(failure()->customTitle, QStringLiteral("Not enough disk space"));
    EXPECT_TRUE(fake.tools.xcrunCalls().isEmpty());
}

TEST_F(IOSSetupActionsTest, theDownloadShowsItsProgressAndAStoppedOneFails)
{
    // Exactly the needed amount counts as enough, since the download below does start.
    LocalIOSRuns::setFreeDiskSpaceReader([] { return std::optional<qint64>(SetupActions::simulatorDownloadBytes); });
    // An xcrun of this test's own that writes progress and then waits.
    const QString slow = fake.folder.writeFile(QStringLiteral("slow-xcrun"), "#!/bin/bash\nprintf 'Downloading 12.5%% ... 13.9%%'\nexec sleep 60\n");
    QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Starts from the current paths so that only xcrun changes. In the script, %% is printf's way
    // to write one percent sign, and exec puts the sleep in the shell's own process, so ending
    // that process ends the wait too.
    HostToolPaths paths = HostToolPaths::current();
    paths.xcrun = slow;
    HostToolPaths::replace(paths);
    SetupActions::shared().perform(XcodeProblem::noSimulators(developer), chatID);
    ASSERT_TRUE(phase());
    // Checked with no waiting in between: the bar shows a download without a percentage as soon as
    // perform returns.
    EXPECT_EQ(*phase(), RunBar::Phase(RunBar::Downloading{std::nullopt}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return phase() && *phase() == RunBar::Phase(RunBar::Downloading{13}); }));
    // The bar's id tells whether the second press put up a new bar. The phase call just before has
    // filled the snapshot it is read from.
    const QUuid shownID = bar->id;
    SetupActions::shared().perform(XcodeProblem::noSimulators(developer), chatID);
    EXPECT_EQ(LocalRuns::shared().bar(chatID)->id, shownID) << "a second press while it downloads does nothing";
    SetupActions::shared().terminateDownload();
    ASSERT_TRUE(testsupport::waitUntil([&] { return failure() != nullptr; }));
    EXPECT_EQ(failure()->what, "The download");
    EXPECT_EQ(failure()->reason, "stopped");
    EXPECT_EQ(failure()->customTitle, QStringLiteral("The iOS simulator didn't download"));
    EXPECT_FALSE(SetupActions::shared().isDownloading());
}

// A disk reading that fails does not block the download. When it is done and Xcode answers that it
// is ready, the repository moves from waiting to the retries.
TEST_F(IOSSetupActionsTest, aFinishedDownloadHandsTheWaitingRunsBackOnceXcodeIsReady)
{
    LocalIOSRuns::setFreeDiskSpaceReader([] { return std::nullopt; });
    fake.tools.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.0"));
    fake.tools.replyReady();
    fake.tools.reply({"xcodebuild", "-downloadPlatform", "iOS"}, {0, "Done: 100%\n", {}, 0});
    SetupActions::shared().perform(XcodeProblem::noSimulators(developer), chatID);
    ASSERT_TRUE(testsupport::waitUntil([&] { return SetupActions::shared().setupRetries().count(chatID) == 1; }));
    EXPECT_EQ(SetupActions::shared().setupRetries().at(chatID), repository);
    EXPECT_EQ(SetupActions::shared().waiting(chatID), std::nullopt);
    EXPECT_EQ(fake.tools.xcrunCalls().front(), (QStringList{"xcodebuild", "-downloadPlatform", "iOS"}));
}

TEST_F(IOSSetupActionsTest, theAppComingToTheFrontHandsTheWaitingRunBackOnceXcodeIsReady)
{
    fake.tools.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.0"));
    fake.tools.replyReady();
    // Set to inactive first so that the next call is a real change to active, which is what starts
    // the check.
    AppState::shared().setActive(false);
    AppState::shared().setActive(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return SetupActions::shared().setupRetries().count(chatID) == 1; }));
    EXPECT_EQ(SetupActions::shared().takeRetry(chatID), repository);
    // Taking a retry removes it, so a second caller gets nothing and the run is not started twice.
    EXPECT_EQ(SetupActions::shared().takeRetry(chatID), std::nullopt) << "one workspace starts it";
    EXPECT_EQ(SetupActions::shared().waiting(chatID), std::nullopt);
}

TEST_F(IOSSetupActionsTest, xcodeOpensToFinishItsSetupAndAnIntelComputersBarGoes)
{
    SetupActions::shared().perform(XcodeProblem::needsSetup(QStringLiteral("/Applications/Xcode.app")), chatID);
    const QString log = fake.folder.filePath(QStringLiteral("state/open.log"));
    // The fake open creates its log before it writes the line, so wait for the whole line.
    const auto logged = [&] {
        QFile opened(log);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return logged().endsWith('\n'); }));
    EXPECT_EQ(logged(), "/Applications/Xcode.app\n");
    // Puts up the setup bar by hand so there is one to remove. For this problem perform has
    // nothing to wait for, and the bar is gone when it returns.
    LocalRuns::shared().setBar(chatID, RunBar{QUuid::createUuid(), key, QStringLiteral("Garden"), RunBar::Setup{XcodeProblem::intelMac()}});
    SetupActions::shared().perform(XcodeProblem::intelMac(), chatID);
    EXPECT_FALSE(LocalRuns::shared().bar(chatID).has_value());
}

} // namespace
} // namespace vosk::ios_setup_actions_tests
