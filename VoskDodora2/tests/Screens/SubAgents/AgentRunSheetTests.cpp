// The run sheet on real widgets offscreen, over run threads written to real
// files and read back through the trace's own load, with run stores of the
// test's own and the reload's wait on virtual time.

#include "Screens/SubAgents/AgentRunSheet.h"

#include "Views/Controls/GlassCapsuleButton.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Markdown/MarkdownText.h"
#include "Storage/ChatStateStore.h"
#include "Core/SubAgents/AgentRunSteps.h"
#include "Core/SubAgents/AgentRunTraceUpdates.h"
#include "Core/SubAgents/AgentRunsStore.h"
#include "Screens/SubAgents/RunSheet/AgentRunStepList.h"
#include "Screens/SubAgents/RunSheet/AgentRunStepView.h"
#include "Screens/SubAgents/RunSheet/DisclosureStepView.h"
#include "Screens/SubAgents/RunSheet/LabelledBlock.h"
#include "Screens/SubAgents/RunSheet/StepHeaderButton.h"
#include "Screens/SubAgents/RunSheet/ToolStepView.h"
#include "Screens/SubAgents/RunSheet/TraceImageView.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Transcript/LineLimitedText.h"
#include "Screens/Transcript/SelectableMarkdownText.h"

#include "RunTask.h"
#include "Support/AgentRunFiles.h"
#include "Support/HostedModelsTesting.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VirtualTime.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace AgentRunFiles;
using duzudevi::ConversationEntry;
using duzudevi::Date;
using namespace std::chrono_literals;

// Checks a run sheet's widgets against files that stand in for a run. A test writes the run's
// history and request with writeRun, marks the run as running if it needs that, and then calls
// open, which returns once the first read has been applied. Later file changes reach the sheet
// through reload, while changes in the stores reach it without a read. The fixture counts reads in
// loads, so a test can tell a redraw from a reload. Reads run in real time and are awaited through
// traceApplied, but the wait before a reload moves only when a test advances the virtual clock.
std::vector<int> shownIDs(int from, int to)
{
    std::vector<int> ids;
    for (int id = from; id < to; ++id)
        ids.push_back(id);
    return ids;
}

