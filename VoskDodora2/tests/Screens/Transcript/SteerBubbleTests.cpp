/*
 * Places steer bubbles in a real window and judges them by grabbed pixels, reported frames and
 * accessible names. The fixture nests window, container and bubble, so a test can move the
 * container and see whether the bubble notices its place in the window change. Pixel tests scan
 * around bubbleFrame(), which is in window coordinates like the grabbed image. Delivery is
 * switched by copying the bubble's item, setting the flag and handing it back through setItem,
 * with virtual time driving the animated case.
 */
#include "Screens/Transcript/SteerBubble.h"

#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

SteerBubble::Item itemOf(const QString& text, bool delivered)
{
    return {ChatSteer{QUuid::createUuid(), text, duzudevi::Date::fromSecondsSinceReference(800'000'000)}, delivered};
}

// Fixed colours, so the brightness limits in the tests hold under whatever theme the desktop has:
// page 255, primary text 0, secondary text 128.
QPalette plainPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    return palette;
}

// The plain mean of the channels, 0 for black to 255 for white, with the fraction dropped.
int brightness(const QColor& colour)
{
    return (colour.red() + colour.green() + colour.blue()) / 3;
}

// A window whose bubbles sit in a container, so that the container can move
// them without the bubbles moving inside it.
class SteerBubbleTest : public ::testing::Test {
protected:
    SteerBubbleTest()
    {
        window.setPalette(plainPalette());
        window.setAutoFillBackground(true);
        window.resize(800, 300);
        container = new QWidget(&window);
        container->setGeometry(0, 20, 800, 200);
    }

    // The height is asked for at the very width the bubble gets, since wrapping decides it. The
    // container owns the bubble; a test that places several in turn deletes them itself, so that
    // they don't overlap. The bubble's top lands at 20 + 10 = 30 in the window.
    SteerBubble* place(SteerBubble::Item item, SteerBubble::FrameCallback onFrame = {}, int width = 760)
    {
        auto* bubble = new SteerBubble(std::move(item), std::move(onFrame), container);
        bubble->setGeometry(20, 10, width, bubble->heightForWidth(width));
        bubble->show();
        window.show();
        return bubble;
    }

    // Declared before the window, so it is set up before a widget exists and goes only after the
    // window has taken its children down.
    PinnedFont font;
    QWidget window;
    QWidget* container;
};

} // namespace

