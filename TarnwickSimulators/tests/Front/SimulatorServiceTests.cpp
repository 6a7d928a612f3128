#include "Front/BootstrapCache.h"
#include "Front/SimulatorService.h"

#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "ServiceWire/SharedSurface.h"

#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

#include <QCoreApplication>
#include <QHash>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using tarnwicksimulators::BootstrapCache;
using tarnwicksimulators::SimulatorInput;
using tarnwicksimulators::SimulatorService;

namespace {

// The app's side as the service calls it, in order.
struct RecordingClient : tarnwicksimulators::SimulatorClient {
    // The attach helper below adds "reply" to this same list, so replies and client calls stay in
    // one order.
    std::vector<QString> calls;
    riduzudidoduravavi::IOSurface lastSurface;

    void surfaceChanged(const QString& udid, const riduzudidoduravavi::IOSurface& surface) override
    {
        calls.push_back(QStringLiteral("surface ") + udid);
        lastSurface = surface;
    }
    void screenChanged(const QString& udid, const QString& rotation, double width, double height) override
    {
        calls.push_back(QStringLiteral("screen %1 %2 %3x%4").arg(udid, rotation).arg(width).arg(height));
    }
    void ended(const QString& udid, const QString& reason) override { calls.push_back(QStringLiteral("ended ") + udid + QLatin1Char(' ') + reason); }
};

// What the app would hear from the service.
struct HeardReplies {
    // Replies are counted because an empty error means success but is also the state before an
    // answer has come.
    int attachReplies = 0;
    std::optional<QString> attachError;
    std::optional<QString> rotateError;
    int rotateReplies = 0;
};

// Turns the event loop in slices of up to 10 ms until the condition holds, or for 20 seconds at
// most. It returns quietly when the time runs out, so the caller has to check the result itself.
void spinServiceUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Holds one service with its recording client, and notes what the service replies.
class ServiceObject : public simtest::StandInDevices {
protected:
    // Declared before the service because members are initialised in this order and the service is
    // built from the client.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    SimulatorService service{client};
    HeardReplies heard;
    riduzudidoduravavi::IOSurface attachedSurface;

    // The versions are removed here and not at the end of a test, so this also happens when an
    // assertion ends the test early. The base class cleans up last.
    void TearDown() override
    {
        removeFrameworkVersion(QStringLiteral("CoreSimulator"));
        removeFrameworkVersion(QStringLiteral("CoreDevice"));
        simtest::StandInDevices::TearDown();
    }

    // Attaches and waits for the answer, so that callers can read the result on the next line.
    void attach(const QString& udid, const QString& folder, const QString& developer)
    {
        // Counting from the present number lets a second attach wait for its own reply and not be
        // satisfied by the first one's.
        const int before = heard.attachReplies;
        service.attach(udid, folder, developer, [this](const riduzudidoduravavi::IOSurface& surface, const std::optional<QString>& error) {
            attachedSurface = surface;
            client->calls.push_back(QStringLiteral("reply"));
            heard.attachError = error;
            ++heard.attachReplies;
        });
        spinServiceUntil([&] { return heard.attachReplies > before; });
    }
};

} // namespace

TEST_F(ServiceObject, AFailedAttachRepliesOnceAndStillSetsTheDeveloperFolder)
{
    const QString folder = setFolder();
    // The device set's folder exists but holds no device, so the failure is about the device and
    // not the folder.
    QDir().mkpath(folder);
    attach(QStringLiteral("no-such-device"), folder, QStringLiteral("/Developer/One"));
    EXPECT_EQ(heard.attachReplies, 1);
    EXPECT_EQ(heard.attachError, QStringLiteral("No simulator no-such-device in the device set."));
    // The variable belongs to the whole process and is set even though the attach failed.
    EXPECT_EQ(qEnvironmentVariable("DEVELOPER_DIR"), QStringLiteral("/Developer/One"));
    EXPECT_FALSE(service.attachedSimulator(QStringLiteral("no-such-device")));

    attach(QStringLiteral("no-such-device"), folder, QStringLiteral("/Developer/Two"));
    EXPECT_EQ(qEnvironmentVariable("DEVELOPER_DIR"), QStringLiteral("/Developer/Two")) << "the latest attach's folder";
}

