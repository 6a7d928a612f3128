/*
 * Drives the agent's activity log through its public calls and reads back row widgets, heights,
 * clock texts and scroll signals. The rules for log height, blinking, pulse and extent are tested
 * on plain values, without a view. The view tests share a fixture in which one virtual time feeds
 * the view's clock, the frame ticker and the deferred work: a test hands over lines or a timer,
 * advances the time, then looks. That order matters, as a scroll waits 50 ms after a change, and
 * glides and checkmarks take further time to finish.
 */
#include "Views/Animation/FrameTicker.h"
#include "Screens/Transcript/SelectableMarkdownText.h"
#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"
#include "Screens/Transcript/AgentActivityView.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/AgentLoadingView.h"
#include "Screens/Transcript/InProgressPulse.h"
#include "Screens/Transcript/LogExtent.h"
#include "Screens/Transcript/StreamedTextEntry.h"
#include "Screens/Transcript/ThinkingSummaryEntry.h"
#include "Screens/Transcript/ToolLineRow.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using duzudevi::Date;
using vosk::AgentActivityView;
using vosk::AgentLoopTimerState;
using vosk::ToolActionLine;
using ToolActionLineKind = vosk::ToolActionLine::Kind;

namespace {

ToolActionLine line(ToolActionLineKind kind, QString text, bool isLive = false)
{
    ToolActionLine result;
    result.kind = kind;
    result.text = std::move(text);
    result.isLive = isLive;
    return result;
}

// A log on virtual time: its clock, its frames and its deferred work move
// only when the test advances.
class AgentActivityViewTest : public ::testing::Test {
protected:
    AgentActivityViewTest()
    {
        // The ticker has to read the same date as the view, or frames would fall at times the test
        // did not choose.
        ticker.setClock([this] { return now(); });
    }

    // The count is in milliseconds, and dividing by 1000.0 keeps the fraction: after
    // advance(400ms) the date is origin plus 0.4 s, where whole-number division would leave it at
    // origin.
    Date now() const { return origin.addingSeconds(time.now().count() / 1000.0); }

    // The view is handed a pointer to the ticker and a lambda over the fixture, so it must not
    // outlive them; tests hold it in a local, which goes before the fixture does. The width of 320
    // decides where texts wrap.
    std::unique_ptr<AgentActivityView> makeView(double viewportHeight = 230)
    {
        auto view = std::make_unique<AgentActivityView>(
            AgentActivityView::Environment{&ticker, [this] { return now(); }, time.schedule()});
        view->resize(320, static_cast<int>(viewportHeight));
        view->setViewportHeight(viewportHeight);
        return view;
    }

    std::vector<ToolActionLine> manyLines(int count)
    {
        std::vector<ToolActionLine> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back(line(ToolActionLineKind::toolCompleted, QStringLiteral("Read file number %1").arg(i)));
        return lines;
    }

    // A long turn: tool calls, started and completed, with a summary every
    // seventh line and an answer every eleventh.
    static std::vector<ToolActionLine> longTurn(int count)
    {
        std::vector<ToolActionLine> lines;
        for (int i = 0; i < count; ++i) {
            // The answer is tested first, so an index that fits both patterns becomes an answer:
            // 76 leaves 10 by 11 and 6 by 7. Of the remaining indexes, even ones are started calls
            // and odd ones completed: 0 is started, 1 and 1999 are completed.
            if (i % 11 == 10)
                lines.push_back(line(ToolActionLineKind::response, QStringLiteral("Answer %1 with *some* words").arg(i)));
            else if (i % 7 == 6)
                lines.push_back(line(ToolActionLineKind::thinkingSummary, QStringLiteral("Summary %1").arg(i)));
            else
                lines.push_back(line(i % 2 ? ToolActionLineKind::toolCompleted : ToolActionLineKind::toolStarted, QStringLiteral("Call %1").arg(i)));
        }
        return lines;
    }

    vosk::testing::PinnedFont font;
    vosk::testing::VirtualTime time;
    const Date origin = Date::fromSecondsSinceReference(750000000.002);
    // Declared after time and origin because its clock reads both: members are destroyed in
    // reverse order, so the ticker goes first.
    vosk::FrameTicker ticker;
};

} // namespace

