/*
 * Checks the shadows under the glass twice: cast by a plain square, where the numbers are easy to
 * follow, and in the whole bottle scene, where they must follow the reveal. Both read pixels at
 * fixed distances from the glass, so the layout arithmetic has to match the sizes set at the start
 * of each test.
 */
#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Screens/NoltBottle/NoltGlassShadows.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltScene.h"
#include "Screens/NoltBottle/VoskBottleShape.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace vosk {
namespace {

// Rounded up, so the margin in whole pixels is never narrower than the reach.
const int shadowRoom = int(std::ceil(NoltGlassShadows::reach));

// A square of glass at `alpha` with the shadows' room around it.
QImage squareOfGlass(double alpha)
{
    QImage glass(2 * shadowRoom + 60, 2 * shadowRoom + 60, QImage::Format_ARGB32_Premultiplied);
    glass.fill(Qt::transparent);
    QPainter painter(&glass);
    painter.fillRect(QRect(shadowRoom, shadowRoom, 60, 60), QColor::fromRgbF(1, 1, 1, float(alpha)));
    return glass;
}

TEST(NoltGlassShadowsTest, TheGlassCastsItsShadowsDownwardWithinTheirReach)
{
    const QImage glass = squareOfGlass(1);
    const QImage light = NoltGlassShadows::withShadows(glass, ColorScheme::light);
    const QImage dark = NoltGlassShadows::withShadows(glass, ColorScheme::dark);
    ASSERT_EQ(light.size(), glass.size());
    const int middle = shadowRoom + 30;
    EXPECT_EQ(light.pixel(middle, middle), qRgba(255, 255, 255, 255)) << "the glass stays over its shadows";
    // Both points lie 10 outside the square, one under and one over it. Shadows without a downward
    // shift would give them the same alpha.
    const QPoint below(middle, shadowRoom + 60 + 10);
    const QPoint above(middle, shadowRoom - 10);
    EXPECT_EQ(qRed(light.pixel(below)), 0) << "black";
    EXPECT_GT(qAlpha(light.pixel(below)), 2 * qAlpha(light.pixel(above)));
    EXPECT_GT(qAlpha(dark.pixel(below)), qAlpha(light.pixel(below)) + 20) << "deeper in the dark scheme";
    // Together just under the two opacities over each other: 0.2 and 0.12 in the light scheme.
    EXPECT_LE(qAlpha(light.pixel(below)), int(std::lround(255 * (1 - 0.8 * 0.88))));
    for (int x = 0; x < light.width(); ++x) {
        ASSERT_EQ(qAlpha(light.pixel(x, 0)), 0) << "within the reach at the top, " << x;
        ASSERT_EQ(qAlpha(dark.pixel(x, dark.height() - 1)), 0) << "and at the foot, " << x;
    }

    const QImage clear = NoltGlassShadows::withShadows(squareOfGlass(0), ColorScheme::dark);
    EXPECT_EQ(clear, squareOfGlass(0)) << "clear glass casts nothing";
    // The shadow scales with the glass's own opacity, so glass at 0.2 must stay under a third of
    // the full shadow.
    const QImage faint = NoltGlassShadows::withShadows(squareOfGlass(0.2), ColorScheme::dark);
    EXPECT_LT(qAlpha(faint.pixel(below)), qAlpha(dark.pixel(below)) / 3) << "faint glass casts a faint shadow";
}

TEST(VoskBottleNoltSceneTest, TheGlassShadowsFallBelowTheBottleAndFadeWithTheReveal)
{
    NoltSloshMotion motion;
    auto* behind = new QWidget;
    // A plain white ground reads as lightness 255, so a lower reading must come from something
    // drawn over it.
    behind->setAutoFillBackground(true);
    behind->setPalette(QColor(Qt::white));
    VoskBottleNoltScene scene(behind, motion);
    scene.resize(400, 520);
    scene.setBottle(265, QPointF(0, -40));
    // Keeps the refraction out of the reading.
    scene.setRefraction(0);
    // Grabs the scene anew on each call, so it must be called after the reveal it is meant to
    // measure. The row read is 369, 16 below the foot.
    const auto lightnessUnderFoot = [&] {
        const QImage shot = scene.grab().toImage();
        // Centred, the bottle's foot stands at 260 - 40 + 132.5.
        return QColor(shot.pixel(200, 353 + 16)).lightness();
    };
    scene.setReveal(0);
    EXPECT_EQ(lightnessUnderFoot(), 255) << "a hidden bottle casts no shadow";
    scene.setReveal(1);
    const int shown = lightnessUnderFoot();
    EXPECT_LT(shown, 255) << "the shadow falls below the foot";
    scene.setReveal(0.5);
    const int half = lightnessUnderFoot();
    EXPECT_GT(half, shown);
    EXPECT_LT(half, 255);
}

} // namespace
} // namespace vosk
