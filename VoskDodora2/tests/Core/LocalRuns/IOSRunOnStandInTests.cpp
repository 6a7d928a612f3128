#include "Core/LocalRuns/IOSLaunchFixture.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Core/LocalRuns/IOSRunColumns.h"
#include "Core/LocalRuns/RunAppTool.h"
#include "Core/LocalSimulators/DeviceSetFolder.h"
#include "Core/LocalSimulators/ServiceSimulatorSession.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/ToolCalls/ToolCallThreads.h"

#include "PhoneApp/PhoneAppPattern.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::ios_run_on_stand_in_tests {
namespace {

using duzudevi::Json;
using LocalIOSRuns::Outcome;

const QString phoneType = QStringLiteral("com.apple.CoreSimulator.SimDeviceType.iPhone-17-Pro");
const QString phoneRuntime = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-26-0");
const QSize phonePixels(200, 400);

QCoro::Task<> standInAttachNeverTimesOut(std::chrono::milliseconds)
{
    QPromise<void> never;
    never.start();
    const QFuture<void> passed = never.future();
    co_await passed;
}

// The folders from the path up to the temporary folder, opened so that the
// regular user the service runs as reaches them.
void openPathToEveryone(const QString& path)
{
    QString walked = path;
    while (walked.size() > 1 && walked != QDir::tempPath()) {
        ::chmod(QFile::encodeName(walked).constData(), 0755);
        walked = QFileInfo(walked).path();
    }
}

QByteArray frameworkVersionPlist(const QString& version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>CFBundleVersion</key>\n\t<string>"
        + version.toUtf8() + "</string>\n</dict>\n</plist>\n";
}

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
            if (!frame || frame->size() != phonePixels)
                return false;
            for (const phoneapp::Quadrant quadrant : phoneapp::quadrants) {
                if (frame->pixelColor(phoneapp::quadrantProbe(quadrant, phonePixels)) != phoneapp::quadrantColour(quadrant))
                    return false;
            }
            if (frame->pixelColor(phoneapp::cornerMark(phonePixels).center()) != phoneapp::cornerMarkColour)
                return false;
            shown = frame;
            return true;
        },
        testsupport::hangLimitInMilliseconds);
    return showed ? shown : std::nullopt;
}

// Garden built by the fake developer tools and run by the agent on a
// stand-in phone: the fake simulator tool boots the app's device set as
// stand-in devices (their own Xvfb showing the tests' phone app), and the
// app's simulator service client starts the stand-in service, as the
// regular user, to attach it.
class IOSRunOnStandInTest : public tests::IOSLaunchFixture {
protected:
    IOSRunOnStandInTest()
    {
        const QString root = devices.fake.folder.path();
        for (const auto& [framework, version] : {std::pair{"CoreDevice", "420.2.1"}, std::pair{"CoreSimulator", "1160"}}) {
            devices.fake.folder.writeFile(QStringLiteral("Library/Developer/PrivateFrameworks/%1.framework/Resources/Info.plist").arg(framework),
                                          frameworkVersionPlist(QString::fromLatin1(version)));
        }
        QDir().mkpath(root + QStringLiteral("/var/db"));
        QFile::link(devices.developer, root + QStringLiteral("/var/db/xcode_select_link"));
        devices.fake.folder.writeFile(QStringLiteral("catalog.json"), catalog());
        const QString set = DeviceSetFolder::ensured();
        QFile named(set + QStringLiteral("/.stand-in-catalog"));
        EXPECT_TRUE(named.open(QIODevice::WriteOnly));
        named.write(catalogPath().toUtf8());
        named.close();
        openPathToEveryone(set);
        openPathToEveryone(root + QStringLiteral("/Library/Developer/PrivateFrameworks/CoreDevice.framework/Resources"));
        openPathToEveryone(root + QStringLiteral("/Library/Developer/PrivateFrameworks/CoreSimulator.framework/Resources"));
        openPathToEveryone(devices.developer);
        devices.fake.folder.writeFile(QStringLiteral("bin/stand-in-service"), serviceLauncher());
        ::chmod(QFile::encodeName(root + QStringLiteral("/bin/stand-in-service")).constData(), 0755);
        SimulatorServiceClient::shared().setServices({root + QStringLiteral("/bin/stand-in-service"), standInAttachNeverTimesOut});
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
        SimulatorServiceClient::shared().setServices(SimulatorServiceClient::Services::application());
        // Ends the keepers of the devices booted here, and with them their displays.
        QProcess::execute(QStringLiteral(TARNWICK_FAKE_SIMCTL), {QStringLiteral("--set"), DeviceSetFolder::path(),
                                                                QStringLiteral("shutdown"), QStringLiteral("all")});
    }

    QString catalogPath() const { return devices.fake.folder.filePath(QStringLiteral("catalog.json")); }

    static QByteArray catalog()
    {
        const QJsonObject phone{{"identifier", phoneType}, {"name", "iPhone 17 Pro"}, {"productFamilyID", 1},
                                {"widthPixels", phonePixels.width()}, {"heightPixels", phonePixels.height()}, {"scale", 2}};
        const QJsonObject runtime{{"identifier", phoneRuntime}, {"name", "iOS 26.0"}, {"version", "26.0"}, {"build", "23A1"},
                                  {"available", true}, {"root", "/runtimes/26.0"}, {"supportedDeviceTypes", QJsonArray{phoneType}}};
        return QJsonDocument(QJsonObject{{"deviceTypes", QJsonArray{phone}},
                                         {"runtimes", QJsonArray{runtime}},
                                         {"homeProgram", QJsonArray{QStringLiteral(TARNWICK_TEST_PHONE_APP)}},
                                         {"guestsProgram", QStringLiteral(TARNWICK_STANDIN_GUESTS)}})
            .toJson();
    }

    // The stand-in service with the host root and catalog of this test, as
    // the regular user when the test runs as root.
    QByteArray serviceLauncher() const
    {
        const QByteArray environment = "export TARNWICK_STANDIN_HOST_ROOT='" + devices.fake.folder.path().toUtf8()
            + "' TARNWICK_STANDIN_CATALOG='" + catalogPath().toUtf8() + "'\n";
        const QByteArray launcher = ::geteuid() == 0 ? QByteArrayLiteral("sh '" TARNWICK_RUN_AS_REGULAR_USER "' ") : QByteArray();
        return "#!/bin/sh\n" + environment + "exec " + launcher + "'" TARNWICK_STANDIN_SERVICE "'\n";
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
    EXPECT_TRUE(frameShowingThePhoneApp(*session)) << "the device's display, through the service's surface";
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
