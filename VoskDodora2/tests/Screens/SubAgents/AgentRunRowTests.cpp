/*
 * Checks the transcript's row for a sub-agent's run against real chat files, run stores and a
 * browser with a fake page engine. A row shows the live step while its run is marked running; when
 * the run stops, it works out the outcome from the files on disk, in a read that may finish later
 * and is announced by a signal. The tests therefore write files first, then show the row or finish
 * the run, and wait for that signal. Clicks are followed to the browser or the sheet, along with
 * the analytics event each one leaves.
 */
#include "Screens/Transcript/AgentGlassModifier.h"
#include "Screens/SubAgents/AgentRunRow.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Storage/ChatModel.h"
#include "Views/Markdown/MarkdownText.h"
#include "Views/Markdown/OpenChatFileAction.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"
#include "Screens/SubAgents/AgentRunSheet.h"
#include "Core/SubAgents/AgentRunSteps.h"
#include "Core/SubAgents/AgentRunTraceUpdates.h"
#include "Core/SubAgents/AgentRunsStore.h"
#include "Screens/Transcript/AgentRunIcon.h"
#include "Screens/Transcript/OpenChatBrowserAction.h"
#include "Screens/Transcript/ThreadCardButton.h"

#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Support/ChatsAndProjects.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::ConversationEntry;
using duzudevi::Date;
using duzudevi::ResumableChatPauseReason;
using duzudevi::ResumableChatRequest;

// A minute: only a guard against a hang.
constexpr int loadDeadline = 60000;

// A read that ends at once is applied before the call that started it returns.
bool arrived(QSignalSpy& spy)
{
    // The spy's wait sees only signals that arrive after it is called. One that has already come
    // must be looked for first, or the test would sit out the whole deadline.
    return !spy.isEmpty() || spy.wait(loadDeadline);
}

