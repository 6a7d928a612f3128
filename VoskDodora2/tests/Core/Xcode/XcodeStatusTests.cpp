/*
 * Checks how the Xcode on a computer is found, judged ready and remembered, using fake developer
 * tools and folders. A check first settles on one Xcode, from the environment, the selected folder
 * or the installed apps, then rejects an old version, and only then asks xcrun about the license,
 * first launch and simulator runtimes. `check` takes an environment, while `current` takes none
 * and keeps a ready answer for a minute. Paths, cache and clock are global to the process, so the
 * fixture's fake resets them around each test. The texts for the agent and the version ordering
 * are checked as plain values.
 */
#include "Core/Xcode/XcodeStatus.h"

#include "XcodeFakeTools.h"

#include "RunTask.h"

#include <gtest/gtest.h>

namespace vosk::xcode_status_tests {
namespace {

using XcodeState = XcodeStatus::Status;

class XcodeStatusTest : public ::testing::Test {
protected:
    XcodeState check(ShellProcess::Environment environment = {})
    {
        return testsupport::runTask(XcodeStatus::check(std::move(environment)));
    }

    // `fake` must stay above `tools`, which is a reference into it.
    tests::XcodeFakeTools fake;
    testsupport::FakeDeveloperTools& tools = fake.tools;
};

// A plain test without the fixture, so the host paths are set here by hand; default ones describe
// a computer that cannot run Xcode.
TEST(XcodeStatusHere, aComputerThatCannotRunXcodeSaysSoAndRunsNothingFurther)
{
    HostToolPaths::replace(HostToolPaths());
    const XcodeState status = testsupport::runTask(XcodeStatus::check({}));
    EXPECT_EQ(status, XcodeState(XcodeProblem::unavailableHere()));
    EXPECT_EQ(agentSetupMessage(XcodeProblem::unavailableHere()),
              "Xcode is not available on this computer, so iOS apps cannot be built or run here. Tell the user.");
}

TEST_F(XcodeStatusTest, theDeveloperFolderOfTheEnvironmentDecidesEvenWhenItIsTooOld)
{
    // addXcode returns the developer folder inside the app, the form that DEVELOPER_DIR and an
    // install use. Version 16.4 is reported although 26.1 is also installed, so there is no
    // falling back from the environment's choice.
    const QString old = tools.addXcode(QStringLiteral("Xcode-16.app"), QStringLiteral("16.4"));
    tools.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.1"));
    tools.replyReady();
    EXPECT_EQ(check({{QStringLiteral("DEVELOPER_DIR"), old}}), XcodeState(XcodeProblem::tooOld(QStringLiteral("16.4"))));
    EXPECT_TRUE(tools.xcrunCalls().isEmpty()) << "no readiness check runs for a version that is too old";
}

TEST_F(XcodeStatusTest, discoveryGoesFromXcodeSelectToTheNewestInstalledXcode)
{
    // 26.10 is newer than 26.9 because 10 is above 9 as a number; compared as text the order would
    // be reversed. NotXcode.app has the highest version and must still be passed over.
    const QString newest = tools.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.10"));
    const QString older = tools.addXcode(QStringLiteral("Xcode-beta.app"), QStringLiteral("26.9"));
    tools.addXcode(QStringLiteral("NotXcode.app"), QStringLiteral("99.0"));
    tools.replyReady();
    // The command-line tools folder is no Xcode: the installed ones decide.
    tools.selectXcode(QStringLiteral("/Library/Developer/CommandLineTools"));
    // Spotlight names the beta alone, so the newest one has to be found without its help.
    tools.setSpotlight({tools.applicationsFolder() + QStringLiteral("/Xcode-beta.app")});
    EXPECT_EQ(check(), XcodeState(XcodeInstall{newest, QStringLiteral("26.10")}));

    // A selected Xcode wins even though a newer one is installed.
    tools.selectXcode(older);
    EXPECT_EQ(check(), XcodeState(XcodeInstall{older, QStringLiteral("26.9")}));

    // The log covers both checks; its first three entries belong to the first one and fix the
    // order of the readiness steps. The size is asserted first so that the indexing stays in
    // range.
    const QList<QStringList> calls = tools.xcrunCalls();
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls[0], (QStringList{"xcodebuild", "-license", "check"}));
    EXPECT_EQ(calls[1], (QStringList{"xcodebuild", "-checkFirstLaunchStatus"}));
    EXPECT_EQ(calls[2], (QStringList{"simctl", "list", "runtimes", "-j"}));
}

TEST_F(XcodeStatusTest, eachReadinessCheckHasItsProblem)
{
    const QString developer = tools.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.0.1"));
    const QString app = tools.applicationsFolder() + QStringLiteral("/Xcode.app");
    const ShellProcess::Environment environment{{QStringLiteral("DEVELOPER_DIR"), developer}};
    EXPECT_EQ(check(environment), XcodeState(XcodeProblem::noSimulators(developer))) << "no runtime listing";

    // The runtime is available and even lists an iPhone, but its platform is watchOS, so it does
    // not count as an iOS simulator.
    const QByteArray watchOnly = R"({"runtimes": [{"platform": "watchOS", "isAvailable": true, "identifier": "w",
        "version": "26.0", "supportedDeviceTypes": [{"identifier": "i", "name": "iPhone 17", "productFamily": "iPhone"}]}]})";
    tools.reply({"simctl", "list", "runtimes"}, {0, watchOnly, {}, 0});
    EXPECT_EQ(check(environment), XcodeState(XcodeProblem::noSimulators(developer)));

    // The reply gives only the leading arguments and still answers the call that ends in "check".
    // The watch-only listing remains in place, so two problems exist now and the license is
    // reported ahead of the missing simulators.
    tools.reply({"xcodebuild", "-license"}, {1, "You have not agreed to the Xcode license.", {}, 0});
    EXPECT_EQ(check(environment), XcodeState(XcodeProblem::needsSetup(app)))
        << "the license alone fails the setup, though the first launch check passes";
    EXPECT_EQ(agentSetupMessage(XcodeProblem::needsSetup(app)),
              "Xcode has not finished setting up: it needs opening once, for its license and components. Tell the user. "
              "The bar above the message field shows the user what to do when they click Run.");
}

