/*
 * Drives an agent's question through the whole app: a scripted model answer asks for a tool, the
 * turn stops at a bar above the composer, the test clicks a button there, and the tool's result
 * goes back to the model. A test queues its answers first, then sends the message, waits for the
 * bar to settle, clicks, and waits for the turn to end before it reads the last agent request.
 * That request shows what the model was told, while the loopback server shows whether a command
 * really got out. The answer queue outlives a single test, so a turn has to use up what was queued
 * for it.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"

#include "Screens/AccessRequests/AccessRequestBar.h"
#include "Screens/AccessRequests/AccessRequestBarSlot.h"
#include "Screens/AccessRequests/AccessRequestButtonRow.h"
#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/Transcript/LineLimitedText.h"

#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QLabel>
#include <QTcpServer>

#include <memory>

namespace vosk::screens {
namespace {

// The agent's questions in a chat of the project "Orchard", asked by real
// tool calls of a turn against the fake model server and answered with the
// bar above the composer. The project "Quince" is there for the agent to
// ask for.
class AccessRequestScreenTest : public ScreenTest<AccessRequestScreenTest> {
public:
    static inline const QString orchard = QStringLiteral("Orchard");
    static inline const QString quince = QStringLiteral("Quince");
    static constexpr const char* reachedOutput = "42 reached";

    static ScreenSession::Options launchOptions()
    {
        // Runs on the session before the tests use it: both projects must exist by then, and the
        // fake server must already draw its answers from the shared queue that scriptToolCall
        // fills.
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(orchard);
            session.makeProjectFolder(quince);
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    // A loopback server of the test's that a command reaches only with the network.
    void SetUp() override
    {
        // The base fixture comes first. No port is given to listen, so the system picks a free one
        // and networkCommand reads it back; a failed assertion here keeps the test body from
        // running.
        ScreenTest::SetUp();
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    }

    // The model's next round asks for this tool call; the round after it ends the turn.
    static void scriptToolCall(const QString& toolName, const QByteArray& arguments)
    {
        // Order matters, as the answers are taken in turn: the first makes the agent call the
        // tool, the second answers the request that carries the tool's result. Call this before
        // sending the message, or the first round finds nothing queued.
        agentAnswers().push(testsupport::ScriptedAnswer::whole(
            200,
            testsupport::FakeModelServer::eventStreamBody(testsupport::FakeModelServer::toolCallAnswerEvents(
                app().requestFormat(), QStringLiteral("call_ask"), toolName, arguments)),
            testsupport::ScriptedAnswer::eventStreamHeaders()));
        agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Done.")));
    }

    // A bash call that connects to the test's server and says so, with the
    // network asked for; what it prints is not in the call itself.
    QByteArray networkCommand() const
    {
        // Bash opens the connection as descriptor 3, and && lets echo run only if that succeeded.
        // The shell turns $((40 + 2)) into 42, so "42 reached" in a request can come only from the
        // command's output, not from the quoted call.
        return QStringLiteral(R"({"command": "exec 3<>/dev/tcp/127.0.0.1/%1 && echo $((40 + 2)) reached", "network": true, "reason": "Talks to the orchard's server"})")
            .arg(server.serverPort())
            .toUtf8();
    }

    // The chat's access request bar once it is shown and has come to rest
    // above the composer; none (and a failed test) when it does not come.
    static AccessRequestBar* shownBar(ChatScreen* screen)
    {
        auto* slot = screen->findChild<AccessRequestBarSlot*>();
        if (!slot) {
            ADD_FAILURE() << "the chat's composer has no access request slot";
            return nullptr;
        }
        AccessRequestBar* bar = nullptr;
        // The bar is looked up anew at each poll, since it may not exist at first. Full opacity
        // and a slot as high as its natural height mean the bar has stopped moving, so later
        // clicks and screenshots meet it in its final place.
        const bool shown = waitUntil([&] {
            bar = slot->bar();
            return bar && bar->isVisible() && slot->barSlot()->isBarVisible() && slot->barSlot()->barOpacity() == 1.0
                && slot->barSlot()->slotHeight() == slot->barSlot()->naturalHeight();
        });
        if (!shown)
            ADD_FAILURE() << "no access request bar came to rest above the composer";
        // After a timeout the pointer may still be set to a bar that never settled, so it is not
        // handed out.
        return shown ? bar : nullptr;
    }

    // A chat without a slot counts as false, so a missing slot cannot pass for a dismissed bar.
    static bool isBarGone(ChatScreen* screen)
    {
        auto* slot = screen->findChild<AccessRequestBarSlot*>();
        return slot && !slot->barSlot()->isBarVisible();
    }

    // Titles must match exactly. A bar without a button row fails the test in the same way as an
    // unknown title, and the caller gets null.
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

    // The bar as the X server shows it: its question drawn as text, and the
    // prominent Allow filled, not hidden under the composer or the transcript.
    static void expectDrawn(AccessRequestBar* bar)
    {
        const Screenshot shot = Screenshot::of(bar);
        const QColor background = bar->window()->palette().color(QPalette::Window);
        const auto standsOut = [&](QColor pixel) { return !Screenshot::isNear(pixel, background, 60); };
        QLabel* title = bar->titleLabel();
        // The title's area is mapped into the bar's coordinates because the count is taken
        // relative to the bar; the area for Allow below stays in the button's own coordinates.
        const QRect titleArea(title->mapTo(bar, QPoint(0, 0)), title->size());
        EXPECT_GE(shot.count(bar, titleArea, standsOut), 40) << "the question is not drawn";
        QAbstractButton* allow = buttonOf(bar, QStringLiteral("Allow"));
        ASSERT_TRUE(allow);
        // Leaves out the button's ends and edges. For a button of 80 by 32 the area is 48 by 16,
        // or 768 pixels, of which at least 384 must differ from the window's background; half
        // leaves room for the title drawn on the filling.
        const QRect filling = allow->rect().adjusted(allow->height() / 2, 8, -allow->height() / 2, -8);
        EXPECT_GE(shot.count(allow, filling, standsOut), filling.width() * filling.height() / 2)
            << "Allow is not drawn filled";
    }

    // Callers take the last entry, so they wait for turnEnded first; before any round the list
    // would be empty.
    static QList<testsupport::HttpRequest> agentRequests() { return AgentRoundAnswers::agentRounds(app().modelRequests()); }

    // Whether the turn ended having handed its tool's result to the model.
    static bool turnEnded(ChatScreen* screen)
    {
        // Both conditions are needed: the last answer can be taken while the turn is still working
        // on it, and an idle chat alone does not show that the second round took place.
        return waitUntil([&] { return agentAnswers().allTaken() && !screen->viewModel().isProcessing(); });
    }

    bool serverWasReached()
    {
        // Polls because QTcpServer notices a new connection only as events are handled.
        return waitUntil([&] { return server.hasPendingConnections(); });
    }

    QTcpServer server;

private:
    // One queue for the whole test program, reachable from the static launch options as well as
    // from the tests.
    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }
};

} // namespace

TEST_F(AccessRequestScreenTest, AllowLetsTheWaitingCommandRunWithTheNetworkInTheSameTurn)
{
    scriptToolCall(QStringLiteral("bash"), networkCommand());
    ChatScreen* screen = sendInNewChat(orchard, QStringLiteral("Ask the orchard's server"));
    ASSERT_TRUE(screen);

    AccessRequestBar* bar = shownBar(screen);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("Let this chat's commands use the network?"));
    EXPECT_TRUE(bar->detailText()->text().startsWith(QStringLiteral("Talks to the orchard's server")))
        << bar->detailText()->text().toStdString();
    EXPECT_TRUE(screen->viewModel().isProcessing()) << "the turn waits for the answer";
    // Checked while the bar is still unanswered; after the click a connection is expected.
    EXPECT_FALSE(server.hasPendingConnections()) << "nothing runs before the answer";
    expectDrawn(bar);

    QAbstractButton* allow = buttonOf(bar, QStringLiteral("Allow"));
    ASSERT_TRUE(allow);
    click(allow);
    ASSERT_TRUE(turnEnded(screen)) << "the allowed command's result never reached the model";
    // The last agent request is the round after the tool call, so its body holds the command's
    // output.
    EXPECT_TRUE(agentRequests().back().body.contains(reachedOutput)) << agentRequests().back().body.toStdString();
    EXPECT_TRUE(serverWasReached()) << "the command ran without the network";
    EXPECT_TRUE(waitUntil([&] { return isBarGone(screen); })) << "the answered bar stays";
    // Answering must also clear the request kept for this chat's thread, not just hide the bar.
    EXPECT_FALSE(AccessRequestStore::shared().request(screen->viewModel().threadID()));
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(AccessRequestScreenTest, DontAllowEndsTheWaitingCommandWithTheToolsRefusal)
{
    scriptToolCall(QStringLiteral("bash"), networkCommand());
    ChatScreen* screen = sendInNewChat(orchard, QStringLiteral("Ask the orchard's server"));
    ASSERT_TRUE(screen);

    AccessRequestBar* bar = shownBar(screen);
    ASSERT_TRUE(bar);
    QAbstractButton* deny = buttonOf(bar, QStringLiteral("Don't Allow"));
    ASSERT_TRUE(deny);
    click(deny);
    ASSERT_TRUE(turnEnded(screen)) << "the refusal never reached the model";
    const QByteArray body = agentRequests().back().body;
    EXPECT_TRUE(body.contains("The user did not allow letting this chat's commands use the network.")) << body.toStdString();
    // The call itself is part of the conversation, but its unexpanded arithmetic does not match
    // this text.
    EXPECT_FALSE(body.contains(reachedOutput));
    EXPECT_FALSE(server.hasPendingConnections()) << "the refused command ran";
    EXPECT_TRUE(waitUntil([&] { return isBarGone(screen); }));
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(AccessRequestScreenTest, AllowLetsTheChatsProjectUseTheProjectTheAgentAskedFor)
{
    scriptToolCall(QStringLiteral("use_project"), QByteArrayLiteral(R"({"name": "Quince"})"));
    ChatScreen* screen = sendInNewChat(orchard, QStringLiteral("Bring in the quince project"));
    ASSERT_TRUE(screen);

    AccessRequestBar* bar = shownBar(screen);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("Let Orchard Use Quince?"));
    expectDrawn(bar);
    QAbstractButton* allow = buttonOf(bar, QStringLiteral("Allow"));
    ASSERT_TRUE(allow);
    click(allow);

    ASSERT_TRUE(turnEnded(screen)) << "the answer never reached the model";
    const QByteArray body = agentRequests().back().body;
    EXPECT_TRUE(body.contains("The user allowed it.")) << body.toStdString();
    // The folder was already made at launch; the call is repeated here for the path it returns.
    EXPECT_TRUE(body.contains(app().makeProjectFolder(quince).toUtf8())) << "the agent is told where Quince is";
    const std::shared_ptr<duzudevi::ProjectModel> project = screen->viewModel().project();
    ASSERT_TRUE(project);
    const std::shared_ptr<duzudevi::ProjectModel> quinceProject = app().app().projectsManager().projectNamed(quince);
    ASSERT_TRUE(quinceProject);
    // Checks the stored permission by the project's ID, as the reply's wording alone would not
    // show that Orchard's model changed.
    EXPECT_TRUE(project->usedProjectIDs().contains(quinceProject->id()));
    EXPECT_TRUE(waitUntil([&] { return isBarGone(screen); }));
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

} // namespace vosk::screens
