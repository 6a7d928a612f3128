#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Framebuffers/SimulatorFramebufferCommands.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "Support/CapturedLog.h"
#include "Support/HostCoreDeviceVersion.h"

#include "RunTask.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

using namespace riduzudidoduravavi;
using simtest::StandInDevices;

namespace {

// A client of the device's own display that paints a rectangle on it, as an app on the simulator would.
void paintOnDisplay(const standin::StandInDisplayInfo& display, QRect area, quint32 rgb)
{
    const QByteArray previousAuthority = qgetenv("XAUTHORITY");
    qputenv("XAUTHORITY", display.cookiePath.toLocal8Bit());
    xcb_connection_t* connection = xcb_connect(display.displayName.toLocal8Bit().constData(), nullptr);
    qputenv("XAUTHORITY", previousAuthority);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, screen->root, XCB_GC_FOREGROUND, &rgb);
    const xcb_rectangle_t rectangle{qint16(area.x()), qint16(area.y()), quint16(area.width()), quint16(area.height())};
    xcb_poly_fill_rectangle(connection, screen->root, context, 1, &rectangle);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

// Whether the doorbell rang within the hang guard.
bool doorbellRang(int doorbell)
{
    pollfd watched{doorbell, POLLIN, 0};
    if (::poll(&watched, 1, 20000) != 1)
        return false;
    quint64 rings = 0;
    return ::read(doorbell, &rings, sizeof rings) == sizeof rings && rings > 0;
}

} // namespace

TEST_F(StandInDevices, TheScreenSurfaceMapsTheDevicesDisplayAndShowsWhatIsDrawnThere)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    std::shared_ptr<standin::StandInDevice> device = standInDevice(folder, udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    ASSERT_TRUE(device->displayInfo().has_value());

    const std::shared_ptr<Framebuffer> framebuffer =
        testsupport::runTask(SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::main(), {}));
    const std::unique_ptr<FramebufferAttachment> attachment = framebuffer->attach();
    const IOSurface surface = attachment->initialSurface();
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->size(), QSize(200, 400));

    paintOnDisplay(*device->displayInfo(), QRect(150, 350, 30, 30), 0xff0000);
    ASSERT_TRUE(doorbellRang(surface->doorbell()));
    std::optional<QImage> frame;
    for (int attempt = 0; attempt < 100 && (!frame || frame->pixelColor(165, 365) != QColor(255, 0, 0)); ++attempt) {
        frame = surface->frame();
        if (!frame || frame->pixelColor(165, 365) != QColor(255, 0, 0))
            doorbellRang(surface->doorbell());
    }
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->pixelColor(165, 365), QColor(255, 0, 0));
    EXPECT_EQ(frame->pixelColor(165, 365).alpha(), 255);

    attachment->cancel();
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(StandInDevices, TheActiveDisplaySelectionCapturesTheSoleDisplaysScreenAndAnUnknownDisplayHasNone)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));

    const std::shared_ptr<Framebuffer> framebuffer = testsupport::runTask(
        SimulatorFramebufferCommands(simulator).connect(SimulatorFramebufferCommands::defaultDisplay(), {}));
    EXPECT_FALSE(framebuffer->boundGeneration().has_value());
    const std::unique_ptr<FramebufferAttachment> attachment = framebuffer->attach();
    ASSERT_TRUE(attachment->initialSurface());
    EXPECT_EQ(attachment->initialSurface()->size(), QSize(200, 400));

    const QString unknown = simtest::failureOf(
        SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::display(QStringLiteral("nobody")), {}));
    EXPECT_EQ(unknown, QStringLiteral("Display nobody has no unique framebuffer"));
    attachment->cancel();
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));

    // Booted again, the device has a new frame source, and its surface is found anew.
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    const std::shared_ptr<Framebuffer> again =
        testsupport::runTask(SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::main(), {}));
    const std::unique_ptr<FramebufferAttachment> reattached = again->attach();
    ASSERT_TRUE(reattached->initialSurface());
    paintOnDisplay(*standInDevice(folder, udid)->displayInfo(), QRect(0, 300, 10, 10), 0x0000ff);
    EXPECT_TRUE(doorbellRang(reattached->initialSurface()->doorbell())) << "the rebooted display rings its surface again";
    reattached->cancel();
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(StandInDevices, AFramebufferBoundToAGenerationNeedsThatGeneration)
{
    const simtest::ScopedHostCoreDeviceVersion coreDevice(hostRoot(), QStringLiteral("420.2.1"));
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));

    const std::shared_ptr<Framebuffer> bound =
        testsupport::runTask(SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::configuration(1), {}));
    EXPECT_EQ(bound->boundGeneration(), 1u);
    EXPECT_EQ(simtest::failureOf(SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::configuration(7), {})),
              QStringLiteral("Simulator display changed during the operation"));
    const std::shared_ptr<Framebuffer> chosen = testsupport::runTask(
        SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::display(QStringLiteral("display-") + udid), {}));
    EXPECT_FALSE(chosen->boundGeneration().has_value());
    const std::unique_ptr<FramebufferAttachment> attachment = chosen->attach();
    EXPECT_TRUE(attachment->initialSurface());
    attachment->cancel();

    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}
