#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceIO.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimScreen.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Framebuffers/FramebufferError.h"
#include "RIDuzudidodUravavi/Framebuffers/SimDisplayRenderableSurface.h"

#include "Support/CapturedLog.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <unistd.h>

using namespace riduzudidoduravavi;
using radureriredad::RuntimeObject;

namespace {

// A display port's descriptor as the platform would offer it, whose
// messages raise (throw) where a test says so.
class ScriptedRenderable : public coresim::SimDisplayRenderable,
                           public coresim::SimDisplayIOSurfaceRenderable,
                           public coresim::SimDisplayStateHolder {
public:
    explicit ScriptedRenderable(std::optional<quint16> displayClass, QString name = QStringLiteral("display"))
        : m_displayClass(displayClass)
        , m_name(std::move(name))
    {
    }

    bool raiseOnSurfacesChange = false;
    bool raiseOnSurfaceChange = false;
    bool raiseOnDamage = false;
    bool raiseOnFramebufferSurface = false;
    std::shared_ptr<RuntimeObject> framebufferSurfaceAnswer;
    std::shared_ptr<RuntimeObject> ioSurfaceAnswer;
    QStringList calls;

    QString description() const override { return m_name; }
    std::shared_ptr<RuntimeObject> framebufferSurface() override
    {
        if (raiseOnFramebufferSurface)
            throw std::runtime_error("framebufferSurface raised");
        return framebufferSurfaceAnswer;
    }
    std::shared_ptr<RuntimeObject> ioSurface() override { return ioSurfaceAnswer; }
    void registerIOSurfacesChangeCallback(const QUuid&, SurfaceCallback) override { note("surfaces", raiseOnSurfacesChange); }
    void registerIOSurfaceChangeCallback(const QUuid&, SurfaceCallback) override { note("surface", raiseOnSurfaceChange); }
    void registerDamageRectanglesCallback(const QUuid&, DamageCallback) override { note("damage", raiseOnDamage); }
    void unregisterIOSurfacesChangeCallback(const QUuid&) override { calls << QStringLiteral("unregister surfaces"); }
    void unregisterIOSurfaceChangeCallback(const QUuid&) override { calls << QStringLiteral("unregister surface"); }
    void unregisterDamageRectanglesCallback(const QUuid&) override { calls << QStringLiteral("unregister damage"); }

    std::shared_ptr<RuntimeObject> state() const override;

private:
    void note(const char* what, bool raise)
    {
        calls << QString::fromLatin1(what);
        if (raise)
            throw std::runtime_error(std::string(what) + " raised");
    }

    std::optional<quint16> m_displayClass;
    QString m_name;
};

class ScriptedState : public coresim::SimDisplayDescriptorState {
public:
    explicit ScriptedState(quint16 displayClass)
        : m_displayClass(displayClass)
    {
    }
    quint16 displayClass() const override { return m_displayClass; }

private:
    quint16 m_displayClass;
};

std::shared_ptr<RuntimeObject> ScriptedRenderable::state() const
{
    if (!m_displayClass)
        return std::make_shared<RuntimeObject>();
    return std::make_shared<ScriptedState>(*m_displayClass);
}

// A renderable that is also a screen, whose new-style registration may raise.
class ScriptedScreen : public ScriptedRenderable, public coresim::SimScreen {
public:
    ScriptedScreen()
        : ScriptedRenderable(0)
    {
    }
    bool raiseOnScreenCallbacks = false;
    std::shared_ptr<RuntimeObject> screenProperties() const override { return nullptr; }
    void registerScreenCallbacks(const QUuid&, std::shared_ptr<duzudevi::SerialQueue>, FrameCallback, SurfacesChangedCallback,
                                 PropertiesChangedCallback) override
    {
        calls << QStringLiteral("screen");
        if (raiseOnScreenCallbacks)
            throw std::runtime_error("screen callbacks raised");
    }
    void unregisterScreenCallbacks(const QUuid&) override { calls << QStringLiteral("unregister screen"); }
};

class ScriptedPort : public coresim::SimDeviceIOPortInterface {
public:
    explicit ScriptedPort(std::shared_ptr<RuntimeObject> descriptor)
        : m_descriptor(std::move(descriptor))
    {
    }
    std::shared_ptr<RuntimeObject> descriptor() const override { return m_descriptor; }
    QString description() const override { return QStringLiteral("port"); }

private:
    std::shared_ptr<RuntimeObject> m_descriptor;
};

class ScriptedIOClient : public coresim::SimDeviceIOClient {
public:
    std::optional<std::vector<std::shared_ptr<coresim::SimDeviceIOPortInterface>>> ports;
    std::optional<std::vector<std::shared_ptr<coresim::SimDeviceIOPortInterface>>> ioPorts() const override { return ports; }
    QString description() const override { return QStringLiteral("io"); }
};

// A device of which only the IO client matters here.
class ScriptedDevice : public coresim::SimDevice {
public:
    std::shared_ptr<ScriptedIOClient> client;
    QUuid UDID() const override { return {}; }
    QString name() const override { return QStringLiteral("Phone"); }
    quint64 state() const override { return 3; }
    bool available() const override { return true; }
    std::shared_ptr<coresim::SimDeviceType> deviceType() const override { return nullptr; }
    std::shared_ptr<coresim::SimRuntime> runtime() const override { return nullptr; }
    std::optional<QString> dataPath() const override { return std::nullopt; }
    std::shared_ptr<coresim::SimDeviceSet> deviceSet() const override { return nullptr; }
    std::shared_ptr<RuntimeObject> notificationManager() const override { return nullptr; }
    std::shared_ptr<coresim::SimDeviceBootInfo> bootStatus() const override { return nullptr; }
    QCoro::Task<> bootAsync(coresim::SimDeviceBootOptions) override { co_return; }
    QCoro::Task<> shutdownAsync() override { co_return; }
    QCoro::Task<> eraseContentsAndSettingsAsync() override { co_return; }
    bool openURL(const QUrl&, std::exception_ptr*) override { return false; }
    bool postDarwinNotification(const QString&, std::exception_ptr*) override { return false; }
    coresim::ServicePort lookup(const QString&) override { return {}; }
    std::shared_ptr<coresim::SimDeviceIOClient> io() const override { return client; }
    QString description() const override { return QStringLiteral("device"); }
};

ScriptedDevice deviceWithPorts(const std::vector<std::shared_ptr<RuntimeObject>>& descriptors)
{
    ScriptedDevice device;
    device.client = std::make_shared<ScriptedIOClient>();
    device.client->ports.emplace();
    for (const auto& descriptor : descriptors)
        device.client->ports->push_back(std::make_shared<ScriptedPort>(descriptor));
    return device;
}

QString lookupFailure(const coresim::SimDevice& device, const radureriredad::LoggerPointer& logger)
{
    try {
        SimDisplayRenderableSurface::forMainScreenOf(device, logger);
    } catch (const FramebufferError& error) {
        return error.message();
    }
    return QStringLiteral("<found>");
}

} // namespace

