#include "Screens/ChatView/TranscriptScrollBar.h"

#include "Support/PaintedAreas.h"
#include "ScopedHangGuard.h"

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
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints.paints > before; }, testsupport::hangLimitInMilliseconds));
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

TEST(TranscriptScrollBarTests, AStreamedAnswerDrawsTheBarAgainOnlyAroundTheSlidersEnds)
{
    ShownBar shown;
    // The answer grows below a transcript that stays where it is: the
    // slider shortens and creeps up, a few pixels at each end a step.
    for (int maximum = 10'100; maximum <= 10'600; maximum += 100) {
        if (maximum == 10'300)
            shown.paints.painted = {};
        shown.bar->setRange(0, maximum);
        shown.waitForPaint();
    }
    int paintedRows = 0;
    for (const QRect& rect : shown.paints.painted)
        paintedRows += rect.height();
    EXPECT_GT(paintedRows, 0);
    EXPECT_LT(paintedRows, 60) << "the slider's two ends, not the span between them";
    EXPECT_TRUE(shown.onScreen() == shown.drawnAnew());
}

TEST(TranscriptScrollBarTests, TheChangedAreaSpansEachEndFromWhereItWasToWhereItIs)
{
    struct Case {
        const char* name;
        Qt::Orientation orientation;
        QRect drawn;
        QRect slider;
        QRegion expected;
    };
    const QRect vertical(0, 0, 14, 500);
    const QRect horizontal(0, 0, 500, 14);
    const Case cases[] = {
        {"shortened at its bottom", Qt::Vertical, QRect(0, 100, 14, 200), QRect(0, 100, 14, 190),
         QRegion(QRect(0, 98, 14, 5)) + QRect(0, 287, 14, 15)},
        {"moved down", Qt::Vertical, QRect(0, 100, 14, 200), QRect(0, 105, 14, 200),
         QRegion(QRect(0, 98, 14, 10)) + QRect(0, 297, 14, 10)},
        {"moved past its own length", Qt::Vertical, QRect(0, 100, 14, 50), QRect(0, 300, 14, 50),
         QRegion(QRect(0, 98, 14, 254))},
        {"at the bar's end, cut to the bar", Qt::Vertical, QRect(0, 0, 14, 200), QRect(0, 0, 14, 210),
         QRegion(QRect(0, 0, 14, 3)) + QRect(0, 197, 14, 15)},
        {"horizontal, lengthened at its left", Qt::Horizontal, QRect(100, 0, 200, 14), QRect(90, 0, 210, 14),
         QRegion(QRect(88, 0, 15, 14)) + QRect(297, 0, 5, 14)},
    };
    for (const Case& each : cases) {
        const QRect bar = each.orientation == Qt::Vertical ? vertical : horizontal;
        EXPECT_EQ(TranscriptScrollBar::changedArea(each.drawn, each.slider, each.orientation, bar), each.expected)
            << each.name;
    }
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
