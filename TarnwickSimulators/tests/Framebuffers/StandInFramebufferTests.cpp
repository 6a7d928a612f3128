#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Framebuffers/SimulatorFramebufferCommands.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "Support/CapturedLog.h"
#include "Support/HostCoreDeviceVersion.h"
#include "Support/StandInDisplayDrawing.h"

#include "RunTask.h"

using namespace riduzudidoduravavi;
using simtest::StandInDevices;

TEST_F(StandInDevices, TheScreenSurfaceMapsTheDevicesDisplayAndShowsWhatIsDrawnThere)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    std::shared_ptr<standin::StandInDevice> device = standInDevice(folder, udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    // The display info is dereferenced further down to paint, so the test stops here if the booted
    // device reports none.
    ASSERT_TRUE(device->displayInfo().has_value());

    const std::shared_ptr<Framebuffer> framebuffer =
        testsupport::runTask(SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::main(), {}));
    const std::unique_ptr<FramebufferAttachment> attachment = framebuffer->attach();
    const IOSurface surface = attachment->initialSurface();
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->size(), QSize(200, 400));

    // The home pattern is checked before anything is painted, because the red square below
    // overwrites part of it.
    const std::optional<QImage> home = simtest::frameShowingThePhoneApp(surface);
    ASSERT_TRUE(home.has_value());
    EXPECT_TRUE(phoneapp::showsPattern(*home)) << "the home program's pattern, pixel for pixel";

    // The square covers x 150 to 179 and y 350 to 379, inside the 200 by 400 display. The probe at
    // (165, 365) lies 15 pixels in from its left and top edges, well away from the border.
    simtest::paintOnStandInDisplay(*device->displayInfo(), QRect(150, 350, 30, 30), 0xff0000);
    const std::optional<QImage> frame =
        simtest::frameWhen(surface, [](const QImage& image) { return image.pixelColor(165, 365) == QColor(255, 0, 0); });
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->pixelColor(165, 365), QColor(255, 0, 0));
    // The paint value 0xff0000 has zero in its top byte, yet the pixel must read back as fully
    // opaque.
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
    // The default selection follows no particular generation, unlike configuration(1) in the last
    // test, which binds to 1.
    EXPECT_FALSE(framebuffer->boundGeneration().has_value());
    const std::unique_ptr<FramebufferAttachment> attachment = framebuffer->attach();
    ASSERT_TRUE(attachment->initialSurface());
    EXPECT_EQ(attachment->initialSurface()->size(), QSize(200, 400));

    // The device is still booted and the first attachment still open, so the refusal comes from
    // the name alone. The message repeats the name that was asked for.
    const QString unknown = simtest::failureOf(
        SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::display(QStringLiteral("nobody")), {}));
    EXPECT_EQ(unknown, QStringLiteral("Display nobody has no unique framebuffer"));
    // Cancelling ends the attachment, but the object lives on to the end of the test, beside the
    // one made after the second boot.
    attachment->cancel();
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));

    // Booted again, the device has a new frame source, and its surface is found anew.
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    // A new connect is made here instead of attaching again through the framebuffer from the first
    // boot.
    const std::shared_ptr<Framebuffer> again =
        testsupport::runTask(SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::main(), {}));
    const std::unique_ptr<FramebufferAttachment> reattached = again->attach();
    ASSERT_TRUE(reattached->initialSurface());
    const std::optional<QImage> rebootedHome = simtest::frameShowingThePhoneApp(reattached->initialSurface());
    // The optional is tested first, so the picture is not dereferenced when no frame arrived.
    ASSERT_TRUE(rebootedHome && phoneapp::showsPattern(*rebootedHome));
    // The device and its display info are looked up again so that the paint goes to the display of
    // the second boot. The blue square covers x 0 to 9 and y 300 to 309.
    simtest::paintOnStandInDisplay(*standInDevice(folder, udid)->displayInfo(), QRect(0, 300, 10, 10), 0x0000ff);
    EXPECT_TRUE(simtest::doorbellRang(reattached->initialSurface()->doorbell())) << "the rebooted display rings its surface again";
    reattached->cancel();
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(StandInDevices, AFramebufferBoundToAGenerationNeedsThatGeneration)
{
    // Declared before the other locals, so it is in place before the device boots and is destroyed
    // after them.
    const simtest::ScopedHostCoreDeviceVersion coreDevice(hostRoot(), QStringLiteral("420.2.1"));
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));

    const std::shared_ptr<Framebuffer> bound =
        testsupport::runTask(SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::configuration(1), {}));
    // The comparison is with an optional, so an unbound framebuffer fails here just as a wrong
    // number would.
    EXPECT_EQ(bound->boundGeneration(), 1u);
    // The freshly booted display has generation 1. Asking for 7 must fail and not fall back to the
    // generation that is there.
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