TEST(SimDisplayRenderableSurface, TheMainScreenIsClassZeroElseTheFirstOtherDisplay)
{
    const auto external = std::make_shared<ScriptedRenderable>(quint16(2), QStringLiteral("tv-out"));
    const auto main = std::make_shared<ScriptedRenderable>(quint16(0), QStringLiteral("main"));
    const auto later = std::make_shared<ScriptedRenderable>(quint16(3), QStringLiteral("third"));
    main->ioSurfaceAnswer = std::make_shared<coresim::IOSurfaceObject>(nullptr);

    simtest::CapturedLog mainLog;
    const auto found = SimDisplayRenderableSurface::forMainScreenOf(deviceWithPorts({external, main}), mainLog.logger);
    found->unregister(QUuid::createUuid());
    EXPECT_TRUE(main->calls.contains(QStringLiteral("unregister damage"))) << "the class-0 display is the one returned";
    EXPECT_EQ(mainLog.count(QStringLiteral("SimDisplay Class '2' is not the main display '0'; holding as fallback (e.g. tvOS TVOut)")), 1);

    simtest::CapturedLog fallbackLog;
    SimDisplayRenderableSurface::forMainScreenOf(deviceWithPorts({external, later}), fallbackLog.logger)->unregister(QUuid());
    EXPECT_TRUE(external->calls.contains(QStringLiteral("unregister damage")));
    EXPECT_FALSE(later->calls.contains(QStringLiteral("unregister damage")));
    EXPECT_EQ(fallbackLog.count(QStringLiteral("holding as fallback")), 1);

    simtest::CapturedLog skippedLog;
    const auto stateless = std::make_shared<ScriptedRenderable>(std::nullopt, QStringLiteral("odd"));
    EXPECT_EQ(lookupFailure(deviceWithPorts({stateless, std::make_shared<RuntimeObject>()}), skippedLog.logger),
              QStringLiteral("Could not find the Main Screen Surface for Clients [port, port] in io"));
    EXPECT_EQ(skippedLog.count(QStringLiteral("SimDisplay odd state is not a SimDisplayDescriptorState")), 1);
    EXPECT_EQ(lookupFailure(deviceWithPorts({}), skippedLog.logger),
              QStringLiteral("Could not find the Main Screen Surface for Clients [] in io"));
    ScriptedDevice noClient;
    EXPECT_EQ(lookupFailure(noClient, skippedLog.logger), QStringLiteral("No IO client available on device"));
    ScriptedDevice noPorts = deviceWithPorts({});
    noPorts.client->ports.reset();
    EXPECT_EQ(lookupFailure(noPorts, skippedLog.logger), QStringLiteral("No IO ports available on io"));
}

