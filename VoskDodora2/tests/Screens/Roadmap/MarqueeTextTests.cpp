/*
 * Pins how MarqueeText scrolls a line that is too wide for its space. The static functions are
 * checked first with plain numbers and strings: the offset at a given time, the decision to
 * scroll, and the joining of text and hint. The widget tests then drive a FrameTicker from a
 * ManualAnimationClock, so time moves when a test advances it and offsets can be predicted. They
 * count the ticker's delivered frames to show that a line at rest, or one that fits, costs none.
 */
#include "Screens/Roadmap/MarqueeText.h"

#include "Support/ManualAnimationClock.h"
#include "Views/Animation/FrameTicker.h"

#include <QFont>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;
using duzudevi::Date;

namespace vosk::testing {
namespace {

struct OffsetCase {
    double elapsed;
    double offset;
};

class MarqueeOffsetTest : public ::testing::TestWithParam<OffsetCase> { };

// A line 100 points wide moves 140 points in 5 s after 1.5 s of rest.
INSTANTIATE_TEST_SUITE_P(VirtualTime, MarqueeOffsetTest,
                         ::testing::Values(OffsetCase{0, 0}, OffsetCase{1.5, 0}, OffsetCase{2, 14},
                                           OffsetCase{4, 70}, OffsetCase{6.4, 137.2}, OffsetCase{6.5, 0},
                                           OffsetCase{7.9, 0}, OffsetCase{8.5, 14}, OffsetCase{65, 0},
                                           OffsetCase{67, 14}));

TEST_P(MarqueeOffsetTest, RestsThenMovesAtTwentyEightPointsASecond)
{
    // One cycle is 1.5 s of rest plus 5 s of movement, 6.5 s in all, and the time within the cycle
    // decides the offset. At 6.4 s the line has moved for 4.9 s, and 4.9 * 28 = 137.2; at 6.5 s it
    // is back at 0. 67 s is ten cycles and 2 s, so 0.5 * 28 = 14 again.
    EXPECT_NEAR(MarqueeText::offset(GetParam().elapsed, 100), GetParam().offset, 1e-9);
}

TEST(MarqueeTextTest, ScrollsOnlyALineWiderThanTheSpaceByMoreThanHalfAPoint)
{
    // The comparison is strict: an excess of exactly half a point still counts as fitting.
    EXPECT_FALSE(MarqueeText::isScrolling(100.5, 100));
    EXPECT_TRUE(MarqueeText::isScrolling(100.51, 100));
    EXPECT_FALSE(MarqueeText::isScrolling(60, 60));
    EXPECT_FALSE(MarqueeText::isScrolling(300, 0)) << "before the first measurement";
}

struct LineCase {
    const char* text;
    std::optional<const char*> hint;
    const char* line;
    const char* accessibility;
};

class MarqueeLineTest : public ::testing::TestWithParam<LineCase> { };

// The two strings follow different rules. The drawn line gets just a space after a text that ends
// in a stop, an exclamation mark or a question mark, full-width forms included. The accessibility
// label puts in ". " whatever the ending, hence "Done.. Tap". Without a hint both are the bare
// text.
INSTANTIATE_TEST_SUITE_P(
    Hints, MarqueeLineTest,
    ::testing::Values(LineCase{"Sign in", std::nullopt, "Sign in", "Sign in"},
                      LineCase{"Sign in", "Tap to view more.", "Sign in. Tap to view more.", "Sign in. Tap to view more."},
                      LineCase{"Ship it!", "Tap to view more.", "Ship it! Tap to view more.", "Ship it!. Tap to view more."},
                      LineCase{"Why?", "Tap", "Why? Tap", "Why?. Tap"},
                      LineCase{"Done.", "Tap", "Done. Tap", "Done.. Tap"},
                      LineCase{"\u5b8c\u4e86\u3002", "Tap", "\u5b8c\u4e86\u3002 Tap", "\u5b8c\u4e86\u3002. Tap"},
                      LineCase{"\u306a\u305c\uff1f", "Tap", "\u306a\u305c\uff1f Tap", "\u306a\u305c\uff1f. Tap"},
                      LineCase{"", "Tap", ". Tap", ". Tap"}));

TEST_P(MarqueeLineTest, PutsAFullStopBeforeTheHintUnlessTheTextEndsInOne)
{
    const LineCase& lineCase = GetParam();
    std::optional<QString> hint;
    if (lineCase.hint)
        hint = QString::fromUtf8(*lineCase.hint);
    EXPECT_EQ(MarqueeText::line(QString::fromUtf8(lineCase.text), hint), QString::fromUtf8(lineCase.line));
    EXPECT_EQ(MarqueeText::accessibilityLabel(QString::fromUtf8(lineCase.text), hint),
              QString::fromUtf8(lineCase.accessibility));
}

class MarqueeTextWidgetTest : public ::testing::Test {
protected:
    MarqueeTextWidgetTest()
    {
        // The time the ticker reads and its wake-ups both come from the manual clock. With either
        // left on real time, the frame counts and offsets would vary between runs.
        ticker.setClock(clock.dates(Date::fromSecondsSinceReference(2000)));
        ticker.setWakeSchedule(clock.schedule());
        font.setPixelSize(12);
    }