TEST_F(SteerBubbleTest, AWaitingSteerIsDashedAndSubduedADeliveredOneSolidWithTheWheel)
{
    for (const bool delivered : {false, true}) {
        SCOPED_TRACE(delivered ? "delivered" : "waiting");
        SteerBubble* bubble = place(itemOf(QStringLiteral("Use the smaller icons after all, please"), delivered));
        const QImage image = window.grab().toImage();
        const QRect frame = bubble->bubbleFrame().toRect();

        // Along the top edge, away from the rounded corners.
        int inked = 0;
        // Ink and blanks are counted apart: their ratio shows the dash pattern, while the number
        // of changes tells many short dashes from one long stroke of the same share.
        int blank = 0;
        int changes = 0;
        bool previous = false;
        for (int x = frame.left() + 25; x < frame.right() - 25; ++x) {
            const bool ink = brightness(image.pixelColor(x, frame.top())) < 245;
            inked += ink;
            blank += !ink;
            // The first pixel has no real predecessor, so it never counts as a change.
            changes += x > frame.left() + 25 && ink != previous;
            previous = ink;
        }
        if (delivered) {
            EXPECT_EQ(blank, 0) << "the solid outline runs unbroken";
        } else {
            EXPECT_GT(inked, 0);
            // Dashes of 5 and gaps of 4 pixels.
            EXPECT_NEAR(double(inked) / (inked + blank), 5.0 / 9, 0.08);
            // A period of 9 pixels holds two changes, and the scan leaves out 25 pixels at both
            // ends. A frame 250 wide gives 2 * 200 / 9 = 44, less 4 for periods cut off at the
            // ends.
            EXPECT_GT(changes, 2 * (frame.width() - 50) / 9 - 4);
        }

        // The paddings keep the outline out of the scan. Antialiasing only blends text towards the
        // white page, so the darkest pixel comes nearest to the text's own colour: near 0 for
        // primary text, not below about 128 for secondary.
        int darkestText = 255;
        for (int y = frame.top() + SteerBubble::paddingY; y < frame.bottom() - SteerBubble::paddingY; ++y)
            for (int x = frame.left() + SteerBubble::paddingX; x < frame.right() - SteerBubble::paddingX; ++x)
                darkestText = std::min(darkestText, brightness(image.pixelColor(x, y)));
        if (delivered)
            EXPECT_LT(darkestText, 40) << "primary text";
        else
            EXPECT_GT(darkestText, 100) << "secondary text";

        // The wheel sits left of the bubble, 8 pixels away.
        int symbolInk = 0;
        for (int y = frame.top(); y < frame.bottom(); ++y)
            for (int x = frame.left() - 40; x < frame.left() - 2; ++x)
                symbolInk += brightness(image.pixelColor(x, y)) < 200;
        // The flag and the pixels are checked apart, so a wheel that is announced but not painted
        // fails too. The strip ends 3 pixels short of the frame, which keeps the outline from
        // counting.
        EXPECT_EQ(bubble->showsSymbol(), delivered);
        if (delivered)
            EXPECT_GT(symbolInk, 10);
        else
            EXPECT_EQ(symbolInk, 0);
        // The next bubble takes the same place, and a leftover one would show in its grab.
        delete bubble;
    }
}

TEST_F(SteerBubbleTest, ARegularWidthStopsAt540ACompactOneTakesTheRoomBesideTheSpacer)
{
    const QString longText = QStringLiteral("Keep going, but write the migration so that it can run twice ").repeated(4);
    struct Case {
        bool regular;
        bool delivered;
        QString text;
        int expectedWidth; // 0: as wide as the text
    };
    // The long text would fill more than either limit, so its width is the limit itself: 540, or
    // 760 - 68 = 692. The delivered row shows that the wheel doesn't narrow a bubble already held
    // at 540.
    const Case cases[] = {
        {true, false, longText, 540},
        {false, false, longText, 760 - 68},
        {true, true, longText, 540},
        {true, false, QStringLiteral("Stop"), 0},
    };
    for (const Case& c : cases) {
        SteerBubble* bubble = place(itemOf(c.text, c.delivered));
        bubble->setRegularWidth(c.regular);
        const QRectF frame = bubble->bubbleFrame();
        // Mapped to the window because the frame is reported in those coordinates. Both are
        // QRectF, whose right() is left plus width without QRect's minus one, so the edges compare
        // directly.
        const QRectF widget(QPointF(bubble->mapTo(&window, QPoint(0, 0))), QSizeF(bubble->size()));
        EXPECT_EQ(frame.right(), widget.right()) << "at the trailing edge";
        if (c.expectedWidth > 0) {
            EXPECT_EQ(frame.width(), c.expectedWidth);
        } else {
            // The exact width depends on the font, so it is only bounded: more than the two
            // paddings, hence some text, and far from the 540 limit.
            EXPECT_LT(frame.width(), 120);
            EXPECT_GT(frame.width(), 2 * SteerBubble::paddingX);
        }
        EXPECT_GE(frame.left() - widget.left(), SteerBubble::minimumLeadingSpace + SteerBubble::spacing);
        delete bubble;
    }

    // At 600 the compact width is below 540, so only the room beside the bubble can limit it: less
    // than 600 - 68 - 8 = 524.
    SteerBubble* delivered = place(itemOf(longText, true), {}, 600);
    delivered->setRegularWidth(false);
    EXPECT_LT(delivered->bubbleFrame().width(), 600 - 68 - 8) << "the wheel takes its room too";
}

