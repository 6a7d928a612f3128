#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/Defaults/SimulatorDefaults.h"

#include "ScopedHangGuard.h"

#include <QProcess>

using namespace riduzudidoduravavi;
using simtest::InSimulatorDevices;

namespace {

// The clients list as plistutil reads it back, in its XML form.
QString plistutilXml(const QString& path)
{
    // If the tool cannot be started or prints nothing, the result is an empty string, and the
    // callers' checks for expected entries fail.
    QProcess plistutil;
    plistutil.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("xml")});
    plistutil.waitForFinished(testsupport::hangLimitInMilliseconds);
    return QString::fromUtf8(plistutil.readAllStandardOutput());
}

// Takes the data folder as a parameter because one test needs the path for two devices at once.
QString clientsPlist(const QString& data) { return data + QStringLiteral("/Library/Caches/locationd/clients.plist"); }

} // namespace

TEST_F(InSimulatorDevices, PreferencesGoThroughTheRuntimesDefaultsTool)
{
    SimulatorDefaults defaults(simulatorInState());
    // With neither type nor domain given, the call falls back to -string and "Apple Global
    // Domain"; the next call gives both.
    testsupport::runTask(defaults.setPreference(QStringLiteral("AppleLanguages"), QStringLiteral("fr"), std::nullopt, std::nullopt));
    testsupport::runTask(defaults.setPreference(QStringLiteral("Flag"), QStringLiteral("YES"), QStringLiteral("bool"),
                                                QStringLiteral("com.example.app")));
    EXPECT_EQ(journal(QStringLiteral("defaults-calls.txt")),
              (QStringList{QStringLiteral("write|Apple Global Domain|AppleLanguages|-string|fr"),
                           QStringLiteral("write|com.example.app|Flag|-bool|YES")}));

    // A missing key is no error: the empty output, the exit code only logged.
    EXPECT_EQ(testsupport::runTask(defaults.currentPreference(QStringLiteral("Missing"), std::nullopt)), QString());
    EXPECT_EQ(m_log.count(QStringLiteral("defaults read Apple Global Domain Missing exited with code 1: The domain/default pair does not exist")), 1);
    // Only line ends are stripped, at both sides: the leading newline and the trailing "\r\n\n"
    // go, while the two spaces in front and the one behind belong to the value.
    writeDataFile(QStringLiteral("defaults-value"), "\n  spaced value \r\n\n");
    EXPECT_EQ(testsupport::runTask(defaults.currentPreference(QStringLiteral("Key"), QStringLiteral("d"))), "  spaced value ");

    // Unlike a read, a write that exits with 1 is an error, and its message carries the command,
    // the code and what the tool printed to stderr.
    writeDataFile(QStringLiteral("defaults-write-exit"), "1");
    EXPECT_EQ(simtest::failureOf(defaults.setPreference(QStringLiteral("K"), QStringLiteral("v"), std::nullopt, std::nullopt)),
              "defaults write Apple Global Domain K -string v failed with exit code 1: defaults write refused\n");

    // The host script is still there, but the tool is looked up under the runtime's root, so
    // removing that file is enough. A missing tool is an error even for a read, where a non-zero
    // exit is not.
    QFile::remove(runtimeRoot() + QStringLiteral("/usr/bin/defaults"));
    EXPECT_TRUE(simtest::failureOf(defaults.currentPreference(QStringLiteral("K"), std::nullopt))
                    .startsWith(QStringLiteral("Could not locate defaults at expected location '") + runtimeRoot()
                                + QStringLiteral("/usr/bin/defaults', error ")));
    // The retired runtime is set up with an empty root path, which is reported differently from a
    // root that lacks the tool.
    EXPECT_EQ(simtest::failureOf(SimulatorDefaults(simulatorInState(3, simtest::retiredRuntime))
                                     .currentPreference(QStringLiteral("K"), std::nullopt)),
              "Could not locate defaults as the Simulator runtime has no root");
}

