/*
 * Paints the drink and its glass into images and checks them pixel by pixel, then follows how a
 * bottle view takes part in its motion. A drink state and a flavour's look are first turned into
 * fill arguments, which settle colours, opacity, surface and ribbons, and only these are painted.
 * The argument tests can therefore check tones without drawing, while the fill tests look at where
 * paint lands. The view tests count viewers through showing, hiding and deletion, since the motion
 * stops with its last viewer.
 */
#include "Core/NoltDrink/NoltDrink.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/NoltSurfaceLine.h"
#include "Screens/NoltBottle/VoskBottleNoltFill.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Screens/NoltBottle/VoskBottleShape.h"
#include "Screens/NoltBottle/VoskGlassBottleLighting.h"
#include "Views/Style/NoltFlavor.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QShowEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace vosk {
namespace {

const QRectF bottle(0, 0, 138, 265);

// A drink half full whose surface sloshes and leans.
NoltDrink sloshingDrink()
{
    // The amounts, the lean and the level are all away from rest, so tests that need a calm
    // surface have to clear the first two themselves.
    NoltDrink drink;
    drink.slosh.bottleSize = {138, 265};
    drink.slosh.level = 0.5;
    drink.slosh.amounts = {6, -3, 2};
    drink.slosh.lean = 0.2;
    return drink;
}

NoltFillArguments argumentsOf(const NoltDrink& drink, NoltFlavor flavor, ColorScheme scheme)
{
    return NoltFillArguments::of(drink, NoltFlavors::look(flavor, scheme), scheme, bottle);
}

QImage paintedFill(const NoltFillArguments& arguments)
{
    // One pixel for each point of the bottle, so pixel (x, y) covers the points from x to x + 1
    // and y to y + 1, and shapes in points can be compared with it directly.
    QImage image(138, 265, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VoskBottleNoltFill::paint(painter, arguments, bottle);
    return image;
}

// Two borders are checked apart: the glass's interior, and the liquid, which also ends at the
// moving surface. The fills vary froth, syrup and layer, as each adds its own drawing that could
// spill over a border.
TEST(VoskBottleNoltFillTest, TheLiquidStaysInsideTheGlassAndUnderItsSurface)
{
    struct Fill {
        const char* name;
        NoltFlavor flavor;
        ColorScheme scheme;
        double froth;
        std::optional<double> syrupTime;
    };
    const Fill fills[] = {
        {"a plain drink", NoltFlavor::banana, ColorScheme::light, 0, std::nullopt},
        {"a boiling drink with foam and froth", NoltFlavor::matcha, ColorScheme::dark, 1, std::nullopt},
        {"syrup sinking in ribbons", NoltFlavor::strawberry, ColorScheme::light, 0, 3.0},
        {"an iced drink under its layer", NoltFlavor::icedMatcha, ColorScheme::light, 0.4, std::nullopt},
    };
    for (const Fill& fill : fills) {
        NoltDrink drink = sloshingDrink();
        drink.slosh.froth = fill.froth;
        drink.slosh.elapsed = 2.5;
        drink.syrupTime = fill.syrupTime;
        // Set for every fill, though a look without a layer colour takes a share of 0.
        drink.layerShare = 0.4;
        drink.layerSpread = 0.3;
        const NoltFillArguments arguments = argumentsOf(drink, fill.flavor, fill.scheme);
        const QImage image = paintedFill(arguments);
        const QPainterPath inside = VoskBottleNoltFill::interior(bottle);
        const QPainterPath liquid = VoskBottleNoltFill::liquid(arguments, bottle);
        int drawn = 0;
        for (int y = 0; y < 265; ++y) {
            for (int x = 0; x < 138; ++x) {
                const QPointF centre(x + 0.5, y + 0.5);
                const bool painted = qAlpha(image.pixel(x, y)) > 0;
                drawn += painted;
                // A pixel a little away from every edge is clearly in or out.
                const QRectF around(centre - QPointF(1.5, 1.5), QSizeF(3, 3));
                // The square reaches one pixel past the pixel on each side, which leaves soft
                // edges out of the check.
                if (!liquid.intersects(around)) {
                    ASSERT_FALSE(painted) << fill.name << ": " << x << "," << y << " lies outside the liquid";
                }
                if (!inside.intersects(around)) {
                    ASSERT_FALSE(painted) << fill.name << ": " << x << "," << y << " lies outside the glass";
                }
            }
        }
        // The checks above would also pass for an image with nothing in it, so at least a fifth of
        // the rectangle, 7314 pixels, must be painted.
        EXPECT_GT(drawn, 138 * 265 / 5) << fill.name << ": half a bottle of drink";
        // The surface line tips with the lean: higher on the right.
        EXPECT_LT(arguments.surface.back().y(), arguments.surface.front().y()) << fill.name;
    }
}

TEST(VoskBottleNoltFillTest, EverySurfaceIsDrawnAsItStandsThoughEarlierOnesAreKept)
{
    // A drink calming down frame by frame, then its first surface again.
    QImage previous;
    QImage first;
    // Only the swing changes from frame to frame, so two equal neighbours would mean that a
    // surface drawn earlier was shown for a new one.
    for (const double swing : {1.0, 0.5, 0.25, 0.0}) {
        NoltDrink drink = sloshingDrink();
        drink.slosh.amounts = {6 * swing, -3 * swing, 2 * swing};
        drink.slosh.lean = 0.2 * swing;
        const QImage frame = paintedFill(argumentsOf(drink, NoltFlavor::classic, ColorScheme::light));
        if (!previous.isNull()) {
            EXPECT_NE(frame, previous) << "swing " << swing;
        }
        if (first.isNull())
            first = frame;
        previous = frame;
    }
    // The same drink as at swing 1, painted again after three others. It must match its first
    // picture exactly, whether it is drawn anew or taken from what was kept.
    EXPECT_EQ(paintedFill(argumentsOf(sloshingDrink(), NoltFlavor::classic, ColorScheme::light)), first);
}

// The lightness of the fill at a point of a drawn bottle.
int lightnessAt(const QImage& image, QPointF point)
{
    // Rounds to the nearest pixel, so the point must lie within the image. Lightness leaves alpha
    // out, so the readings mean most where the fill is opaque.
    return QColor::fromRgba(image.pixel(point.toPoint())).lightness();
}

TEST(VoskBottleNoltFillTest, TheBodyDeepensTowardTheFootAndTheWallsAndABoilFrothsItsSurface)
{
    NoltDrink drink = sloshingDrink();
    // Calmed, so the slosh and the lean do not shift the surface height that the sample points are
    // measured from.
    drink.slosh.amounts = {};
    drink.slosh.lean = 0;
    const QImage classic = paintedFill(argumentsOf(drink, NoltFlavor::classic, ColorScheme::light));
    const double surface = NoltSurfaceLine::inRect(drink.slosh, bottle)[16].y();
    const double middle = bottle.center().x();
    EXPECT_GT(lightnessAt(classic, {middle, surface + 20}), lightnessAt(classic, {middle, 250}) + 5) << "deeper toward the foot";
    // Both points share one height, so the deepening toward the foot cannot explain the
    // difference.
    EXPECT_GT(lightnessAt(classic, {middle, 200}), lightnessAt(classic, {bottle.right() - 14, 200}) + 5) << "darker at the far wall";

    const QImage calm = paintedFill(argumentsOf(drink, NoltFlavor::chocolate, ColorScheme::light));
    // The froth is the only thing that differs between the calm and the boiling picture.
    drink.slosh.froth = 1;
    const QImage boiling = paintedFill(argumentsOf(drink, NoltFlavor::chocolate, ColorScheme::light));
    EXPECT_GT(lightnessAt(boiling, {middle - 10, surface + 4}), lightnessAt(calm, {middle - 10, surface + 4}) + 40)
        << "white froth under the surface";
    // Compared exactly and not by lightness: at y = 230 the froth must not change the pixel at
    // all.
    EXPECT_EQ(boiling.pixel(QPoint(int(middle), 230)), calm.pixel(QPoint(int(middle), 230))) << "the froth stays at the top";
}

TEST(VoskBottleNoltFillTest, AnEmptyBottleDrawsNoDrink)
{
    NoltDrink drink = sloshingDrink();
    // The slosh and the lean stay set, so a surface that still moves must not bring any paint into
    // an empty bottle.
    drink.slosh.level = 0;
    const QImage image = paintedFill(argumentsOf(drink, NoltFlavor::matcha, ColorScheme::light));
    QImage empty(image.size(), image.format());
    empty.fill(Qt::transparent);
    EXPECT_EQ(image, empty);
}

QColor rgb255(double red, double green, double blue)
{
    // Undoes the factor of 255, so a case can give either a measured channel such as 103.9 or a
    // share written as 0.77 * 255.
    return QColor::fromRgbF(float(red / 255), float(green / 255), float(blue / 255));
}

void expectColorNear(const QColor& actual, const QColor& expected, const char* name)
{
    // Compares the three colour channels within 0.8 of 255 and leaves alpha to the test of the
    // body's opacity.
    EXPECT_NEAR(actual.redF() * 255, expected.redF() * 255, 0.8) << name;
    EXPECT_NEAR(actual.greenF() * 255, expected.greenF() * 255, 0.8) << name;
    EXPECT_NEAR(actual.blueF() * 255, expected.blueF() * 255, 0.8) << name;
}

TEST(NoltFillArgumentsTest, TheBodyFadesOutBelowTwoHundredthsOfAFill)
{
    const struct {
        double level;
        double opacity;
    } levels[] = {{0, 0}, {0.005, 0.25}, {0.01, 0.5}, {0.02, 1}, {0.5, 1}, {-0.3, 0}, {std::nan(""), 0}};
    for (const auto& [level, opacity] : levels) {
        NoltDrink drink = sloshingDrink();
        drink.slosh.level = level;
        const NoltFillArguments arguments = argumentsOf(drink, NoltFlavor::boba, ColorScheme::dark);
        EXPECT_NEAR(arguments.tone.alphaF(), opacity, 0.001) << "level " << level;
    }
}

// The shot and the syrup reach the look's tone in different ways. A latte mixes its shot toward
// the look by its latte mix, and a quarter gives (103.9, 145.4, 63.9). A syrup drink starts as
// cream and follows the syrup time: at 4.15 the syrup is halfway, at (231.2, 126.4, 136.8), while
// the body has hardly left cream. By 30 both have arrived at strawberry. Without a syrup time
// there is only the look's tone.
TEST(NoltFillArgumentsTest, TheDrinksToneFollowsItsShotItsSyrupOrItsLook)
{
    const QColor lightCream = rgb255(0.99 * 255, 0.988 * 255, 0.982 * 255);
    const QColor strawberry = rgb255(0.975 * 255, 0.785 * 255, 0.825 * 255);
    const QColor strawberrySyrup = rgb255(0.8 * 255, 0.12 * 255, 0.26 * 255);
    const struct {
        const char* name;
        NoltFlavor flavor;
        double latteMix;
        std::optional<double> syrupTime;
        QColor tone;
        std::optional<QColor> syrupTone;
    } cases[] = {
        {"a latte a quarter poured mixes its shot toward the drink in OKLab", NoltFlavor::matcha, 0.25, std::nullopt,
         rgb255(103.9, 145.4, 63.9), std::nullopt},
        {"a poured latte is its look's tone", NoltFlavor::matcha, 1, std::nullopt, rgb255(0.77 * 255, 0.85 * 255, 0.6 * 255), std::nullopt},
        {"a drink without a shot ignores the mix", NoltFlavor::banana, 0, std::nullopt, rgb255(0.985 * 255, 0.885 * 255, 0.585 * 255),
         std::nullopt},
        {"syrup just poured: a cream drink under the syrup's own colour", NoltFlavor::strawberry, 1, 0.0, lightCream, strawberrySyrup},
        {"syrup half mixed: still nearly cream, the syrup halfway to the drink", NoltFlavor::strawberry, 1, 4.15,
         rgb255(252.4, 250.7, 249.5), rgb255(231.2, 126.4, 136.8)},
        {"syrup mixed in: the drink's tone in both", NoltFlavor::strawberry, 1, 30.0, strawberry, strawberry},
        {"a syrup drink before its syrup has its look's tone and no syrup", NoltFlavor::strawberry, 1, std::nullopt, strawberry,
         std::nullopt},
        {"syrup time without a syrup colour draws no syrup", NoltFlavor::chocolate, 1, 3.0, rgb255(0.62 * 255, 0.43 * 255, 0.31 * 255),
         std::nullopt},
    };
    for (const auto& tested : cases) {
        NoltDrink drink = sloshingDrink();
        drink.latteMix = tested.latteMix;
        drink.syrupTime = tested.syrupTime;
        const NoltFillArguments arguments = argumentsOf(drink, tested.flavor, ColorScheme::light);
        expectColorNear(arguments.tone, tested.tone, tested.name);
        // Stops on a mismatch, because the actual syrup tone is read below whenever one is
        // expected.
        ASSERT_EQ(arguments.syrupTone.has_value(), tested.syrupTone.has_value()) << tested.name;
        if (tested.syrupTone)
            expectColorNear(*arguments.syrupTone, *tested.syrupTone, tested.name);
        // Ribbons must be there exactly when a syrup tone is expected, so chocolate with a syrup
        // time has none.
        EXPECT_EQ(arguments.ribbons.empty(), !tested.syrupTone) << tested.name << ": ribbons come with the syrup";
    }
}

TEST(NoltFillArgumentsTest, OnlyALookWithALayerColourHasALayerShare)
{
    NoltDrink drink = sloshingDrink();
    // The drink carries the same share both times. Banana's look drops it to 0, and iced matcha's
    // passes it on unchanged.
    drink.layerShare = 0.6;
    EXPECT_EQ(argumentsOf(drink, NoltFlavor::banana, ColorScheme::light).layerShare, 0);
    EXPECT_EQ(argumentsOf(drink, NoltFlavor::icedMatcha, ColorScheme::light).layerShare, 0.6);
}

TEST(VoskGlassBottleLightingTest, TheLightingIsClippedToTheOutlineAndDrawnOncePerLook)
{
    const QImage lit = VoskGlassBottleLighting::image(bottle.size(), 2, ColorScheme::dark, Qt::white, 1);
    // At 2 pixels a point the height of 265 asks for 530. Sizes go in steps, so the image may
    // differ from that by up to about 11 pixels.
    EXPECT_NEAR(lit.height(), 530, 530 * 0.021) << "within half a size step";
    // Built from the size that came back, not the one asked for, since a step's difference would
    // shift the outline against the pixels.
    const QPainterPath outline = VoskBottleShape::path(QRectF(QPointF(0, 0), QSizeF(lit.size()) / 2));
    int drawn = 0;
    // Every second pixel in both directions is enough to find paint beyond the outline.
    for (int y = 0; y < lit.height(); y += 2) {
        for (int x = 0; x < lit.width(); x += 2) {
            // A pixel is half a point wide here, so its index is halved and 0.25 added to reach
            // its centre: pixel 10 lies at 5.25.
            const QPointF point(x / 2.0 + 0.25, y / 2.0 + 0.25);
            const bool painted = qAlpha(lit.pixel(x, y)) > 0;
            drawn += painted;
            if (!outline.intersects(QRectF(point - QPointF(1, 1), QSizeF(2, 2)))) {
                ASSERT_FALSE(painted) << x << "," << y;
            }
        }
    }
    EXPECT_GT(drawn, 1000);
    // Copies of a QImage share their cache key until one is changed, while a newly drawn image
    // gets its own. Equal keys therefore show that the kept image was returned, which equal pixels
    // would not.
    EXPECT_EQ(VoskGlassBottleLighting::image(bottle.size(), 2, ColorScheme::dark, Qt::white, 1).cacheKey(), lit.cacheKey())
        << "kept, not drawn again";
    EXPECT_NE(VoskGlassBottleLighting::image(bottle.size(), 2, ColorScheme::light, Qt::white, 1).cacheKey(), lit.cacheKey());
}

} // namespace
} // namespace vosk

