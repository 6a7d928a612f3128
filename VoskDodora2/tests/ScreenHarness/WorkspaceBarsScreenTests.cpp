/*
 * Drives the bars between a chat and its composer in the launched app: the agent's access request,
 * the bar of a failed run and the bar of uncommitted changes. Agent turns are scripted as a queue
 * of model answers, filled before the message is sent; a tool call then makes the app raise the
 * real question, and the test's click on the bar lets the turn go on. The tests share that queue,
 * the repository and the window, so each one ends its turn, and the last puts the file and the
 * window size back.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Screens/AccessRequests/AccessRequestBar.h"
#include "Screens/AccessRequests/AccessRequestBarSlot.h"
#include "Screens/AccessRequests/AccessRequestButtonRow.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/LocalRuns/LocalRunBar.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceBarStack.h"

#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Repositories/UncommittedChangesBar.h"
#include "RunTask.h"
#include "Screens/Sidebar/ProjectRowsNavigationView.h"
#include "Screens/Sidebar/SidebarSplitLayout.h"

#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QDir>
#include <QPushButton>
#include <QLabel>
#include <QUuid>

namespace vosk::screens {
namespace {

// The bars above the composer of a chat's workspace in the project
// "Orchard", a real git repository, with "Quince" there for the agent to
// ask for. The agent's questions come from real tool calls of a turn
// against the fake model server.
class WorkspaceBarsScreenTest : public ScreenTest<WorkspaceBarsScreenTest> {
public:
    static inline const QString orchard = QStringLiteral("Orchard");
    static inline const QString quince = QStringLiteral("Quince");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            const QString folder = QDir(session.makeProjectFolder(orchard)).absolutePath();
            // This text is the committed state that later changes are measured against. The
            // changes test adds a line to it and expects exactly one insertion, so both texts have
            // to be altered together.
            writeFile(folder + QStringLiteral("/README.md"), "Orchard\n");
            git(folder, {"init", "-q", "-b", "main"});
            git(folder, {"add", "."});
            git(folder, {"commit", "-q", "-m", "Plant the orchard"});
            session.makeProjectFolder(quince);
            // Connects the shared answers to the model server before any message is sent; the
            // tests then only push rounds into them.
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    // The agent's next round asks for Quince; the round after it ends the turn.
    static void scriptUseQuince()
    {
        // Two rounds are queued because a tool call does not end a turn: the first asks for the
        // project, and the second is taken once the tool's result has gone back. The name inside
        // the JSON has to match the folder made at the launch.
        agentAnswers().pushToolCall(app().requestFormat(), QStringLiteral("use_project"),
                                    QByteArrayLiteral(R"({"name": "Quince"})"));
        agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Done.")));
    }

    // The agent's next round runs a command that asks for the network.
    static void scriptNetworkCommand()
    {
        // The network flag in the arguments is what makes the command ask first. As above, a
        // closing text round follows, so the turn can end after either answer.
        agentAnswers().pushToolCall(
            app().requestFormat(), QStringLiteral("bash"),
            QByteArrayLiteral(R"({"command": "echo picked", "network": true, "reason": "Fetches the harvest"})"));
        agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Done.")));
    }

    // The workspace's bars above the chat's composer; none (and a failed
    // test) when the chat's screen stands in no workspace or has other bars.
    static WorkspaceBarStack* workspaceBars(ChatScreen* screen)
    {
        if (!workspaceOf(screen)) {
            ADD_FAILURE() << "the chat does not show in its workspace";
            return nullptr;
        }
        // Searches all descendants of the chat's screen, so the bars are found however deep the
        // composer holds them.
        auto* bars = screen->findChild<WorkspaceBarStack*>();
        if (!bars)
            ADD_FAILURE() << "the composer has not the workspace's bars";
        return bars;
    }

    // The access request bar once it has come to rest above the composer.
    static AccessRequestBar* shownRequestBar(WorkspaceBarStack* bars)
    {
        AccessRequestBarSlot* slot = bars->accessRequestSlot();
        AccessRequestBar* bar = nullptr;
        // The bar is fetched anew at each poll, since the slot may have none yet. At rest means
        // fully opaque and with the slot grown to its natural height; a click or a measurement
        // before that would meet a bar still moving.
        const bool shown = waitUntil([&] {
            bar = slot->bar();
            return bar && bar->isVisible() && slot->barSlot()->isBarVisible() && slot->barSlot()->barOpacity() == 1.0
                && slot->barSlot()->slotHeight() == slot->barSlot()->naturalHeight();
        });
        if (!shown)
            ADD_FAILURE() << "no access request bar came to rest above the composer";
        return shown ? bar : nullptr;
    }

    // Finds a button by its exact text. A bar without a button row ends in the same failure as a
    // missing title, so callers get null in both cases and have to check it.
    static QAbstractButton* buttonOf(AccessRequestBar* bar, const QString& title)
    {
        if (bar->buttonRow()) {
            for (QAbstractButton* button : bar->buttonRow()->buttons()) {
                if (button->text() == title)
                    return button;
            }
        }
        ADD_FAILURE() << "the bar has no button " << title.toStdString();
        return nullptr;
    }

    static bool turnEnded(ChatScreen* screen)
    {
        // Both conditions are needed. With the queue empty the last answer may still be being
        // processed, and a chat that is not processing may have answers left that the next test
        // would then receive.
        return waitUntil([&] { return agentAnswers().allTaken() && !screen->viewModel().isProcessing(); });
    }

    static QByteArray lastAgentRound()
    {
        // The body of the newest agent request, which is where a tool's result travels back to the
        // model. It is empty when there was no round, so a search in it simply finds nothing.
        const QList<testsupport::HttpRequest> rounds = AgentRoundAnswers::agentRounds(app().modelRequests());
        return rounds.isEmpty() ? QByteArray() : rounds.back().body;
    }

    // A failed run of the chat, as the Run of its repository leaves it.
    static RunBar failedRun(const QString& repositoryFolder)
    {
        const RunFailure failure{QStringLiteral("orchard"), QStringLiteral("`npm start`"),
                                 QStringLiteral("exited with code 1 before opening a port"), false, QStringLiteral("oops"),
                                 std::nullopt, std::nullopt};
        // Each call makes a new id, so two failed runs never count as the same one.
        return RunBar{QUuid::createUuid(), repositoryFolder, QStringLiteral("orchard"), RunBar::Failed{failure}};
    }

    // Where a widget is drawn in the window's screenshot.
    static QRect inWindow(const QWidget* widget)
    {
        // Screenshots are taken of the whole window, so the widget's corner is mapped to the
        // window's coordinates before pixels are counted.
        return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    }

    // One queue for the launch preparation and the tests, kept in a static because the preparation
    // has no test object to hold it.
    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }

    static QString orchardFolder() { return QDir(app().makeProjectFolder(orchard)).absolutePath(); }

    // Resizes the window until its sidebar leaves the chat exactly the room.
    static bool leaveChatRoom(ProjectWorkspaceView* workspace, double room)
    {
        // The sum assumes the list column stands at its minimum width: the wanted room, that
        // column, the divider and whatever the window has beside the sidebar. The minimum size is
        // lifted first, as Qt would otherwise hold the window at it. The room should be a whole
        // number, because the width is cut to an integer while the wait compares exactly.
        QWidget* window = workspace->window();
        auto* sidebar = window->findChild<ProjectRowsNavigationView*>();
        window->setMinimumSize(0, 0);
        const int besideSidebar = window->width() - sidebar->width();
        window->resize(int(room + SidebarSplitLayout::minimumColumnWidth + SidebarSplitLayout::dividerWidth)
                + besideSidebar,
            window->height());
        return waitUntil([&] { return workspace->state().chatSideRoom() == room; });
    }

    // Presses the changes bar once it stands above the composer.
    static bool pressChangesBar(WorkspaceBarStack* bars)
    {
        // Reports a bar that never came only through its result, without a failure of its own, so
        // callers have to assert it.
        UncommittedChangesBar* bar = nullptr;
        if (!waitUntil([&] {
                bar = qobject_cast<UncommittedChangesBar*>(bars->changesSlot()->bar());
                return bar && bar->isVisible() && bars->changesSlot()->barOpacity() == 1.0;
            }))
            return false;
        click(bar);
        return true;
    }
};

} // namespace

TEST_F(WorkspaceBarsScreenTest, TheAgentsUseProjectQuestionShowsOnTheWorkspacesBarAndAllowReachesItInThatTurn)
{
    // Scripted before the message goes out, because the turn asks the model for its first round as
    // soon as it starts.
    scriptUseQuince();
    ChatScreen* screen = sendInNewChat(orchard, QStringLiteral("Bring in the quince project"));
    ASSERT_TRUE(screen);
    WorkspaceBarStack* bars = workspaceBars(screen);
    ASSERT_TRUE(bars);

    AccessRequestBar* bar = shownRequestBar(bars);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("Let Orchard Use Quince?"));
    EXPECT_TRUE(screen->viewModel().isProcessing()) << "the turn waits for the answer";
    QAbstractButton* allow = buttonOf(bar, QStringLiteral("Allow"));
    ASSERT_TRUE(allow);
    click(allow);

    ASSERT_TRUE(turnEnded(screen)) << "the answer never reached the agent";
    // The answer has to reach the agent in the same turn: the allowed tool call returns this
    // sentence, and the closing round of that turn carries it.
    EXPECT_TRUE(lastAgentRound().contains("The user allowed it.")) << lastAgentRound().toStdString();
    const std::shared_ptr<duzudevi::ProjectModel> project = screen->viewModel().project();
    ASSERT_TRUE(project);
    const std::shared_ptr<duzudevi::ProjectModel> quinceProject = app().app().projectsManager().projectNamed(quince);
    ASSERT_TRUE(quinceProject);
    // The permission is kept as the id of the used project, not as its name, so the id is looked
    // up through the projects manager first.
    EXPECT_TRUE(project->usedProjectIDs().contains(quinceProject->id()));
    EXPECT_TRUE(waitUntil([&] { return !bars->accessRequestSlot()->barSlot()->isBarVisible(); }));
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(WorkspaceBarsScreenTest, TheRunBarIsDrawnAboveTheAccessRequestNearestTheComposer)
{
    scriptNetworkCommand();
    ChatScreen* screen = sendInNewChat(orchard, QStringLiteral("Fetch the harvest"));
    ASSERT_TRUE(screen);
    WorkspaceBarStack* bars = workspaceBars(screen);
    ASSERT_TRUE(bars);
    AccessRequestBar* request = shownRequestBar(bars);
    ASSERT_TRUE(request);
    const QString chatID = screen->viewModel().threadID();
    // The failed run is set directly in the shared runs under the chat's id, with no command
    // started. The access request is still unanswered, which is how both bars come to stand at
    // once.
    LocalRuns::shared().setBar(chatID, failedRun(screen->viewModel().project()->path()));
    LocalRunBar* run = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        run = qobject_cast<LocalRunBar*>(bars->runSlot()->bar());
        return run && run->isVisible() && bars->runSlot()->barOpacity() == 1.0
            && bars->runSlot()->slotHeight() == bars->runSlot()->naturalHeight();
    })) << "the Run bar never came to rest";
    // The arriving Run bar may set the layout moving again, so the request has to be at rest once
    // more before anything is measured or drawn.
    ASSERT_TRUE(shownRequestBar(bars));

    const Screenshot shot = Screenshot::of(screen->window());
    const QRect runArea = inWindow(run);
    const QRect requestArea = inWindow(request);
    const QRect composerArea = inWindow(screen->inputBar()->textView());
    // QRect::bottom() is the last row inside the rectangle: a bar with top 100 and height 40 ends
    // at 139, and one directly below it begins at 140.
    EXPECT_LE(runArea.bottom(), requestArea.top()) << "the Run bar stands above the access request";
    EXPECT_LE(requestArea.bottom(), composerArea.top()) << "the access request stands above the composer";
    const QColor background = screen->window()->palette().color(QPalette::Window);
    // Position alone does not show that a bar is painted. Pixels that differ clearly from the
    // window's background are counted within each title, and at least 40 of them have to be there.
    const auto standsOut = [&](QColor pixel) { return !Screenshot::isNear(pixel, background, 60); };
    EXPECT_GE(shot.count(screen->window(), inWindow(run->titleLabel()), standsOut), 40) << "the Run bar's title is not drawn";
    EXPECT_GE(shot.count(screen->window(), inWindow(request->titleLabel()), standsOut), 40)
        << "the question is not drawn under the Run bar";

    click(run->dismissButton());
    // Read without waiting: the dismissal has to clear the chat's run within the click itself,
    // while the bar may take its time to leave.
    EXPECT_EQ(LocalRuns::shared().bar(chatID), std::nullopt);
    QAbstractButton* deny = buttonOf(request, QStringLiteral("Don't Allow"));
    ASSERT_TRUE(deny);
    // The agent is still waiting for an answer. Denying lets the turn take its closing round and
    // leaves the queue empty for the next test.
    click(deny);
    ASSERT_TRUE(turnEnded(screen));
    EXPECT_TRUE(waitUntil([&] {
        return !bars->runSlot()->isBarVisible() && !bars->accessRequestSlot()->barSlot()->isBarVisible();
    }));
}

TEST_F(WorkspaceBarsScreenTest, ARealChangesBarOpensTheChangesColumnBesideTheChatAndTheCommitSheetWhenNarrow)
{
    writeFile(orchardFolder() + QStringLiteral("/README.md"), "Orchard\nApples\n");
    ChatScreen* screen = startNewChat(orchard);
    ASSERT_TRUE(screen);
    ProjectWorkspaceView* workspace = workspaceOf(screen);
    WorkspaceBarStack* bars = workspaceBars(screen);
    ASSERT_TRUE(workspace && bars);
    // The changes are loaded from the repository here, after the file was written, so the bar that
    // follows rests on git's real answer.
    testsupport::runTask(workspace->changesState().load(orchardFolder()));
    ASSERT_TRUE(waitUntil([&] { return bars->changesSlot()->isBarVisible(); })) << "the change shows no bar";
    EXPECT_EQ(bars->inputs().changes.summary.insertions, 1);

    QWidget* window = screen->window();
    const QSize before = window->size();
    // A room of 900 puts the changes beside the chat and 700 does not, so the switch lies
    // somewhere between the two.
    ASSERT_TRUE(leaveChatRoom(workspace, 900));
    ASSERT_TRUE(workspace->state().isSideBySide());
    ASSERT_TRUE(waitUntil([&] { return bars->inputs().isSideBySide; })) << "the bars follow the wider window";
    // Both are opened first so that the press has something to replace; otherwise the checks that
    // they are closed would pass without showing anything.
    workspace->state().setRoadmapColumnPresented(true);
    workspace->state().setBrowserOverlayPresented(true);
    ASSERT_TRUE(pressChangesBar(bars));
    EXPECT_TRUE(waitUntil([&] {
        return workspace->state().isChangesColumnPresented() && workspace->sideColumnContent()
            && workspace->sideColumnContent()->isVisible();
    })) << "beside the chat the changes open in the side column";
    EXPECT_FALSE(workspace->state().isCommitSheetPresented());
    EXPECT_FALSE(workspace->state().isRoadmapColumnPresented()) << "the changes take the roadmap's place";
    EXPECT_FALSE(workspace->state().isBrowserOverlayPresented()) << "the browser is dismissed first";

    // Closed by hand, so that a changes column found open after the second press could only come
    // from that press.
    workspace->state().setChangesColumnPresented(false);
    ASSERT_TRUE(leaveChatRoom(workspace, 700));
    ASSERT_FALSE(workspace->state().isSideBySide());
    ASSERT_TRUE(waitUntil([&] { return !bars->inputs().isSideBySide; })) << "the bars follow the narrower window";
    ASSERT_TRUE(pressChangesBar(bars));
    EXPECT_TRUE(waitUntil([&] { return workspace->state().isCommitSheetPresented(); }))
        << "a chat alone commits in the sheet";
    EXPECT_FALSE(workspace->state().isChangesColumnPresented());

    // Undoes what the test left in the shared launch: the sheet is closed, the README returns to
    // its committed text and the window gets its former size.
    workspace->state().setCommitSheetPresented(false);
    git(orchardFolder(), {"checkout", "-q", "--", "README.md"});
    window->resize(before);
}

} // namespace vosk::screens