TEST(AgentActivityLayoutTest, TheLogTakesWhatTheHeaderLeaves)
{
    // The header takes 30 pixels and the log the rest, but not less than zero: 230 - 30 = 200,
    // while 20 - 30 gives 0 and not -10.
    struct Case {
        double viewport;
        bool header;
        int log;
    };
    for (const Case& c : std::vector<Case>{{230, false, 230}, {230, true, 200}, {20, true, 0}, {0, false, 0}, {30, true, 0}})
        EXPECT_EQ(AgentActivityView::logHeightFor(c.viewport, c.header), c.log) << c.viewport << " " << c.header;
}

TEST(AgentActivityLayoutTest, OnlyALiveLineUnderARunningClockBlinks)
{
    // Blinking needs a live line, a running clock and a start date for that clock. The cases after
    // the first go without one of these: no start, a paused clock, no clock, a line that is not
    // live.
    const ToolActionLine live = line(ToolActionLineKind::toolStarted, "Run tests", true);
    const ToolActionLine settled = line(ToolActionLineKind::toolStarted, "Run tests", false);
    const Date start = Date::fromSecondsSinceReference(100);
    EXPECT_TRUE(AgentActivityView::blinks(live, AgentLoopTimerState::running(start, 0)));
    EXPECT_FALSE(AgentActivityView::blinks(live, AgentLoopTimerState::running(std::nullopt, 5)));
    EXPECT_FALSE(AgentActivityView::blinks(live, AgentLoopTimerState::paused(125)));
    EXPECT_FALSE(AgentActivityView::blinks(live, std::nullopt));
    EXPECT_FALSE(AgentActivityView::blinks(settled, AgentLoopTimerState::running(start, 0)));
}

TEST(AgentActivityLayoutTest, PulseBreathesEverySixteenTenthsOfASecondOnTheAbsoluteClock)
{
    // A cycle lasts 1.6 s, from 1 down to 0.5 and back. Its phase comes from the date and not from
    // when a line began, so lines added at different times pulse together: 1600.8 s is 1000 cycles
    // plus 0.8 s, the lowest point.
    const std::vector<std::pair<double, double>> cases{
        {0, 1}, {0.4, 0.75}, {0.8, 0.5}, {1.2, 0.75}, {1.6, 1}, {1600.8, 0.5},
    };
    for (const auto& [seconds, opacity] : cases)
        EXPECT_NEAR(vosk::InProgressPulse::opacity(Date::fromSecondsSinceReference(seconds), true), opacity, 1e-9)
            << seconds;
    EXPECT_EQ(vosk::InProgressPulse::opacity(Date::fromSecondsSinceReference(0.8), false), 1);
}

TEST(AgentActivityLayoutTest, ExtentCountsUtf8Bytes)
{
    // The second text takes 2 + 3 + 4 bytes in UTF-8 but is four QChars long, as the emoji is a
    // surrogate pair. Adding up QString::size() would give 7 instead of 12.
    const std::vector<ToolActionLine> log{line(ToolActionLineKind::thinking, "abc"), line(ToolActionLineKind::response, QString::fromUtf8("é€😀"))};
    EXPECT_EQ(vosk::LogExtent::of(log), (vosk::LogExtent{2, 3 + 2 + 3 + 4}));
}

TEST_F(AgentActivityViewTest, HeaderOnlyWithAClockOrABottle)
{
    auto view = makeView(230);
    view->show();
    EXPECT_FALSE(view->hasHeader());
    EXPECT_FALSE(view->header()->isVisible());
    EXPECT_EQ(view->logArea()->height(), 230);

    // Declared after the view, so it dies first; passing null further down detaches it while both
    // still exist.
    vosk::AgentLoadingPlayback playback;
    view->setLoadingPlayback(&playback);
    EXPECT_TRUE(view->header()->isVisible());
    ASSERT_NE(view->loadingView(), nullptr);
    EXPECT_EQ(view->loadingView()->bottleHeight(), 16);
    EXPECT_TRUE(view->clockText().isEmpty());
    EXPECT_EQ(view->logArea()->height(), 200);
    EXPECT_EQ(view->header()->height(), 30);

    view->setLoadingPlayback(nullptr);
    view->setTimer(AgentLoopTimerState::paused(5));
    EXPECT_EQ(view->loadingView(), nullptr);
    EXPECT_EQ(view->logArea()->height(), 200);
    // A viewport lower than the header leaves the log nothing, and the view keeps to its 20 pixels
    // instead of growing to fit the header.
    view->setViewportHeight(20);
    EXPECT_EQ(view->logArea()->height(), 0);
    EXPECT_EQ(view->height(), 20);
}

