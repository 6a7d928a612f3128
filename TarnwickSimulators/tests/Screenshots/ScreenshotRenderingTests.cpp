#include "RADurerirEdad/Screenshots/ScreenshotGeometry.h"
#include "RADurerirEdad/Screenshots/ScreenshotRenderError.h"
#include "RIDuzudidodUravavi/Screenshots/LanczosScaler.h"
#include "RIDuzudidodUravavi/Screenshots/ScreenshotRenderer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

using namespace radureriredad;
using namespace riduzudidoduravavi;

namespace {

// A capture that shows where each corner went: four coloured quadrants.
QImage quadrantCapture(QSize size = QSize(120, 240))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, QColor(255, 0, 0));
    painter.fillRect(halfWidth, 0, size.width() - halfWidth, halfHeight, QColor(0, 255, 0));
    painter.fillRect(0, halfHeight, halfWidth, size.height() - halfHeight, QColor(0, 0, 255));
    painter.fillRect(halfWidth, halfHeight, size.width() - halfWidth, size.height() - halfHeight, QColor(255, 255, 255));
    return image;
}

QImage decoded(const QByteArray& bytes, QByteArray* format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.read();
}

// Colour distance small enough for JPEG, large enough to tell quadrants apart.
bool near(QColor actual, QColor expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

ScreenshotConfiguration configured(ScreenshotEncoding encoding, ScreenshotScale scale, std::optional<QRectF> crop = std::nullopt)
{
    ScreenshotConfiguration configuration;
    configuration.encoding = encoding;
    configuration.scale = scale;
    configuration.cropRect = crop;
    return configuration;
}

ScreenshotResult renderedCapture(const ScreenshotConfiguration& configuration)
{
    const QImage capture = quadrantCapture();
    const ScreenshotPlan plan = ScreenshotGeometry::plan(configuration, QSizeF(capture.size()), 2.0);
    return ScreenshotRenderer::render(capture, plan, configuration.encoding, 2.0);
}

template<class Work>
QString renderFailure(Work work)
{
    try {
        work();
    } catch (const ScreenshotRenderError& error) {
        return error.message();
    }
    return QStringLiteral("<rendered>");
}

} // namespace