TEST(SimDisplayRenderableSurface, RegistersInTheNewStyleElseTheOldStyle)
{
    simtest::CapturedLog log;
    const auto noCallback = [](const IOSurface&) {};
    const auto noFrame = [] {};
    const auto noConfiguration = [](const SimulatorDisplayConfiguration&) {};

    auto screen = std::make_shared<ScriptedScreen>();
    SimDisplayRenderableSurface(screen, log.logger).registerCallbacks(QUuid(), noCallback, noFrame, noConfiguration);
    EXPECT_EQ(screen->calls, QStringList{QStringLiteral("screen")});
    EXPECT_EQ(log.count(QStringLiteral("Framebuffer: registered new-style SimScreen frame callbacks")), 1);

    auto refusingScreen = std::make_shared<ScriptedScreen>();
    refusingScreen->raiseOnScreenCallbacks = true;
    SimDisplayRenderableSurface(refusingScreen, log.logger).registerCallbacks(QUuid(), noCallback, noFrame, noConfiguration);
    EXPECT_EQ(refusingScreen->calls, (QStringList{QStringLiteral("screen"), QStringLiteral("unregister screen"), QStringLiteral("surfaces"),
                                                  QStringLiteral("surface"), QStringLiteral("damage")}));
    EXPECT_EQ(log.count(QStringLiteral("Framebuffer: new-style SimScreen registration failed (screen callbacks raised); using old-style callbacks")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Framebuffer: registered old-style framebuffer callbacks")), 1);

    auto halfRefusing = std::make_shared<ScriptedRenderable>(quint16(0));
    halfRefusing->raiseOnSurfacesChange = true;
    EXPECT_NO_THROW(SimDisplayRenderableSurface(halfRefusing, log.logger).registerCallbacks(QUuid(), noCallback, noFrame, noConfiguration));

    auto bothRefusing = std::make_shared<ScriptedRenderable>(quint16(0));
    bothRefusing->raiseOnSurfacesChange = bothRefusing->raiseOnSurfaceChange = true;
    try {
        SimDisplayRenderableSurface(bothRefusing, log.logger).registerCallbacks(QUuid(), noCallback, noFrame, noConfiguration);
        ADD_FAILURE() << "registered";
    } catch (const FramebufferError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Failed to register framebuffer surface callbacks: surfaces raised"));
    }

    auto damageRefusing = std::make_shared<ScriptedRenderable>(quint16(0));
    damageRefusing->raiseOnDamage = true;
    EXPECT_THROW(SimDisplayRenderableSurface(damageRefusing, log.logger).registerCallbacks(QUuid(), noCallback, noFrame, noConfiguration),
                 FramebufferError);
    EXPECT_TRUE(damageRefusing->calls.contains(QStringLiteral("unregister surfaces")));
    EXPECT_TRUE(damageRefusing->calls.contains(QStringLiteral("unregister damage")));
}

TEST(SimDisplayRenderableSurface, TheCurrentSurfaceFallsBackToTheIOSurfaceMessage)
{
    simtest::CapturedLog log;
    auto renderable = std::make_shared<ScriptedRenderable>(quint16(0));
    const std::unique_ptr<servicewire::WritableSurface> writable = servicewire::WritableSurface::create(9, QSize(2, 2));
    const IOSurface shared = servicewire::SharedSurface::adopt(::dup(writable->descriptor()));
    renderable->ioSurfaceAnswer = std::make_shared<coresim::IOSurfaceObject>(shared);
    renderable->raiseOnFramebufferSurface = true;
    EXPECT_EQ(SimDisplayRenderableSurface(renderable, log.logger).currentSurface(), shared);
    renderable->raiseOnFramebufferSurface = false;
    EXPECT_EQ(SimDisplayRenderableSurface(renderable, log.logger).currentSurface(), shared) << "none from the first message";
}

TEST(SimDisplayRenderableSurface, ScreensThatAreNeverReportedTimeOut)
{
    const QString failure = [] {
        try {
            testsupport::runTask(reportedScreens(
                0.05, [](std::function<void(const std::vector<std::shared_ptr<RuntimeObject>>&)>) {}, duzudevi::CancellationToken()));
        } catch (const SimulatorDisplayError& error) {
            return error.message();
        }
        return QString();
    }();
    EXPECT_EQ(failure, QStringLiteral("Simulator did not report its displays within 0.05 seconds"));
}
