#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Screenshots/SimulatorScreenshotCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "Support/HostCoreDeviceVersion.h"

#include "RunTask.h"

#include <QBuffer>
#include <QImageReader>

#include <xcb/xcb.h>

using namespace riduzudidoduravavi;
using radureriredad::ScreenshotConfiguration;
using simtest::StandInDevices;

namespace {

// Fills the whole display with one colour through a client of the device's own display.
void fillDeviceDisplay(const standin::StandInDisplayInfo& display, quint32 rgb)
{
    const QByteArray previousAuthority = qgetenv("XAUTHORITY");
    qputenv("XAUTHORITY", display.cookiePath.toLocal8Bit());
    xcb_connection_t* connection = xcb_connect(display.displayName.toLocal8Bit().constData(), nullptr);
    qputenv("XAUTHORITY", previousAuthority);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, screen->root, XCB_GC_FOREGROUND, &rgb);
    // The right half only: the home program's window sits at the top left.
    const xcb_rectangle_t rectangle{100, 0, 100, 400};
    xcb_poly_fill_rectangle(connection, screen->root, context, 1, &rectangle);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

QImage decodedScreenshot(const QByteArray& bytes, QByteArray* format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.read();
}

ScreenshotConfiguration screenshotOf(radureriredad::DisplaySelection display, radureriredad::ScreenshotEncoding encoding,
                                     radureriredad::ScreenshotScale scale = radureriredad::ScreenshotScale::native())
{
    ScreenshotConfiguration configuration;
    configuration.display = std::move(display);
    configuration.encoding = encoding;
    configuration.scale = scale;
    return configuration;
}

} // namespace

TEST_F(StandInDevices, ScreenshotsAreCutFromTheDisplaysSurface)
{
    const simtest::ScopedHostCoreDeviceVersion coreDevice(hostRoot(), QStringLiteral("420.2.1"));
    const QString folder = setFolder();
    std::shared_ptr<SimulatorSet> set = openSet(folder);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    std::shared_ptr<Simulator> simulator = set->simulator(udid);
    std::shared_ptr<standin::StandInDevice> device = standInDevice(folder, udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
    const std::shared_ptr<SimulatorScreenshotCommands> screenshots = SimulatorScreenshotCommands::of(*simulator);
    fillDeviceDisplay(*device->displayInfo(), 0x00ff00);

    // The frame source catches up with the drawing within a few frames.
    QImage active;
    for (int attempt = 0; attempt < 200 && (active.isNull() || active.pixelColor(150, 200) != QColor(0, 255, 0)); ++attempt) {
        const radureriredad::ScreenshotResult result = testsupport::runTask(screenshots->take(
            screenshotOf(radureriredad::DisplaySelection::active(), radureriredad::ScreenshotEncoding::png()), {}));
        active = decodedScreenshot(result.imageData);
    }
    EXPECT_EQ(active.size(), QSize(200, 400));
    EXPECT_EQ(active.pixelColor(150, 200), QColor(0, 255, 0));

    const radureriredad::ScreenshotResult halved = testsupport::runTask(screenshots->take(
        screenshotOf(radureriredad::DisplaySelection::display(QStringLiteral("display-") + udid), radureriredad::ScreenshotEncoding::tiff(),
                     radureriredad::ScreenshotScale::factor(0.5)),
        {}));
    QByteArray format;
    const QImage halvedImage = decodedScreenshot(halved.imageData, &format);
    EXPECT_EQ(format, "tiff");
    EXPECT_EQ(halvedImage.size(), QSize(100, 200));
    EXPECT_EQ(halved.screenScale, 2.0);
    EXPECT_EQ(halvedImage.pixelColor(75, 100), QColor(0, 255, 0));

    ScreenshotConfiguration cropped = screenshotOf(radureriredad::DisplaySelection::main(), radureriredad::ScreenshotEncoding::jpeg(0.9));
    cropped.cropRect = QRectF(50, 0, 50, 20);
    cropped.unit = radureriredad::ScreenshotUnit::points;
    const radureriredad::ScreenshotResult corner = testsupport::runTask(screenshots->take(cropped, {}));
    EXPECT_EQ(corner.size, QSize(100, 40)) << "50 x 20 points at scale 2";
    EXPECT_EQ(corner.sourceSize, QSize(200, 400));

    EXPECT_EQ(simtest::failureOf(screenshots->take(
                  screenshotOf(radureriredad::DisplaySelection::display(QStringLiteral("nobody")), radureriredad::ScreenshotEncoding::png()), {})),
              QStringLiteral("Display nobody is not the active integrated display"));
    EXPECT_EQ(decodedScreenshot(testsupport::runTask(screenshots->takeForRepl(std::nullopt, false, {}))).size(), QSize(200, 400));

    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}
