#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/LaunchCtl/LaunchCtlListing.h"
#include "RIDuzudidodUravavi/LaunchCtl/SimulatorLaunchCtlCommands.h"
#include "RIDuzudidodUravavi/LaunchCtl/SimulatorLaunchCtlError.h"

using namespace riduzudidoduravavi;
using simtest::InSimulatorDevices;

namespace {

// Gives the message of a UserFacingError as text, so a missing error shows up as a plain mismatch
// with "no error". Other exception types pass through and fail the test. It serves direct calls;
// tasks go through simtest::failureOf.
QString failureKindText(const std::function<void()>& work)
{
    try {
        work();
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(LaunchCtlListing, LinesParseAsThreeWordsWithAPositivePidOrADash)
{
    EXPECT_EQ(LaunchCtlListing::parseLine(QStringLiteral("12\t0\tcom.example.daemon")),
              (ServiceNameAndProcessIdentifier{QStringLiteral("com.example.daemon"), 12}));
    EXPECT_EQ(LaunchCtlListing::parseLine(QStringLiteral("-\t0\tcom.example.daemon")).processIdentifier, -1);
    // Spaces separate words as tabs do, and a leading plus sign is accepted.
    EXPECT_EQ(LaunchCtlListing::parseLine(QStringLiteral("+7 0 svc")).processIdentifier, 7);
    // A label with a space in it splits into a fourth word and is refused, not joined again.
    EXPECT_EQ(failureKindText([] { LaunchCtlListing::parseLine(QStringLiteral("1\t0\ta b")); }),
              "Output does not have exactly three words: [1, 0, a, b]");
    // Two separators in a row make an empty word.
    EXPECT_EQ(failureKindText([] { LaunchCtlListing::parseLine(QStringLiteral("1\t\t0\tsvc")); }),
              "Output does not have exactly three words: [1, , 0, svc]");
    // Zero and negative numbers are refused along with plain text. 4294967297 is 2^32 + 1 and
    // would become 1 if cut to 32 bits, so it has to be refused as out of range.
    for (const char* word : {"0", "-12", "PID", "4294967297"})
        EXPECT_EQ(failureKindText([word] { LaunchCtlListing::parseLine(QLatin1String(word) + QStringLiteral("\t0\tsvc")); }),
                  QStringLiteral("Expected a process identifier as first word, but got ") + QLatin1String(word)
                      + QStringLiteral(" from [") + QLatin1String(word) + QStringLiteral(", 0, svc]"));

    // A header alone is a valid, empty listing, whereas output with no lines at all is an error.
    EXPECT_EQ(LaunchCtlListing::services(QStringLiteral("PID\tStatus\tLabel\n")), ServiceListing());
    EXPECT_EQ(failureKindText([] { LaunchCtlListing::services(QString()); }), "Insufficient number of lines from output ''");
    // After the header come a dash, which gives an empty optional, a pid of 0, which is dropped,
    // svc twice, where the later 9 replaces 5, and a four-word line, also dropped. Lines that make
    // parseLine throw are skipped here.
    const QString output = QStringLiteral("PID\tStatus\tLabel\n-\t0\tcom.example.daemon\n0\t0\tzero\n5\t0\tsvc\n9\t0\tsvc\n"
                                          "4\t0\tname with space\n");
    EXPECT_EQ(LaunchCtlListing::services(output),
              (ServiceListing{{QStringLiteral("com.example.daemon"), std::nullopt}, {QStringLiteral("svc"), 9}}));
    EXPECT_EQ(LaunchCtlListing::matching(output, QRegularExpression(QStringLiteral("daemon"))),
              (ServiceProcessIdentifiers{{QStringLiteral("com.example.daemon"), -1}}));

    // The ID is the text between "UIKitApplication:" and the first "[", or up to the end when
    // there is no bracket.
    EXPECT_EQ(SimulatorLaunchCtlCommands::extractApplicationBundleIdentifier(QStringLiteral("UIKitApplication:com.example.app[0x1a2b][123]")),
              QStringLiteral("com.example.app"));
    EXPECT_EQ(SimulatorLaunchCtlCommands::extractApplicationBundleIdentifier(QStringLiteral("UIKitApplication:com.example.app")),
              QStringLiteral("com.example.app"));
    // With the prefix but nothing before the bracket the result is an empty string; without the
    // prefix it is no value at all.
    EXPECT_EQ(SimulatorLaunchCtlCommands::extractApplicationBundleIdentifier(QStringLiteral("UIKitApplication:[x]")), QString());
    EXPECT_EQ(SimulatorLaunchCtlCommands::extractApplicationBundleIdentifier(QStringLiteral("com.apple.locationd")), std::nullopt);
}

TEST_F(InSimulatorDevices, LaunchCtlListsTheDevicesServicesAndFindsThemByPatternAndPid)
{
    std::shared_ptr<Simulator> simulator = simulatorInState();
    // Pids 12 and 123 share their first digits, so a lookup that compared only the start of the
    // line would confuse them.
    writeDataFile(QStringLiteral("launchd-fixture.tsv"),
                  "12\t0\tcom.example.twelve\n123\t0\tcom.example.hundred\n-\t0\tcom.example.idle\n");
    SimulatorLaunchCtlCommands launchctl(simulator);

    EXPECT_EQ(testsupport::runTask(launchctl.listServices()),
              (ServiceListing{{QStringLiteral("com.example.twelve"), 12},
                              {QStringLiteral("com.example.hundred"), 123},
                              {QStringLiteral("com.example.idle"), std::nullopt}}));
    // The pid is looked up with a pattern like '^12\t': the tab after the number keeps the line of
    // 123 from matching.
    EXPECT_EQ(testsupport::runTask(launchctl.serviceName(12)), "com.example.twelve");
    EXPECT_EQ(testsupport::runTask(launchctl.serviceIsRunning(QStringLiteral("com.example.twelve"))), true);
    // A service listed with a dash and one not listed at all both count as not running; neither is
    // an error.
    EXPECT_EQ(testsupport::runTask(launchctl.serviceIsRunning(QStringLiteral("com.example.idle"))), false);
    EXPECT_EQ(testsupport::runTask(launchctl.serviceIsRunning(QStringLiteral("absent"))), false);
    EXPECT_EQ(testsupport::runTask(launchctl.processIsRunning(123)), true);
    EXPECT_EQ(testsupport::runTask(launchctl.processIsRunning(99)), false);

    radureriredad::RunningProcessInfo stray;
    stray.processIdentifier = 99;
    // Kept as specified: a process with no service throws instead of answering false.
    EXPECT_EQ(simtest::failureOf(launchctl.processIsRunningOnSimulator(stray)), "No Matching processes for '^99\t'");
    // The pattern fits two services, and a call that wants a single one refuses to pick. The
    // message lists them by name, so hundred comes before twelve although the fixture has them the
    // other way round.
    EXPECT_EQ(simtest::failureOf(launchctl.firstServiceNameAndProcessIdentifier(QRegularExpression(QStringLiteral("example\\.t|hundred")))),
              "Multiple Matching processes for 'example\\.t|hundred' {com.example.hundred => 123, com.example.twelve => 12}");
    EXPECT_EQ(testsupport::runTask(launchctl.serviceNamesAndProcessIdentifiers(QRegularExpression(QStringLiteral("idle")))),
              (ServiceProcessIdentifiers{{QStringLiteral("com.example.idle"), -1}}));
    // The arguments start with the program itself, given by its full path under the runtime's
    // root.
    EXPECT_EQ(device()->spawnRequests().front().value(QStringLiteral("arguments")).toStringList(),
              (QStringList{runtimeRoot() + QStringLiteral("/bin/launchctl"), QStringLiteral("list")}));

    // The script prints this empty file and exits with 0, so the error comes from the missing
    // header and not from the exit code.
    writeDataFile(QStringLiteral("launchctl-list-output"), "");
    EXPECT_EQ(simtest::failureOf(launchctl.listServices()), "Insufficient number of lines from output ''");
}

TEST_F(InSimulatorDevices, LaunchCtlStopAcceptsThreeAndStartDoesNot)
{
    std::shared_ptr<Simulator> simulator = simulatorInState();
    SimulatorLaunchCtlCommands launchctl(simulator);
    EXPECT_EQ(testsupport::runTask(launchctl.startService(QStringLiteral("com.apple.locationd"))), QString());

    // Both verbs now exit with 3. For stop that is logged and counts as success; for start it is
    // an error.
    writeDataFile(QStringLiteral("launchctl-stop-exit"), "3");
    writeDataFile(QStringLiteral("launchctl-start-exit"), "3");
    EXPECT_EQ(testsupport::runTask(launchctl.stopService(QStringLiteral("com.apple.locationd"))), QString());
    EXPECT_EQ(m_log.count(QStringLiteral("launchctl stop com.apple.locationd exited with code 3: launchctl stop refused\n")), 1);
    // Caught by hand because the error's cause is needed too, and simtest::failureOf would give
    // only the message.
    try {
        testsupport::runTask(launchctl.startService(QStringLiteral("com.apple.locationd")));
        ADD_FAILURE() << "no error";
    } catch (const SimulatorLaunchCtlError& error) {
        EXPECT_EQ(error.message(), "Failed to start service 'com.apple.locationd'");
        // The cause is held as an exception pointer, so it is thrown again to get at its text.
        EXPECT_EQ(failureKindText([&] { std::rethrow_exception(error.underlying()); }),
                  "launchctl start com.apple.locationd failed with exit code 3: launchctl start refused\n");
    }
    // The script writes its journal line before it exits with the forced code, so the refused
    // calls are listed as well.
    EXPECT_EQ(journal(QStringLiteral("launchctl-calls.txt")),
              (QStringList{QStringLiteral("start com.apple.locationd"), QStringLiteral("stop com.apple.locationd"),
                           QStringLiteral("start com.apple.locationd")}));

    // A runtime without launchctl: list-based calls fail unchanged, stop and start wrap it.
    QFile::remove(runtimeRoot() + QStringLiteral("/bin/launchctl"));
    EXPECT_TRUE(simtest::failureOf(launchctl.listServices()).contains(QStringLiteral("/bin/launchctl")));
    // Stop forgives an exit code of 3, but not a launchctl that cannot be run.
    EXPECT_EQ(simtest::failureOf(launchctl.stopService(QStringLiteral("x"))), "Failed to stop service 'x'");
}