// A real chat in the project "Garden" that started a run of the web
// inspector, the run's files in the configured chats folder, and run stores
// of the test's own.
class AgentRunRowTest : public ::testing::Test {
protected:
    // Built from the outside in: the run's thread needs the chat's id, and the chat needs the
    // project's.
    AgentRunRowTest()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        const QString garden = projects->projectNamed(QStringLiteral("Garden"))->id();
        chatID = duzudevi::ChatStore::shared().createThread(garden, QStringLiteral("Roses"))->id();
        runID = duzudevi::ChatStore::shared()
                    .createAgentRunThread({chatID, QStringLiteral("toolu_1"), QStringLiteral("Web inspector")},
                        QStringLiteral("Check the menu"))
                    .id;
        window.resize(900, 700);
        // Pages get a fake engine, so the tests load nothing from the network.
        browser.setSessionMaker([](WebPageViewport viewport, bool landscape) {
            return std::make_unique<WebPageSession>(
                std::make_unique<vosk::testing::FakeWebPageEngine>(), viewport, landscape);
        });
    }
    ~AgentRunRowTest() override
    {
        // Order matters here. Work on the thread pool is finished first, then its queued results
        // are delivered, and only then are the chats and projects closed, so no read runs against
        // closed stores.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        tests::closeChatsAndProjects(projects);
    }

    // The chat's page as the state says: a page with an address unless
    // blank, acted on last by the state's actor.
    void showPage(const WebPageState& state)
    {
        // Ends the page of an earlier case first; otherwise its address and its last actor would
        // carry over into this one.
        browser.endSession(chatID);
        WebPageSession* page = browser.openSession(ToolCallContext {std::nullopt, chatID, chatID});
        if (!state.isBlank) {
            page->startLoad(QUrl(QStringLiteral("https://example.com/menu")));
            page->syncPageState();
        }
        if (state.lastActor) {
            // Starting an action records who acted, and clearing the busy flag ends the work
            // again. The page is left idle with a last actor, as after a finished tool call.
            page->beginAgentAction(state.lastActor);
            page->setBusy(false);
        }
    }

    AgentRunRow::Services services()
    {
        // Hands out pointers to the fixture's own members, so a row must not outlive the fixture.
        // Only "Web inspector" has an icon; any other name gives none, which leads to the row's
        // fallback icon.
        return {&runs, &steps, &traceUpdates, &browser, [] { return duzudevi::ChatStateStore::current(); },
            [](const QString& name) -> std::optional<QString> {
                if (name == QStringLiteral("Web inspector"))
                    return QStringLiteral("globe");
                return std::nullopt;
            }};
    }

    duzudevi::AgentRunReference reference(const QString& agentName = QStringLiteral("Web inspector")) const
    {
        return {runID, agentName, QStringLiteral("Check the menu")};
    }

    // A row in the window, shown, with its first read of the run's files done.
    AgentRunRow* shownRow(const QString& agentName = QStringLiteral("Web inspector"))
    {
        auto* row = new AgentRunRow(reference(agentName), services(), &window);
        // Attached before the row is shown, because a fast read can signal during the call that
        // shows it.
        QSignalSpy loaded(row, &AgentRunRow::storedLoaded);
        window.show();
        row->show();
        EXPECT_TRUE(arrived(loaded));
        return row;
    }

    void writeRequest(std::optional<ResumableChatPauseReason> reason)
    {
        // A fresh request carries no pause; a reason turns it into a paused one. Both forms are
        // needed, since a request without a pause is read as paused too.
        ResumableChatRequest request = ResumableChatRequest::beginning({}, QStringLiteral("Check the menu"));
        if (reason)
            request = request.paused(*reason, QStringLiteral("The page did not load."), Date::now());
        const auto store = duzudevi::ChatStateStore::current();
        store->saveResumableChatRequest(request, runID);
        // Writes are not finished when the save call returns, so this waits until the file is
        // there for a row to read.
        store->waitForPendingWrites();
    }
    void writeHistory(std::vector<ConversationEntry> history)
    {
        const auto store = duzudevi::ChatStateStore::current();
        store->saveConversationHistory(std::move(history), runID);
        store->waitForPendingWrites();
    }

    PinnedFont font;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    ScopedRecordingAnalytics analytics;
    // Declared before the run store, which is constructed with a reference to it and must be
    // destroyed before it.
    AgentRunSteps steps;
    AgentRunsStore runs {steps};
    AgentRunTraceUpdates traceUpdates;
    BrowserSessions browser;
    QString chatID;
    QString runID;
    // The last member, so the first to be destroyed: rows left as its children go while the stores
    // they point to still exist.
    QWidget window;
};

