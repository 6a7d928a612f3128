/*
 * Follows a sent prompt's copy from the composer to its bubble in the transcript, and the ways
 * that journey can end early. A send calls beginSend, which covers the composer's text with the
 * copy and hides the new entry, then deferTurnStart, which hands over the work to run once the
 * flight is under way. The transcript answers with promptPositioned and reportDestination, the
 * chat with promptTaken, and the generation number ties an answer to its send. Whatever happens to
 * the flight, the tests require that the turn starts once, the entry shows and the composer's text
 * returns. Virtual time lets them check both sides of a deadline to the millisecond.
 */
#include "Screens/ChatView/ChatPromptSendTransitionCoordinator.h"

#include "Screens/SteerFlight/FlightLabel.h"
#include "Screens/SteerFlight/FlightOutline.h"
#include "Screens/SteerFlight/SteerSendFlight.h"

#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSignalSpy>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using Coordinator = ChatPromptSendTransitionCoordinator;

// Fixed colours, since the tests read the alpha of the composer's text and count dark pixels on
// white. A dark system theme would upset both.
QPalette plainPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

// A chat screen's window: a transcript over a composer, and the screen's
// coordinator, whose delays, uptime and animations run on virtual time. The
// turn start records that it ran and answers the way a test sets.
class ChatPromptSendTransitionCoordinatorTest : public ::testing::Test {
protected:
    ChatPromptSendTransitionCoordinatorTest()
    {
        window.setPalette(plainPalette());
        window.setAutoFillBackground(true);
        window.resize(800, 600);
        screen = new QWidget(&window);
        // The screen covers the window from its corner, so positions in the composer's parent and
        // in the window are the same numbers.
        screen->setGeometry(window.rect());
        coordinator = new Coordinator(screen, time.schedule(), [this] { return time.now(); });
        composer = new QTextEdit(screen);
        // Without a frame the text area begins at the widget's own corner, which the check of the
        // copy's first position at (20, 480) relies on.
        composer->setFrameShape(QFrame::NoFrame);
        composer->setGeometry(20, 480, 760, 100);
        composer->setPlainText(typed);
        coordinator->setSourceTextView(composer);
        window.show();
    }

    // Sends the typed prompt as the history's entry 3 and hands over the
    // turn start, which takes the prompt at once when `takes` is set.
    qint64 send(const QString& text = QStringLiteral("  ") + typed + QStringLiteral("\n"), bool takes = true)
    {
        // Each finished send adds one value, the answer whether its prompt was taken, so the
        // length of the list also shows a completion that came twice.
        const qint64 generation = coordinator->beginSend(text, {}, 3, [this](bool finished) {
            completions.push_back(finished);
        });
        // The start captures the generation it belongs to and answers with that, not with the
        // current one. With `takes` unset the test calls promptTaken itself and so chooses when
        // the answer comes and what it says.
        coordinator->deferTurnStart([this, generation, takes] {
            ++turnStarts;
            if (takes)
                coordinator->promptTaken(true, 3, generation);
        });
        return generation;
    }

    double composerAlpha() const
    {
        // The composer stays visible throughout a flight; its text is hidden by making the
        // palette's text colour transparent. 0 means hidden, 1 shown, and values between are a
        // fade.
        return composer->palette().color(QPalette::Text).alphaF();
    }

    // Copies still over the window: one taken away hides at once and is
    // deleted on the next turn.
    qsizetype overlays() const
    {
        const QList<FlightOverlay*> copies = window.findChildren<FlightOverlay*>();
        // A flight has two copies, the label and the outline, so the tests expect 2 while one is
        // on and 0 after it.
        return std::count_if(copies.begin(), copies.end(), [](const QWidget* copy) { return !copy->isHidden(); });
    }

    static inline const QString typed = QStringLiteral("Make the header blue and a little taller");
    static inline const QRectF bubble{300, 200, 460, 60};

    PinnedFont font;
    // Declared before the window, so the clock outlives the coordinator, which belongs to the
    // window's screen and uses it for delays and uptime.
    VirtualTime time;
    QWidget window;
    QWidget* screen;
    QTextEdit* composer;
    Coordinator* coordinator;
    std::vector<bool> completions;
    int turnStarts = 0;
};

} // namespace

