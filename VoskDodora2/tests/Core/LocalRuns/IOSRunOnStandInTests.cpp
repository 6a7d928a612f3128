#include "Core/LocalRuns/IOSLaunchFixture.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Core/LocalRuns/IOSRunColumns.h"
#include "Core/LocalRuns/RunAppTool.h"
#include "Core/LocalSimulators/ServiceSimulatorSession.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/ToolCalls/ToolCallThreads.h"

#include "Support/StandInPhones.h"

#include "PhoneApp/PhoneAppPattern.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace vosk::ios_run_on_stand_in_tests {
namespace {

using duzudevi::Json;
using LocalIOSRuns::Outcome;
using tests::StandInPhones;

pid_t parentOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks, so read after its closing parenthesis.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields[1].toLongLong()) : 0;
}

bool descendsFromThisProcess(pid_t pid)
{
    for (pid_t walked = parentOf(pid); walked > 1; walked = parentOf(walked)) {
        if (walked == ::getpid())
            return true;
    }
    return false;
}

// The stand-in service processes this test process started (through the
// launcher that runs them as the regular user).
QList<pid_t> standInServices()
{
    QList<pid_t> found;
    const QByteArray program = QByteArrayLiteral(TARNWICK_STANDIN_SERVICE);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const pid_t pid = pid_t(entry.toLongLong(&isNumber));
        if (!isNumber)
            continue;
        QFile commandLine(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().split('\0').value(0) == program
            && descendsFromThisProcess(pid))
            found.append(pid);
    }
    return found;
}

// The frame when it shows the phone app's pattern, within the hang limit.
std::optional<QImage> frameShowingThePhoneApp(LocalSimulatorSession& session)
{
    std::optional<QImage> shown;
    const bool showed = QTest::qWaitFor(
        [&] {
            const std::optional<QImage> frame = session.isLive() ? testsupport::runTask(session.snapshot()) : std::nullopt;
            if (!frame || frame->size() != StandInPhones::phonePixels)
                return false;
            for (const phoneapp::Quadrant quadrant : phoneapp::quadrants) {
                if (frame->pixelColor(phoneapp::quadrantProbe(quadrant, StandInPhones::phonePixels)) != phoneapp::quadrantColour(quadrant))
                    return false;
            }
            if (frame->pixelColor(phoneapp::cornerMark(StandInPhones::phonePixels).center()) != phoneapp::cornerMarkColour)
                return false;
            shown = frame;
            return true;
        },
        testsupport::hangLimitInMilliseconds);
    return showed ? shown : std::nullopt;
}

// Garden built by the fake developer tools and run by the agent on a
// stand-in phone: the fake simulator tool boots the app's device set as
// stand-in devices (their own Xvfb showing a home screen until the run
// launches the tests' phone app over it), and the app's simulator service
// client starts the stand-in service, as the regular user, to attach it.
class IOSRunOnStandInTest : public tests::IOSLaunchFixture {
protected:
    IOSRunOnStandInTest()
    {
        // run_app reaches the chat's project through its repository.
        EXPECT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), repository.url}), 0);
        writeApp("exec '" TARNWICK_TEST_PHONE_APP "'\n");
        ToolCallThreads::registerCalls({invocation}, ToolCallContext{std::nullopt, gardenChat, gardenChat});
    }
    ~IOSRunOnStandInTest() override
    {
        ToolCallThreads::remove({invocation});
        LocalIOSRuns::closeColumn(gardenChat);
        if (up)
            SimulatorServiceClient::shared().detach(up->device);
    }

    PackToolOutcome runApp()
    {
        duzudevi::AgentTool call;
        call.name = QStringLiteral("run_app");
        call.parameters = Json::object();
        call.invocationID = invocation;
        return testsupport::runTask(tool.run(call, ChatLookup::scope(gardenChat), {}));
    }

    // What the chat's workspace does with the open request the run left.
    std::shared_ptr<ServiceSimulatorSession> attachTheOpenedRun()
    {
        const std::optional<LocalIOSRuns::OpenRequest> request = LocalIOSRuns::RunColumns::shared().openRequest();
        if (!request)
            return nullptr;
        up = request->up;
        LocalIOSRuns::RunColumns::shared().setOpenRequest(std::nullopt);
        return testsupport::runTask(LocalIOSRuns::attachSession(*up, gardenChat));
    }

    const QString invocation = QStringLiteral("call-run-app-on-stand-in");
    // An iOS run loads no page, so the loader is never asked.
    RunAppTool tool{LocalRuns::shared(), [](QUrl, ToolCallContext, duzudevi::CancellationToken) -> QCoro::Task<RunAppTool::PageRendering> {
                        ADD_FAILURE() << "an iOS run loaded a page";
                        co_return RunAppTool::PageRendering{};
                    }};
    StandInPhones phones{devices.fake.folder.path(), devices.developer};
    std::optional<Outcome::Up> up;
};

TEST_F(IOSRunOnStandInTest, theAgentsRunShowsThePhoneAppLiveAndAKilledServiceIsReplacedAndAttachedAgain)
{
    LocalIOSRuns::waitToOpen(gardenChat, key);
    const PackToolOutcome ran = runApp();
    ASSERT_TRUE(ran.success) << ran.message.toStdString();
    const std::shared_ptr<ServiceSimulatorSession> session = attachTheOpenedRun();
    ASSERT_TRUE(session) << "the run asked the chat to show it";
    EXPECT_EQ(LocalSimulatorSessions::shared().session(gardenChat), session.get());
    EXPECT_TRUE(devices.simctlCommands().contains(QStringList{"boot", up->device}));
    EXPECT_TRUE(devices.simctlCommands().contains(QStringList{"install", up->device, app}));
    EXPECT_TRUE(devices.simctlCommands().contains(
        QStringList{"launch", "--console-pty", "--terminate-running-process", up->device, "com.acme.garden"}));
    EXPECT_TRUE(frameShowingThePhoneApp(*session)) << "the launched app on the device's display, through the service's surface";
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->pointSize() == QSizeF(100, 200); }, testsupport::hangLimitInMilliseconds))
        << "the screen's size in points";

    const QList<pid_t> before = standInServices();
    ASSERT_EQ(before.size(), 1);
    int changes = 0;
    QObject::connect(session.get(), &LocalSimulatorSession::screenChanged, [&changes] { ++changes; });
    ::kill(before.first(), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<pid_t> now = standInServices();
            return now.size() == 1 && now.first() != before.first() && changes > 0 && session->isLive()
                && SimulatorServiceClient::shared().restarts() == 0;
        },
        testsupport::hangLimitInMilliseconds))
        << "a new service process attached the session again";
    EXPECT_TRUE(frameShowingThePhoneApp(*session)) << "the surface is live again";
    EXPECT_EQ(LocalSimulatorSessions::shared().session(gardenChat), session.get()) << "the chat keeps its session";
}

} // namespace
} // namespace vosk::ios_run_on_stand_in_tests