TEST_F(AgentRunRowTest, AStoppedRunShowsHowItsFilesSayItEnded)
{
    const auto prompt = ConversationEntry::userPrompt(QStringLiteral("Check the menu"), Date::now());
    const auto answer = ConversationEntry::agentResponse(QStringLiteral("The menu works."), Date::now());
    // Each case writes some files and names the four things the row must make of them. A request
    // decides by its pause reason, a history by its last entry: an answer means finished, a prompt
    // means the run ended without a report. The flag in the look is set for failed runs and those
    // that ended without a report, and clear for paused and finished ones.
    const struct {
        const char* name;
        std::function<void()> write;
        AgentRunStoredState state;
        const char* status;
        AgentRunIcon::Look look;
    } cases[] = {
        {"failed request", [&] { writeRequest(ResumableChatPauseReason::failed); }, AgentRunStoredState::failed, "Failed",
            {QStringLiteral("exclamationmark.circle"), true}},
        {"paused request", [&] { writeRequest(ResumableChatPauseReason::manuallyPaused); }, AgentRunStoredState::paused,
            "Paused, resumes with the chat", {QStringLiteral("pause.circle"), false}},
        {"request without a pause", [&] { writeRequest(std::nullopt); }, AgentRunStoredState::paused, "Paused, resumes with the chat",
            {QStringLiteral("pause.circle"), false}},
        {"answer last",
            [&] {
                writeHistory({prompt, answer});
            },
            AgentRunStoredState::finished, "Finished", {QStringLiteral("globe"), false}},
        {"prompt last",
            [&] {
                writeHistory({answer, prompt});
            },
            AgentRunStoredState::ended, "Ended without a report", {QStringLiteral("exclamationmark.circle"), true}},
        {"empty history", [&] { writeHistory({}); }, AgentRunStoredState::ended, "Ended without a report",
            {QStringLiteral("exclamationmark.circle"), true}},
        {"no files", [] {}, AgentRunStoredState::ended, "Ended without a report", {QStringLiteral("exclamationmark.circle"), true}},
        {"unreadable history",
            [&] {
                // Written straight to disk, since the store would only save valid data. The
                // assertion inside returns from this lambda alone, not from the test.
                QFile file(
                    *duzudevi::ChatStateStore::current()->threadDirectory(runID) + QStringLiteral("/history.json"));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("{not json");
            },
            AgentRunStoredState::ended, "Ended without a report", {QStringLiteral("exclamationmark.circle"), true}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        // Cases share one run, so its folder is emptied to keep one case's files out of the next.
        // It is created again because the unreadable history is opened directly, which does not
        // make missing folders.
        QDir(*duzudevi::ChatStateStore::current()->threadDirectory(runID)).removeRecursively();
        QDir().mkpath(*duzudevi::ChatStateStore::current()->threadDirectory(runID));
        example.write();
        std::unique_ptr<AgentRunRow> row(shownRow());
        EXPECT_EQ(row->stored(), example.state);
        EXPECT_EQ(row->statusLine(), QString::fromUtf8(example.status));
        EXPECT_EQ(row->card()->statusLabel()->text(), QString::fromUtf8(example.status));
        EXPECT_EQ(row->icon()->currentLook(), example.look);
        EXPECT_FALSE(row->card()->isActive());
    }
}

TEST_F(AgentRunRowTest, BeforeTheFirstReadTheStatusLineIsEmpty)
{
    // A finished history is already on disk, so the unknown state below can only mean that nothing
    // has been read yet: the row is built but not shown.
    writeHistory({ConversationEntry::agentResponse(QStringLiteral("Done."), Date::now())});
    AgentRunRow row(reference(), services(), &window);
    EXPECT_EQ(row.stored(), AgentRunStoredState::unknown);
    EXPECT_EQ(row.card()->statusLabel()->text(), QString());
    EXPECT_EQ(row.card()->titleLabel()->text(), QStringLiteral("Check the menu"));
    EXPECT_EQ(row.icon()->currentLook(), (AgentRunIcon::Look {QStringLiteral("globe"), false}));
}

TEST_F(AgentRunRowTest, ARunningRunShowsItsLiveStepOnActiveGlassAndRereadsItsFilesWhenItStops)
{
    writeRequest(ResumableChatPauseReason::failed);
    std::unique_ptr<AgentRunRow> row(shownRow());
    ASSERT_EQ(row->stored(), AgentRunStoredState::failed);

    // The live state takes over from the stored failure at once: the failure mark gives way to the
    // agent's icon, and a placeholder text stands in until the first step arrives.
    runs.markRunning(runID);
    EXPECT_EQ(row->card()->statusLabel()->text(), QStringLiteral("Starting..."));
    EXPECT_EQ(row->icon()->currentLook(), (AgentRunIcon::Look {QStringLiteral("globe"), false}));
    EXPECT_TRUE(row->card()->isActive());
    steps.showStep(QStringLiteral("Web inspector: opening the page..."), runID);
    EXPECT_EQ(row->card()->statusLabel()->text(), QStringLiteral("Web inspector: opening the page..."));
    // The spoken name joins the agent, the task and the current status, so it has to change with
    // each step.
    EXPECT_EQ(row->card()->accessibleName(),
        QStringLiteral("Web inspector, Check the menu, Web inspector: opening the page..."));

    // The run ends with a report: the row reads the files again.
    duzudevi::ChatStateStore::current()->saveResumableChatRequest(std::nullopt, runID);
    // On disk before the run is marked finished, because that call is what makes the row read
    // again. The failed request is removed beforehand, or it would still speak for the run.
    writeHistory({ConversationEntry::agentResponse(QStringLiteral("The menu works."), Date::now())});
    QSignalSpy loaded(row.get(), &AgentRunRow::storedLoaded);
    runs.markFinished(runID);
    ASSERT_TRUE(arrived(loaded));
    EXPECT_EQ(row->card()->statusLabel()->text(), QStringLiteral("Finished"));
    EXPECT_FALSE(row->card()->isActive());
    // Finishing a run also clears its step, so no old text is left for a later run.
    EXPECT_TRUE(steps.currentSteps().isEmpty());
}

TEST_F(AgentRunRowTest, AnUnknownSubAgentShowsTheDottedCircle)
{
    // A stopped run without files shows the failure mark instead of the agent's icon; marking it
    // as running lets the fallback icon be seen.
    runs.markRunning(runID);
    std::unique_ptr<AgentRunRow> row(shownRow(QStringLiteral("Mystery agent")));
    EXPECT_EQ(row->icon()->currentLook(), (AgentRunIcon::Look {QStringLiteral("circle.dotted"), false}));
}

TEST_F(AgentRunRowTest, AReadThatEndsAfterTheRowIsGoneIsDropped)
{
    writeHistory({ConversationEntry::agentResponse(QStringLiteral("Done."), Date::now())});
    // Deletes each row right after the show that starts its read. Twenty rounds give the reads a
    // fair chance to end at different moments around the deletion.
    for (int i = 0; i < 20; ++i) {
        auto* row = new AgentRunRow(reference(), services(), &window);
        window.show();
        row->show();
        delete row;
    }
    // Waits for the reads still under way and then delivers their results, the point at which a
    // deleted row could be touched.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Nothing touched a deleted row (the sanitizer would say so); a new row still
    // reads.
    std::unique_ptr<AgentRunRow> row(shownRow());
    EXPECT_EQ(row->stored(), AgentRunStoredState::finished);
}

TEST_F(AgentRunRowTest, TheBrowserIsLiveOnlyWhileTheRunItselfDrivesItsChatsNonBlankPage)
{
    // The two contexts name the same chat and differ in the thread that acted: the run's own, or
    // the chat's.
    const ToolCallContext byRun {std::nullopt, runID, chatID};
    const ToolCallContext byChat {std::nullopt, chatID, chatID};
    const struct {
        const char* name;
        bool running;
        std::optional<WebPageState> session;
        bool live;
    } cases[] = {
        {"all hold", true, WebPageState {byRun, false}, true},
        {"not running", false, WebPageState {byRun, false}, false},
        {"no page", true, std::nullopt, false},
        {"no actor yet", true, WebPageState {std::nullopt, false}, false},
        {"another thread acted last", true, WebPageState {byChat, false}, false},
        {"blank page", true, WebPageState {byRun, true}, false},
    };
    // One row serves all cases, so it must follow the stores as they change and not keep the
    // answer it gave first. The first case holds every condition; each of the others breaks one.
    AgentRunRow row(reference(), services(), &window);
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        example.running ? runs.markRunning(runID) : runs.markFinished(runID);
        if (example.session)
            showPage(*example.session);
        else
            browser.endSession(chatID);
        EXPECT_EQ(row.isBrowserLive(), example.live);
        EXPECT_EQ(row.card()->accessibleDescription(),
            example.live ? QStringLiteral("Opens the browser") : QStringLiteral("Opens the run"));
    }

    // A run thread the chat store no longer knows has no live browser.
    runs.markRunning(runID);
    // Puts every condition back in place, so the deleted thread is the single reason for the
    // answer to change.
    showPage(WebPageState {byRun, false});
    duzudevi::ChatStore::shared().deleteThread(runID);
    EXPECT_FALSE(row.isBrowserLive());
}

