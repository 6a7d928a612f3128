/*
 * Checks the animated copy of a sent message that travels from the composer to its bubble in the
 * transcript. A send puts a text label and an outline on the window and hides the message's
 * bubble; the bubble reports its frame, and once the reports have been quiet for 40 ms the copy
 * flies there, lands and fades while the bubble appears. Virtual time drives all of it, so the
 * tests stop one millisecond before and exactly on each deadline. They also cover the ways out: no
 * report, a second or blank send, an unusable text view, and the deletion of the flight or its
 * screen.
 */
#include "Screens/SteerFlight/FlightLabel.h"
#include "Screens/SteerFlight/FlightOutline.h"
#include "Screens/SteerFlight/FlightTargetSteerBubble.h"
#include "Screens/SteerFlight/SteerSendFlight.h"

#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSignalSpy>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// A grey unlike the black body text, so a test can tell that the label's colour has changed by the
// time it lands.
const QColor secondary(128, 128, 128);

// Sets each colour the tests compare, so that the results do not hang on the desktop's theme.
QPalette plainPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, secondary);
    return palette;
}

// The plain mean of the three channels, from 0 for black to 255 for white; the grey (128, 128,
// 128) gives 128.
int brightness(const QColor& colour)
{
    return (colour.red() + colour.green() + colour.blue()) / 3;
}

// Where the label must end up inside a bubble's frame: 16 in from each side and 10 from top and
// bottom. A 300 x 40 frame leaves 268 x 20 for the text.
QRectF inset(const QRectF& frame)
{
    return frame.adjusted(16, 10, -16, -10);
}

// A window with a chat screen of a transcript over a composer; the screen
// owns the flight, whose delays and animations run on virtual time.
class SteerSendFlightTest : public ::testing::Test {
protected:
    SteerSendFlightTest()
    {
        window.setPalette(plainPalette());
        window.setAutoFillBackground(true);
        window.resize(800, 600);
        screen = new QWidget(&window);
        screen->setGeometry(window.rect());
        // The screen owns the flight, so deleting the screen deletes it too. A test may also
        // delete the flight itself, as a QObject takes itself off its parent.
        flight = new SteerSendFlight(screen, time.schedule());
        transcript = new QWidget(screen);
        transcript->setGeometry(0, 0, 800, 460);
        composer = new QTextEdit(screen);
        composer->setFrameShape(QFrame::NoFrame);
        composer->setGeometry(20, 480, 760, 100);
        composer->setPlainText(typed);
        window.show();
    }

    // The transcript's bubble of a message still on its way, shown at y
    // (reporting its frame) or kept off screen.
    FlightTargetSteerBubble* addBubble(const QUuid& id, std::optional<int> y = 300, const QString& text = typed)
    {
        SteerBubble::Item item{ChatSteer{id, text, duzudevi::Date::fromSecondsSinceReference(800'000'000)}, false};
        auto* bubble = new FlightTargetSteerBubble(std::move(item), flight, transcript);
        bubble->setGeometry(20, y.value_or(300), 760, bubble->heightForWidth(760));
        // A widget added to a parent that is already on screen stays hidden until it is shown, so
        // without a y the bubble exists but is never displayed.
        if (y)
            bubble->show();
        return bubble;
    }

    static QRectF frameOf(const FlightTargetSteerBubble* bubble) { return bubble->bubble()->bubbleFrame(); }
    // Searches from the window, which is the parent of the flying views. A copy in progress counts
    // as two: the label and its outline.
    qsizetype overlays() const { return window.findChildren<FlightOverlay*>().size(); }

    static inline const QString typed = QStringLiteral("Use the smaller icons after all");

    PinnedFont font;
    // Declared before the window and so destroyed after it: the flight, which goes with the
    // window, can still reach its schedule while it is torn down.
    VirtualTime time;
    QWidget window;
    QWidget* screen;
    QWidget* transcript;
    QTextEdit* composer;
    SteerSendFlight* flight;
};

} // namespace