TEST_F(XcodeStatusTest, noXcodeAnywhereOnAComputerThatCouldRunOne)
{
    // The first answer is a problem. Had it been cached, the Xcode added next would stay unseen,
    // as the cache is not cleared in between.
    EXPECT_EQ(testsupport::runTask(XcodeStatus::current()), XcodeState(XcodeProblem::noXcode()));
    const QString installed = tools.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.0"));
    tools.replyReady();
    EXPECT_EQ(testsupport::runTask(XcodeStatus::current()), XcodeState(XcodeInstall{installed, QStringLiteral("26.0")}))
        << "a problem is never kept";
    EXPECT_EQ(agentSetupMessage(XcodeProblem::noXcode()),
              "Xcode is not installed on this computer, so nothing can be built. Tell the user to install it. "
              "The bar above the message field shows the user what to do when they click Run.");
}

TEST_F(XcodeStatusTest, aReadyAnswerIsKeptForAMinuteAndAProblemNever)
{
    std::chrono::nanoseconds now{std::chrono::hours(1)};
    // The clock reads a local by reference, so the test moves time by changing `now`; the fake's
    // destructor puts the boot clock back.
    XcodeStatus::setClock([&now] { return now; });
    tools.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.0"));
    tools.replyReady();
    ASSERT_TRUE(std::holds_alternative<XcodeInstall>(testsupport::runTask(XcodeStatus::current())));
    // The number of calls in one full check is measured, not assumed, and the later counts are
    // multiples of it.
    const qsizetype afterFirst = tools.xcrunCalls().size();
    now += std::chrono::seconds(59);
    ASSERT_TRUE(std::holds_alternative<XcodeInstall>(testsupport::runTask(XcodeStatus::current())));
    EXPECT_EQ(tools.xcrunCalls().size(), afterFirst) << "within a minute nothing runs";
    // The answer is now exactly 60 seconds old, which already counts as expired: 59 seconds reuses
    // it and 60 checks again.
    now += std::chrono::seconds(1);
    testsupport::runTask(XcodeStatus::current());
    EXPECT_EQ(tools.xcrunCalls().size(), 2 * afterFirst);

    // The answer renewed just above has an age of zero, so only clearing the cache can explain a
    // third round of calls.
    XcodeStatus::clearCache();
    testsupport::runTask(XcodeStatus::current());
    EXPECT_EQ(tools.xcrunCalls().size(), 3 * afterFirst) << "a cleared cache checks again at once";
}

TEST(XcodeProblem, eachProblemHasItsTextForTheAgent)
{
    // This closing sentence belongs to problems the user can act on through Run. The texts for an
    // Intel Mac and for a computer without Xcode support end without it.
    const QString bar = QStringLiteral("The bar above the message field shows the user what to do when they click Run.");
    EXPECT_EQ(agentSetupMessage(XcodeProblem::tooOld(QStringLiteral("16.4"))),
              QStringLiteral("Xcode 16.4 is too old for this app's simulators. Tell the user to update Xcode. ") + bar);
    EXPECT_EQ(agentSetupMessage(XcodeProblem::noSimulators(QStringLiteral("/X"))),
              QStringLiteral("This computer has no iOS simulator installed. Tell the user: Run offers to download it. ") + bar);
    EXPECT_EQ(agentSetupMessage(XcodeProblem::intelMac()),
              "Running iOS apps here needs an Apple silicon Mac, and this is an Intel Mac. Tell the user.");
}

TEST(XcodeInstall, versionsOrderAsNumbersAndAMissingNumberIsZero)
{
    EXPECT_TRUE(versionIsAbove(QStringLiteral("10.0"), QStringLiteral("9.0")));
    // The second numbers, 1 and 0, decide before the third is reached, so a longer version is not
    // a higher one.
    EXPECT_TRUE(versionIsAbove(QStringLiteral("26.1"), QStringLiteral("26.0.1")));
    // The comparison is strict: equal versions are not above each other.
    EXPECT_FALSE(versionIsAbove(QStringLiteral("26.0"), QStringLiteral("26.0")));
    EXPECT_EQ((XcodeInstall{{}, QStringLiteral("26.0.1")}.majorVersion()), 26);
    // A version that does not begin with a number has major version 0, as an empty one does, so it
    // ranks as very old instead of failing.
    EXPECT_EQ((XcodeInstall{{}, QStringLiteral("beta 26")}.majorVersion()), 0);
    EXPECT_EQ((XcodeInstall{{}, QString()}.majorVersion()), 0);
    EXPECT_FALSE(XcodeInstall::fromDeveloperDirectory(QStringLiteral("/Library/Developer/CommandLineTools")));
}

} // namespace
} // namespace vosk::xcode_status_tests