TEST_F(AgentRunRowTest, AClickOpensTheBrowserOnlyWhenLiveAndAScreenOffersIt)
{
    runs.markRunning(runID);
    showPage(WebPageState {ToolCallContext {std::nullopt, runID, chatID}, false});
    std::unique_ptr<AgentRunRow> row(shownRow());
    QStringList opened;
    // Placed on the window, where the row finds it as one of its ancestors. The callback notes the
    // opening source while the browser is being opened, because it is cleared again by the time
    // the click returns.
    OpenChatBrowserAction::place(&window,
        OpenChatBrowserAction {
            chatID, [&] { opened.append(browser.openingSource().value_or(QStringLiteral("none"))); }});

    row->card()->click();
    EXPECT_EQ(opened, QStringList {QStringLiteral("agent_run_row")});
    EXPECT_FALSE(browser.openingSource().has_value());
    EXPECT_FALSE(row->isSheetPresented());
    // Events are looked up only after the event loop has had a turn.
    QCoreApplication::processEvents();
    auto events = analytics.client().events(QStringLiteral("agent_run_opened"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("agent")), QStringLiteral("Web inspector"));
    EXPECT_EQ(events[0].properties.value(QStringLiteral("destination")), QStringLiteral("browser"));
    EXPECT_EQ(events[0].properties.value(QStringLiteral("state")), QStringLiteral("running"));
    // The run's chat is in "Garden": the event carries its project.
    EXPECT_TRUE(events[0].properties.contains(QStringLiteral("project_id")));

    // A live browser without a screen to show it opens the sheet.
    OpenChatBrowserAction::place(&window, std::nullopt);
    // The run still drives its page, so only the missing action has changed; the click must fall
    // back to the sheet and leave the opened list at one entry.
    row->card()->click();
    EXPECT_TRUE(row->isSheetPresented());
    EXPECT_EQ(opened.size(), 1);
    QCoreApplication::processEvents();
    events = analytics.client().events(QStringLiteral("agent_run_opened"));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1].properties.value(QStringLiteral("destination")), QStringLiteral("sheet"));
}

