/*
 * Checks where the spinner's arc stands at a given time, and that a hidden ring takes no frames.
 * Time is virtual: a ManualAnimationClock feeds the FrameTicker, the ring gets its angle by way of
 * the ticker, and advance() moves them on without real waiting. The drawing test samples single
 * pixels on the ring's circle, at angles on and off the arc.
 */
#include "Screens/Roadmap/RoadmapSpinnerRing.h"

#include "Support/ManualAnimationClock.h"
#include "Views/Animation/FrameTicker.h"
#include "Views/Symbols/StandardColor.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;
using duzudevi::Date;

namespace vosk::testing {
namespace {

struct AngleCase {
    double elapsed;
    double degrees;
};

class RoadmapSpinnerRingAngleTest : public ::testing::TestWithParam<AngleCase> { };

// The angle is -90 + 300 * elapsed and wraps after a turn of 1.2 s, so 1.2 gives -90 again and not
// 270. In 12.05 s, ten turns take 12 s and the last 0.05 s adds 15 degrees, which gives -75.
INSTANTIATE_TEST_SUITE_P(VirtualTime, RoadmapSpinnerRingAngleTest,
                         ::testing::Values(AngleCase{0, -90}, AngleCase{0.3, 0}, AngleCase{0.6, 90},
                                           AngleCase{0.9, 180}, AngleCase{1.2, -90}, AngleCase{1.5, 0},
                                           AngleCase{12.05, -75}));

TEST_P(RoadmapSpinnerRingAngleTest, TurnsAtThreeHundredDegreesASecondFromTwelveOClock)
{
    EXPECT_NEAR(RoadmapSpinnerRing::angleDegrees(GetParam().elapsed), GetParam().degrees, 1e-9);
}

bool isOrange(QRgb pixel, const QColor& orange)
{
    return qAlpha(pixel) > 200 && std::abs(qRed(pixel) - orange.red()) < 40 &&
           std::abs(qGreen(pixel) - orange.green()) < 40 && std::abs(qBlue(pixel) - orange.blue()) < 40;
}

// The ring's pixel on its circle at the clock angle, in degrees clockwise
// from twelve o'clock.
QRgb pixelAtClockAngle(const QImage& image, double clockDegrees)
{
    // y grows downwards, so the cosine is subtracted: 0 degrees gives the top and 90 the right.
    // The image must be square, as the radius comes from its width alone.
    const double radians = clockDegrees * M_PI / 180;
    const double radius = (image.width() - RoadmapSpinnerRing::lineWidth) / 2;
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    return image.pixel(QPoint(int(centre.x() + radius * std::sin(radians)), int(centre.y() - radius * std::cos(radians))));
}

QImage drawnRing(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// The arc covers 0.28 of a turn (about 100 degrees) clockwise from where it begins.
TEST(RoadmapSpinnerRingTest, DrawsTheArcWhereTheTickersTimePutsIt)
{
    ManualAnimationClock clock;
    FrameTicker ticker;
    // 1000 s is 833 turns and 0.4 s, so an arc placed by the date itself would begin 120 degrees
    // further on. Finding it at twelve o'clock shows that time counts from the start.
    ticker.setClock(clock.dates(Date::fromSecondsSinceReference(1000)));
    RoadmapSpinnerRing ring(ticker);
    ring.resize(60, 60);
    ring.show();
    const QColor orange = standardColor(StandardColor::orange, ring.palette());

    // 0.28 * 360 = 100.8, so 10 and 90 lie on the arc, 120 and 350 off it. After 300 ms it spans
    // 90 to 190.8.
    QImage image = drawnRing(ring);
    EXPECT_TRUE(isOrange(pixelAtClockAngle(image, 10), orange)) << "just after twelve o'clock at first";
    EXPECT_TRUE(isOrange(pixelAtClockAngle(image, 90), orange));
    EXPECT_FALSE(isOrange(pixelAtClockAngle(image, 120), orange));
    EXPECT_FALSE(isOrange(pixelAtClockAngle(image, 350), orange)) << "the arc turns clockwise from the top";

    clock.advance(300ms);
    EXPECT_NEAR(ring.angleDegrees(), 0, 1e-6);
    image = drawnRing(ring);
    EXPECT_FALSE(isOrange(pixelAtClockAngle(image, 10), orange));
    EXPECT_TRUE(isOrange(pixelAtClockAngle(image, 100), orange)) << "at three o'clock 0.3 s later";
    EXPECT_TRUE(isOrange(pixelAtClockAngle(image, 180), orange));

    clock.advance(900ms);
    image = drawnRing(ring);
    EXPECT_TRUE(isOrange(pixelAtClockAngle(image, 10), orange)) << "back at the top after 1.2 s";
}

TEST(RoadmapSpinnerRingTest, AHiddenRingTakesNoFrames)
{
    ManualAnimationClock clock;
    FrameTicker ticker;
    ticker.setClock(clock.dates(Date::fromSecondsSinceReference(1000)));
    RoadmapSpinnerRing ring(ticker);
    ring.resize(28, 28);
    ring.show();
    EXPECT_TRUE(ticker.isRunning());
    ring.hide();
    EXPECT_FALSE(ticker.isRunning());
    // Read after hide(), so that frames delivered while the ring was shown do not count.
    const auto frames = ticker.deliveredFrames();
    clock.advance(500ms);
    EXPECT_EQ(ticker.deliveredFrames(), frames);
}

} // namespace vosk::testing