    ManualAnimationClock clock;
    FrameTicker ticker;
    QFont font{QStringLiteral("DejaVu Sans")};
};

TEST_F(MarqueeTextWidgetTest, ALongLineRestsWithoutFramesThenMovesAndANewTextStartsFromRest)
{
    MarqueeText marquee(QStringLiteral("A milestone title far too long for the bar"), font, std::nullopt, ticker);
    marquee.resize(60, marquee.sizeHint().height());
    marquee.show();
    ASSERT_TRUE(marquee.isScrolling());
    const std::int64_t framesAtStart = ticker.deliveredFrames();

    clock.advance(1400ms);
    EXPECT_EQ(ticker.deliveredFrames(), framesAtStart) << "a resting line takes no frames";
    EXPECT_EQ(marquee.currentOffset(), 0);

    // Now 2 s have passed since the start, 1.5 s of them at rest.
    clock.advance(600ms);
    EXPECT_GT(ticker.deliveredFrames(), framesAtStart);
    // Half a second of movement, give or take a frame of the ticker's grid.
    EXPECT_NEAR(marquee.currentOffset(), 14, 28.0 / 60 * 2);

    marquee.setText(QStringLiteral("Another milestone title, also far too long"));
    EXPECT_EQ(marquee.currentOffset(), 0);
    // The old line's time must not carry over: 3 s counted from the start would give an offset of
    // 1.5 * 28 = 42.
    clock.advance(1000ms);
    EXPECT_EQ(marquee.currentOffset(), 0) << "a new text rests in full";
}

// A line of solid blocks shows the fades as paler pixels at the edges: the
// trailing edge always, the leading one only while the line moves.
TEST_F(MarqueeTextWidgetTest, TheEdgesFadeTheLeadingOneOnlyWhileTheLineMoves)
{
    const QString blocks(30, QChar(0x2588));
    MarqueeText marquee(blocks, font, QStringLiteral("hint"), ticker);
    marquee.resize(120, marquee.sizeHint().height());
    marquee.show();
    ASSERT_TRUE(marquee.isScrolling());
    // Grabs the widget anew on each call and reads one pixel of its middle row; a higher value is
    // a paler pixel.
    const auto grayAt = [&marquee](int x) {
        const QImage shot = marquee.grab().toImage();
        return qGray(shot.pixel(x, shot.height() / 2));
    };
    const int background = qGray(marquee.palette().color(QPalette::Window).rgb());

    // The resting pixels have to be read before the clock advances, since the leading fade appears
    // with the movement.
    const int restingLeading = grayAt(1);
    const int restingMiddle = grayAt(60);
    EXPECT_LT(restingMiddle, background - 100) << "the blocks are drawn";
    EXPECT_LT(restingLeading, restingMiddle + 30) << "no leading fade at rest";
    EXPECT_GT(grayAt(118), restingMiddle + 100) << "the trailing edge fades";

    clock.advance(2000ms);
    ASSERT_GT(marquee.currentOffset(), 0);
    EXPECT_GT(grayAt(1), grayAt(60) + 100) << "the leading edge fades while the line moves";
    EXPECT_GT(grayAt(118), grayAt(60) + 100);
}

TEST_F(MarqueeTextWidgetTest, ALineThatFitsTakesNoFrames)
{
    MarqueeText marquee(QStringLiteral("Short"), font, QStringLiteral("Tap to view more."), ticker);
    marquee.resize(400, marquee.sizeHint().height());
    marquee.show();
    EXPECT_FALSE(marquee.isScrolling());
    EXPECT_FALSE(ticker.isRunning());
    // 3 s is twice the rest, so a line that scrolled would have asked for frames by now.
    clock.advance(3000ms);
    EXPECT_EQ(ticker.deliveredFrames(), 0);
    EXPECT_EQ(marquee.accessibleName(), QStringLiteral("Short. Tap to view more."));
}

} // namespace
} // namespace vosk::testing