TEST_F(InSimulatorDevices, LocationApprovalMergesIntoTheClientsListAndRestartsLocationd)
{
    // Shut down: one import and no launchctl.
    std::shared_ptr<Simulator> shutdown = simulatorInState(1);
    testsupport::runTask(SimulatorDefaults(shutdown).approveLocationServices({QStringLiteral("com.example.first")}));
    EXPECT_EQ(journal(QStringLiteral("all-calls.txt")).size(), 1);
    // value(0) gives an empty string for an empty journal, where an index would be out of range;
    // the size check above does not stop the test.
    EXPECT_TRUE(journal(QStringLiteral("all-calls.txt")).value(0).startsWith(QStringLiteral("defaults import|") + clientsPlist(dataPath())));

    // Booted: stop, import, start; an earlier app's approval stays.
    std::shared_ptr<Simulator> booted = simulatorInState(3);
    // dataPath() now means the booted device. QFile::copy makes no folders, so the folder comes
    // first; the copied list already holds com.example.first.
    QDir().mkpath(QFileInfo(clientsPlist(dataPath())).path());
    QFile::copy(clientsPlist(*shutdown->device()->dataPath()), clientsPlist(dataPath()));
    SimulatorDefaults defaults(booted);
    // The same ID twice must still end as one entry, which the count of its key checks below.
    testsupport::runTask(defaults.approveLocationServices({QStringLiteral("com.example.second"), QStringLiteral("com.example.second")}));
    const QStringList calls = journal(QStringLiteral("all-calls.txt"));
    // Stops the test on a wrong size, as the lines below index into the list.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], "launchctl stop locationd");
    EXPECT_TRUE(calls[1].startsWith(QStringLiteral("defaults import|")));
    EXPECT_EQ(calls[2], "launchctl start locationd");
    const QString xml = plistutilXml(clientsPlist(dataPath()));
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>com.example.first</key>"))) << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<key>com.example.second</key>")), 1);
    // The entries are matched with the line breaks and tabs plistutil writes, so a value counts
    // only right after its own key.
    for (const char* entry : {"<key>BundleId</key>\n\t\t<string>com.example.second</string>",
                              "<key>SupportedAuthorizationMask</key>\n\t\t<integer>3</integer>",
                              "<key>Authorization</key>\n\t\t<integer>2</integer>", "<key>Authorized</key>\n\t\t<true/>",
                              "<key>Whitelisted</key>\n\t\t<false/>", "<key>Executable</key>\n\t\t<string></string>"})
        EXPECT_TRUE(xml.contains(QLatin1String(entry))) << entry;

    // A failed import is reported, and locationd runs again.
    writeDataFile(QStringLiteral("defaults-import-exit"), "1");
    // The script exits before its copy step, so the clients list is untouched by this attempt.
    EXPECT_TRUE(simtest::failureOf(defaults.approveLocationServices({QStringLiteral("com.example.third")}))
                    .startsWith(QStringLiteral("defaults import ")));
    // mid(3) drops the three calls of the approval that worked, so the start seen here belongs to
    // the failed one.
    EXPECT_EQ(journal(QStringLiteral("all-calls.txt")).mid(3).last(), "launchctl start locationd");
    // Without this the forced exit code would still apply, and the next failure could not be put
    // down to the damaged file.
    QFile::remove(dataPath() + QStringLiteral("/defaults-import-exit"));

    // A damaged clients list is kept and the change refused.
    writeDataFile(QStringLiteral("Library/Caches/locationd/clients.plist"), "not a plist");
    EXPECT_EQ(simtest::failureOf(defaults.approveLocationServices({QStringLiteral("com.example.third")})),
              QStringLiteral("The plist at ") + clientsPlist(dataPath())
                  + QStringLiteral(" cannot be read, so it is kept as it is and not changed"));
    QFile damaged(clientsPlist(dataPath()));
    damaged.open(QIODevice::ReadOnly);
    EXPECT_EQ(damaged.readAll(), "not a plist");
    // Refusing the change must not leave locationd stopped.
    EXPECT_EQ(journal(QStringLiteral("all-calls.txt")).last(), "launchctl start locationd");
}

TEST_F(InSimulatorDevices, LocationChangesNeedABootedOrShutDownSimulator)
{
    // States 2 and 0 are Booting and Creating. Approving says "amend" and revoking says "modify",
    // so the two messages are checked apart.
    EXPECT_EQ(simtest::failureOf(SimulatorDefaults(simulatorInState(2)).approveLocationServices({QStringLiteral("a")})),
              "Cannot amend a plist when the Simulator state is Booting, should be Shutdown or Booted");
    EXPECT_EQ(simtest::failureOf(SimulatorDefaults(simulatorInState(0)).revokeLocationServices({QStringLiteral("a")})),
              "Cannot modify a plist when the Simulator state is Creating, should be Shutdown or Booted");
    EXPECT_TRUE(journal(QStringLiteral("all-calls.txt")).isEmpty());

    std::shared_ptr<Simulator> shutdown = simulatorInState(1);
    // Each delete exits with 1, yet the revocation succeeds and goes on to b and c: a key that
    // cannot be deleted does not hold up the others.
    writeDataFile(QStringLiteral("defaults-delete-exit"), "1");
    testsupport::runTask(SimulatorDefaults(shutdown).revokeLocationServices(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    const QString plist = clientsPlist(dataPath());
    EXPECT_EQ(journal(QStringLiteral("defaults-calls.txt")),
              (QStringList{QStringLiteral("delete|") + plist + QStringLiteral("|a"), QStringLiteral("delete|") + plist + QStringLiteral("|b"),
                           QStringLiteral("delete|") + plist + QStringLiteral("|c")}));

    std::shared_ptr<Simulator> booted = simulatorInState(3);
    // With no IDs there is nothing to delete, but a booted simulator still has locationd stopped
    // and started.
    testsupport::runTask(SimulatorDefaults(booted).revokeLocationServices({}));
    EXPECT_EQ(journal(QStringLiteral("all-calls.txt")),
              (QStringList{QStringLiteral("launchctl stop locationd"), QStringLiteral("launchctl start locationd")}));
}