TEST_F(ChatPromptSendTransitionCoordinatorTest, TheCopyFliesOnceTheTranscriptPlacedTheBubbleAndTheEntryShowsOnLanding)
{
    QSignalSpy revisions(coordinator, &Coordinator::sendRevisionChanged);
    QSignalSpy hiddenChanges(coordinator, &Coordinator::hiddenEntryIndexChanged);
    const qint64 generation = send();
    EXPECT_EQ(generation, 1);
    EXPECT_EQ(revisions.count(), 1);
    ASSERT_TRUE(coordinator->pendingPrompt());
    EXPECT_EQ(coordinator->pendingPrompt()->text, typed) << "trimmed";
    EXPECT_EQ(coordinator->pendingPrompt()->entryIndex, 3);
    EXPECT_TRUE(coordinator->isSending());
    EXPECT_EQ(coordinator->hiddenEntryIndex(), 3);
    EXPECT_EQ(turnStarts, 0) << "the turn start waits for the flight";

    // QPointer turns null when the widget is deleted. The test can thus still look at the copies
    // after the coordinator has let go of them, and see when they are really gone.
    QPointer<FlightLabel> label = coordinator->transferLabel();
    QPointer<FlightOutline> outline = coordinator->transferBubbleView();
    ASSERT_TRUE(label && outline);
    // The copies are children of the window, not of the screen or the composer, so neither clips
    // them on their way.
    EXPECT_EQ(label->parentWidget(), &window);
    EXPECT_EQ(label->text(), typed);
    EXPECT_EQ(label->frame().topLeft(), QPointF(20, 480)) << "over the composer's text";
    EXPECT_EQ(outline->frame(), label->frame().adjusted(-2, -2, 2, 2));
    EXPECT_EQ(outline->opacity(), 0);
    EXPECT_DOUBLE_EQ(outline->borderAlpha(), 0.15);
    // Later children are drawn above earlier ones, so this order puts the letters on top of the
    // outline.
    EXPECT_GT(window.children().indexOf(label.data()), window.children().indexOf(outline.data()));
    // The height is guessed from the copy before the transcript has laid the bubble out: the text
    // plus 20 for the padding, held between 44 and 220.
    EXPECT_EQ(coordinator->pendingBubbleHeight(), std::clamp(std::ceil(label->frame().height() + 20), 44.0, 220.0));
    EXPECT_EQ(composerAlpha(), 0) << "the composer's own text is hidden under the copy";

    time.advance(100ms);
    // Two signals are needed for a flight: the prompt has been placed and its frame is known. The
    // start then waits 40 ms for a later report, so at 39 ms it is still sending.
    coordinator->promptPositioned();
    coordinator->reportDestination(typed, 3, bubble);
    time.advance(39ms);
    EXPECT_EQ(coordinator->state(), Coordinator::State::sending);
    time.advance(1ms);
    ASSERT_EQ(coordinator->state(), Coordinator::State::flying) << "at most 40 ms after the last report";
    EXPECT_EQ(coordinator->flightDestinationFrame(), bubble);
    EXPECT_EQ(turnStarts, 1) << "released on the turn after the flight began";
    // The helper's start answers at once, so the prompt is already taken. That ends the pending
    // prompt but not the send, which lasts until the copy lands.
    EXPECT_TRUE(coordinator->isTaken());
    EXPECT_EQ(coordinator->pendingPrompt(), std::nullopt);
    EXPECT_EQ(coordinator->hiddenEntryIndex(), 3) << "hidden until the copy lands";
    EXPECT_TRUE(coordinator->isSending());

    time.advance(419ms);
    EXPECT_EQ(coordinator->state(), Coordinator::State::flying);
    time.advance(1ms);
    EXPECT_EQ(coordinator->state(), Coordinator::State::idle) << "the 0.42 s spring landed";
    EXPECT_EQ(coordinator->hiddenEntryIndex(), std::nullopt);
    // The first change hid the entry and the second shows it again, so exactly two are expected.
    ASSERT_EQ(hiddenChanges.count(), 2);
    EXPECT_EQ(hiddenChanges.last().at(0).value<std::chrono::milliseconds>(), 160ms) << "revealed with a fade";
    EXPECT_EQ(completions, std::vector<bool>{true});
    ASSERT_TRUE(label && outline);
    EXPECT_EQ(outline->frame(), bubble);
    // The bubble is 460 by 60 at (300, 200). Inset by 16 and 10, the text lands at (316, 210) with
    // 428 by 40, where the entry's own text is to appear.
    EXPECT_EQ(label->frame(), bubble.adjusted(16, 10, -16, -10));
    EXPECT_EQ(coordinator->transferLabel(), nullptr);

    time.advance(160ms);
    EXPECT_FALSE(label);
    EXPECT_FALSE(outline);
    EXPECT_EQ(composerAlpha(), 1);
    EXPECT_EQ(composer->palette().color(QPalette::Text), QColor(Qt::black)) << "its own colour again";
    // Runs past the delays of 250, 400 and 1500 ms that end a send without a flight. One still
    // active would complete the send or start the turn a second time.
    time.advance(3s);
    EXPECT_EQ(completions.size(), 1U) << "the fallbacks of the send are void";
    EXPECT_EQ(turnStarts, 1);
}

