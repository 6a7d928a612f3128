/*
 * Checks the numbers and the painted pixels behind a bottle's layers: the surface line, ice, syrup
 * streaks, falling pearls and the arguments of the fill. The tests build plain values such as a
 * NoltSlosh, hand them to static functions and compare what comes back, with no window or clock.
 * The ice and pearl tests also paint into an image and read its alpha, which shows clipping and
 * blur that the numbers leave out. Cubes and pearls are placed in pixels from the bottle's top
 * left corner, while NoltBottleFrame counts in fractions of the bottle's height, across as well as
 * down.
 */
#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Core/NoltDrink/NoltDrink.h"
#include "Screens/NoltBottle/NoltColors.h"
#include "Screens/NoltBottle/NoltSurfaceLine.h"
#include "Screens/NoltBottle/VoskBottleFallingPearls.h"
#include "Screens/NoltBottle/VoskBottleIce.h"
#include "Screens/NoltBottle/VoskBottleNoltFill.h"
#include "Screens/NoltBottle/VoskBottleSyrupStreaks.h"
#include "Views/Style/NoltFlavor.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vosk {
namespace {

// A bottle with room above it in its image, for what rises or falls out of it.
const QRectF roomyBottle(0, 100, 138, 265);

// Leaves the surge and the wave amounts at their defaults, so a test adds just the motion it is
// about. The size has to match roomyBottle, because the ice drawings take both.
NoltSlosh calmSlosh(double level)
{
    NoltSlosh slosh;
    slosh.bottleSize = {138, 265};
    slosh.level = level;
    return slosh;
}

// The bottle fills rows 100 to 364, with 100 rows above it and 15 below. The image starts
// transparent, so an alpha of 0 means that nothing was painted there.
QImage blankImage()
{
    QImage image(138, 380, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage paintedIce(const std::vector<NoltIce::Drawn>& cubes, double level)
{
    QImage image = blankImage();
    QPainter painter(&image);
    VoskBottleIce::paint(painter, NoltIceDrawing::of(cubes, calmSlosh(level), ColorScheme::light, roomyBottle));
    return image;
}

// Moves a point from the bottle's coordinates to the image's and rounds it to a pixel: (64, 196.6)
// is read at (64, 297). The point must land inside the image, x from 0 to 137 and y from -100 to
// 279, since QImage::pixel has no defined result elsewhere.
int alphaAt(const QImage& image, QPointF inBottle)
{
    return qAlpha(image.pixel((roomyBottle.topLeft() + inBottle).toPoint()));
}

TEST(NoltSurfaceLineTest, TheLineCrossesTheWholeBottleAndHoldsItsWavesBeyondTheWalls)
{
    NoltSlosh slosh = calmSlosh(0.9);
    slosh.surge = 3.6;
    // Heights grow downwards, so a full bottle has the small number: 0.205 of 265 is about 54
    // pixels below the top, and the 0.988 of a level below zero is about 262.
    for (const QPointF& point : NoltSurfaceLine::inFrame(slosh))
        EXPECT_DOUBLE_EQ(point.y(), 0.205) << "a surge past full is drawn as full";
    const auto points = NoltSurfaceLine::inFrame(calmSlosh(-0.1));
    EXPECT_EQ(points.front(), QPointF(0, 0.988));
    EXPECT_DOUBLE_EQ(points.back().x(), NoltBottleFrame::width);
    EXPECT_DOUBLE_EQ(points.back().y(), 0.988);

    slosh = calmSlosh(0.95);
    slosh.amounts = {8, -4, 3};
    const auto waved = NoltSurfaceLine::inFrame(slosh);
    const double wall = NoltBottleFrame::glassHalfWidth(NoltBottleFrame::surfaceHeight(0.95));
    int beyondTheWalls = 0;
    for (const QPointF& point : waved) {
        // Points between the walls are free to follow the waves; those at or past the glass must
        // match the end of the line on their own side.
        if (std::abs(point.x() - NoltBottleFrame::centre) < wall)
            continue;
        ++beyondTheWalls;
        const QPointF& atWall = point.x() < NoltBottleFrame::centre ? waved.front() : waved.back();
        EXPECT_DOUBLE_EQ(point.y(), atWall.y()) << "the waves hold their height beyond the wall, at " << point.x();
    }
    // Without this count the loop above could skip every point and still pass.
    EXPECT_GE(beyondTheWalls, 4) << "up at the shoulder the line crosses the glass's walls";
    EXPECT_NE(waved[16].y(), waved[0].y());
    EXPECT_NE(waved.front().y(), waved.back().y()) << "the odd modes tip the line";
}

TEST(NoltIceDrawingTest, ADrinkTooLowToWetTheCubesDrawsThemAllDryWithoutAWaterline)
{
    const std::vector<NoltIce::Drawn> cubes{{{69, 200}, 20, 0}, {{50, 240}, 8, 0.4}};
    // The limit itself still counts as dry: 0.02 gives no surface, while 0.021 below does.
    for (const double level : {0.0, 0.01, 0.02}) {
        const NoltIceDrawing drawing = NoltIceDrawing::of(cubes, calmSlosh(level), ColorScheme::light, roomyBottle);
        EXPECT_FALSE(drawing.surface) << "level " << level;
        EXPECT_EQ(drawing.cubes.size(), 2u);
    }
    const NoltIceDrawing wetting = NoltIceDrawing::of(cubes, calmSlosh(0.021), ColorScheme::light, roomyBottle);
    // Stops the test when there is no surface, because the next line dereferences it.
    ASSERT_TRUE(wetting.surface);
    EXPECT_EQ(wetting.surface->elementCount(), NoltSurfaceLine::pointCount);

    // Dry, a cube low in the bottle shows its bright glint; under a high surface it is blurred and pale.
    const QPointF glint(69 - 5, 200 - 3.4);
    // The glint of a cube of side 20 is a square of 2.8 starting at (-6.4, -4.8) from the cube's
    // centre, so its middle lies at (-5, -3.4), the point sampled here.
    EXPECT_GT(alphaAt(paintedIce(cubes, 0.01), glint), 200);
    EXPECT_LT(alphaAt(paintedIce(cubes, 0.9), glint), 110);

    // At twice the pixels, and moved by the painter, the cube stands at the same place.
    QImage doubled(2 * 138 + 40, 2 * 380 + 40, QImage::Format_ARGB32_Premultiplied);
    // Set before a painter opens the image, so that it paints in logical pixels: 316 by 800 real
    // pixels become 158 by 400, which is blankImage's size plus the shift of 20.
    doubled.setDevicePixelRatio(2);
    doubled.fill(Qt::transparent);
    {
        QPainter painter(&doubled);
        painter.translate(20, 20);
        VoskBottleIce::paint(painter, NoltIceDrawing::of(cubes, calmSlosh(0.01), ColorScheme::light, roomyBottle));
    }
    // QImage::pixel counts real pixels, hence the doubling: the glint at (64, 296.6) moves to (84,
    // 316.6) and is read at (168, 633).
    const QPointF doubledGlint = (roomyBottle.topLeft() + glint + QPointF(20, 20)) * 2;
    EXPECT_GT(qAlpha(doubled.pixel(doubledGlint.toPoint())), 200);
    // Forty real pixels are 20 logical ones. The cube ends 10 below its centre and this point lies
    // 16.6 below it, so paint here would mean a cube drawn too large.
    EXPECT_EQ(qAlpha(doubled.pixel((doubledGlint + QPointF(0, 40)).toPoint())), 0) << "and is no taller";
}

TEST(NoltIceDrawingTest, TheLineWidthsFollowTheCubeButKeepTheirFloor)
{
    const struct {
        double side;
        double dryEdge;
        double dryHighlight;
        double wetEdge;
        double wetHighlight;
        double waterline;
    } sides[] = {
        {20, 1, 1.2, 0.7, 1, 0.56},
        {8, 0.6, 0.6, 0.5, 0.5, 0.5},
        {40, 2, 2.4, 1.4, 2, 1.12},
    };
    // Side 20 and side 40 show the plain proportions, such as 0.05 of the side for the dry edge.
    // Side 8 falls under the floors: 0.05 * 8 is 0.4 and is raised to 0.6, and the wet edge's 0.28
    // is raised to 0.5. The blur has no floor and stays at 0.2.
    for (const auto& side : sides) {
        const NoltIceCubeDrawing cube = NoltIceCubeDrawing::of({{10, 20}, side.side, 0}, {0, 0});
        EXPECT_DOUBLE_EQ(cube.dryEdgeWidth, side.dryEdge) << side.side;
        EXPECT_DOUBLE_EQ(cube.dryHighlightWidth, side.dryHighlight) << side.side;
        EXPECT_DOUBLE_EQ(cube.wetEdgeWidth, side.wetEdge) << side.side;
        EXPECT_DOUBLE_EQ(cube.wetHighlightWidth, side.wetHighlight) << side.side;
        EXPECT_DOUBLE_EQ(cube.waterlineWidth, side.waterline) << side.side;
        EXPECT_DOUBLE_EQ(cube.wetBlur, 0.025 * side.side) << side.side;
    }
    const NoltIceCubeDrawing cube = NoltIceCubeDrawing::of({{10, 20}, 20, std::numbers::pi / 2}, {0, 100});
    // Highlight and glint are in the cube's own coordinates, so neither the turn nor the offset
    // changes them; placement carries both.
    EXPECT_EQ(cube.highlight, QLineF(-6, -6.8, 4.8, -6.8));
    EXPECT_EQ(cube.glint, QRectF(-6.4, -4.8, 2.8, 2.8));
    // The quarter turn takes (-10, -10) to (10, -10); adding the centre (10, 20) and the offset
    // (0, 100) gives (20, 110).
    const QPointF corner = cube.placement.map(QPointF(-10, -10));
    EXPECT_NEAR(corner.x(), 20, 1e-9) << "turned a quarter about its centre";
    EXPECT_NEAR(corner.y(), 110, 1e-9);
}

TEST(NoltIceDrawingTest, ACubeAcrossTheSurfaceIsDryAboveItAndWetBelowItInsideTheGlassAndTheBandAbove)
{
    // The cube's centre is put on the surface of a drink at 0.6, so its side of 24 reaches 12
    // pixels to either side of the line.
    const double surface = NoltBottleFrame::surfaceHeight(0.6) * 265;
    const std::vector<NoltIce::Drawn> straddling{{{69, surface}, 24, 0}};
    const QImage dry = paintedIce(straddling, 0.01);
    const QImage wet = paintedIce(straddling, 0.6);
    const QPointF above(62, surface - 4);
    const QPointF below(62, surface + 5);
    EXPECT_EQ(alphaAt(wet, above), alphaAt(dry, above)) << "dry above the surface";
    EXPECT_LT(alphaAt(wet, below) + 30, alphaAt(dry, below)) << "pale under it";
    // x = 30 is far to the left of the cube, which spans 57 to 81.
    EXPECT_EQ(alphaAt(wet, {30, surface}), 0) << "the waterline shows only across a cube";
    EXPECT_GT(alphaAt(wet, {69, surface}), alphaAt(wet, {69, surface + 2})) << "the waterline across the cube";

    // Each cube covers its sampled pixel and each pixel is inside the image, so an empty one can
    // come only from clipping: the second cube fills rows 15 to 35, and the third reaches x = 4,
    // past the sample at 2.
    const QImage rising = paintedIce({{{69, -20}, 20, 0}, {{69, -75}, 20, 0}, {{-6, 200}, 20, 0}}, 0.6);
    EXPECT_GT(alphaAt(rising, {64, -20 - 3.8}), 0) << "a cube in the band above the bottle shows";
    EXPECT_EQ(alphaAt(rising, {64, -75 - 3.8}), 0) << "one above the band does not";
    EXPECT_EQ(alphaAt(rising, {2, 200}), 0) << "nor one outside the glass";
}

std::vector<double> anglesOf(const std::vector<NoltStreakDrawing>& drawings)
{
    std::vector<double> angles;
    for (const NoltStreakDrawing& drawing : drawings)
        angles.push_back(drawing.angle);
    return angles;
}

// Angle 0 faces the viewer and pi is the far side, so the order follows the cosine, lowest first.
// 1 and -1 have the same cosine, which needs a stable sort to keep them as given.
TEST(NoltStreakDrawingTest, StreaksAreDrawnFromTheFarSideToTheNear)
{
    constexpr double pi = std::numbers::pi;
    const auto streak = [](double angle) { return NoltSyrup::Streak{angle, 0.3, 0.4, 0.01, false}; };
    EXPECT_EQ(anglesOf(NoltStreakDrawing::inDrawingOrder({streak(0), streak(pi), streak(pi / 2)}, roomyBottle)),
              (std::vector<double>{pi, pi / 2, 0}));
    EXPECT_EQ(anglesOf(NoltStreakDrawing::inDrawingOrder({streak(1), streak(-1), streak(2)}, roomyBottle)),
              (std::vector<double>{2, 1, -1}))
        << "equal sides keep their order";
}

TEST(NoltStreakDrawingTest, AStreakRunsDownTheWallFaintBehindTheDrinkAndShiningInFront)
{
    constexpr double pi = std::numbers::pi;
    const double h = roomyBottle.height();
    const auto drawn = [](const NoltSyrup::Streak& streak) { return NoltStreakDrawing::inDrawingOrder({streak}, roomyBottle).front(); };

    const NoltStreakDrawing behind = drawn({pi, 0.3, 0.4, 0.01, false});
    EXPECT_DOUBLE_EQ(behind.opacity, 0.32);
    EXPECT_FALSE(behind.highlightShift);
    EXPECT_DOUBLE_EQ(behind.width, h * 0.01);
    // 0.1 of the height is 26.5 pixels, so a segment is about two pixels long; the points are one
    // more than the segments.
    EXPECT_EQ(behind.points.size(), 14) << "thirteen segments for 0.1 of the height";
    EXPECT_FALSE(behind.drop);

    const NoltStreakDrawing front = drawn({0, 0.5, 0.5, 0.02, true});
    ASSERT_EQ(front.points.size(), 2) << "one segment when it has no length";
    for (const QPointF& point : front.points) {
        EXPECT_DOUBLE_EQ(point.x(), NoltBottleFrame::centre * h) << "on the centre line";
        EXPECT_DOUBLE_EQ(point.y(), roomyBottle.top() + 0.5 * h);
    }
    EXPECT_DOUBLE_EQ(front.opacity, 0.9);
    ASSERT_TRUE(front.highlightShift);
    EXPECT_DOUBLE_EQ(*front.highlightShift, -0.22 * front.width);
    EXPECT_DOUBLE_EQ(front.highlightWidth, 0.28 * front.width);
    ASSERT_TRUE(front.drop);
    // The drop hangs around the streak's foot, 0.75 of d above it and 0.55 below.
    const double d = 1.6 * front.width;
    EXPECT_EQ(*front.drop, QRectF(NoltBottleFrame::centre * h - d / 2, roomyBottle.top() + 0.5 * h - 0.75 * d, d, 1.3 * d));

    const NoltStreakDrawing side = drawn({pi / 2, 0.2, 0.6, 0.001, false});
    // That is about 0.08 pixels, whose 0.28 for the shine would be 0.02, so the floor of 0.4
    // applies.
    EXPECT_DOUBLE_EQ(side.width, 0.3 * h * 0.001) << "seen edge on, a streak keeps three tenths of its width";
    EXPECT_DOUBLE_EQ(side.highlightWidth, 0.4) << "and its shine the least that shows";
    const QPointF foot = side.points.back();
    EXPECT_NEAR(foot.x(), (NoltBottleFrame::centre + 0.97 * NoltBottleFrame::glassHalfWidth(0.6)) * h, 1e-9) << "close to the wall";
}

TEST(VoskBottleFallingPearlsTest, APearlIsLitFromItsUpperLeftAndShowsAboveTheBottle)
{
    const QColor tone = QColor::fromRgbF(0.2f, 0.12f, 0.08f);
    EXPECT_EQ(VoskBottleFallingPearls::paleOf(tone), NoltColors::perceptuallyMixed(tone, Qt::white, 0.1));
    EXPECT_EQ(VoskBottleFallingPearls::deepOf(tone), NoltColors::perceptuallyMixed(tone, QColor::fromRgbF(0.5f, 0.29f, 0.13f), 0.45));

    const NoltPearls::Falling pearl{{69, -20}, 10, 0.7};
    const NoltFallingPearlDrawing drawing = NoltFallingPearlDrawing::of(pearl, roomyBottle.topLeft());
    // The centre (69, -20) becomes (69, 80) in the image, and the radius of 10 gives the square
    // from (59, 70). The light sits up and to the left of that centre, by 3 and 3.8.
    EXPECT_EQ(drawing.ball, QRectF(59, 70, 20, 20));
    EXPECT_EQ(drawing.lightCentre, QPointF(66, 76.2));
    EXPECT_DOUBLE_EQ(drawing.lightRadius, 13);
    EXPECT_EQ(drawing.shine, QRectF(64, 74.2, 4.4, 3.2));

    QImage image = blankImage();
    {
        QPainter painter(&image);
        VoskBottleFallingPearls::paint(painter, {pearl}, tone, roomyBottle.topLeft());
    }
    EXPECT_EQ(qAlpha(image.pixel(69, 85)), 255) << "falling in from above the bottle";
    // The first pixel lies within the shine, the second 8 below the centre, near the ball's lower
    // edge.
    EXPECT_GT(QColor(image.pixel(66, 75)).lightness(), QColor(image.pixel(69, 88)).lightness() + 60) << "a shine on a dark ball";
    EXPECT_EQ(qAlpha(image.pixel(83, 80)), 0);
}

TEST(NoltFillArgumentsTest, PearlsRestInTheFillInTheirToneOrBlack)
{
    NoltDrink drink;
    drink.slosh = calmSlosh(0.6);
    const NoltLook boba = NoltFlavors::look(NoltFlavor::boba, ColorScheme::light);
    const NoltFillArguments plain = NoltFillArguments::of(drink, boba, ColorScheme::light, roomyBottle);
    // A pearl takes four floats, and the list is never left empty, even for a drink without
    // pearls.
    EXPECT_EQ(plain.pearls, (std::vector<float>{0, 0, 0, 1})) << "one pearl of no size without pearls";
    EXPECT_EQ(plain.pearlTone, *boba.pearlTone);

    drink.pearls = NoltPearls::layout(0.6);
    const NoltFillArguments resting = NoltFillArguments::of(drink, boba, ColorScheme::light, roomyBottle);
    EXPECT_EQ(resting.pearls, drink.pearls->instanceData(265));
    // The drink still holds its pearls here; only the look has changed, so the tone comes from the
    // look and falls back to black.
    const NoltLook banana = NoltFlavors::look(NoltFlavor::banana, ColorScheme::light);
    EXPECT_EQ(NoltFillArguments::of(drink, banana, ColorScheme::light, roomyBottle).pearlTone, QColor(Qt::black));
}

} // namespace
} // namespace vosk