TEST_F(AgentActivityViewTest, ClockTextsStandOrCountOncePerSecond)
{
    auto view = makeView();
    view->show();
    view->setTimer(AgentLoopTimerState::paused(125));
    EXPECT_EQ(view->clockText(), "2:05");
    time.advance(3s);
    EXPECT_EQ(view->clockText(), "2:05");

    // Without a start there is nothing to count from, so the stored 42 s stand as they would when
    // paused.
    view->setTimer(AgentLoopTimerState::running(std::nullopt, 42));
    time.advance(2s);
    EXPECT_EQ(view->clockText(), "0:42");

    // The stored 60 s and the 10 s since the start make 1:10. Seconds are cut, not rounded: 70.999
    // s still reads 1:10, and one millisecond more makes it 1:11.
    view->setTimer(AgentLoopTimerState::running(now().addingSeconds(-10), 60));
    EXPECT_EQ(view->clockText(), "1:10");
    time.advance(999ms);
    EXPECT_EQ(view->clockText(), "1:10");
    time.advance(1ms);
    EXPECT_EQ(view->clockText(), "1:11");
    time.advance(2s);
    EXPECT_EQ(view->clockText(), "1:13");

    // The time since a start 30 s ahead is negative and counts as zero, which leaves the stored 7
    // s.
    view->setTimer(AgentLoopTimerState::running(now().addingSeconds(30), 7));
    time.advance(1s);
    EXPECT_EQ(view->clockText(), "0:07") << "a start still ahead never counts down";

    view->setTimer(std::nullopt);
    const std::size_t pending = time.pendingWork();
    time.advance(5s);
    EXPECT_LE(time.pendingWork(), pending) << "a cleared clock stops ticking";
}

TEST_F(AgentActivityViewTest, RowsByKind)
{
    auto view = makeView();
    const QString longSummary = QStringLiteral("The agent weighs **three** ways to split the parser and settles on one "
                                               "that keeps the tokenizer apart, then reads the tests again and again "
                                               "before writing a single line of the new module.");
    view->setTimer(AgentLoopTimerState::running(now(), 0));
    view->setProgressLog({
        line(ToolActionLineKind::thinking, "Looking at *the* build"),
        line(ToolActionLineKind::thinkingSummary, longSummary),
        line(ToolActionLineKind::response, "**unclosed `code"),
        line(ToolActionLineKind::toolStarted, "swift build", true),
        line(ToolActionLineKind::toolCompleted, "Read Package.swift"),
        line(ToolActionLineKind::toolStarted, "grep TODO", false),
    });
    view->show();
    ASSERT_EQ(view->rowCount(), 6);

    // qobject_cast gives null for another class, so the casts in this test also check which widget
    // a kind was given.
    auto* thinking = qobject_cast<vosk::StreamedTextEntry*>(view->rowAt(0));
    auto* response = qobject_cast<vosk::StreamedTextEntry*>(view->rowAt(2));
    ASSERT_TRUE(thinking && response) << "thinking and answer text look alike";
    EXPECT_EQ(thinking->textView()->document()->toPlainText(), "Looking at the build");
    EXPECT_EQ(response->textView()->document()->toPlainText(), "**unclosed `code") << "markup that does not parse stays";
    EXPECT_TRUE(response->textView()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse)) << "streamed text can be selected";

    auto* summary = qobject_cast<vosk::ThinkingSummaryEntry*>(view->rowAt(1));
    ASSERT_TRUE(summary);
    const vosk::LineLimitedLayout::Lines& lines = summary->linesFor(summary->width());
    EXPECT_EQ(lines.lines.size(), 2);
    EXPECT_TRUE(lines.isTruncated);
    EXPECT_TRUE(lines.lines.last().endsWith(QChar(0x2026)));
    EXPECT_FALSE(lines.lines.join(' ').contains("**"));

    auto* running = qobject_cast<vosk::ToolLineRow*>(view->rowAt(3));
    auto* done = qobject_cast<vosk::ToolLineRow*>(view->rowAt(4));
    auto* notLive = qobject_cast<vosk::ToolLineRow*>(view->rowAt(5));
    ASSERT_TRUE(running && done && notLive);
    // textOpacity() is the fixed level of the state, 0.5 for a started call and 0.7 for a
    // completed one. opacity() further down is the pulse, which stands at 1 for a still line.
    EXPECT_FALSE(running->isCompleted());
    EXPECT_EQ(running->textOpacity(), 0.5);
    EXPECT_TRUE(done->isCompleted());
    EXPECT_EQ(done->textOpacity(), 0.7);
    EXPECT_TRUE(running->isPulsing());
    EXPECT_FALSE(done->isPulsing());
    EXPECT_FALSE(notLive->isPulsing());

    // The pulse is the absolute clock's: at a grid date its opacity is the curve's.
    time.advance(400ms);
    // Shows that the pulse has left its resting value before it is compared with the curve. The
    // origin lies 2 ms into a cycle, so 400 ms later the curve is at about 0.75; 0.02 leaves room
    // for a row last drawn slightly earlier.
    EXPECT_LT(running->opacity(), 1);
    EXPECT_NEAR(running->opacity(), vosk::InProgressPulse::opacity(now(), true), 0.02);
    EXPECT_EQ(done->opacity(), 1);

    view->setTimer(AgentLoopTimerState::paused(12));
    EXPECT_FALSE(running->isPulsing()) << "a paused clock stills every line";
    EXPECT_EQ(running->opacity(), 1);
}