TEST_F(SteerSendFlightTest, ABubbleThatSettlesIsFlownToOnceAfterItsLastReportAndTheCopyLandsInIt)
{
    const QUuid id = QUuid::createUuid();
    flight->send(QStringLiteral("  ") + typed + QStringLiteral("\n"), id, composer);
    ASSERT_EQ(flight->state(), SteerSendFlight::State::waiting);
    QPointer<FlightLabel> label = flight->label();
    QPointer<FlightOutline> outline = flight->outline();
    ASSERT_TRUE(label && outline);
    EXPECT_EQ(label->text(), typed) << "trimmed";
    EXPECT_EQ(label->parentWidget(), &window);
    EXPECT_EQ(outline->frame(), label->frame().adjusted(-2, -2, 2, 2));
    EXPECT_EQ(outline->opacity(), 0);
    EXPECT_EQ(label->textColor(), QColor(Qt::black));
    // Among sibling widgets the later child is painted on top, so the order of the children is the
    // stacking order.
    EXPECT_GT(window.children().indexOf(label.data()), window.children().indexOf(outline.data())) << "the text above its outline";

    FlightTargetSteerBubble* bubble = addBubble(id);
    EXPECT_EQ(bubble->opacity(), 0) << "invisible from its first frame";
    time.advance(20ms);
    bubble->move(20, 280);
    time.advance(20ms);
    bubble->move(20, 260);
    // Read after the last move: the destination must be the newest reported frame, not the one
    // from the bubble's first appearance.
    const QRectF landing = frameOf(bubble);
    EXPECT_EQ(flight->destination(), landing);

    // The last report came at 40 ms, so the launch is due at 80 ms. Had the first report's 40 ms
    // counted, the copy would have left at 40 ms; at 79 ms it must still wait.
    time.advance(39ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::waiting) << "the earlier reports launched nothing";
    time.advance(1ms);
    ASSERT_EQ(flight->state(), SteerSendFlight::State::flying);
    EXPECT_EQ(flight->flightDestination(), landing);

    time.advance(200ms);
    EXPECT_GT(outline->opacity(), 0.5);
    EXPECT_LT(label->frame().top(), 480);
    // 200 + 219 = 419 ms of flight, one short of the 420 ms it takes; the next millisecond lands
    // it.
    time.advance(219ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::flying);
    time.advance(1ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::idle) << "landed after 0.42 s";
    ASSERT_TRUE(label && outline);
    EXPECT_EQ(label->frame(), inset(landing));
    EXPECT_EQ(outline->frame(), landing);
    EXPECT_EQ(label->textColor(), secondary);
    EXPECT_EQ(flight->label(), nullptr) << "the flight lets go of the views";

    // Halfway through the 160 ms fade: both opacities lie strictly between 0 and 1, and the label
    // has grown a little, by less than 1.2 percent.
    time.advance(80ms);
    ASSERT_TRUE(label && outline);
    EXPECT_GT(label->opacity(), 0);
    EXPECT_LT(label->opacity(), 1);
    EXPECT_GT(label->scale(), 1);
    EXPECT_LT(label->scale(), 1.012);
    EXPECT_GT(bubble->opacity(), 0.5) << "the bubble fades in as the copy fades out";
    EXPECT_LT(bubble->opacity(), 1);
    time.advance(80ms);
    // These pointers turn null when their widget is deleted, so this checks that the views are
    // destroyed and not just hidden.
    EXPECT_FALSE(label);
    EXPECT_FALSE(outline);
    EXPECT_EQ(bubble->opacity(), 1);
}

