#include "RADurerirEdad/Screenshots/ScreenshotGeometry.h"
#include "RADurerirEdad/Screenshots/ScreenshotGeometryError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace radureriredad;

namespace {

const QSizeF phoneCapture(1170, 2532);

ScreenshotConfiguration request(ScreenshotScale scale, ScreenshotUnit unit = ScreenshotUnit::pixels,
                                std::optional<QRectF> crop = std::nullopt)
{
    ScreenshotConfiguration configuration;
    configuration.scale = scale;
    configuration.unit = unit;
    configuration.cropRect = crop;
    return configuration;
}

QString planningFailure(const ScreenshotConfiguration& configuration, QSizeF source, std::optional<double> screenScale)
{
    try {
        ScreenshotGeometry::plan(configuration, source, screenScale);
    } catch (const ScreenshotGeometryError& error) {
        return error.message();
    }
    return QStringLiteral("<planned>");
}

} // namespace

TEST(ScreenshotGeometry, PlansCropsAndScales)
{
    struct Case {
        const char* name;
        ScreenshotConfiguration configuration;
        std::optional<double> screenScale;
        ScreenshotPlan expected;
    };
    const std::vector<Case> cases = {
        {"native", request(ScreenshotScale::native()), std::nullopt, {std::nullopt, 1, QSize(1170, 2532)}},
        {"half", request(ScreenshotScale::factor(0.5)), std::nullopt, {std::nullopt, 0.5, QSize(585, 1266)}},
        {"tiny factor keeps a pixel", request(ScreenshotScale::factor(0.001)), std::nullopt, {std::nullopt, 0.001, QSize(1, 3)}},
        {"fit 300 wide", request(ScreenshotScale::fit(300, std::nullopt)), std::nullopt, {std::nullopt, 300.0 / 1170.0, QSize(300, 649)}},
        {"fit in points", request(ScreenshotScale::fit(100, 200), ScreenshotUnit::points), 3.0,
         {std::nullopt, 600.0 / 2532.0, QSize(277, 600)}},
        {"fit never enlarges", request(ScreenshotScale::fit(5000, 9000)), std::nullopt, {std::nullopt, 1, QSize(1170, 2532)}},
        {"points without crop or fit need no scale", request(ScreenshotScale::native(), ScreenshotUnit::points), std::nullopt,
         {std::nullopt, 1, QSize(1170, 2532)}},
        {"crop in points", request(ScreenshotScale::native(), ScreenshotUnit::points, QRectF(0, 0, 100, 100)), 3.0,
         {QRect(0, 0, 300, 300), 1, QSize(300, 300)}},
        {"crop clipped at the edge", request(ScreenshotScale::native(), ScreenshotUnit::pixels, QRectF(1100, 2500, 200, 100)),
         std::nullopt, {QRect(1100, 2500, 70, 32), 1, QSize(70, 32)}},
        {"crop widened to whole pixels", request(ScreenshotScale::native(), ScreenshotUnit::pixels, QRectF(0.5, 0.5, 10, 10)),
         std::nullopt, {QRect(0, 0, 11, 11), 1, QSize(11, 11)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenshotGeometry::plan(c.configuration, phoneCapture, c.screenScale), c.expected) << c.name;
}

TEST(ScreenshotGeometry, RefusesRequestsInAFixedOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        ScreenshotConfiguration configuration;
        QSizeF source;
        std::optional<double> screenScale;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"enlarging", request(ScreenshotScale::factor(1.5)), phoneCapture, std::nullopt,
         "Scale factor 1.5 is not in the range (0, 1]; a screenshot can be shrunk but not enlarged"},
        {"zero factor", request(ScreenshotScale::factor(0)), phoneCapture, std::nullopt,
         "Scale factor 0.0 is not in the range (0, 1]; a screenshot can be shrunk but not enlarged"},
        {"NaN factor", request(ScreenshotScale::factor(nan)), phoneCapture, std::nullopt,
         "Scale factor nan is not in the range (0, 1]; a screenshot can be shrunk but not enlarged"},
        {"no fit bounds", request(ScreenshotScale::fit(std::nullopt, std::nullopt)), phoneCapture, std::nullopt,
         "A fit needs at least one of a maximum width or a maximum height"},
        {"zero width bound first", request(ScreenshotScale::fit(0, -1)), phoneCapture, std::nullopt, "Fit bound 0 is not positive"},
        {"crop in points without scale", request(ScreenshotScale::native(), ScreenshotUnit::points, QRectF(0, 0, 10, 10)),
         phoneCapture, std::nullopt,
         "This target does not report a screen scale, so a screenshot region cannot be given in points; use pixels"},
        {"empty crop", request(ScreenshotScale::native(), ScreenshotUnit::pixels, QRectF(0, 0, 0, 10)), phoneCapture, std::nullopt,
         "Crop rect (0.0, 0.0, 0.0, 10.0) has a non-positive width or height"},
        {"crop right of the image", request(ScreenshotScale::native(), ScreenshotUnit::pixels, QRectF(1200, 0, 50, 50)),
         phoneCapture, std::nullopt, "Crop rect (1200.0, 0.0, 50.0, 50.0) lies entirely outside a screen of 1170x2532 pixels"},
        {"empty capture before anything else", request(ScreenshotScale::factor(7)), QSizeF(0, 2532), std::nullopt,
         "Captured image of (0.0, 2532.0) has a non-positive width or height"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planningFailure(c.configuration, c.source, c.screenScale), QString::fromUtf8(c.expected)) << c.name;
}

TEST(ScreenshotVocabulary, FormatsEncodingsAndDescriptions)
{
    EXPECT_EQ(ScreenshotEncoding::fromFormat(ScreenshotFormat::jpeg()), ScreenshotEncoding::jpeg(0.8));
    EXPECT_EQ(ScreenshotEncoding::fromFormat(ScreenshotFormat::png()), ScreenshotEncoding::png());
    for (const char* text : {"gif", "tiff", "PNG"}) {
        try {
            ScreenshotEncoding::fromFormat(ScreenshotFormat{QString::fromLatin1(text)});
            ADD_FAILURE() << text;
        } catch (const ScreenshotFormatError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(text) + QStringLiteral(" is not a recognized screenshot format"));
        }
    }
    ScreenshotConfiguration configuration = request(ScreenshotScale::fit(300, std::nullopt), ScreenshotUnit::points, QRectF(0, 0, 10, 20));
    configuration.encoding = ScreenshotEncoding::jpeg(0.8);
    configuration.display = DisplaySelection::configuration(4);
    EXPECT_EQ(configuration.description(),
              QStringLiteral("Encoding JPEG (quality 0.80) | Crop (0.0, 0.0, 10.0, 20.0) | Scale Fit 300xunbounded | Unit points "
                             "| Display configuration 4"));
    EXPECT_EQ(ScreenshotScale::factor(0.5).description(), QStringLiteral("Factor 0.5000"));
    EXPECT_EQ(request(ScreenshotScale::native()).description(),
              QStringLiteral("Encoding PNG | Crop full screen | Scale Native | Unit pixels | Display active"));
    EXPECT_EQ(screenshotImageFormatFromRawValue(QStringLiteral("tiff")), ScreenshotImageFormat::tiff);
    EXPECT_FALSE(screenshotUnitFromRawValue(QStringLiteral("Points")).has_value());
}