TEST_F(AgentActivityViewTest, CompletingALineDrawsTheCheckmarkIn)
{
    auto view = makeView();
    ToolActionLine call = line(ToolActionLineKind::toolStarted, "swift test", true);
    view->setProgressLog({call});
    view->show();
    auto* row = qobject_cast<vosk::ToolLineRow*>(view->rowAt(0));
    ASSERT_TRUE(row);
    const QImage started = row->grab().toImage();

    call.kind = ToolActionLineKind::toolCompleted;
    call.isLive = false;
    view->setProgressLog({call});
    // Started and completed calls share a widget class, so the kind can change without a new row,
    // and the row can animate the change: completion is past 0.3 after 150 ms and has reached 1 by
    // 350 ms.
    EXPECT_EQ(view->rowAt(0), row) << "the same row, changed in place";
    time.advance(150ms);
    EXPECT_GT(row->completion(), 0.3);
    EXPECT_LT(row->completion(), 1);
    time.advance(200ms);
    EXPECT_EQ(row->completion(), 1);
    EXPECT_NE(row->grab().toImage(), started);
}

TEST_F(AgentActivityViewTest, ANewLineGlidesAndGrowingTextScrollsOnceWithoutAnimation)
{
    auto view = makeView(120);
    view->setProgressLog(manyLines(30));
    QSignalSpy scrolls(view.get(), &AgentActivityView::scrolledToBottom);
    view->show();
    time.advance(100ms);
    ASSERT_GE(scrolls.size(), 1);
    QScrollBar* bar = view->logArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "shown at the bottom edge";
    scrolls.clear();

    std::vector<ToolActionLine> lines = view->progressLog();
    lines.push_back(line(ToolActionLineKind::response, "Done"));
    view->setProgressLog(lines);
    // The wait is checked from both sides: no scroll at 49 ms, one at 50 ms.
    time.advance(49ms);
    EXPECT_EQ(scrolls.size(), 0) << "waits 50 ms";
    time.advance(1ms);
    ASSERT_EQ(scrolls.size(), 1);
    EXPECT_TRUE(scrolls.at(0).at(0).toBool()) << "a new line glides in";
    time.advance(160ms);
    EXPECT_EQ(bar->value(), bar->maximum());
    scrolls.clear();

    // The log now has 31 lines, so this is index 29, the row just above the growing one.
    const int earlierLine = static_cast<int>(lines.size()) - 2;
    QWidget* earlierRow = view->rowAt(earlierLine);
    ASSERT_NE(earlierRow, nullptr) << "a line next to the growing one has a widget";
    // The texts arrive at 0, 20 and 40 ms, all within 50 ms of the first, so one scroll serves the
    // three. The number of lines stays the same, which makes this growth and not a new line.
    for (const QString text : {"Done with", "Done with the", "Done with the build"}) {
        lines.back().text = text;
        view->setProgressLog(lines);
        time.advance(20ms);
    }
    time.advance(100ms);
    ASSERT_EQ(scrolls.size(), 1) << "quick changes scroll once";
    EXPECT_FALSE(scrolls.at(0).at(0).toBool()) << "growing text does not animate";
    EXPECT_EQ(view->rowAt(earlierLine), earlierRow) << "other rows keep their widgets";
    EXPECT_EQ(view->extent(), vosk::LogExtent::of(lines));

    lines.back().text += " and tests";
    view->setProgressLog(lines);
    // Hidden before any time passes, while the scroll for the longer text still waits. The spy was
    // not emptied, so its one entry is the earlier scroll.
    view->hide();
    time.advance(100ms);
    EXPECT_EQ(scrolls.size(), 1) << "a hidden log drops its pending scroll";
}