TEST_F(SteerSendFlightTest, ABubbleThatMovesDuringTheFlightIsFollowedFromWhereTheCopyIs)
{
    const QUuid id = QUuid::createUuid();
    flight->send(typed, id, composer);
    FlightTargetSteerBubble* bubble = addBubble(id);
    // Connected after the send, so the change that hid the bubble is not counted and the one
    // expected signal is the landing.
    QSignalSpy hiddenChanges(flight, &SteerSendFlight::hiddenSteerIDChanged);
    time.advance(40ms);
    ASSERT_EQ(flight->state(), SteerSendFlight::State::flying);

    time.advance(300ms);
    QPointer<FlightLabel> label = flight->label();
    const QRectF midway = label->frame();
    bubble->move(20, 200);
    const QRectF moved = frameOf(bubble);
    EXPECT_EQ(flight->flightDestination(), moved) << "retargeted at once, without waiting";
    EXPECT_EQ(label->frame(), midway) << "the views stay where the first flight brought them";

    // 300 + 120 = 420 ms, the moment the first flight would have landed had the bubble stayed put.
    time.advance(120ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::flying) << "the first flight's end does not land";
    EXPECT_EQ(hiddenChanges.count(), 0);
    // 120 + 179 = 299 ms since the bubble moved; the new flight takes 300 ms from that move, not
    // from the launch.
    time.advance(179ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::flying);
    time.advance(1ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::idle) << "the 0.3 s spring lands";
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), inset(moved));
    // Runs well past both ends, so a leftover callback of the first flight would show up as a
    // second change.
    time.advance(500ms);
    EXPECT_EQ(hiddenChanges.count(), 1) << "one landing";
}

TEST_F(SteerSendFlightTest, ABubbleThatNeverReportsIsShownAfterOneAndAHalfSeconds)
{
    const QUuid id = QUuid::createUuid();
    flight->send(typed, id, composer);
    FlightTargetSteerBubble* bubble = addBubble(id, std::nullopt);
    // A report under an unknown id must neither set a destination nor hold off the fallback.
    flight->bubbleFrameChanged(QUuid::createUuid(), QRectF(20, 300, 300, 40));

    time.advance(1499ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::waiting);
    EXPECT_EQ(overlays(), 2);
    time.advance(1ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::idle);
    EXPECT_EQ(overlays(), 0) << "the copy goes at once, without a fade";
    time.advance(80ms);
    EXPECT_GT(bubble->opacity(), 0);
    EXPECT_LT(bubble->opacity(), 1);
    time.advance(80ms);
    EXPECT_EQ(bubble->opacity(), 1);
}

TEST_F(SteerSendFlightTest, ASecondSendEndsTheFirstAtOnceAndItsOldWorkLeavesTheSecondAlone)
{
    const QUuid first = QUuid::createUuid();
    flight->send(typed, first, composer);
    FlightTargetSteerBubble* firstBubble = addBubble(first, 100);
    QPointer<FlightLabel> firstLabel = flight->label();
    time.advance(10ms);

    const QUuid second = QUuid::createUuid();
    flight->send(QStringLiteral("And keep the old ones"), second, composer);
    EXPECT_FALSE(firstLabel) << "the first copy vanishes without a fade";
    EXPECT_EQ(overlays(), 2);
    EXPECT_TRUE(flight->isHidden(second));
    EXPECT_FALSE(flight->isHidden(first));
    // A late report from the first bubble; were it accepted, the second message's copy would fly
    // to the wrong bubble.
    flight->bubbleFrameChanged(first, QRectF(20, 50, 300, 40));
    EXPECT_EQ(flight->destination(), QRectF()) << "reports of the first message count no more";

    // Now at 50 ms, past the 40 ms at which the first message's copy would have launched.
    time.advance(40ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::waiting) << "the first message's launch does nothing";
    EXPECT_EQ(firstBubble->opacity(), 1) << "the first bubble has faded in";
    // 50 + 1450 = 1500 ms, when the first send's fallback falls due. The second was sent at 10 ms,
    // so its own comes at 1510 ms.
    time.advance(1450ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::waiting) << "the first message's fallback does nothing";
    time.advance(10ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::idle) << "the second one's own fallback";
}

TEST_F(SteerSendFlightTest, ABlankSendStartsNothingButEndsTheFlightInProgress)
{
    const QUuid id = QUuid::createUuid();
    flight->send(typed, id, composer);
    FlightTargetSteerBubble* bubble = addBubble(id);
    time.advance(20ms);

    flight->send(QStringLiteral(" \n\t \n"), QUuid::createUuid(), composer);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::idle);
    EXPECT_EQ(overlays(), 0);
    // Moves from 20 to 60 ms, past the launch that had been due at 40 ms.
    time.advance(40ms);
    EXPECT_EQ(overlays(), 0) << "the launch scheduled before is void";
    EXPECT_EQ(flight->state(), SteerSendFlight::State::idle);
    time.advance(200ms);
    EXPECT_EQ(bubble->opacity(), 1);
}