// Owns what the sheet is given: stores, files and clock. The order of the members matters, because
// later ones are built from earlier ones and are destroyed before them.
class AgentRunSheetTest : public ::testing::Test {
protected:
    // The size decides how many rows are near the viewport, so the checks on which rows have
    // widgets depend on it.
    AgentRunSheetTest() { window.resize(900, 700); }
    ~AgentRunSheetTest() override
    {
        // The sheet goes first, while the stores, files and clock it was given still exist. Then
        // pool jobs finish, and whatever they queued for the main thread is delivered before the
        // members are destroyed.
        sheet.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    AgentRunSheet::Services services()
    {
        // The stores are passed as pointers to fixture members, so the sheet must not outlive the
        // fixture. The sheet asks for the files through the closure once for each read, which is
        // what makes loads a count of reads.
        return {&runs, &steps, &updates,
                [this] {
                    ++loads;
                    return files;
                },
                time.sleep()};
    }

    // Whether a read was applied since the spy began: before this call, as
    // when an advance of the virtual clock ran the event loop, or while it
    // waits.
    static bool hasApplied(QSignalSpy& applied)
    {
        // QSignalSpy::wait reports only emissions that arrive after it is called. Without the look
        // at what is already recorded, an early signal would make this sit out the whole limit and
        // return false.
        return !applied.isEmpty() || applied.wait(int(testsupport::hangLimitInMilliseconds));
    }

    // Writes the run thread's files as the run would have left them.
    void writeRun(const std::vector<ConversationEntry>& history,
                  std::optional<duzudevi::ResumableChatRequest> request = std::nullopt)
    {
        EXPECT_TRUE(files->writeConversationHistoryNow(history, runID));
        // Saved even when there is no request, so that a case without one does not inherit the
        // request of the case before it: in the outcome test "ended" comes right after "paused".
        files->saveResumableChatRequest(request, runID);
        // A read started before the writes are done could see the old state, so the sheet is
        // opened or reloaded only after this.
        files->waitForPendingWrites();
    }
    static ConversationEntry brief() { return ConversationEntry::userPrompt(QStringLiteral("Check the menu"), Date::now()); }

    // The sheet over the window, with its first read applied.
    AgentRunSheet& open()
    {
        // Opening again within a test replaces the sheet before it. The new one is expected to
        // read exactly once, so a test that opens repeatedly sets loads back to 0 first.
        sheet = std::make_unique<AgentRunSheet>(
            duzudevi::AgentRunReference{runID, QStringLiteral("Web inspector"), QStringLiteral("Check the menu")},
            [this] { ++closes; }, services(), &window);
        window.show();
        // Made before show(), because the first read has already asked for the files by the time
        // show() returns, and a signal sent before the spy existed would go unrecorded.
        QSignalSpy applied(sheet.get(), &AgentRunSheet::traceApplied);
        sheet->show();
        EXPECT_EQ(loads, 1) << "the first read starts at once";
        EXPECT_TRUE(hasApplied(applied));
        // Lets posted layout and paint events run, so that positions and sizes are settled when a
        // test measures them.
        QCoreApplication::processEvents();
        return *sheet;
    }

    // A new revision of the run's record, read once the reload's wait is over.
    void reload()
    {
        QSignalSpy applied(sheet.get(), &AgentRunSheet::traceApplied);
        updates.bump(runID);
        // Advancing by exactly the wait is enough to start the read. Writing new files alone
        // changes nothing on the sheet until a bump and this advance.
        time.advance(AgentRunSheetRules::reloadWait);
        // ASSERT_TRUE can stand only in a function that returns void, so reload returns nothing,
        // whereas open returns the sheet and uses EXPECT_TRUE.
        ASSERT_TRUE(hasApplied(applied));
        QCoreApplication::processEvents();
    }

    AgentRunStepList& list() const { return *sheet->stepList(); }
    // Null while the step has no row widget, so tests assert the result first. Rows lose their
    // widgets when they are scrolled far away, so a pointer from here must be fetched again after
    // such a scroll.
    ToolStepView* toolRow(int stepID) const
    {
        AgentRunStepView* row = list().rowWidget(stepID);
        return row ? row->toolView() : nullptr;
    }
    QScrollBar* scrollBar() const { return sheet->scrollArea()->verticalScrollBar(); }
    // Where the step's row stands in the visible area.
    int topInViewport(int stepID) const
    {
        // The row must have a widget, which callers assert beforehand. 0 means the row's top edge
        // is at the top of the visible area, and a negative value means it is scrolled above it.
        return list().rowWidget(stepID)->mapTo(sheet->scrollArea()->viewport(), QPoint()).y();
    }

    PinnedFont font;
    // Has to stay above files, whose initializer takes its path from environment.temp.
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ChatStateStore> files
        = std::make_shared<duzudevi::ChatStateStore>(environment.temp.filePath("app/ZRChats"));
    VirtualTime time;
    AgentRunSteps steps;
    // Built from steps, which therefore has to be declared first.
    AgentRunsStore runs{steps};
    AgentRunTraceUpdates updates;
    const QString runID = QStringLiteral("run-1");
    int loads = 0;
    int closes = 0;
    QWidget window;
    // Declared after window, its parent, so it is deleted first. A QObject that is deleted before
    // its parent removes itself from the parent's children, so it is not deleted twice.
    std::unique_ptr<AgentRunSheet> sheet;
};

// With 75 steps the first view starts at 75 - 30 = 45. One Load More moves the start to 45 - 30 =
// 15. The next has only 15 steps left to reveal, so it stops at 0 and the row disappears.
TEST_F(AgentRunSheetTest, TheFirstViewShowsTheLastThirtyStepsAndLoadMoreRevealsThirtyAboveKeepingTheReadingPosition)
{
    writeRun({brief(), stretch(listingCalls(75))});
    open();
    EXPECT_EQ(sheet->firstShownStep(), 45);
    EXPECT_EQ(list().stepIDs(), shownIDs(45, 75));
    EXPECT_TRUE(sheet->loadMoreRow()->isVisible());
    EXPECT_EQ(sheet->loadMoreButton()->text(), "Load More");
    // Both positions are mapped to the scrolled content widget, since y values relative to
    // different parents could not be compared.
    EXPECT_LT(sheet->loadMoreRow()->mapTo(sheet->scrollArea()->widget(), QPoint()).y(),
              list().mapTo(sheet->scrollArea()->widget(), QPoint()).y())
        << "Load More stands above the steps";
    // Only the rows near the viewport are built: the first, not the last.
    EXPECT_EQ(list().rowTop(45), 0);
    ASSERT_TRUE(list().rowWidget(45));
    EXPECT_EQ(list().rowWidget(74), nullptr);
    EXPECT_LT(list().builtRowCount(), 30);
    EXPECT_EQ(toolRow(45)->header()->titleLabel()->text(), "Listed files");

    // Scrolled down, the last rows take widgets and the first give theirs up.
    scrollBar()->setValue(scrollBar()->maximum());
    // No events are processed after setValue, so the list has to swap its row widgets while the
    // scroll bar's value changes.
    EXPECT_TRUE(list().rowWidget(74));
    EXPECT_EQ(list().rowWidget(45), nullptr);
    scrollBar()->setValue(0);

    sheet->loadMoreButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->firstShownStep(), 15);
    EXPECT_EQ(list().stepIDs(), shownIDs(15, 75));
    ASSERT_TRUE(list().rowWidget(45));
    // Steps 15 to 44 now add their height above step 45, so the scroll position has to grow by as
    // much. If it stayed at 0, the revealed rows would be in view and row 15 would have a widget.
    EXPECT_EQ(topInViewport(45), 0) << "the step that was first stays at the top";
    EXPECT_EQ(list().rowWidget(15), nullptr) << "the revealed steps are above, out of sight";

