#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/CrashLogs/SimulatorCrashLogCommands.h"
#include "RIDuzudidodUravavi/Files/SimulatorFileCommands.h"
#include "RIDuzudidodUravavi/LaunchCtl/SimulatorLaunchCtlCommands.h"

#include "Support/CapturedLog.h"

using namespace riduzudidoduravavi;
using radureriredad::CrashLogPredicate;
using simtest::InSimulatorDevices;

namespace {

// The fixture report as the process at that executable path wrote it.
QByteArray reportFrom(const QString& executablePath)
{
    QFile fixture(QStringLiteral(TARNWICK_SIMULATOR_FIXTURES "/legacy.crash"));
    fixture.open(QIODevice::ReadOnly);
    QByteArray text = fixture.readAll();
    const qsizetype start = text.indexOf("Path:");
    const qsizetype end = text.indexOf('\n', start);
    return text.left(start) + "Path:                  " + executablePath.toUtf8() + text.mid(end);
}

QString devicePath(const QString& udid)
{
    return QStringLiteral("/Users/someone/Library/Developer/CoreSimulator/Devices/") + udid
           + QStringLiteral("/data/Containers/Bundle/Application/A/My App.app/My App");
}

QStringList namesOf(const QList<radureriredad::CrashLogInfo>& crashes)
{
    QStringList names;
    for (const radureriredad::CrashLogInfo& crash : crashes)
        names.append(crash.name());
    names.sort();
    return names;
}

} // namespace

TEST_F(InSimulatorDevices, CrashLogsAreListedAsAskedAndPrunedForThisSimulatorOnly)
{
    QTemporaryDir reports;
    simtest::CapturedLog storeLog;
    radureriredad::CrashLogStore store({reports.path()}, storeLog.logger);
    std::shared_ptr<Simulator> simulator = simulatorInState();
    SimulatorCrashLogCommands crashLogs(simulator, radureriredad::CrashLogNotifier::sharedInstance(), store);
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    simtest::writeFile(reports.filePath(QStringLiteral("mine.crash")), reportFrom(devicePath(simulator->udid())));
    simtest::writeFile(reports.filePath(QStringLiteral("other.crash")), reportFrom(devicePath(other)));
    simtest::writeFile(reports.filePath(QStringLiteral("host.crash")), reportFrom(QStringLiteral("/usr/bin/host-tool")));

    EXPECT_EQ(namesOf(testsupport::runTask(crashLogs.crashes(CrashLogPredicate::all(), true))),
              (QStringList{QStringLiteral("host.crash"), QStringLiteral("mine.crash"), QStringLiteral("other.crash")}));
    // With the cache, a later report is not read; without it, it is.
    simtest::writeFile(reports.filePath(QStringLiteral("later.crash")), reportFrom(devicePath(simulator->udid())));
    EXPECT_EQ(testsupport::runTask(crashLogs.crashes(CrashLogPredicate::all(), true)).size(), 3);
    EXPECT_EQ(testsupport::runTask(crashLogs.crashes(CrashLogPredicate::all(), false)).size(), 4);

    EXPECT_EQ(namesOf(testsupport::runTask(crashLogs.prune(CrashLogPredicate::all()))),
              (QStringList{QStringLiteral("later.crash"), QStringLiteral("mine.crash")}));
    EXPECT_EQ(QDir(reports.path()).entryList(QDir::Files), (QStringList{QStringLiteral("host.crash"), QStringLiteral("other.crash")}));

    // A report someone else deleted first: the removal's error, and the store has let it go.
    simtest::writeFile(reports.filePath(QStringLiteral("gone.crash")), reportFrom(devicePath(simulator->udid())));
    testsupport::runTask(crashLogs.crashes(CrashLogPredicate::all(), false));
    QFile::remove(reports.filePath(QStringLiteral("gone.crash")));
    EXPECT_TRUE(simtest::failureOf(crashLogs.prune(CrashLogPredicate::all())).startsWith(QStringLiteral("The crash log ")));
    EXPECT_FALSE(store.ingestedCrashLog(QStringLiteral("gone.crash")));

    bool ran = false;
    std::function<QCoro::Task<>(std::shared_ptr<radureriredad::AsyncFileContainer>)> body =
        [&ran](std::shared_ptr<radureriredad::AsyncFileContainer>) -> QCoro::Task<> {
        ran = true;
        co_return;
    };
    EXPECT_EQ(simtest::failureOf(crashLogs.withFiles(body)), "crashLogFiles not supported on simulators");
    EXPECT_FALSE(ran);
}

TEST_F(InSimulatorDevices, PruningForAReleasedSimulatorIsRefused)
{
    QTemporaryDir reports;
    simtest::CapturedLog storeLog;
    radureriredad::CrashLogStore store({reports.path()}, storeLog.logger);
    std::weak_ptr<Simulator> released;
    {
        std::shared_ptr<Simulator> simulator = simulatorInState();
        released = simulator;
        m_set.reset();
    }
    ASSERT_TRUE(released.expired());
    SimulatorCrashLogCommands crashLogs(released, radureriredad::CrashLogNotifier::sharedInstance(), store);
    EXPECT_EQ(simtest::failureOf(crashLogs.prune(CrashLogPredicate::all())), "Simulator deallocated");
}

TEST_F(InSimulatorDevices, TheSimulatorKeepsOneCrashLogCommandsAndMakesTheOthersAfresh)
{
    std::shared_ptr<Simulator> simulator = simulatorInState();
    EXPECT_EQ(simulator->crashLogCommands(), simulator->crashLogCommands());
    EXPECT_NE(simulator->applicationCommands(), simulator->applicationCommands());
    EXPECT_EQ(testsupport::runTask(simulator->launchCtlCommands()->listServices()), ServiceListing());
    EXPECT_EQ(simtest::failureOf(simulator->fileCommands()->withDiskImages({})), "withDiskImages(body:) not supported on simulators");
    EXPECT_EQ(simulator->hostLogFolder(), QDir::homePath() + QStringLiteral("/Library/Logs/CoreSimulator/") + simulator->udid());
}
