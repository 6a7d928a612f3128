#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Screenshots/SimulatorScreenshotCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "Support/HostCoreDeviceVersion.h"
#include "Support/StandInDisplayDrawing.h"

#include "RunTask.h"

#include <QBuffer>
#include <QImageReader>

using namespace riduzudidoduravavi;
using radureriredad::ScreenshotConfiguration;
using simtest::StandInDevices;

namespace {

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
    // The frame source catches up with the display after a few frames.
    auto activeScreenshotWhen = [&](const std::function<bool(const QImage&)>& condition) {
        QImage active;
        testsupport::waitUntil([&] {
            const radureriredad::ScreenshotResult result = testsupport::runTask(screenshots->take(
                screenshotOf(radureriredad::DisplaySelection::active(), radureriredad::ScreenshotEncoding::png()), {}));
            active = decodedScreenshot(result.imageData);
            return !active.isNull() && condition(active);
        });
        return active;
    };
    EXPECT_TRUE(phoneapp::showsPattern(activeScreenshotWhen(phoneapp::showsPattern))) << "the home program's pattern";
    // The right half green.
    simtest::paintOnStandInDisplay(*device->displayInfo(), QRect(100, 0, 100, 400), 0x00ff00);
    const QImage active = activeScreenshotWhen([](const QImage& image) { return image.pixelColor(150, 200) == QColor(0, 255, 0); });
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