TEST_F(ServiceObject, BootstrapsAreKeptPerFolderAsSpelled)
{
    const QString folder = setFolder(QStringLiteral("cached"));
    QDir().mkpath(folder);
    const radureriredad::LoggerPointer logger = radureriredad::ControlCoreGlobalConfiguration::defaultLogger();
    const auto first = BootstrapCache::shared().bootstrap(folder, logger);
    // Asking again with the same spelling must give back the very same object, which is what
    // comparing with the first result shows.
    EXPECT_EQ(BootstrapCache::shared().bootstrap(folder, logger), first);
    // A trailing slash names the same folder on disk but is a separate entry in the cache.
    EXPECT_NE(BootstrapCache::shared().bootstrap(folder + QLatin1Char('/'), logger), first) << "no folding of the path";
}

TEST_F(ServiceObject, CallsForADeviceThatIsNotAttachedDoNothingButRotateAnswers)
{
    // These three calls have no reply, so the test can just show that they return without harm for
    // an unknown device.
    service.input(QStringLiteral("X"), {SimulatorInput::Touch{0, 0.5, 0.5, std::nullopt}});
    service.shake(QStringLiteral("X"));
    service.detach(QStringLiteral("X"));
    service.rotate(QStringLiteral("X"), QStringLiteral("portrait"), [this](const std::optional<QString>& error) {
        heard.rotateError = error;
        ++heard.rotateReplies;
    });
    // The event loop has not been turned since the call, so the reply must have come from inside
    // rotate itself.
    EXPECT_EQ(heard.rotateReplies, 1) << "answered at once";
    EXPECT_EQ(heard.rotateError, QStringLiteral("The simulator is not attached."));
}