TEST_F(AgentRunRowTest, TheSheetShowsTheReportAndClosesByItsOwnButton)
{
    writeHistory({ConversationEntry::agentResponse(QStringLiteral("The menu works."), Date::now())});
    std::unique_ptr<AgentRunRow> row(shownRow());
    row->card()->click();
    ASSERT_TRUE(row->isSheetPresented());
    AgentRunSheet* sheet = row->sheet();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The size follows the window the row sits in, here 900 x 700.
    EXPECT_EQ(sheet->size(), AgentRunSheet::largeDetentSize(window.size()));
    EXPECT_EQ(sheet->navigation()->title(), QStringLiteral("Web inspector: Check the menu"));
    QSignalSpy loaded(sheet, &AgentRunSheet::traceApplied);
    // The trace may already have been applied before the spy was attached. In that case no further
    // signal need come, so the trace itself is asked first.
    ASSERT_TRUE(sheet->trace() || arrived(loaded));
    EXPECT_TRUE(sheet->reportSection()->isVisible());
    EXPECT_EQ(sheet->reportText()->content(), QStringLiteral("The menu works."));
    QCoreApplication::processEvents();
    const auto events = analytics.client().events(QStringLiteral("agent_run_opened"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("state")), QStringLiteral("finished"));

    sheet->closeButton()->click();
    EXPECT_FALSE(row->isSheetPresented());

    // Escape closes it as the system would; the next click opens a new one.
    row->card()->click();
    ASSERT_TRUE(row->isSheetPresented());
    // The sheet is fetched from the row again, since the pointer taken earlier belongs to the
    // sheet that was closed.
    QTest::keyClick(row->sheet(), Qt::Key_Escape);
    EXPECT_FALSE(row->isSheetPresented());
    row->card()->click();
    EXPECT_TRUE(row->isSheetPresented());
}

