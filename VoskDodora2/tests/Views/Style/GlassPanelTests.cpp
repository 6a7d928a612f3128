/*
 * Paints the glass capsule over a plain colour and reads single pixels back, to check that it
 * contrasts with what lies behind it, reacts to a press and leaves the surroundings untouched. The
 * capsule's outline is also tested alone.
 */
#include "Views/Style/GlassPanel.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::glass_panel_tests {
namespace {

// The capsule spans x from 10.5 to 110.5, so the image keeps a bare margin on both sides and 60,
// 20 is near its middle.
QImage glassOver(QColor background, ColorScheme scheme, bool isPressed = false)
{
    QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    GlassPanel::paint(painter, GlassPanel::capsule(QRectF(10.5, 0.5, 100, 39)), scheme, isPressed);
    return image;
}

TEST(GlassPanel, DarkGlassDarkensAnyContentAndLightGlassLightensIt)
{
    const QImage darkOverWhite = glassOver(Qt::white, ColorScheme::dark);
    const QImage lightOverBlack = glassOver(Qt::black, ColorScheme::light);
    EXPECT_LT(darkOverWhite.pixelColor(60, 20).lightness(), 200) << "white symbols read on it";
    EXPECT_GT(lightOverBlack.pixelColor(60, 20).lightness(), 150) << "dark symbols read on it";
    // Outside the capsule's round ends the content shows as it is.
    EXPECT_EQ(darkOverWhite.pixelColor(11, 1), QColor(Qt::white));
    // The pixel 11, 1 is inside the bounding rectangle but about 27 from the round end's centre at
    // 30, 20, whose radius is 19.5.
    EXPECT_EQ(lightOverBlack.pixelColor(11, 1), QColor(Qt::black));
    EXPECT_EQ(darkOverWhite.pixelColor(2, 20), QColor(Qt::white));
}

TEST(GlassPanel, PressedGlassChangesItsLight)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Middle grey can become lighter or darker, so a change in either direction shows.
        const QColor resting = glassOver(QColor(128, 128, 128), scheme).pixelColor(60, 20);
        const QColor pressed = glassOver(QColor(128, 128, 128), scheme, true).pixelColor(60, 20);
        EXPECT_NE(resting, pressed) << (scheme == ColorScheme::dark ? "dark" : "light");
    }
}

TEST(GlassPanel, ACapsuleHasRoundEndsOfHalfItsHeight)
{
    const QPainterPath capsule = GlassPanel::capsule(QRectF(0, 0, 100, 40));
    EXPECT_TRUE(capsule.contains(QPointF(20, 20)));
    EXPECT_TRUE(capsule.contains(QPointF(50, 1)));
    // The end's centre is 20, 20 and its radius 20; the point 2, 2 is about 25 away and so
    // outside.
    EXPECT_FALSE(capsule.contains(QPointF(2, 2))) << "the corner is cut by the round end";
    EXPECT_FALSE(capsule.contains(QPointF(98, 38)));
}

} // namespace
} // namespace vosk::glass_panel_tests