    sheet->loadMoreButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->firstShownStep(), 0);
    EXPECT_EQ(list().stepIDs(), shownIDs(0, 75));
    EXPECT_FALSE(sheet->loadMoreRow()->isVisible());
    ASSERT_TRUE(list().rowWidget(15));
    EXPECT_EQ(topInViewport(15), 0);
    EXPECT_EQ(loads, 1) << "Load More reads nothing";
}

TEST_F(AgentRunSheetTest, SectionsShowOnlyWhatTheTraceHolds)
{
    // Thirty steps is the edge case: 30 - 30 = 0, so the view starts at the first step and Load
    // More stays hidden.
    const struct {
        const char* name;
        std::vector<ConversationEntry> history;
        bool brief;
        std::vector<int> steps;
    } cases[] = {
        {"thirty steps", {brief(), stretch(listingCalls(30))}, true, shownIDs(0, 30)},
        {"no steps", {brief()}, true, {}},
        {"no brief", {stretch(listingCalls(3))}, false, shownIDs(0, 3)},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        writeRun(example.history);
        // open() expects exactly one read, and the earlier cases have already counted theirs.
        loads = 0;
        open();
        EXPECT_FALSE(sheet->spinner()->isVisible());
        // The reference given to the sheet carries "Check the menu" in every case, yet the section
        // is hidden when the history has no brief. It follows the files, not the reference.
        EXPECT_EQ(sheet->briefSection()->isVisible(), example.brief);
        if (example.brief) {
            EXPECT_EQ(sheet->briefText()->content(), "Check the menu");
        }
        EXPECT_EQ(sheet->stepsSection()->isVisible(), !example.steps.empty());
        EXPECT_FALSE(sheet->loadMoreRow()->isVisible());
        EXPECT_EQ(sheet->firstShownStep(), 0);
        EXPECT_EQ(list().stepIDs(), example.steps);
    }

    // Before the first read: the spinner alone.
    sheet = std::make_unique<AgentRunSheet>(duzudevi::AgentRunReference{runID, "Web inspector", "Check the menu"},
                                            [] {}, services(), &window);
    // This sheet is built but not shown, so isVisible() would be false for all its parts.
    // isVisibleTo() tells whether a part would appear once the sheet does.
    EXPECT_TRUE(sheet->spinner()->isVisibleTo(sheet.get()));
    for (QWidget* part : {sheet->briefSection(), sheet->stepsSection(), sheet->runningRow(), sheet->reportSection(),
                          static_cast<QWidget*>(sheet->outcomeLine()), sheet->failureRow()})
        EXPECT_FALSE(part->isVisibleTo(sheet.get()));
}