TEST_F(AgentRunRowTest, AFileLinkChosenInTheSheetOpensThroughTheChatOnlyAfterTheSheetHasGone)
{
    std::unique_ptr<AgentRunRow> row(shownRow());
    QList<QUrl> openedLinks;
    bool sheetWasGone = false;
    OpenChatFileAction::place(&window, OpenChatFileAction {chatID, [&](const QUrl& link) {
                                                               openedLinks.append(link);
                                                               // Noted inside the callback, at the moment the link
                                                               // is opened; checking afterwards would not show
                                                               // which came first. Both the presented flag and the
                                                               // sheet pointer must be clear by then.
                                                               sheetWasGone = !row->isSheetPresented() && !row->sheet();
                                                           }});
    row->card()->click();
    ASSERT_TRUE(row->isSheetPresented());

    // Looked up from a widget inside the sheet, so the nearest action is the sheet's own. Its id
    // carries the run's thread rather than the chat's, which tells the two apart.
    const std::optional<OpenChatFileAction> inSheet = OpenChatFileAction::around(row->sheet()->reportText());
    ASSERT_TRUE(inSheet);
    EXPECT_EQ(inSheet->id, QStringLiteral("run:") + runID);
    const QUrl link(QStringLiteral("tarnwick://file?path=menu.html"));
    inSheet->open(link);
    EXPECT_EQ(openedLinks, QList<QUrl> {link});
    EXPECT_TRUE(sheetWasGone);
    // The link is held only until it has been handed on; one left behind could be opened a second
    // time.
    EXPECT_FALSE(row->pendingFileLink().has_value());

    // Without the chat's own action the link is dropped.
    OpenChatFileAction::place(&window, std::nullopt);
    row->card()->click();
    // The sheet still closes, but nothing takes the link, so the list stays at the one entry from
    // before.
    OpenChatFileAction::around(row->sheet()->reportText())->open(link);
    EXPECT_FALSE(row->isSheetPresented());
    EXPECT_EQ(openedLinks.size(), 1);
}

TEST_F(AgentRunRowTest, ALongTitleStaysOnOneLineInsideItsRow)
{
    // Thirty repeats of 15 characters make 450, far more than a row 320 wide can hold on one line.
    AgentRunRow row({runID, QStringLiteral("Web inspector"), QString(QStringLiteral("Check the menu ")).repeated(30)},
        services(), &window);
    row.setGeometry(0, 0, 320, row.sizeHint().height());
    window.show();
    QCoreApplication::processEvents();
    EXPECT_LE(row.card()->geometry().right(), 320);
    // One line, whatever rounding the layout gives the label's height.
    EXPECT_LT(row.card()->titleLabel()->height(), 2 * row.card()->titleLabel()->fontMetrics().lineSpacing());
    // The label keeps the full text; the shortening is a matter of drawing alone.
    EXPECT_EQ(row.card()->titleLabel()->text(), QString(QStringLiteral("Check the menu ")).repeated(30));
}

TEST_F(AgentRunRowTest, AFailedRunsMarkIsDrawnRedOnTheGlassCard)
{
    writeRequest(ResumableChatPauseReason::failed);
    std::unique_ptr<AgentRunRow> row(shownRow());
    window.setFixedWidth(700);
    // Grabs the card and not just the icon, so the mark is judged as it looks on the glass behind
    // it.
    const QImage card = row->card()->grab().toImage();
    const QRect icon = row->icon()->geometry();
    int reddish = 0;
    for (int y = icon.top(); y <= icon.bottom(); ++y)
        for (int x = icon.left(); x <= icon.right(); ++x) {
            const QColor pixel = card.pixelColor(x, y);
            // Strong red with little green and blue: (200, 60, 60) counts, while a grey such as
            // (160, 160, 160) does not. More than five such pixels are enough, which leaves room
            // for smoothed edges.
            reddish += pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110;
        }
    EXPECT_GT(reddish, 5);

    // While the run works, the agent's shine sweeps its glass (drawn and
    // checked on screen by the screen tests).
    EXPECT_FALSE(row->card()->glass()->showsShine());
    // Marking the run as running switches the shine on at once, with no read of the files in
    // between.
    runs.markRunning(runID);
    EXPECT_TRUE(row->card()->glass()->showsShine());
}

} // namespace
} // namespace vosk::testing
