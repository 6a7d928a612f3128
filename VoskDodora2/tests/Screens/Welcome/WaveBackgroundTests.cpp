/*
 * Checks the welcome backdrop twice over: the glow's radius and centre as plain numbers, and the
 * painted result by grabbing the widget and reading its pixels.
 */
#include "Screens/Welcome/WaveBackground.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(WaveBackgroundTest, TheGlowReachesAlongTheLongerSide)
{
    // The radius is 0.72 of the longer side: 900 gives 648 and 500 gives 360. The centre lies 12%
    // across and 6% down, so 400 by 900 gives (48, 54).
    EXPECT_DOUBLE_EQ(WaveBackground::glowRadius({400, 900}), 648);
    EXPECT_DOUBLE_EQ(WaveBackground::glowRadius({500, 500}), 360);
    EXPECT_EQ(WaveBackground::glowCentre({400, 900}), QPointF(48, 54));
}

// Counts the pixels of the picture that are not opaque black.
int countNonBlackBackdropPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixelColor(x, y) != QColor(Qt::black) ? 1 : 0;
    return count;
}

TEST(WaveBackgroundTest, TheDarkPaletteDrawsPlainBlackAtEverySizeAndInALightDesktop)
{
    WaveBackground backdrop(NoltWavePalette::dark());
    // A white window colour would show up as non-black pixels if the widget let the desktop's
    // background through.
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    backdrop.setPalette(light);
    for (const QSize size : {QSize(400, 900), QSize(700, 300)}) {
        backdrop.resize(size);
        const QImage picture = backdrop.grab().toImage();
        EXPECT_EQ(picture.size(), size);
        EXPECT_EQ(countNonBlackBackdropPixels(picture), 0) << size.width() << "x" << size.height();
    }
}

TEST(WaveBackgroundTest, TheGlowLightsTheTopLeadingCornerOnly)
{
    // On a black ground with a white glow, brightness can only come from the glow. At 400 by 400
    // it reaches 288 from (48, 24), and the far corner is about 514 away.
    WaveBackground backdrop({{Qt::black, Qt::black}, Qt::white});
    backdrop.resize(400, 400);
    const QImage picture = backdrop.grab().toImage();
    EXPECT_GT(picture.pixelColor(48, 24).lightness(), 200) << "the glow's centre";
    EXPECT_EQ(picture.pixelColor(399, 399), QColor(Qt::black)) << "beyond the glow's reach";
}

} // namespace
} // namespace vosk