// With 40 steps the view starts at 40 - 30 = 10. When 45 are read it stays at 10 and shows 35
// steps; a freshly opened sheet would start at 15.
TEST_F(AgentRunSheetTest, StepsThatArriveWhileOpenAreAddedBelowAndTheWindowDoesNotMove)
{
    // While the run goes on, its steps come from the resumable request's messages, and the history
    // holds just the brief.
    writeRun({brief()}, runningRequest(listingCalls(40)));
    runs.markRunning(runID);
    open();
    EXPECT_EQ(sheet->firstShownStep(), 10);

    writeRun({brief()}, runningRequest(listingCalls(45)));
    reload();
    EXPECT_EQ(sheet->firstShownStep(), 10);
    EXPECT_EQ(list().stepIDs(), shownIDs(10, 45));
    EXPECT_TRUE(sheet->loadMoreRow()->isVisible());
    EXPECT_EQ(loads, 2);
}

TEST_F(AgentRunSheetTest, RevisionsCloseTogetherLeadToOneReadTheWaitAfterTheLast)
{
    writeRun({brief(), stretch(listingCalls(2))});
    open();
    writeRun({brief(), stretch(listingCalls(3))});
    // Made after open(), so it counts only the reads that the revisions cause.
    QSignalSpy applied(sheet.get(), &AgentRunSheet::traceApplied);

    updates.bump(runID);
    time.advance(100ms);
    updates.bump(runID);
    // The revisions come at 0 and 100 ms, and the clock now stands at 349. A wait from the first
    // would have ended at 250, so a count still at 1 shows that the second restarted it. The read
    // is due at 100 + 250 = 350, one millisecond on.
    time.advance(249ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(loads, 1) << "the first wait was cut short by the second revision";
    time.advance(1ms);
    ASSERT_TRUE(hasApplied(applied));
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(list().stepIDs(), shownIDs(0, 3));
    time.advance(1000ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(loads, 2);
    // The extra second would have let a leftover wait from the first revision run out, so this
    // shows that both led to a single read.
    EXPECT_EQ(applied.size(), 1);

    // Another run's revision reads nothing.
    updates.bump(QStringLiteral("run-2"));
    time.advance(1000ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(loads, 2);
}

TEST_F(AgentRunSheetTest, TheOutcomeRowFollowsTheStoresAndTheStoredOutcome)
{
    // The files already hold a report, so the running row can only come from the runs store.
    writeRun({brief(), stretch(listingCalls(1)), ConversationEntry::agentResponse("\n\nThe menu *works*.\n", Date::now())});
    runs.markRunning(runID);
    open();
    EXPECT_TRUE(sheet->runningRow()->isVisible()) << "a running run's row, whatever the files say";
    EXPECT_FALSE(sheet->reportSection()->isVisible());
    EXPECT_EQ(sheet->runningLine()->text(), "Working...");
    steps.showStep(QStringLiteral("Listing files..."), runID);
    // Checked without processing events or advancing the clock: the line changes as soon as the
    // steps store does.
    EXPECT_EQ(sheet->runningLine()->text(), "Listing files...");

    runs.markFinished(runID);
    EXPECT_FALSE(sheet->runningRow()->isVisible());
    EXPECT_TRUE(sheet->reportSection()->isVisible());
    EXPECT_EQ(sheet->reportText()->content(), "\n\nThe menu *works*.\n") << "untrimmed, as markdown";
    EXPECT_EQ(loads, 1) << "the stores redraw the row without a read";

    const QString generic = "Something went wrong on our end and the agent stopped. Try again in a moment.";
    const auto failed = [](QString message) {
        // A failure is stored as a paused request whose reason is failed, so the reason tells the
        // failure row from the "paused" case, where the request is left as it was.
        return runningRequest().paused(duzudevi::ResumableChatPauseReason::failed, message, Date::now());
    };
    // An answer of only whitespace counts as a finished run without a report, while a history
    // without any answer counts as a run that ended. The two have different texts.
    const struct {
        const char* name;
        std::vector<ConversationEntry> history;
        std::optional<duzudevi::ResumableChatRequest> request;
        // The getter of the row that must be visible, or null for cases told on the outcome line.
        QWidget* (AgentRunSheet::*row)() const;
        QString text;
    } cases[] = {
        {"failed without a message", {brief()}, failed(QString()), &AgentRunSheet::failureRow, "The run failed."},
        {"failed at the hosted models", {brief()}, failed("Free Models API error (502): upstream"),
         &AgentRunSheet::failureRow, "The run failed: " + generic},
        {"paused", {brief()}, runningRequest(), nullptr, "Paused. It resumes with the chat."},
        {"ended", {brief()}, std::nullopt, nullptr, "The run ended without a report."},
        {"blank report", {brief(), ConversationEntry::agentResponse(" \n ", Date::now())}, std::nullopt, nullptr,
         "The run finished without a report."},
    };
    // The run was marked finished above, so from here on the files alone decide what is shown.
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        writeRun(example.history, example.request);
        loads = 0;
        open();
        if (example.row) {
            EXPECT_TRUE((sheet.get()->*example.row)()->isVisible());
            // The message from the hosted models is replaced by the general text, so its code 502
            // does not reach the line.
            EXPECT_EQ(sheet->failureLine()->text(), example.text);
            EXPECT_FALSE(sheet->failureMark()->pixmap().isNull());
        } else {
            EXPECT_TRUE(sheet->outcomeLine()->isVisible());
            EXPECT_EQ(sheet->outcomeLine()->text(), example.text);
        }
        EXPECT_FALSE(sheet->runningRow()->isVisible());
        EXPECT_FALSE(sheet->reportSection()->isVisible());
    }
}

TEST_F(AgentRunSheetTest, ACallWithoutAResultSpinsWhileTheRunGoesOnAndDidNotFinishOnceItStopped)
{
    // The tool use has no matching tool result, which is what leaves the call open.
    const Json going = Json::array(
        {userMessage("Brief"),
         assistantMessage(Json::array({toolUse("call_0", "web_fetch", {{"url", "https://bakery.example/menu"}})}))});
    writeRun({brief()}, runningRequest(going));
    runs.markRunning(runID);
    open();
    ToolStepView* tool = toolRow(0);
    ASSERT_TRUE(tool);
    EXPECT_TRUE(tool->header()->showsSpinner());
    EXPECT_EQ(tool->header()->titleColor(), tool->palette().color(QPalette::WindowText)) << "in flight";
    EXPECT_EQ(tool->header()->accessibleDescription(), "Shows what it was given and what came back");

    // Nothing is written or read here. The same row widget changes its mark and colour because the
    // store says the run has stopped.
    runs.markFinished(runID);
    EXPECT_EQ(tool->header()->markSymbol(), "circle.dotted");
    EXPECT_EQ(tool->header()->titleColor(), standardColor(StandardColor::secondary, tool->palette()));
    EXPECT_FALSE(tool->blocksArea()->isVisible());

    tool->header()->click();
    // Opening a call must keep its widget, since the checks below go on using the earlier pointer.
    ASSERT_EQ(toolRow(0), tool);
    EXPECT_TRUE(tool->blocksArea()->isVisible());
    ASSERT_EQ(tool->blocks().size(), 2u);
    EXPECT_EQ(tool->blocks()[0]->label(), "Input");
    // The input is shown as JSON laid out over several lines with an indent of two spaces.
    EXPECT_EQ(tool->blocks()[0]->value(), "{\n  \"url\": \"https://bakery.example/menu\"\n}");
    EXPECT_EQ(tool->blocks()[1]->label(), "Result");
    EXPECT_EQ(tool->blocks()[1]->value(), "It did not finish.");
    EXPECT_EQ(tool->header()->accessibleDescription(), "Hides what it was given and what came back");
    // Gives the opening time to play out on the virtual clock; the chevron's turn is then 90.
    time.advance(1000ms);
    EXPECT_DOUBLE_EQ(tool->header()->chevronTurn(), 90);
    // The list keeps the open state under the step's id, apart from the row widget.
    EXPECT_TRUE(list().stateOf(0).isExpanded);
    // The row's height follows what it shows.
    EXPECT_EQ(list().rowWidget(0)->height(), list().rowWidget(0)->heightForWidth(list().width()));
}

// The stored result begins with "ERROR: ". That marks the call as failed, and the prefix is left
// out of the text shown.
TEST_F(AgentRunSheetTest, AFailedCallShowsThreeRedLinesClosedAndItsWholeErrorOpened)
{
    const QString error = "Line one of the error\nline two\nline three\nline four\nline five";
    const Json calls = Json::array(
        {userMessage("Brief"), assistantMessage(Json::array({toolUse("call_0", "web_fetch", {{"url", "https://a.test"}})})),
         toolResult("call_0", "ERROR: " + error.toStdString())});
    writeRun({brief()}, runningRequest(calls));
    open();
    ToolStepView* tool = toolRow(0);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->header()->markSymbol(), "exclamationmark.circle");
    EXPECT_EQ(tool->header()->markColor(), standardColor(StandardColor::red, tool->palette()));
    LineLimitedText* red = tool->errorText();
    EXPECT_TRUE(red->isVisible());
    // The widget keeps the whole text and cuts only what it shows: five lines against a limit of 3
    // give three shown lines and isCut true.
    EXPECT_EQ(red->text(), error);
    EXPECT_EQ(red->lineLimit(), 3);
    EXPECT_EQ(red->shownLines(red->width()).size(), 3);
    EXPECT_TRUE(red->isCut(red->width()));
    EXPECT_EQ(red->palette().color(QPalette::WindowText), standardColor(StandardColor::red, tool->palette()));

    tool->header()->click();
    time.advance(1000ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(red->isVisible()) << "the red lines go once the call is open";
    ASSERT_EQ(tool->blocks().size(), 2u);
    EXPECT_EQ(tool->blocks()[1]->label(), "Error");
    EXPECT_EQ(tool->blocks()[1]->value(), error);
    // The red lines have gone and two blocks have appeared, so the row must have taken a new
    // height.
    EXPECT_EQ(list().rowWidget(0)->height(), list().rowWidget(0)->heightForWidth(list().width()));

    tool->header()->click();
    EXPECT_TRUE(red->isVisible());
}

TEST_F(AgentRunSheetTest, KeptPicturesShowCollapsedAtMost260HighOpenFullWidthAndAreDecodedOnce)
{
    // The call keeps two images, one real at 1000 by 500 and one whose bytes cannot be decoded.
    Json calls = Json::array(
        {userMessage("Brief"), assistantMessage(Json::array({toolUse("call_shot", "keep_screenshot", Json::object())})),
         toolResult("call_shot", "SUCCESS: Kept picture 1.", {pngOf(1000, 500), QByteArray("not a picture")})});
    const Json more = listingCalls(28, 1);
    // The first message is skipped because calls already starts with its own brief. The shot and
    // 28 listings make 29 steps, which fit in the first view of thirty, so step 0 is shown without
    // Load More.
    calls.insert(calls.end(), more.begin() + 1, more.end());
    writeRun({brief()}, runningRequest(calls));
    // A low window, so that the pictures' row can leave the viewport's reach.
    window.resize(900, 500);
    open();
    ToolStepView* tool = toolRow(0);
    ASSERT_TRUE(tool);
    ASSERT_EQ(tool->pictures().size(), 2u);
    TraceImageView* picture = tool->pictures()[0];
    TraceImageView* notAPicture = tool->pictures()[1];
    TraceImages& images = list().images();
    // Decoding finishes later, off this call. The broken picture also gets an entry once its
    // attempt is over, so waiting for that shows its placeholder is final and not just early.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return picture->image() && images.decoded(notAPicture->key(), "not a picture").has_value();
    }));
    EXPECT_EQ(picture->image()->size(), QSize(1000, 500));
    // Wide enough that the height limit and not the width sets the collapsed size: 260 high at a
    // ratio of 1000 to 500 gives 520 wide.
    EXPECT_GT(picture->width(), 600);
    EXPECT_EQ(picture->frameRect().size(), QSize(520, 260));
    EXPECT_EQ(picture->accessibleName(), "Screenshot");
    EXPECT_EQ(picture->accessibleDescription(), "Shows it whole");
    EXPECT_TRUE(notAPicture->showsPlaceholder()) << "bytes that are no picture keep the placeholder";
    EXPECT_EQ(notAPicture->frameRect().size(), QSize(120, 160));
    EXPECT_EQ(notAPicture->height(), 160);

    // The frame is narrower than the widget, so the click is aimed at the centre of the frame.
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->frameRect().center());
    picture = toolRow(0)->pictures()[0];
    EXPECT_TRUE(picture->isExpanded());
    EXPECT_EQ(picture->frameRect().width(), picture->width()) << "opened, the whole width";
    // The picture is twice as wide as it is high, so at full width its height is half of that.
    EXPECT_EQ(picture->height(), picture->width() / 2);
    EXPECT_EQ(picture->accessibleDescription(), "Shows it smaller");
    EXPECT_FALSE(tool->blocksArea()->isVisible()) << "opening a picture leaves the call closed";

    // Scrolled away and back, the row's new widget shows the picture at once.
    const int decodings = images.decodingsStarted();
    // One attempt for each picture, counting the one that failed. The number must still be 2 after
    // the scrolling and the reload below.
    EXPECT_EQ(decodings, 2);
    scrollBar()->setValue(scrollBar()->maximum());
    ASSERT_EQ(list().rowWidget(0), nullptr);
    scrollBar()->setValue(0);
    ASSERT_TRUE(toolRow(0));
    // No events run after the scroll, so the image has to come from what the list already decoded.
    EXPECT_TRUE(toolRow(0)->pictures()[0]->image());
    EXPECT_TRUE(toolRow(0)->pictures()[0]->isExpanded()) << "what the person opened stays open";
    reload();
    EXPECT_TRUE(toolRow(0)->pictures()[0]->image());
    EXPECT_EQ(images.decodingsStarted(), decodings);
}