TEST(ScreenshotRenderer, EncodesEachFormatScaledAndCropped)
{
    struct Case {
        const char* name;
        ScreenshotConfiguration configuration;
        QByteArray readerFormat;
        QSize size;
        int tolerance;
        // The colours at the output's four quadrant centres: top left, top right, bottom left, bottom right.
        std::array<QColor, 4> quadrants;
    };
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
    const std::vector<Case> cases = {
        {"png native", configured(ScreenshotEncoding::png(), ScreenshotScale::native()), "png", QSize(120, 240), 0,
         {red, green, blue, white}},
        {"jpeg half", configured(ScreenshotEncoding::jpeg(0.9), ScreenshotScale::factor(0.5)), "jpeg", QSize(60, 120), 12,
         {red, green, blue, white}},
        {"tiff fit", configured(ScreenshotEncoding::tiff(), ScreenshotScale::fit(30, std::nullopt)), "tiff", QSize(30, 60), 0,
         {red, green, blue, white}},
        {"png crop of the right half", configured(ScreenshotEncoding::png(), ScreenshotScale::native(), QRectF(60, 0, 60, 240)),
         "png", QSize(60, 240), 0, {green, green, white, white}},
        {"tiff crop then scale", configured(ScreenshotEncoding::tiff(), ScreenshotScale::factor(0.5), QRectF(0, 120, 120, 120)),
         "tiff", QSize(60, 60), 0, {blue, white, blue, white}},
    };
    for (const Case& c : cases) {
        const ScreenshotResult result = renderedCapture(c.configuration);
        EXPECT_EQ(result.format, c.configuration.encoding.format) << c.name;
        EXPECT_EQ(result.size, c.size) << c.name;
        EXPECT_EQ(result.sourceSize, QSize(120, 240)) << c.name;
        EXPECT_EQ(result.screenScale, 2.0) << c.name;
        QByteArray format;
        const QImage image = decoded(result.imageData, &format);
        EXPECT_EQ(format, c.readerFormat) << c.name;
        ASSERT_EQ(image.size(), c.size) << c.name;
        const int w = image.width(), h = image.height();
        const QPoint centres[4] = {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
        for (int index = 0; index < 4; ++index) {
            EXPECT_TRUE(near(image.pixelColor(centres[index]), c.quadrants[std::size_t(index)], c.tolerance))
                << c.name << " quadrant " << index << " is " << image.pixelColor(centres[index]).name().toStdString();
        }
    }
}

TEST(ScreenshotRenderer, WritesTIFFUncompressed)
{
    const ScreenshotResult result = renderedCapture(configured(ScreenshotEncoding::tiff(), ScreenshotScale::native()));
    EXPECT_TRUE(result.imageData.startsWith("II*") || result.imageData.startsWith("MM")) << "not a TIFF file";
    EXPECT_GE(result.imageData.size(), 120 * 240 * 3) << "the pixels are stored without compression";
}

TEST(ScreenshotRenderer, HandsAnUnchangedPNGBackAndReencodesOtherwise)
{
    const ScreenshotResult png = renderedCapture(configured(ScreenshotEncoding::png(), ScreenshotScale::native()));
    const ScreenshotResult same = ScreenshotRenderer::renderEncoded(png.imageData, configured(ScreenshotEncoding::png(), ScreenshotScale::native()), 3.0);
    EXPECT_EQ(same.imageData, png.imageData);
    EXPECT_EQ(same.size, QSize(120, 240));
    EXPECT_EQ(same.screenScale, 3.0);

    const ScreenshotResult jpeg =
        ScreenshotRenderer::renderEncoded(png.imageData, configured(ScreenshotEncoding::jpeg(0.8), ScreenshotScale::native()), 3.0);
    QByteArray format;
    EXPECT_EQ(decoded(jpeg.imageData, &format).size(), QSize(120, 240));
    EXPECT_EQ(format, "jpeg");

    const ScreenshotResult cropped = ScreenshotRenderer::renderEncoded(
        png.imageData, configured(ScreenshotEncoding::png(), ScreenshotScale::native(), QRectF(0, 0, 10, 10)), 3.0);
    EXPECT_EQ(cropped.size, QSize(10, 10));
    EXPECT_TRUE(near(decoded(cropped.imageData).pixelColor(5, 5), QColor(255, 0, 0), 0));
}

TEST(ScreenshotRenderer, ReportsUnreadableBytesAndBadQualities)
{
    const ScreenshotConfiguration native = configured(ScreenshotEncoding::png(), ScreenshotScale::native());
    EXPECT_EQ(renderFailure([&] { ScreenshotRenderer::renderEncoded(QByteArray("not an image"), native, std::nullopt); }),
              QStringLiteral("Captured bytes are not a readable image"));
    EXPECT_EQ(renderFailure([] { ScreenshotRenderer::encode(quadrantCapture(), ScreenshotEncoding::jpeg(1.2)); }),
              QStringLiteral("JPEG compression quality 1.2 is not in the range (0, 1]"));
    QByteArray truncated = renderedCapture(native).imageData;
    truncated.truncate(truncated.size() / 2);
    EXPECT_EQ(renderFailure([&] { ScreenshotRenderer::renderEncoded(truncated, configured(ScreenshotEncoding::jpeg(0.8), ScreenshotScale::native()), std::nullopt); }),
              QStringLiteral("Failed to decode the captured image"));
}

TEST(LanczosScaler, KeepsFlatAreasExactAndEdgesSharp)
{
    QImage flat(97, 61, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(10, 200, 30));
    const QImage shrunk = lanczosScaled(flat, QSize(13, 7));
    for (int y = 0; y < shrunk.height(); ++y) {
        for (int x = 0; x < shrunk.width(); ++x)
            ASSERT_EQ(shrunk.pixelColor(x, y), QColor(10, 200, 30)) << x << "," << y;
    }
    const QImage halved = lanczosScaled(quadrantCapture(QSize(200, 200)), QSize(100, 100));
    EXPECT_EQ(halved.pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_EQ(halved.pixelColor(80, 20), QColor(0, 255, 0));
    EXPECT_EQ(halved.pixelColor(45, 45), QColor(255, 0, 0)) << "a few pixels from the edge the colour is clean";
    EXPECT_EQ(lanczosScaled(flat, QSize(200, 120)).pixelColor(150, 100), QColor(10, 200, 30)) << "enlarging works too";
}