TEST_F(AgentActivityViewTest, RowsTakeTheHeightTheirTextNeeds)
{
    auto view = makeView(120);
    std::vector<ToolActionLine> lines = manyLines(40);
    lines.push_back(line(ToolActionLineKind::thinkingSummary, "A short summary"));
    lines.push_back(line(ToolActionLineKind::response, "A short answer"));
    view->setProgressLog(lines);
    view->show();
    time.advance(100ms);
    // Counts the rows that had a widget, so that a log without any cannot pass just because the
    // loop checked nothing.
    int measured = 0;
    for (int i = 0; i < view->rowCount(); ++i) {
        QWidget* row = view->rowAt(i);
        if (!row)
            continue; // far above the viewport: no widget
        ++measured;
        EXPECT_EQ(row->height(), row->heightForWidth(row->width())) << i;
        EXPECT_LT(row->height(), 30) << i;
    }
    EXPECT_GE(measured, 5);
    ASSERT_TRUE(view->rowAt(view->rowCount() - 1));
    // QRect::bottom() is the last pixel inside the row, so the first + 1 below gives the edge: a
    // row at y 500 with height 18 has bottom 517 and edge 518. The content may then end two pixels
    // further down, at 520.
    const int lastBottom = view->rowAt(view->rowCount() - 1)->geometry().bottom();
    EXPECT_LE(view->logArea()->widget()->height(), lastBottom + 1 + 1 + 1) << "the content ends under the last row";
}

TEST_F(AgentActivityViewTest, RemovedAndReorderedLinesKeepTheirRows)
{
    auto view = makeView();
    std::vector<ToolActionLine> lines = manyLines(4);
    view->setProgressLog(lines);
    QWidget* kept = view->rowAt(3);
    std::vector<ToolActionLine> fewer{lines[3], lines[1]};
    fewer[1].kind = ToolActionLineKind::thinking;
    view->setProgressLog(fewer);
    ASSERT_EQ(view->rowCount(), 2);
    EXPECT_EQ(view->rowAt(0), kept);
    EXPECT_TRUE(qobject_cast<vosk::StreamedTextEntry*>(view->rowAt(1))) << "a new kind, a new row";
    EXPECT_EQ(view->extent(), vosk::LogExtent::of(fewer));
}

TEST_F(AgentActivityViewTest, AnEmptyLogHoldsOnlyTheSpacer)
{
    auto view = makeView();
    view->setTimer(AgentLoopTimerState::paused(0));
    view->show();
    EXPECT_EQ(view->rowCount(), 0);
    EXPECT_EQ(view->logArea()->widget()->minimumSizeHint().height(), 1);
}