TEST_F(SteerBubbleTest, ReportsItsFrameInWindowCoordinatesWhenItChanges)
{
    std::vector<QRectF> reports;
    SteerBubble* bubble = place(itemOf(QStringLiteral("Use SQLite"), false), [&](const QRectF& frame) { reports.push_back(frame); });
    // Placing and showing the bubble must already have reported, otherwise back() below would read
    // an empty vector.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), bubble->bubbleFrame());
    EXPECT_EQ(reports.back().top(), 20 + 10) << "the bubble fills its row";

    const std::size_t before = reports.size();
    // The bubble's position in its parent stays (20, 10), so it gets no move event of its own; it
    // has to follow its ancestors to notice. One move must give one report, not several.
    container->move(0, 50);
    ASSERT_EQ(reports.size(), before + 1) << "a container that moves moves the bubble in the window";
    EXPECT_EQ(reports.back().top(), 50 + 10) << "the bubble fills its row";

    // Neither a geometry equal to the current one nor a repaint changes the frame.
    bubble->setGeometry(bubble->geometry());
    container->update();
    EXPECT_EQ(reports.size(), before + 1) << "the same frame is not reported again";

    bubble->hide();
    container->move(0, 80);
    EXPECT_EQ(reports.size(), before + 1) << "a hidden bubble reports nothing";
    // The container moved while the bubble was hidden, so showing it has to bring the report up to
    // date: 80 + 10 = 90.
    bubble->show();
    EXPECT_EQ(reports.back().top(), 80 + 10) << "the bubble fills its row";
}

TEST_F(SteerBubbleTest, ADeliveryInAnAnimationGrowsTheWheelIn)
{
    VirtualTime clock;
    SteerBubble* bubble = place(itemOf(QStringLiteral("Use SQLite"), false));
    // Reads the frame afresh on each call, as the bubble's left edge may differ once the wheel
    // takes room.
    const auto wheelInk = [&] {
        const QImage image = window.grab().toImage();
        const QRect frame = bubble->bubbleFrame().toRect();
        int ink = 0;
        for (int y = frame.top(); y < frame.bottom(); ++y)
            for (int x = frame.left() - 40; x < frame.left() - 2; ++x)
                ink += brightness(image.pixelColor(x, y)) < 200;
        return ink;
    };
    SteerBubble::Item delivered = bubble->item();
    delivered.isDelivered = true;
    bubble->setItem(delivered, true);
    // A step of no time lets the animation show its first state without progress.
    clock.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(wheelInk(), 0) << "the wheel starts from nothing";
    clock.advance(std::chrono::milliseconds(40));
    const int growing = wheelInk();
    clock.advance(std::chrono::milliseconds(1000));
    const int grown = wheelInk();
    EXPECT_GT(grown, 10);
    // Ink at 40 milliseconds must be less than at 1040; a wheel that jumped to full size would
    // give equal counts.
    EXPECT_LT(growing, grown);
}

TEST_F(SteerBubbleTest, ReadsAsOneElementThatSaysWhetherTheMessageWasTaken)
{
    SteerBubble* bubble = place(itemOf(QStringLiteral("Skip the tests"), false));
    EXPECT_EQ(bubble->accessibleName(), QStringLiteral("Waiting to steer: Skip the tests"));
    // The copy keeps id and text, so only the delivery differs and the name must change from that
    // alone.
    SteerBubble::Item delivered = bubble->item();
    delivered.isDelivered = true;
    bubble->setItem(delivered);
    EXPECT_EQ(bubble->accessibleName(), QStringLiteral("Steered: Skip the tests"));
    EXPECT_EQ(bubble->textLabel()->textFormat(), Qt::PlainText) << "the person's text is never read as markup";
}

} // namespace vosk::testing
