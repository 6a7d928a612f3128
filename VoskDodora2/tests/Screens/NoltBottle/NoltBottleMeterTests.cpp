/*
 * Checks how full the bottle looks at a given level, first as bare geometry and then as the meter
 * draws it. The shape tests pin the surface's height and wave, given as shares of the rectangle
 * with 0 at the top, and the closed path built from them. The meter tests then read single pixels
 * of a painted bottle, and step a hand-driven clock to follow the glide from one level to the
 * next.
 */
#include "Screens/NoltBottle/NoltBottleMeter.h"
#include "Screens/NoltBottle/NoltFillShape.h"

#include "Views/Animation/ReducedMotion.h"
#include "Support/ManualAnimationClock.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;
using vosk::NoltBottleMeter;
namespace NoltFillShape = vosk::NoltFillShape;

namespace {

const QColor glass(20, 20, 20);
const QColor nolt(0, 160, 0);

QImage drawn(double level, double height = 100)
{
    // The size is rounded up to whole pixels, so a height of 100 gives an image 55 wide for a
    // bottle of about 54.2.
    const QSizeF size = NoltBottleMeter::bottleSize(height);
    QImage image(int(std::ceil(size.width())), int(std::ceil(size.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    NoltBottleMeter::paint(painter, QRectF(image.rect()), level, glass, nolt, height);
    return image;
}

} // namespace

TEST(NoltFillShapeTest, TheSurfaceRisesWithTheLevelAndItsWaveGrowsUpToAQuarter)
{
    struct Case {
        double level;
        std::optional<NoltFillShape::Surface> surface;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, std::nullopt},
        {0.001, std::nullopt},
        {-0.5, std::nullopt},
        {nan, std::nullopt},
        {0.0011, NoltFillShape::Surface{0.94 - 0.72 * 0.0011, 0.035 * 4 * 0.0011}},
        {0.1, NoltFillShape::Surface{0.868, 0.014}},
        {0.5, NoltFillShape::Surface{0.58, 0.035}},
        {1, NoltFillShape::Surface{0.22, 0.035}},
        {1.7, NoltFillShape::Surface{0.22, 0.035}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const auto surface = NoltFillShape::surface(c.level);
        // Stops here on a mismatch, since the expected surface is read below as soon as the actual
        // one exists.
        ASSERT_EQ(surface.has_value(), c.surface.has_value());
        if (surface) {
            EXPECT_NEAR(surface->height, c.surface->height, 1e-12);
            EXPECT_NEAR(surface->amplitude, c.surface->amplitude, 1e-12);
        }
    }
    EXPECT_NEAR(NoltFillShape::surface(0.0011)->amplitude, 0.000154, 1e-12);
}

TEST(NoltFillShapeTest, TheLiquidRunsFromTheBottomCornersAlongAStillWave)
{
    const QRectF rect(0, 0, 1000, 1000);
    EXPECT_TRUE(NoltFillShape::path(rect, 0.001).isEmpty());
    const QPainterPath liquid = NoltFillShape::path(rect, 0.5);
    ASSERT_EQ(liquid.elementCount(), 28); // corner, 25 surface points, corner, back to the start
    EXPECT_EQ(QPointF(liquid.elementAt(0)), QPointF(0, 1000));
    EXPECT_EQ(QPointF(liquid.elementAt(26)), QPointF(1000, 1000));
    // The crest stands at x = 0.29, the troughs half a wavelength either side.
    const QRectF bounds = liquid.boundingRect();
    // The 25 surface points stand at x = i / 24, and none falls exactly on the crest at 0.29. The
    // nearest is 7 / 24, so the top lies near 545.004 and not at 545.
    EXPECT_NEAR(bounds.top(), (0.58 - 0.035 * std::cos(2 * M_PI * (7 / 24.0 - 0.29) / 0.68)) * 1000, 1e-6);
    EXPECT_EQ(NoltFillShape::path(rect, 0.5), liquid) << "the same level gives the same shape";
    EXPECT_EQ(NoltFillShape::path(rect, 1.7), NoltFillShape::path(rect, 1));
}

TEST(NoltBottleMeterTest, ItsSizeStrokeAndInsetFollowTheHeight)
{
    EXPECT_NEAR(NoltBottleMeter::bottleSize(347).width(), 188, 1e-9);
    EXPECT_NEAR(NoltBottleMeter::lineWidth(347), 9.737, 1e-3);
    EXPECT_NEAR(NoltBottleMeter::liquidInset(347), 5.469, 1e-3);
    const NoltBottleMeter meter(0.5, glass, nolt, 20);
    // 20 * 188 / 347 is about 10.84, which the widget rounds to 11 whole points.
    EXPECT_EQ(meter.size(), QSize(11, 20));
}

TEST(NoltBottleMeterTest, TheLiquidFillsUpToTheLevelInsideTheOutline)
{
    const QImage half = drawn(0.5);
    // Width 54.2: the centre line, well below and above the surface at 0.58.
    EXPECT_EQ(half.pixelColor(27, 80), nolt);
    EXPECT_EQ(half.pixelColor(27, 40).alpha(), 0);
    // The outline's side.
    EXPECT_EQ(half.pixelColor(0, 60).rgb(), glass.rgb());

    const QImage empty = drawn(0);
    EXPECT_EQ(empty.pixelColor(27, 90).alpha(), 0) << "no liquid at level 0";
    const QImage full = drawn(1);
    EXPECT_EQ(full.pixelColor(27, 30), nolt);
    EXPECT_EQ(full.pixelColor(27, 5).alpha(), 0) << "the neck stays empty even when full";
}

TEST(NoltBottleMeterTest, ALevelChangeGlidesThroughTheLevelsBetween)
{
    // Declared before the meter, so it outlives the meter and its animation.
    vosk::testing::ManualAnimationClock clock;
    NoltBottleMeter meter(0.2, glass, nolt, 20);
    meter.show();
    meter.setLevel(0.8);
    // The level is the target and changes at once, while the shown level is what glides after it.
    EXPECT_EQ(meter.level(), 0.8);
    clock.advance(250ms);
    EXPECT_GT(meter.shownLevel(), 0.3);
    EXPECT_LT(meter.shownLevel(), 0.7);
    clock.advance(300ms);
    EXPECT_DOUBLE_EQ(meter.shownLevel(), 0.8);

    vosk::ReducedMotion::shared().setOn(true);
    meter.setLevel(0.1);
    EXPECT_DOUBLE_EQ(meter.shownLevel(), 0.1);
    // The setting is shared by the whole process, so it has to be put back or later tests would
    // run without animation.
    vosk::ReducedMotion::shared().setOn(false);
}