// The compaction in the history is step 0, ahead of the request's messages. The one assistant
// message gives two steps, its reasoning as 1 and its text as 2. The later user message is 3 and
// the tool call 4, while the opening "Brief" is no step.
TEST_F(AgentRunSheetTest, MessagesAndCompactionsOpenToShowTheirTextAndReasoningAndTextShowAsMarkdown)
{
    const Json stretchMessages = Json::array(
        {userMessage("Brief"),
         assistantMessage(Json::array({{{"type", "thinking"}, {"thinking", "Where to **start**"}}, textBlock("Found it")})),
         userMessage("Also check the footer"), assistantMessage(Json::array({toolUse("c", "list_files", Json::object())})),
         toolResult("c", "index.html")});
    writeRun({brief(), ConversationEntry::compaction(QStringLiteral("The story so far"), Date::now())},
             runningRequest(stretchMessages));
    open();
    ASSERT_EQ(list().stepIDs(), shownIDs(0, 5));
    // Reads straight through rowWidget, so it works only for steps whose rows have widgets.
    const auto markdown = [&](int id) { return list().rowWidget(id)->markdownView(); };
    EXPECT_EQ(markdown(1)->content(), "Where to **start**");
    // Reasoning is set apart from the agent's text by colour alone: both are markdown views, and
    // text uses the normal window colour.
    EXPECT_EQ(markdown(1)->foregroundColor(), standardColor(StandardColor::secondary, sheet->palette()));
    EXPECT_EQ(markdown(2)->content(), "Found it");
    EXPECT_EQ(markdown(2)->foregroundColor(), sheet->palette().color(QPalette::WindowText));

    const struct {
        int id;
        const char* title;
        const char* symbol;
        const char* text;
    } disclosures[] = {
        {0, "Context compacted", "arrow.down.right.and.arrow.up.left", "The story so far"},
        {3, "Sent to the agent", "text.bubble", "Also check the footer"},
    };
    for (const auto& example : disclosures) {
        SCOPED_TRACE(example.title);
        DisclosureStepView* disclosure = list().rowWidget(example.id)->disclosureView();
        ASSERT_TRUE(disclosure);
        EXPECT_EQ(disclosure->header()->titleLabel()->text(), example.title);
        EXPECT_EQ(disclosure->header()->markSymbol(), example.symbol);
        EXPECT_EQ(disclosure->header()->accessibleDescription(), "Shows the text");
        // The text stays hidden until the header is clicked, and the header's accessible
        // description changes along with it.
        EXPECT_FALSE(disclosure->textView()->isVisible());
        disclosure->header()->click();
        EXPECT_TRUE(disclosure->textView()->isVisible());
        EXPECT_EQ(disclosure->textView()->content(), example.text);
        EXPECT_EQ(disclosure->header()->accessibleDescription(), "Hides the text");
    }
}

TEST_F(AgentRunSheetTest, TheTitleNamesTheAgentAndTheRunAndCloseCallsTheOwner)
{
    writeRun({brief()});
    open();
    // The title joins the agent's name and the run's title from the reference with a colon.
    EXPECT_EQ(sheet->navigation()->title(), "Web inspector: Check the menu");
    EXPECT_EQ(sheet->closeButton()->fields().title, "Close");
    EXPECT_EQ(sheet->closeButton()->fields().systemImage, "xmark");
    // The button only calls the closure given to the constructor, which here adds to closes and
    // leaves the sheet alone.
    sheet->closeButton()->click();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(sheet->isVisible()) << "the owner closes the sheet";
}

} // namespace
} // namespace vosk::testing