TEST_F(SteerSendFlightTest, NothingFliesFromATextViewThatIsNotOnScreenOrTooSmall)
{
    struct Case {
        const char* name;
        std::function<QTextEdit*(QTextEdit& composer)> textView;
    };
    // Each case makes or prepares the text view to send from: null, the fixture's composer in an
    // unusable state, or a new one that belongs to no window.
    const Case cases[] = {
        {"no text view", [](QTextEdit&) -> QTextEdit* { return nullptr; }},
        {"hidden",
         [](QTextEdit& composer) {
             composer.hide();
             return &composer;
         }},
        {"outside a window", [](QTextEdit&) { return new QTextEdit; }},
        {"one pixel tall",
         [](QTextEdit& composer) {
             // The frame takes its width at top and bottom, so adding it twice leaves exactly one
             // pixel for the text area.
             composer.setGeometry(20, 480, 760, 1 + 2 * composer.frameWidth());
             return &composer;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextEdit* textView = c.textView(*composer);
        flight->send(typed, QUuid::createUuid(), textView);
        EXPECT_EQ(flight->state(), SteerSendFlight::State::idle);
        EXPECT_EQ(overlays(), 0);
        // The parentless view has no owner and is deleted here; deleting the null of the first
        // case does nothing. The composer belongs to the screen and is put back in shape for the
        // next case instead.
        if (textView != composer)
            delete textView;
        composer->setGeometry(20, 480, 760, 100);
        composer->show();
    }
}

TEST_F(SteerSendFlightTest, ReportsOfNoUseAreIgnored)
{
    const QUuid id = QUuid::createUuid();
    flight->send(typed, id, composer);
    const double infinity = std::numeric_limits<double>::infinity();
    const double undefined = std::numeric_limits<double>::quiet_NaN();
    // One frame for each reason to refuse: a foreign id, a side of 1 or less, and infinite or
    // undefined numbers. The destination must stay an empty rectangle after every one.
    const std::pair<QUuid, QRectF> ignored[] = {
        {QUuid::createUuid(), QRectF(20, 300, 300, 40)},
        {id, QRectF(20, 300, 1, 40)},
        {id, QRectF(20, 300, 300, 1)},
        {id, QRectF(20, 300, 0, 0)},
        {id, QRectF(20, infinity, 300, 40)},
        {id, QRectF(20, -infinity, 300, 40)},
        {id, QRectF(20, undefined, 300, 40)},
        {id, QRectF(20, 300, undefined, 40)},
    };
    for (const auto& [reporter, frame] : ignored) {
        flight->bubbleFrameChanged(reporter, frame);
        EXPECT_EQ(flight->destination(), QRectF());
    }
    // Long enough for a launch, had one of the refused reports started the wait.
    time.advance(40ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::waiting);

    // Sides of 1.5 are just above the refused 1, which pins the limit from the other side.
    const QRectF frame(20, 300, 1.5, 1.5);
    flight->bubbleFrameChanged(id, frame);
    time.advance(30ms);
    flight->bubbleFrameChanged(id, frame);
    // 40 ms after the first report but only 10 after its repeat; a wait started afresh by the
    // repeat would last until 70 ms.
    time.advance(10ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::flying) << "the same frame again does not push the launch back";
}

TEST_F(SteerSendFlightTest, TheCopyStartsOverTheTextAtLeastOneLineAndAtMostTheTextViewHigh)
{
    const double lineHeight = QFontMetricsF(composer->font()).lineSpacing();
    // The label is a child of the window, so the text area's corner has to be mapped into window
    // coordinates before the two can be compared.
    const QPointF origin(composer->viewport()->mapTo(&window, QPoint(0, 0)));

    flight->send(typed, QUuid::createUuid(), composer);
    QRectF source = flight->label()->frame();
    EXPECT_EQ(source.topLeft(), origin);
    EXPECT_EQ(source.width(), composer->viewport()->width());
    EXPECT_GE(source.height(), lineHeight);
    EXPECT_LT(source.height(), 2 * lineHeight) << "one line in a tall text view";

    // Thirty lines need more room than the composer's 100 pixels, so the height is cut to the
    // visible text area.
    composer->setPlainText(QStringLiteral("line\n").repeated(30));
    flight->send(composer->toPlainText(), QUuid::createUuid(), composer);
    EXPECT_EQ(flight->label()->frame().height(), composer->viewport()->height()) << "capped at the text view";
}

TEST_F(SteerSendFlightTest, TheChatScreenGoingAwayTakesTheCopyOffTheWindow)
{
    const QUuid id = QUuid::createUuid();
    flight->send(typed, id, composer);
    addBubble(id);
    time.advance(140ms);
    ASSERT_EQ(flight->state(), SteerSendFlight::State::flying);
    // The label and outline belong to the window, so deleting the screen does not delete them by
    // ownership; the flight has to remove them as it goes, in mid-animation.
    delete screen;
    EXPECT_EQ(overlays(), 0);
    time.advance(2000ms);
    EXPECT_EQ(overlays(), 0);
    // Nothing may be left on the schedule that could still call into the deleted flight.
    EXPECT_EQ(time.pendingWork(), 0u);
}

TEST_F(SteerSendFlightTest, AFlightThatIsGoneHidesNoBubble)
{
    const QUuid id = QUuid::createUuid();
    flight->send(typed, id, composer);
    FlightTargetSteerBubble* bubble = addBubble(id);
    EXPECT_EQ(bubble->opacity(), 0);
    delete flight;
    EXPECT_EQ(overlays(), 0);
    // Checked without advancing time: the bubble is visible as soon as the flight is gone, with no
    // fade to wait for.
    EXPECT_EQ(bubble->opacity(), 1);
    // Moving makes the bubble's frame change again, which it must survive without a flight to
    // report to.
    bubble->move(20, 200);
    time.advance(2000ms);
    EXPECT_EQ(bubble->opacity(), 1);
}

TEST_F(SteerSendFlightTest, OnScreenTheBubbleIsHiddenWhileTheCopyFliesThenShownDashed)
{
    const QUuid id = QUuid::createUuid();
    flight->send(typed, id, composer);
    FlightTargetSteerBubble* bubble = addBubble(id);
    const QRect frame = frameOf(bubble).toRect();

    const auto inkInBubble = [&] {
        const QImage image = window.grab().toImage();
        int ink = 0;
        // Anything darker than 245 counts as ink, so the white ground and near-white shades are
        // left out. The grab includes the window's children, so a bubble that was painted would be
        // found here.
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x)
                ink += brightness(image.pixelColor(x, y)) < 245;
        return ink;
    };
    EXPECT_EQ(inkInBubble(), 0) << "hidden while waiting";
    time.advance(40ms + 100ms);
    EXPECT_EQ(flight->state(), SteerSendFlight::State::flying);

    // 100 + 320 = 420 ms completes the flight, and 160 ms more completes the fade.
    time.advance(320ms + 160ms);
    EXPECT_EQ(overlays(), 0);
    const QImage image = window.grab().toImage();
    int inked = 0;
    int blank = 0;
    // Walks along the bubble's top edge, leaving out 25 pixels at each end. A solid line would
    // give no blank pixels and a missing one no inked pixels, so both counts must be above 10 for
    // dashes.
    for (int x = frame.left() + 25; x < frame.right() - 25; ++x)
        (brightness(image.pixelColor(x, frame.top())) < 245 ? inked : blank) += 1;
    EXPECT_GT(inked, 10) << "shown with its dashed outline";
    EXPECT_GT(blank, 10);
    EXPECT_GT(inkInBubble(), 100) << "and its text";
}

} // namespace vosk::testing