namespace vosk {
namespace {

TEST(VoskBottleNoltViewTest, ABottleCountsAmongItsMotionsViewersOnceWhileShown)
{
    // Declared before the window, so the motion is still there when the window and any view in it
    // are destroyed.
    NoltSloshMotion motion;
    QWidget window;
    auto* view = new VoskBottleNoltView(&window);
    view->resize(50, 96);
    view->setLevel(0.4);
    // Giving a hidden view its motion neither counts it as a viewer nor configures the motion.
    // Both happen when the window is shown.
    view->setMotion(&motion);
    EXPECT_EQ(motion.viewers(), 0) << "not shown yet";
    window.show();
    EXPECT_EQ(motion.viewers(), 1);
    EXPECT_TRUE(motion.isConfigured());
    EXPECT_EQ(motion.slosh().bottleSize, (NoltVector{50, 96})) << "the fitted bottle in whole points";
    QShowEvent again;
    // Sends a show event to a view that is already visible. Counting events instead of changes
    // would give 2 here, and the motion would go on after the view had left.
    QCoreApplication::sendEvent(view, &again);
    EXPECT_EQ(motion.viewers(), 1) << "a second show counts nothing";
    window.hide();
    EXPECT_EQ(motion.viewers(), 0);
    QHideEvent hiddenAgain;
    // The counterpart for hiding: a second hide event must not take away a viewer that has already
    // left.
    QCoreApplication::sendEvent(view, &hiddenAgain);
    EXPECT_EQ(motion.viewers(), 0);
    window.show();
    EXPECT_EQ(motion.viewers(), 1);
    // Deleted while still shown, so leaving cannot depend on a hide event having come first. A
    // deleted child also drops out of its parent, so the window will not delete it again.
    delete view;
    EXPECT_EQ(motion.viewers(), 0) << "a destroyed bottle leaves too";
    EXPECT_FALSE(motion.isTicking()) << "and the last one to leave stops the drink";
}

// The drink moves only with the test's ticks: the bottle is not shown, so
// no frames of the screen's reach it.
TEST(VoskBottleNoltViewTest, EachBoilOfTheBottleBoilsItsDrinkAfresh)
{
    NoltSloshMotion motion;
    // Configured by hand, because the view would do so only once shown.
    motion.configure(50, 96, 0.4, true);
    VoskBottleNoltView view;
    view.setMotion(&motion);
    double clock = 0;
    for (int boil = 0; boil < 3; ++boil) {
        view.boil();
        // The boil age is optional, and an empty one does not equal 0.0, so this also checks that
        // a boil is running. From the second round on it must fall back to 0 from the age reached
        // before.
        EXPECT_EQ(motion.slosh().boilAge, 0.0) << "boil " << boil;
        EXPECT_TRUE(motion.isTicking());
        // One frame would not do, as the first after a start only notes the time. Three leave at
        // least two real steps for the boil to age.
        for (int frame = 0; frame < 3; ++frame)
            motion.tick(clock += 1.0 / 60);
        ASSERT_TRUE(motion.slosh().boilAge);
        EXPECT_GT(*motion.slosh().boilAge, 0.0) << "the boil runs on between the boils";
    }
}

} // namespace
} // namespace vosk