TEST_F(ChatPromptSendTransitionCoordinatorTest, WithoutAPlaceForTheBubbleTheSendGoesOnAndTheEntryShows)
{
    struct Case {
        const char* name;
        bool positions;
        std::chrono::milliseconds heldStartRuns;
        std::chrono::milliseconds landsWithoutFlight;
    };
    const Case cases[] = {
        {"never positioned", false, 250ms, 1500ms},
        {"positioned, no frame reported", true, 250ms, 400ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        completions.clear();
        turnStarts = 0;
        // The start does not answer by itself here, so the test can separate its release at 250 ms
        // from the landing.
        send(typed, false);
        const qint64 generation = coordinator->transitionGeneration();
        if (c.positions)
            coordinator->promptPositioned();
        // A frame 40 wide is too narrow to be taken as a destination, so this report counts as
        // none and the fallbacks have to act.
        coordinator->reportDestination(typed, 3, QRectF(0, 0, 40, 300));
        time.advance(c.heldStartRuns - 1ms);
        EXPECT_EQ(turnStarts, 0);
        time.advance(1ms);
        EXPECT_EQ(turnStarts, 1);
        coordinator->promptTaken(true, 3, generation);
        EXPECT_EQ(completions.size(), 0U) << "not finished before the entry shows";

        // The clock already stands at 250 ms. Never positioned, the send needs 1249 ms more to
        // reach 1499, where the entry is still hidden; the next millisecond ends it. Once
        // positioned, the same sum gives 149 and an end at 400 ms.
        time.advance(c.landsWithoutFlight - c.heldStartRuns - 1ms);
        EXPECT_EQ(coordinator->hiddenEntryIndex(), 3);
        EXPECT_EQ(overlays(), 2);
        time.advance(1ms);
        EXPECT_EQ(coordinator->hiddenEntryIndex(), std::nullopt);
        EXPECT_EQ(overlays(), 0) << "taken off at once";
        EXPECT_EQ(completions, std::vector<bool>{true});
        EXPECT_FALSE(coordinator->isSending());
        // Lets the composer's text fade back and leftover delays run out, as the next case uses
        // the same coordinator.
        time.advance(2s);
        EXPECT_EQ(composerAlpha(), 1);
        EXPECT_EQ(turnStarts, 1);
    }
}

TEST_F(ChatPromptSendTransitionCoordinatorTest, NoFlightFromABlankPromptOrAComposerOffScreenButTheSendCompletes)
{
    struct Case {
        const char* name;
        QString text;
        std::function<void(Coordinator&, QTextEdit&)> prepare;
    };
    const Case cases[] = {
        {"white space only", QStringLiteral(" \n\t "), [](Coordinator&, QTextEdit&) {}},
        {"no text view", typed, [](Coordinator& coordinator, QTextEdit&) { coordinator.setSourceTextView(nullptr); }},
        {"hidden", typed, [](Coordinator&, QTextEdit& composer) { composer.hide(); }},
        {"one pixel tall", typed,
         [](Coordinator&, QTextEdit& composer) { composer.setGeometry(20, 480, 760, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        completions.clear();
        turnStarts = 0;
        c.prepare(*coordinator, *composer);
        // With no copy to fly, the deferred start runs inside the call itself, and its answer
        // completes the send before send() returns. No time is advanced before the checks.
        send(c.text);
        EXPECT_EQ(turnStarts, 1) << "run at once";
        EXPECT_EQ(coordinator->hiddenEntryIndex(), std::nullopt);
        EXPECT_EQ(overlays(), 0);
        EXPECT_EQ(completions, std::vector<bool>{true});
        EXPECT_EQ(composerAlpha(), 1);
        // Undoes what the case prepared, so that each starts from a visible composer of full size
        // that the coordinator knows.
        composer->show();
        composer->setGeometry(20, 480, 760, 100);
        coordinator->setSourceTextView(composer);
        time.advance(2s);
    }
}

TEST_F(ChatPromptSendTransitionCoordinatorTest, TheExpectedBubbleIsTheTextsHeightAndRoomHeldBetweenItsBounds)
{
    const double line = QFontMetricsF(composer->font()).lineSpacing();
    struct Case {
        const char* name;
        int lines;
        int composerHeight;
        double expected;
    };
    // One line plus 20 stays under the lower bound and becomes 44. Twenty lines count only as far
    // as the composer shows them, 100 + 20 = 120. Forty lines in a composer 400 high would give
    // 420 and are held at 220.
    const Case cases[] = {
        {"one line", 1, 100, 44},
        {"three lines", 3, 100, std::max(44.0, std::ceil(3 * line + 20))},
        {"more lines than the composer shows", 20, 100, std::ceil(100 + 20)},
        {"a tall composer full of text", 40, 400, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        for (int index = 0; index < c.lines; ++index)
            lines << QStringLiteral("Line %1").arg(index);
        // A taller composer grows upwards: at 400 high its top moves from 480 to 180, so its
        // bottom stays at 580, inside the window.
        composer->setGeometry(20, 480 - (c.composerHeight - 100), 760, c.composerHeight);
        composer->setPlainText(lines.join(QLatin1Char('\n')));
        send(lines.join(QLatin1Char('\n')));
        EXPECT_EQ(coordinator->pendingBubbleHeight(), c.expected);
        coordinator->reset();
        EXPECT_EQ(coordinator->pendingBubbleHeight(), c.expected) << "kept until the next send";
        time.advance(1s);
    }
}

TEST_F(ChatPromptSendTransitionCoordinatorTest, OnlyTheLastOfQuickMovesIsFlownToAndAMoveInFlightTurnsTheCopy)
{
    send();
    coordinator->promptPositioned();
    const QRectF first(300, 260, 460, 60);
    coordinator->reportDestination(typed, 3, first);
    // The second report comes 30 ms after the first and starts the 40 ms wait again. The flight
    // begins at 70 ms, not at 40.
    time.advance(30ms);
    coordinator->reportDestination(typed, 3, bubble);
    time.advance(39ms);
    EXPECT_EQ(coordinator->state(), Coordinator::State::sending) << "the first report's start is void";
    time.advance(1ms);
    ASSERT_EQ(coordinator->state(), Coordinator::State::flying);
    EXPECT_EQ(coordinator->flightDestinationFrame(), bubble);

    time.advance(200ms);
    QPointer<FlightLabel> label = coordinator->transferLabel();
    const QRectF midway = label->frame();
    const QRectF moved(300, 150, 460, 60);
    // A move during the flight needs no wait. The copy keeps its present frame and a new spring of
    // 300 ms leads from there to the new place.
    coordinator->reportDestination(typed, 3, moved);
    EXPECT_EQ(coordinator->flightDestinationFrame(), moved) << "turned at once";
    EXPECT_EQ(label->frame(), midway) << "from where the copy is";
    // This is 499 ms after the flight began, well past the first spring's 420 ms, so the old end
    // must have been cancelled when the copy was turned.
    time.advance(299ms);
    EXPECT_EQ(coordinator->state(), Coordinator::State::flying) << "the first spring's end does not land";
    time.advance(1ms);
    EXPECT_EQ(coordinator->state(), Coordinator::State::idle) << "the 0.3 s spring landed";
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), moved.adjusted(16, 10, -16, -10));
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(ChatPromptSendTransitionCoordinatorTest, ReportsOfAnotherEntryOtherTextOrTooSmallAFrameAreIgnored)
{
    send();
    coordinator->promptPositioned();
    struct Case {
        const char* name;
        QString text;
        int entryIndex;
        QRectF frame;
    };
    // The limits are exclusive: a frame must be wider than 40 and higher than 8. Exactly 40 or 8
    // is ignored, while 41 by 9 is accepted below.
    const Case cases[] = {
        {"another entry", typed, 2, bubble},
        {"other text", QStringLiteral("Make the header red"), 3, bubble},
        {"40 pt wide", typed, 3, QRectF(300, 200, 40, 60)},
        {"8 pt high", typed, 3, QRectF(300, 200, 460, 8)},
        {"not finite", typed, 3, QRectF(qInf(), 200, 460, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->reportDestination(c.text, c.entryIndex, c.frame);
        EXPECT_EQ(coordinator->latestDestinationFrame(), QRectF());
    }
    // Comes last because it is accepted, which would spoil the empty frame that the cases above
    // compare with.
    coordinator->reportDestination(QStringLiteral(" ") + typed, 3, QRectF(300, 200, 41, 9));
    EXPECT_EQ(coordinator->latestDestinationFrame(), QRectF(300, 200, 41, 9)) << "the text compares trimmed";
}

TEST_F(ChatPromptSendTransitionCoordinatorTest, ASecondSendResetsTheFirstWhichStillSendsAndHearsItsTake)
{
    const qint64 first = send(typed, false);
    time.advance(100ms);
    // The new send resets the old one first, which runs the held start at once so that the first
    // prompt is not lost. Its completion says false because nobody had answered for it yet.
    const qint64 second = send(QStringLiteral("And the footer"), false);
    EXPECT_EQ(turnStarts, 1) << "the first send's held start ran at the reset";
    EXPECT_EQ(completions, std::vector<bool>{false}) << "with its take state";
    EXPECT_GT(second, first);
    EXPECT_EQ(coordinator->pendingPrompt()->text, QStringLiteral("And the footer"));
    EXPECT_EQ(overlays(), 2);
    EXPECT_EQ(composerAlpha(), 0) << "hidden for the second send";

    // The first turn answers late, with its own generation. Taken for the second send, it would
    // end that one's wait before its chat had replied.
    coordinator->promptTaken(true, 3, first);
    EXPECT_FALSE(coordinator->isTaken()) << "an old generation changes nothing";
    // This is 250 ms after the first send, when its own release was due. The second send came at
    // 100 ms, so its release falls at 350 ms.
    time.advance(150ms);
    EXPECT_EQ(turnStarts, 1) << "the first send's delayed release is void";
    time.advance(100ms);
    EXPECT_EQ(turnStarts, 2) << "the second's own, 0.25 s after it was held";
    EXPECT_EQ(composerAlpha(), 0) << "the first send's fade back does not show the text under the second copy";
    coordinator->promptTaken(true, 3, second);
    coordinator->promptTaken(false, 3, second);
    EXPECT_TRUE(coordinator->isSending()) << "a second answer changes nothing";
    // From 350 to 1600 ms, which is 1500 ms after the second send: no place was reported for it,
    // so the fallback lands it.
    time.advance(1250ms);
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
    time.advance(200ms);
    EXPECT_EQ(composerAlpha(), 1);
}

TEST_F(ChatPromptSendTransitionCoordinatorTest, ARefusedPromptTakesTheBubbleAwayAndGivesTheTextBack)
{
    QSignalSpy pendingChanges(coordinator, &Coordinator::pendingPromptChanged);
    const qint64 generation = send(typed, false);
    coordinator->promptPositioned();
    coordinator->reportDestination(typed, 3, bubble);
    // The flight began after 40 ms and is under way, so the refusal meets a copy in the air and a
    // turn start already released.
    time.advance(300ms);
    ASSERT_EQ(turnStarts, 1);
    coordinator->promptTaken(false, 2, generation);
    EXPECT_EQ(coordinator->pendingPrompt(), std::nullopt);
    EXPECT_EQ(pendingChanges.last().at(0).value<std::chrono::milliseconds>(), 200ms);
    EXPECT_EQ(coordinator->hiddenEntryIndex(), std::nullopt);
    EXPECT_EQ(overlays(), 0);
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_FALSE(coordinator->isSending());
    // The text fades back over 150 ms, so 80 ms finds it half way and 160 ms finds it whole.
    time.advance(80ms);
    EXPECT_GT(composerAlpha(), 0);
    EXPECT_LT(composerAlpha(), 1);
    time.advance(80ms);
    EXPECT_EQ(composerAlpha(), 1) << "back in 0.15 s";
    // Passes the time at which the broken-off flight would have landed, which must not add a
    // second completion.
    time.advance(2s);
    EXPECT_EQ(completions.size(), 1U);
}

TEST_F(ChatPromptSendTransitionCoordinatorTest, LeavingTheScreenMidFlightClearsTheWindowAndStillSends)
{
    struct Case {
        const char* name;
        bool destroys;
    };
    for (const Case& c : {Case{"reset", false}, Case{"screen destroyed", true}}) {
        SCOPED_TRACE(c.name);
        turnStarts = 0;
        completions.clear();
        if (coordinator == nullptr) {
            coordinator = new Coordinator(screen, time.schedule(), [this] { return time.now(); });
            coordinator->setSourceTextView(composer);
        }
        send(typed, false);
        time.advance(100ms);
        ASSERT_EQ(overlays(), 2);
        if (c.destroys) {
            // Deletes the coordinator during a send. It must run the held start from its
            // destructor, and it has no time left for a fade, so the composer's text has to be
            // back at once.
            delete coordinator;
            coordinator = nullptr;
            EXPECT_EQ(composerAlpha(), 1) << "the text is back at once";
        } else {
            coordinator->reset();
            EXPECT_EQ(completions, std::vector<bool>{false});
            EXPECT_FALSE(coordinator->isSending());
            EXPECT_EQ(coordinator->pendingPrompt(), std::nullopt);
            EXPECT_EQ(coordinator->hiddenEntryIndex(), std::nullopt);
        }
        // The copies belong to the window, so deleting the coordinator does not remove them by
        // itself; it has to take them down.
        EXPECT_EQ(overlays(), 0) << "at once";
        EXPECT_EQ(turnStarts, 1) << "the prompt is still sent";
        time.advance(2s);
        EXPECT_EQ(turnStarts, 1);
        EXPECT_EQ(composerAlpha(), 1);
    }
}

TEST_F(ChatPromptSendTransitionCoordinatorTest, TheCopyIsDrawnInFlightWhileTheComposerTextIsHiddenUntilItLands)
{
    // Dark pixels along the middle of the first text line in a region.
    const auto darkAlong = [](const QImage& image, const QRectF& area) {
        int dark = 0;
        for (int x = int(area.left()); x < int(area.right()); ++x)
            dark += image.pixelColor(x, int(area.center().y())).lightness() < 128 ? 1 : 0;
        return dark;
    };
    // The strip of the composer's first line, one line high and 300 wide, sampled along its middle
    // where letters cross it.
    const QRectF composerLine(20, 480, 300, QFontMetricsF(composer->font()).lineSpacing());
    ASSERT_GT(darkAlong(window.grab().toImage(), composerLine), 10) << "the typed text shows before sending";

    send();
    coordinator->promptPositioned();
    coordinator->reportDestination(typed, 3, bubble);
    // 40 ms until the flight begins and 400 of its 420 ms: still flying, but so close to the end
    // that the outline can be looked for at the bubble's own edge.
    time.advance(40ms + 400ms);
    ASSERT_EQ(coordinator->state(), Coordinator::State::flying);
    const QImage flying = window.grab().toImage();
    EXPECT_GT(darkAlong(flying, coordinator->transferLabel()->frame()), 10) << "the copy's letters where it flies";
    EXPECT_LE(darkAlong(flying, composerLine), 1) << "the composer's own text is hidden (the caret may show)";
    // A black line at the outline's alpha of 0.15 over white comes to a lightness of about 217,
    // between the two bounds below.
    const QColor edge = flying.pixelColor(int(bubble.center().x()), int(bubble.top()));
    EXPECT_LT(edge.lightness(), 255) << "the outline's top edge shows";
    EXPECT_GT(edge.lightness(), 200) << "faintly";

    // The first 20 ms finish the spring and 160 ms the fade after it. The next step leaves room
    // for the 150 ms in which the composer's text returns.
    time.advance(20ms + 160ms);
    time.advance(150ms + 20ms);
    EXPECT_EQ(overlays(), 0);
    const QImage landed = window.grab().toImage();
    // No transcript draws an entry in this window, so dark pixels at the bubble's place could only
    // be left from the copy.
    EXPECT_EQ(darkAlong(landed, bubble.adjusted(16, 10, -16, -10)), 0) << "nothing of the flight is left";
    EXPECT_GT(darkAlong(landed, composerLine), 10) << "the composer's text is back";
}

} // namespace vosk::testing
