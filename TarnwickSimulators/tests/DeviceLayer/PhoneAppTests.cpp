#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Framebuffers/SimulatorFramebufferCommands.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "Support/StandInDisplayDrawing.h"

#include "RunTask.h"

#include <QProcess>

using namespace riduzudidoduravavi;
using simtest::StandInDevices;

namespace {

// Input through XTEST on the device's display, as a person's would reach it.
bool sendThroughXTest(const standin::StandInDisplayInfo& display, const QStringList& arguments)
{
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.displayName);
    environment.insert(QStringLiteral("XAUTHORITY"), display.cookiePath);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // The exit code means something only after a normal exit, so a crash is ruled out before it is
    // read. A tool that can't start or runs past the limit also gives false.
    return xdotool.waitForFinished(testsupport::hangLimitInMilliseconds) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool textLineHasInk(const QImage& frame)
{
    const QRect line = phoneapp::textLine(frame.size());
    for (int y = line.top(); y <= line.bottom(); ++y) {
        // The scan stops at the middle of the frame, as the background it compares with belongs to
        // the bottom left quadrant. Going further right would take the next quadrant's colour for
        // ink.
        for (int x = line.left(); x < frame.width() / 2; ++x) {
            if (frame.pixelColor(x, y) != phoneapp::quadrantColour(phoneapp::Quadrant::bottomLeft))
                return true;
        }
    }
    return false;
}

} // namespace

TEST_F(StandInDevices, ThePhoneAppMarksAPressAtItsPixelAndShowsWhatIsTyped)
{
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    const std::optional<standin::StandInDisplayInfo> display = standInDevice(folder, udid)->displayInfo();
    ASSERT_TRUE(display);
    const std::shared_ptr<Framebuffer> framebuffer =
        testsupport::runTask(SimulatorFramebufferCommands(simulator).connect(radureriredad::DisplaySelection::main(), {}));
    const std::unique_ptr<FramebufferAttachment> attachment = framebuffer->attach();
    const IOSurface surface = attachment->initialSurface();
    ASSERT_TRUE(surface);
    const std::optional<QImage> home = simtest::frameShowingThePhoneApp(surface);
    ASSERT_TRUE(home && phoneapp::showsPattern(*home));
    // The line is empty before typing, without which the ink found at the end would prove nothing.
    EXPECT_FALSE(textLineHasInk(*home));

    // On a screen of 200 by 400 this point lies right of the middle at 100 and above the middle at
    // 200, in the top right quadrant. That is the background colour expected beside the mark.
    const QPoint pressed(140, 90);
    ASSERT_TRUE(sendThroughXTest(*display, {QStringLiteral("mousemove"), QString::number(pressed.x()), QString::number(pressed.y()),
                                            QStringLiteral("click"), QStringLiteral("1")}));
    const std::optional<QImage> marked = simtest::frameWhen(
        surface, [&](const QImage& frame) { return frame.pixelColor(pressed) == phoneapp::pressMarkColour; });
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->pixelColor(pressed), phoneapp::pressMarkColour) << "a mark at the pressed pixel";
    // The top right corner of a QRect is still inside it, so one pixel further right is the first
    // one outside the mark.
    const QPoint outside = phoneapp::pressMark(pressed).topRight() + QPoint(1, 0);
    EXPECT_EQ(marked->pixelColor(outside), phoneapp::quadrantColour(phoneapp::Quadrant::topRight)) << "and only there";

    ASSERT_TRUE(sendThroughXTest(*display, {QStringLiteral("type"), QStringLiteral("Hi")}));
    const std::optional<QImage> typed = simtest::frameWhen(surface, textLineHasInk);
    ASSERT_TRUE(typed);
    EXPECT_TRUE(textLineHasInk(*typed)) << "the typed text shows on its line";

    // The attachment is ended before shutdown takes away the display it reads from.
    attachment->cancel();
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}
