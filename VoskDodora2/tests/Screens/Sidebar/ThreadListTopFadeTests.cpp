/*
 * Renders the fade over a black canvas and reads pixels down its middle. White then stands for
 * full cover, black for none and grey for the gradient, and the cover's progress moves the band.
 */
#include "Screens/Sidebar/ThreadListTopFade.h"

#include "Screens/HomeGreeting/HomeGreetingCover.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Only children are drawn, without the widget's own background, which would otherwise fill the
// canvas and hide where the fade ends.
QImage fadeOverBlack(ThreadListTopFade& fade)
{
    QImage canvas(fade.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    fade.render(&canvas, {}, {}, QWidget::DrawChildren);
    return canvas;
}

TEST(ThreadListTopFadeTest, ABandOfBackgroundThenAGradientFollowTheCover)
{
    HomeGreetingCover cover;
    ThreadListTopFade fade(cover, ThreadListEdge{0, 100, 40, 140});
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    fade.setPalette(palette);
    fade.resize(60, 300);

    cover.setProgress(0.5);
    // Band 50 high, gradient to 96: the list shows through below.
    const QImage half = fadeOverBlack(fade);
    EXPECT_EQ(half.pixelColor(30, 10).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(half.pixelColor(30, 48).rgb(), QColor(Qt::white).rgb());
    // Pixel 73 is halfway through the gradient from 50 to 96, so it should be near mid-grey. The
    // wide bounds leave room for rounding.
    const int middle = half.pixelColor(30, 73).lightness();
    EXPECT_GT(middle, 90);
    EXPECT_LT(middle, 170);
    EXPECT_EQ(half.pixelColor(30, 120).rgb(), QColor(Qt::black).rgb());

    cover.setProgress(0);
    const QImage atRest = fadeOverBlack(fade);
    // At rest the band is gone and the gradient runs from 0 to 46, so pixel 30 is past its middle
    // and mostly black.
    EXPECT_LT(atRest.pixelColor(30, 30).lightness(), 128);
    EXPECT_EQ(fade.currentFade(), (ThreadListEdge::Fade{0, 46}));
}

} // namespace
} // namespace vosk::testing