namespace {

// The text a row shows, whatever its kind.
QString rowText(QWidget* row)
{
    // Tries the row classes in turn, as a cast that does not match gives null. The text comes back
    // with its markup, so it can be compared with the line it was made from.
    if (auto* tool = qobject_cast<vosk::ToolLineRow*>(row))
        return tool->text();
    if (auto* summary = qobject_cast<vosk::ThinkingSummaryEntry*>(row))
        return summary->text();
    if (auto* streamed = qobject_cast<vosk::StreamedTextEntry*>(row))
        return streamed->text();
    // Reached for a null row too, so a missing widget fails the comparison instead of crashing the
    // test.
    return QStringLiteral("<not a row>");
}

// Counts the size changes a widget hears of.
class ResizeCounter : public QObject {
public:
    int resized = 0;

protected:
    // The base class returns false, so the watched widget still receives its resize. Moves are
    // other events and are not counted.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++resized;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TEST_F(AgentActivityViewTest, ALongLogMakesWidgetsOnlyForRowsNearTheViewport)
{
    // Rows without a widget must still add to the height. The scroll range has to exceed 2000 * 14
    // = 28,000 pixels, far more than the fewer than 40 shown rows could fill, while rowAt(0) is
    // null because the log stands at the bottom.
    auto view = makeView(230);
    view->setProgressLog(longTurn(2000));
    view->show();
    time.advance(100ms);
    QScrollBar* bar = view->logArea()->verticalScrollBar();
    ASSERT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view->rowCount(), 2000);
    EXPECT_TRUE(view->rowAt(1999));
    EXPECT_FALSE(view->rowAt(0));
    EXPECT_LT(view->shownRowCount(), 40);
    // Widgets of every kind, shown or waiting to be taken up again, stay few.
    EXPECT_LT(view->logArea()->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 50);
    // The content is as tall as every row: the scroll bar reaches the first.
    EXPECT_GT(bar->maximum(), 2000 * 14);
}

TEST_F(AgentActivityViewTest, ScrollingShowsTheRightRowsWithTheirTextsInPlace)
{
    auto view = makeView(230);
    const std::vector<ToolActionLine> lines = longTurn(2000);
    view->setProgressLog(lines);
    view->show();
    time.advance(100ms);
    QScrollBar* bar = view->logArea()->verticalScrollBar();
    QWidget* content = view->logArea()->widget();
    const auto widgetCount = [&] {
        return content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size();
    };
    std::optional<qsizetype> made;

    // The list is built before the first setValue(), so the positions hold even if measuring rows
    // changes the maximum. They give a far jump, a step of 57 pixels that leaves part of the 230
    // pixels in view, another jump, and the top.
    for (const int position : {bar->maximum() / 3, bar->maximum() / 3 + 57, bar->maximum() / 2, 0}) {
        bar->setValue(position);
        // The rows with a widget follow one another, each in its line's
        // place with its line's text, and cover the viewport.
        int first = -1;
        int last = -1;
        for (int i = 0; i < view->rowCount(); ++i) {
            QWidget* row = view->rowAt(i);
            if (!row)
                continue;
            SCOPED_TRACE(i);
            ASSERT_TRUE(row->isVisible());
            EXPECT_EQ(rowText(row), lines[i].text);
            if (auto* tool = qobject_cast<vosk::ToolLineRow*>(row)) {
                EXPECT_EQ(tool->isCompleted(), lines[i].kind == ToolActionLineKind::toolCompleted);
                // A widget may pass from a started call to a completed one or back as it is taken
                // up again, so completion has to jump to 0 or 1 at once.
                EXPECT_EQ(tool->completion(), tool->isCompleted() ? 1 : 0) << "a row taken up again does not animate";
            }
            EXPECT_EQ(row->x(), AgentActivityView::leadingPadding);
            EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
            if (last >= 0) {
                ASSERT_EQ(last, i - 1) << "no gap among the shown rows";
                EXPECT_EQ(row->y(), view->rowAt(last)->geometry().bottom() + 1 + AgentActivityView::rowSpacing);
            }
            if (first < 0)
                first = i;
            last = i;
        }
        ASSERT_GE(first, 0) << position;
        // The band must begin about rowMargin above the viewport, with 30 pixels of slack for a
        // row; max() stops this at the top, where nothing lies above. At the other end, the last
        // row must reach the viewport's lower edge.
        EXPECT_LE(view->rowAt(first)->y(), std::max(0, position - AgentActivityView::rowMargin) + 30) << position;
        EXPECT_GE(view->rowAt(last)->geometry().bottom(), position + view->logHeight()) << position;
        // A band of the same height needs about as many widgets wherever it lies.
        if (!made)
            made = widgetCount();
        EXPECT_LE(widgetCount(), *made + 6) << "widgets are taken up again, not made anew";
    }
    EXPECT_EQ(rowText(view->rowAt(0)), lines[0].text);
    EXPECT_EQ(view->rowAt(0)->y(), 0);

    // A narrower log measures its lines again: a long line now wraps.
    std::vector<ToolActionLine> longer = lines;
    longer[1].text = QStringLiteral("Read a file whose name is long enough to wrap in a narrow log");
    view->setProgressLog(longer);
    const int wide = view->rowAt(1)->height();
    // Half the former width. The row gets what leadingPadding leaves of it, and the row beneath
    // must move down as this one grows.
    view->resize(160, view->height());
    EXPECT_GT(view->rowAt(1)->height(), wide);
    EXPECT_EQ(view->rowAt(1)->height(), view->rowAt(1)->heightForWidth(160 - AgentActivityView::leadingPadding));
    EXPECT_EQ(view->rowAt(2)->y(), view->rowAt(1)->geometry().bottom() + 1 + AgentActivityView::rowSpacing);
}

TEST_F(AgentActivityViewTest, AChangeToTheLastLineRebuildsOnlyIt)
{
    auto view = makeView(230);
    std::vector<ToolActionLine> lines = longTurn(2000);
    lines.back() = line(ToolActionLineKind::response, "Done");
    view->setProgressLog(lines);
    view->show();
    time.advance(100ms);
    QScrollBar* bar = view->logArea()->verticalScrollBar();
    ASSERT_EQ(bar->value(), bar->maximum());

    // The filters go on once the first layout and scroll are over, so those resizes are not
    // counted. The loop stops short of the last row, which is meant to change size.
    ResizeCounter counter;
    std::vector<std::pair<QWidget*, QRect>> others;
    for (int i = 0; i + 1 < view->rowCount(); ++i) {
        if (QWidget* row = view->rowAt(i)) {
            row->installEventFilter(&counter);
            others.emplace_back(row, row->geometry());
        }
    }
    ASSERT_GT(others.size(), 5u);
    QWidget* last = view->rowAt(1999);
    const int lastHeight = last->height();

    lines.back().text = QStringLiteral("Done with the build, the tests and the long answer that now wraps onto a "
                                       "second line of the narrow log");
    view->setProgressLog(lines);
    time.advance(100ms);
    EXPECT_EQ(view->rowAt(1999), last) << "the same widget, its text changed";
    EXPECT_EQ(rowText(last), lines.back().text);
    EXPECT_GT(last->height(), lastHeight);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the bottom stays in view";
    EXPECT_EQ(counter.resized, 0) << "no other row was measured or laid out again";
    for (const auto& [row, geometry] : others) {
        // Looks up where the widget is now, or -1 if it shows no line. The init-capture turns the
        // structured binding into a plain variable, as lambdas could not capture bindings before
        // C++20.
        const int index = [&, row = row] {
            for (int i = 0; i < view->rowCount(); ++i)
                if (view->rowAt(i) == row)
                    return i;
            return -1;
        }();
        if (index < 0)
            continue; // scrolled out with the taller last row
        // Geometry is relative to the content widget, so scrolling to the new bottom does not
        // alter it; laying the row out elsewhere would.
        EXPECT_EQ(row->geometry(), geometry) << index;
        EXPECT_EQ(rowText(row), lines[index].text);
    }
}

// The streamed text stands for the answer it becomes: a little smaller than
// the body text at any desktop font size, never larger.
TEST(StreamedTextEntryTest, StaysSmallerThanTheBodyAnswerAtEveryDesktopFontSize)
{
    for (const double desktopPoints : {9.0, 10.0, 13.0, 18.0}) {
        SCOPED_TRACE(desktopPoints);
        const vosk::testing::PinnedFont font(desktopPoints);
        vosk::StreamedTextEntry entry(QStringLiteral("Looking at the build"));
        const double streamed = entry.textView()->font().pointSizeF();
        EXPECT_LT(streamed, desktopPoints);
        // At 10 points the streamed text must lie between 8.5 and 10, and at 18 between 15.3 and
        // 18.
        EXPECT_GT(streamed, desktopPoints * 0.85) << "only a little smaller";
    }
}
