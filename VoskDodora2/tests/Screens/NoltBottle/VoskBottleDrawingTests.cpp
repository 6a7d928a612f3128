#include "Core/NoltDrink/NoltDrink.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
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

namespace vosk {
namespace {

const QRectF bottle(0, 0, 138, 265);

TEST(VoskBottleNoltFillTest, TheLiquidStaysInsideTheGlassAndUnderItsSurface)
{
    NoltDrink drink;
    drink.slosh.bottleSize = {138, 265};
    drink.slosh.level = 0.5;
    drink.slosh.amounts = {6, -3, 2};
    drink.slosh.lean = 0.2;
    const NoltFillArguments arguments = NoltFillArguments::of(drink, NoltFlavors::look(NoltFlavor::banana, ColorScheme::light), bottle);
    QImage image(138, 265, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        VoskBottleNoltFill::paint(painter, arguments, bottle);
    }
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
            if (!liquid.intersects(around)) {
                ASSERT_FALSE(painted) << x << "," << y << " lies outside the liquid";
            }
            if (!inside.intersects(around)) {
                ASSERT_FALSE(painted) << x << "," << y << " lies outside the glass";
            }
        }
    }
    EXPECT_GT(drawn, 138 * 265 / 5) << "half a bottle of drink";
    // The surface line tips with the lean: higher on the right.
    EXPECT_LT(arguments.surface.back().y(), arguments.surface.front().y());
}

TEST(VoskGlassBottleLightingTest, TheLightingIsClippedToTheOutlineAndDrawnOncePerLook)
{
    const QImage lit = VoskGlassBottleLighting::image(bottle.size(), 2, ColorScheme::dark, Qt::white, 1);
    EXPECT_NEAR(lit.height(), 530, 530 * 0.021) << "within half a size step";
    const QPainterPath outline = VoskBottleShape::path(QRectF(QPointF(0, 0), QSizeF(lit.size()) / 2));
    int drawn = 0;
    for (int y = 0; y < lit.height(); y += 2) {
        for (int x = 0; x < lit.width(); x += 2) {
            const QPointF point(x / 2.0 + 0.25, y / 2.0 + 0.25);
            const bool painted = qAlpha(lit.pixel(x, y)) > 0;
            drawn += painted;
            if (!outline.intersects(QRectF(point - QPointF(1, 1), QSizeF(2, 2)))) {
                ASSERT_FALSE(painted) << x << "," << y;
            }
        }
    }
    EXPECT_GT(drawn, 1000);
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
    NoltSloshMotion motion;
    QWidget window;
    auto* view = new VoskBottleNoltView(&window);
    view->resize(50, 96);
    view->setLevel(0.4);
    view->setMotion(&motion);
    EXPECT_EQ(motion.viewers(), 0) << "not shown yet";
    window.show();
    EXPECT_EQ(motion.viewers(), 1);
    EXPECT_TRUE(motion.isConfigured());
    EXPECT_EQ(motion.slosh().bottleSize, (NoltVector{50, 96})) << "the fitted bottle in whole points";
    QShowEvent again;
    QCoreApplication::sendEvent(view, &again);
    EXPECT_EQ(motion.viewers(), 1) << "a second show counts nothing";
    window.hide();
    EXPECT_EQ(motion.viewers(), 0);
    QHideEvent hiddenAgain;
    QCoreApplication::sendEvent(view, &hiddenAgain);
    EXPECT_EQ(motion.viewers(), 0);
    window.show();
    EXPECT_EQ(motion.viewers(), 1);
    delete view;
    EXPECT_EQ(motion.viewers(), 0) << "a destroyed bottle leaves too";
    EXPECT_FALSE(motion.isTicking()) << "and the last one to leave stops the drink";
}

} // namespace
} // namespace vosk