TEST_F(ServiceObject, ABootedPhoneAttachesWithItsDisplaysSurfaceAndReattachingReplacesIt)
{
    simtest::CapturedLog serviceLog;
    // The logger is set before the device set is opened and the service attaches, so that what
    // they log through the default logger lands in serviceLog.
    radureriredad::ControlCoreGlobalConfiguration::setDefaultLogger(serviceLog.logger);
    // Without the computer's CoreDevice version no display is reported, so the screen's size stays unknown.
    QFile::remove(hostRoot() + QStringLiteral("/Library/Developer/PrivateFrameworks/CoreDevice.framework/Resources/Info.plist"));
    // A CoreSimulator that takes input through the HID daemon.
    installFrameworkVersion(QStringLiteral("CoreSimulator"), QStringLiteral("1160"));
    const QString folder = setFolder();
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    const std::shared_ptr<riduzudidoduravavi::Simulator> simulator = openSet(folder)->simulator(udid);
    // The device is booted before the attach, so a display with a surface is there to be found.
    testsupport::runTask(simulator->lifecycleCommands()->boot(riduzudidoduravavi::SimulatorBootConfiguration::defaultConfiguration(), {}));

    attach(udid, folder, QStringLiteral("/Developer"));
    ASSERT_EQ(heard.attachError, std::nullopt);
    ASSERT_TRUE(attachedSurface);
    EXPECT_EQ(attachedSurface->size(), QSize(200, 400)) << "the device display's pixels";
    // The pointer is kept for two later steps: to see that the second attach made a different
    // object, and to send input to the replaced one.
    const auto first = service.attachedSimulator(udid);
    ASSERT_TRUE(first);

    // With no point size, the fractions of a touch cannot be turned into a position.
    EXPECT_TRUE(first->pointSize().isEmpty());
    service.input(udid, {SimulatorInput::Touch{0, 0.5, 0.5, std::nullopt}});
    service.input(udid, {SimulatorInput::Key{0x04, true}});
    // The key was queued after the touch, so once the key is logged the touch has been dealt with
    // and its outcome can be counted.
    spinServiceUntil([&] { return serviceLog.count(QStringLiteral("Sending Key")) == 1; });
    EXPECT_EQ(serviceLog.count(QStringLiteral("Input did not reach the simulator: screen size unknown")), 1)
        << "a touch is not sent to the screen's corner";
    // This shorter text also matches the line counted above. A total of 1 therefore means that the
    // touch failed and the key did not.
    EXPECT_EQ(serviceLog.count(QStringLiteral("Input did not reach the simulator: ")), 1) << "the key reached the HID daemon";

    attach(udid, folder, QStringLiteral("/Developer"));
    EXPECT_EQ(heard.attachError, std::nullopt);
    EXPECT_NE(service.attachedSimulator(udid), first) << "a second attach replaces the first";
    // This key goes straight to the replaced object, while the next goes through the service to
    // the current one. With the key from before, the count must reach 2 and not 3.
    first->enqueue({SimulatorInput::Key{0x06, true}});
    service.input(udid, {SimulatorInput::Key{0x05, true}});
    spinServiceUntil([&] { return serviceLog.count(QStringLiteral("Sending Key")) == 2; });

    QHash<QString, std::optional<QString>> rotations;
    // The three names cover an orientation that works, one that is known but cannot be set, and
    // one that is not known.
    for (const QString& name : {QStringLiteral("landscapeLeft"), QStringLiteral("faceUp"), QStringLiteral("sideways")})
        service.rotate(udid, name, [&rotations, name](const std::optional<QString>& error) { rotations.insert(name, error); });
    // The callbacks write into a local by reference, so the test waits here until the three
    // replies are in.
    spinServiceUntil([&] { return rotations.size() == 3; });
    EXPECT_EQ(rotations.value(QStringLiteral("landscapeLeft")), std::nullopt) << "the workspace port took it";
    EXPECT_EQ(rotations.value(QStringLiteral("faceUp")), QStringLiteral("Device orientation faceUp cannot be set; choose portrait, portraitUpsideDown, landscapeLeft or landscapeRight"));
    EXPECT_EQ(rotations.value(QStringLiteral("sideways")), QStringLiteral("Unknown orientation."));

    service.detach(udid);
    EXPECT_FALSE(service.attachedSimulator(udid));
    // Closing is awaited before the last count, so a key still on its way in the replaced object
    // would have time to show up.
    testsupport::runTask(service.closeAll(std::chrono::milliseconds(1000)));
    EXPECT_EQ(serviceLog.count(QStringLiteral("Sending Key")), 2) << "the closed one drops its input";
    // The default logger is replaced while serviceLog still exists, as the log is a local of this
    // test.
    radureriredad::ControlCoreGlobalConfiguration::setDefaultLogger(nullptr);
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(ServiceObject, OfTwoOverlappingAttachesOfOneDeviceTheOneReplacedIsClosed)
{
    simtest::CapturedLog serviceLog;
    radureriredad::ControlCoreGlobalConfiguration::setDefaultLogger(serviceLog.logger);
    installFrameworkVersion(QStringLiteral("CoreSimulator"), QStringLiteral("1160"));
    const QString folder = setFolder();
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    const std::shared_ptr<riduzudidoduravavi::Simulator> simulator = openSet(folder)->simulator(udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(riduzudidoduravavi::SimulatorBootConfiguration::defaultConfiguration(), {}));

    // Both start before either has finished.
    int replies = 0;
    // Filled in by the first reply with the object that is attached at that moment, so it can be
    // compared with the one that ends up attached.
    std::shared_ptr<tarnwicksimulators::AttachedSimulator> firstFinished;
    // One callback serves both attaches. It captures locals by reference, so the test must not
    // move on before both replies have come.
    const auto reply = [&](const riduzudidoduravavi::IOSurface&, const std::optional<QString>& error) {
        EXPECT_EQ(error, std::nullopt);
        if (++replies == 1)
            firstFinished = service.attachedSimulator(udid);
    };
    service.attach(udid, folder, QStringLiteral("/Developer"), reply);
    // The event loop is not turned between the two calls, so the second attach begins while the
    // first is still under way.
    service.attach(udid, folder, QStringLiteral("/Developer"), reply);
    spinServiceUntil([&] { return replies == 2; });
    ASSERT_EQ(replies, 2);
    ASSERT_TRUE(firstFinished);
    // Both attaches succeed, but the later one to finish takes the place of the earlier. The
    // checks below depend on these being two different objects.
    ASSERT_NE(service.attachedSimulator(udid), firstFinished);

    // The key sent to the replaced object must be dropped. The key sent through the service is the
    // one that may be logged, so the count stays at 1.
    firstFinished->enqueue({SimulatorInput::Key{0x06, true}});
    service.input(udid, {SimulatorInput::Key{0x05, true}});
    spinServiceUntil([&] { return serviceLog.count(QStringLiteral("Sending Key")) == 1; });
    // The count is taken again after closing, because a late send from the replaced object could
    // follow the first logged key.
    testsupport::runTask(service.closeAll(std::chrono::milliseconds(1000)));
    EXPECT_EQ(serviceLog.count(QStringLiteral("Sending Key")), 1) << "the replaced one took no more input";
    radureriredad::ControlCoreGlobalConfiguration::setDefaultLogger(nullptr);
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

// Holds a finger down with no lift after it, then closes the service and counts the touches that
// were sent.
TEST_F(ServiceObject, ClosingLiftsAFingerStillHeldDown)
{
    simtest::CapturedLog serviceLog;
    radureriredad::ControlCoreGlobalConfiguration::setDefaultLogger(serviceLog.logger);
    installFrameworkVersion(QStringLiteral("CoreSimulator"), QStringLiteral("1160"));
    // With a CoreDevice version present the display is reported, so the point size is known and
    // the touch can be sent. The reattaching test above removes that version to get the opposite.
    installFrameworkVersion(QStringLiteral("CoreDevice"), QStringLiteral("420.2.1"));
    const QString folder = setFolder();
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    const std::shared_ptr<riduzudidoduravavi::Simulator> simulator = openSet(folder)->simulator(udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(riduzudidoduravavi::SimulatorBootConfiguration::defaultConfiguration(), {}));

    attach(udid, folder, QStringLiteral("/Developer"));
    ASSERT_EQ(heard.attachError, std::nullopt);
    ASSERT_FALSE(service.attachedSimulator(udid)->pointSize().isEmpty()) << "the display's size is known";
    // Phase 0 puts the finger down at the middle of the screen, and the test itself sends no phase
    // 2.
    service.input(udid, {SimulatorInput::Touch{0, 0.5, 0.5, std::nullopt}});
    // The key goes out once the touch's send has ended, so the close finds the finger down.
    service.input(udid, {SimulatorInput::Key{0x04, true}});
    spinServiceUntil([&] { return serviceLog.count(QStringLiteral("Sending Key")) == 1; });
    testsupport::runTask(service.closeAll(std::chrono::milliseconds(1000)));
    // One touch is the finger going down, the other is the lift that closing adds.
    EXPECT_EQ(serviceLog.count(QStringLiteral("Sending Touch")), 2) << "the finger was lifted before the session closed";
    // No input may have failed on the way, which also covers the lift sent while closing.
    EXPECT_EQ(serviceLog.count(QStringLiteral("Input did not reach the simulator: ")), 0);
    radureriredad::ControlCoreGlobalConfiguration::setDefaultLogger(nullptr);
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}
