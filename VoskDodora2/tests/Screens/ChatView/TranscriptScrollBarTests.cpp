#include "Screens/ChatView/TranscriptScrollBar.h"

#include "Support/PaintedAreas.h"

#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// The bar of a long transcript, 500 pixels tall, in a window of its own.
struct ShownBar {
    ShownBar()
    {
        bar->setGeometry(0, 0, 14, 500);
        bar->setRange(0, 10'000);
        bar->setPageStep(500);
        bar->setValue(3'000);
        window.resize(14, 500);
        window.show();
        bar->installEventFilter(&paints);
        waitForPaint();
        paints.painted = {};
    }

    // The window paints on a frame of its own, a little after a change.
    void waitForPaint()
    {
        const int before = paints.paints;
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints.paints > before; }, 5000));
    }

    QImage onScreen() const
    {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage drawnAnew() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget window;
    TranscriptScrollBar* bar = new TranscriptScrollBar(Qt::Vertical, &window);
    PaintedAreas paints;
};

TEST(TranscriptScrollBarTests, AGrowingRangeDrawsTheBarAgainOnlyAroundTheSliderAndLooksAsIfDrawnAnew)
{
    ShownBar shown;
    // The answer grows by a few lines a step: the slider creeps up and shortens.
    for (int maximum = 10'300; maximum <= 11'500; maximum += 300) {
        // The window's first frames may still draw all of it.
        if (maximum == 10'600)
            shown.paints.painted = {};
        shown.bar->setRange(0, maximum);
        shown.waitForPaint();
    }
    const QRect painted = shown.paints.painted.boundingRect();
    EXPECT_LT(painted.height(), 250) << "around the slider only";
    EXPECT_GT(painted.top(), 0);
    EXPECT_TRUE(shown.onScreen() == shown.drawnAnew());
}

TEST(TranscriptScrollBarTests, ReachingAnEndOrTurningDrawsTheWholeBar)
{
    ShownBar shown;
    shown.bar->setValue(shown.bar->maximum());
    shown.waitForPaint();
    EXPECT_EQ(shown.paints.painted, QRegion(shown.bar->rect()));
    EXPECT_TRUE(shown.onScreen() == shown.drawnAnew());
}

} // namespace
} // namespace vosk::testing
