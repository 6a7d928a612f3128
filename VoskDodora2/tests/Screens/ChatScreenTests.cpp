/*
 * Plays whole chat turns in the real window, from picking a project to the answer on screen and on
 * disk, against a fake model server. A test first queues the agent's answers, then opens a new
 * chat and sends a prompt. The server's standing answer sorts the requests: those with tools take
 * the next queued answer, the rest get a fixed short text. A held answer lets a test look at a
 * turn in the middle and end it when it chooses. Since the app works on its own time, the tests
 * poll with waitUntil() instead of checking at once.
 */
#include "Screens/ScreenTest.h"

#include "AppShell/WindowRoot.h"
#include "ChatSession/ChatViewModel.h"
#include "ChatSession/ToolActionLine.h"
#include "ChatView/ChatInputBar.h"
#include "ChatView/ChatPromptSendTransitionCoordinator.h"
#include "ChatView/ChatScreen.h"
#include "ChatView/ComposerButton.h"
#include "ChatView/ImagePasteTextView.h"
#include "Home/ProjectChatsColumn.h"
#include "Home/ProjectListView.h"
#include "Transcript/AgentActivityView.h"
#include "Transcript/AssistantResponseView.h"
#include "Transcript/ChatBubbleView.h"
#include "Transcript/SelectableMarkdownText.h"
#include "Transcript/UserPromptBubble.h"

#include "Conversation/ChatModel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTextDocument>

#include <deque>
#include <memory>

namespace vosk::screens {
namespace {

// A person's chats with the model in the project "Orchard", from the
// project list through the chat screen, against the fake model server.
class ChatFlowsScreenTest : public ScreenTest<ChatFlowsScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Orchard");
    static inline const QString readme = QStringLiteral("Pears ripen in the shed.\n");

    static ScreenSession::Options launchOptions()
    {
        // The README and the standing answer are both set up in this hook, so the agent has a file
        // to read and the model server can reply before a test sends its first prompt.
        return {.prepare = [](ScreenSession& session) {
            QFile file(QDir(session.makeProjectFolder(projectName)).filePath(QStringLiteral("README.md")));
            if (file.open(QIODevice::WriteOnly))
                file.write(readme.toUtf8());
            answerModelRequests(session);
        }};
    }

protected:
    // A model answer held open after its headers, finished by the test.
    struct HeldStream {
        // Empty until the request arrives, so isHeld() is false before that and again once the
        // connection has closed.
        std::shared_ptr<testsupport::HttpResponder> responder;
        testsupport::HttpRequest request;

        bool isHeld() const { return responder && responder->isConnected(); }
        // Needs isHeld() to be true first, because responder is null until the model has been
        // asked. The events go out as one chunk, and then the stream ends.
        void finish(const QList<testsupport::ServerSentEvent>& events) const
        {
            responder->sendChunk(testsupport::FakeModelServer::eventStreamBody(events));
            responder->endStream();
        }
    };

    // The test and the server's callback share the HeldStream, so it stays alive whichever of them
    // lets go first.
    static testsupport::ScriptedAnswer held(std::shared_ptr<HeldStream> stream)
    {
        return testsupport::ScriptedAnswer::computed(
            [stream](const testsupport::HttpRequest& request, std::shared_ptr<testsupport::HttpResponder> responder) {
                responder->beginStream(200, testsupport::ScriptedAnswer::eventStreamHeaders());
                // The request is stored before the responder. isHeld() depends on the responder,
                // so once it is true the request can be read as well.
                stream->request = request;
                stream->responder = std::move(responder);
            });
    }

    // The agent's rounds take the answers scripted here, in order; the app's
    // one-shot asks beside them (a new chat's title) get a short answer, so
    // that neither takes the other's.
    static void scriptAgentAnswer(testsupport::ScriptedAnswer answer) { agentAnswers().push_back(std::move(answer)); }
    static void scriptAgentEvents(const QList<testsupport::ServerSentEvent>& events)
    {
        scriptAgentAnswer(testsupport::ScriptedAnswer::whole(200, testsupport::FakeModelServer::eventStreamBody(events),
                                                             testsupport::ScriptedAnswer::eventStreamHeaders()));
    }
    static void scriptAgentText(const QString& text)
    {
        scriptAgentEvents(testsupport::FakeModelServer::textAnswerEvents(format(), text));
    }
    // The agent reads the project's README.
    static void scriptReadingTheReadme(const QString& callID)
    {
        // The arguments are a JSON text, as a model would send them for a tool call. The callID
        // comes back in the next request, where a test can look for it.
        scriptAgentEvents(testsupport::FakeModelServer::toolCallAnswerEvents(format(), callID, QStringLiteral("read_file"),
                                                                             R"({"file_path":"README.md"})"));
    }
    static std::shared_ptr<HeldStream> scriptHeldAgentAnswer()
    {
        // One object goes both into the queue and back to the caller. It stays unheld until the
        // agent's round reaches this place in the queue.
        auto stream = std::make_shared<HeldStream>();
        scriptAgentAnswer(held(stream));
        return stream;
    }
    // True once the script is used up. A test checks this at its end, since an answer left over
    // would be handed to the next test's first round.
    static bool agentAnswersTaken() { return agentAnswers().empty(); }
    static WindowRoot* root() { return waitFor<WindowRoot>(); }

    // Back to the list, the project picked in it and New Chat pressed, as a
    // person does it: the blank chat's screen with its composer.
    static ChatScreen* startNewChat()
    {
        WindowRoot* window = root();
        if (!window)
            return nullptr;
        // An earlier test may have left its chat open, in which case the project list has to be
        // brought back first.
        if (window->chatScreen())
            click(window->backButton());
        auto* list = window->home()->findChild<QListWidget*>();
        // Exactly one entry is expected, as the launch hook makes a single project, so item 0 can
        // be picked without looking at its name.
        if (!list || !waitUntil([&] { return list->isVisible() && list->count() == 1; })) {
            // The ASSERT macros cannot be used in a function that returns a value. Each failed
            // step therefore records its own failure and returns null, which the caller has to
            // check.
            ADD_FAILURE() << "the project is not listed";
            return nullptr;
        }
        // An item view gets its mouse events on the viewport, and visualItemRect() is in the
        // viewport's coordinates.
        click(list->viewport(), list->visualItemRect(list->item(0)).center());
        QPushButton* newChat = window->chatsColumn()->newChatButton();
        if (!waitUntil([&] { return newChat->isEnabled(); })) {
            ADD_FAILURE() << "New Chat stays dimmed with the project picked";
            return nullptr;
        }
        click(newChat);
        if (!waitUntil([&] { return window->chatScreen() && window->chatScreen()->inputBar(); })) {
            ADD_FAILURE() << "New Chat showed no chat screen with a composer";
            return nullptr;
        }
        return window->chatScreen();
    }

    static void sendWithReturn(ChatScreen* screen, const QString& prompt)
    {
        type(screen->inputBar()->textView(), prompt);
        press(screen->inputBar()->textView(), Qt::Key_Return);
    }

    static QByteArray historyOnDisk(ChatScreen* screen)
    {
        // Each chat has a folder named by its id, for example <chats>/<id>/history.json. A file
        // that cannot be opened yet reads as empty, so a caller can poll until the text turns up.
        QFile file(QDir(app().chatsFolder()).filePath(screen->viewModel().chat()->id() + QStringLiteral("/history.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static AssistantResponseView* answerAt(ChatScreen* screen, qsizetype index)
    {
        // Null while no bubble stands at this index, which lets a wait call it before the answer
        // has arrived.
        ChatBubbleView* bubble = screen->chatView()->bubbleAt(index);
        return bubble ? bubble->responseView() : nullptr;
    }

    // How many pixels of the widget's own drawing stand out from its corner
    // (its background): none while it draws nothing.
    static int drawnPixels(QWidget* widget)
    {
        // grab() renders the widget by itself, so what lies over it in the window, such as a
        // flying copy, does not count.
        const QImage image = widget->grab().toImage();
        if (image.isNull())
            return 0;
        const QColor background = image.pixelColor(0, 0);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The tolerance of 48 leaves out shades close to the corner's colour, so faint
                // differences in the background are not taken for drawing.
                if (!Screenshot::isNear(image.pixelColor(x, y), background, 48))
                    ++drawn;
            }
        }
        return drawn;
    }

    static duzudevi::AIProviderRequestFormat format() { return app().requestFormat(); }
    // Wraps a text in the tags of a final answer. The tests expect the transcript to show the text
    // without them.
    static QString finalAnswer(const QString& text) { return QStringLiteral("<quiverbox_final>%1</quiverbox_final>").arg(text); }
    // Looks for the quoted key in the raw JSON body. The one-shot asks are told apart by not
    // having it.
    static bool isAgentRound(const testsupport::HttpRequest& request) { return request.body.contains("\"tools\""); }
    static QList<testsupport::HttpRequest> agentRequests()
    {
        // The request log runs on over the whole session, so a test compares the count with one
        // taken earlier instead of expecting a fixed number.
        QList<testsupport::HttpRequest> rounds = app().modelRequests();
        rounds.removeIf([](const testsupport::HttpRequest& request) { return !isAgentRound(request); });
        return rounds;
    }

private:
    static std::deque<testsupport::ScriptedAnswer>& agentAnswers()
    {
        // One queue for all tests of this class, as it is static. The order of scripting is the
        // order of the agent's rounds.
        static std::deque<testsupport::ScriptedAnswer> answers;
        return answers;
    }

    static void answerModelRequests(ScreenSession& session)
    {
        // Read once from the session being prepared and copied into the callback, which then needs
        // neither the session nor app().
        const duzudevi::AIProviderRequestFormat wire = session.requestFormat();
        session.modelServer().setStandingAnswer(
            testsupport::FakeModelServer::route(wire),
            testsupport::ScriptedAnswer::computed(
                [wire](const testsupport::HttpRequest& request, std::shared_ptr<testsupport::HttpResponder> responder) {
                    if (!isAgentRound(request)) {
                        testsupport::ScriptedAnswer::whole(200,
                                                           testsupport::FakeModelServer::eventStreamBody(
                                                               testsupport::FakeModelServer::textAnswerEvents(wire, QStringLiteral("Pears"))),
                                                           testsupport::ScriptedAnswer::eventStreamHeaders())
                            .play(request, responder);
                        return;
                    }
                    if (agentAnswers().empty()) {
                        // A round nobody scripted gets an error status instead of waiting without
                        // a reply, and the text names the cause.
                        responder->respond(599, "no scripted answer for the agent's round");
                        return;
                    }
                    // Copied out before pop_front(), which destroys the element in the queue. The
                    // entry is gone before the answer plays, so a following round finds the next
                    // one.
                    const testsupport::ScriptedAnswer answer = agentAnswers().front();
                    agentAnswers().pop_front();
                    answer.play(request, responder);
                }));
    }
};

} // namespace

TEST_F(ChatFlowsScreenTest, APromptSentWithReturnFliesLandsOnDiskReachesTheModelAndItsAnswerReadsAsMarkdown)
{
    // Queued before the prompt is sent, because the round may reach the server at any time after
    // that.
    scriptAgentText(finalAnswer(QStringLiteral("Pick the **pears** on Thursday.")));
    // Rounds of earlier tests are in the log too, so the check at the end is for one more than
    // this number.
    const qsizetype requestsBefore = agentRequests().size();
    ChatScreen* screen = startNewChat();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->viewModel().chat()->entryCount(), 0);
    sendWithReturn(screen, QStringLiteral("When are the pears ripe?"));

    // The prompt's bubble is in the transcript but not drawn while its copy flies to it.
    int drawnWhileFlying = -1;
    ASSERT_TRUE(waitUntil([&] {
        ChatBubbleView* bubble = screen->chatView()->bubbleAt(0);
        if (!screen->flight().isSending() || !bubble || !bubble->promptBubble() || !bubble->promptBubble()->isPromptBubbleHidden())
            return false;
        // Measured in the same pass that finds the bubble hidden. After the wait has returned, the
        // copy might already have landed and the bubble be visible.
        drawnWhileFlying = drawnPixels(bubble->promptBubble());
        return true;
    })) << "the prompt never waited hidden for its copy";
    EXPECT_EQ(drawnWhileFlying, 0) << "the bubble shows under its flying copy";

    ASSERT_TRUE(waitUntil([&] { return !screen->flight().isSending(); })) << "the copy never landed";
    UserPromptBubble* prompt = screen->chatView()->bubbleAt(0)->promptBubble();
    ASSERT_TRUE(prompt);
    EXPECT_FALSE(prompt->isPromptBubbleHidden());
    EXPECT_EQ(prompt->text(), QStringLiteral("When are the pears ripe?"));
    EXPECT_GE(drawnPixels(prompt), 50) << "the landed bubble is drawn with its text";
    EXPECT_TRUE(screen->inputBar()->textView()->toPlainText().isEmpty());

    // Two entries, the prompt and the answer. Both conditions are needed, since either one could
    // hold before the turn is complete.
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing() && screen->viewModel().chat()->entryCount() == 2; }));
    AssistantResponseView* answer = nullptr;
    // The assignment inside the condition keeps the view that was found, so it can be read after
    // the wait. The markdown part is waited for as well, because it may come later than the
    // bubble.
    ASSERT_TRUE(waitUntil([&] { return (answer = answerAt(screen, 1)) && answer->markdown(); }));
    EXPECT_EQ(answer->markdown()->markdownDocument()->toPlainText(), QStringLiteral("Pick the pears on Thursday."))
        << "read as rendered markdown";

    EXPECT_TRUE(waitUntil([&] {
        // On disk the answer keeps its source, with "**pears**", while the transcript shows
        // "pears". The prompt and the answer must be there together in one read of the file.
        const QByteArray history = historyOnDisk(screen);
        return history.contains("When are the pears ripe?") && history.contains("Pick the **pears** on Thursday.");
    })) << historyOnDisk(screen).toStdString();
    EXPECT_TRUE(agentAnswersTaken());
    const QList<testsupport::HttpRequest> requests = agentRequests();
    // A single round was enough: without a tool call, the agent does not come back to the model.
    ASSERT_EQ(requests.size(), requestsBefore + 1);
    EXPECT_TRUE(requests.back().body.contains("When are the pears ripe?"));
    EXPECT_EQ(requests.back().header("authorization"), "Bearer " + ScreenSession::apiKey.toUtf8());
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(ChatFlowsScreenTest, AStreamedTurnShowsItsLiveLogAndClockWhileItRunsAndItsAnswerOnceItEnds)
{
    // Two rounds in this order: the first makes the agent read the file, and the second is held
    // open so that the turn stays running while it is looked at.
    scriptReadingTheReadme(QStringLiteral("call_read"));
    const std::shared_ptr<HeldStream> stream = scriptHeldAgentAnswer();
    ChatScreen* screen = startNewChat();
    ASSERT_TRUE(screen);
    sendWithReturn(screen, QStringLiteral("What does the README say?"));

    // The tool has run and the model's next answer is on its way: the turn's
    // live log shows the tool's line under a running clock.
    ASSERT_TRUE(waitUntil([&] { return stream->isHeld(); })) << "the turn never came back to the model after its tool";
    EXPECT_TRUE(stream->request.body.contains("call_read")) << "the tool's result goes back to the model";
    // The text comes from the real README in the project folder, so the tool did read the file.
    // The file's closing line break is left out of the search, because JSON would write it
    // escaped.
    EXPECT_TRUE(stream->request.body.contains("Pears ripen in the shed.")) << stream->request.body.toStdString();
    AgentActivityView* activity = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Fetched anew on each try, since the view may not exist yet when the waiting starts.
        activity = screen->chatView()->activityView();
        return activity && activity->isVisible() && activity->rowCount() > 0 && !activity->clockText().isEmpty();
    })) << "no live log with a clock while the turn runs";
    EXPECT_TRUE(screen->viewModel().isProcessing());
    const std::vector<ToolActionLine>& log = activity->progressLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const ToolActionLine& line) { return line.text.contains(QStringLiteral("README")); }))
        << "the log names the file the agent read";
    const QString firstClock = activity->clockText();
    // The clock is compared with its own earlier text, so the test depends neither on its format
    // nor on the time already passed.
    EXPECT_TRUE(waitUntil([&] { return activity->clockText() != firstClock; })) << "the clock stands still at " << firstClock.toStdString();
    EXPECT_GE(drawnPixels(activity), 50) << "the live log is not drawn";
    EXPECT_TRUE(screen->inputBar()->pauseButton()->isVisible()) << "a running turn can be paused";

    // The held round ends here, and the turn with it. All checks of the live log have to stand
    // above this line.
    stream->finish(testsupport::FakeModelServer::textAnswerEvents(format(), finalAnswer(QStringLiteral("It says pears ripen *in the shed*."))));
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing(); }));
    AssistantResponseView* answer = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The last entry is looked up on each try instead of using a fixed index, so the check
        // does not depend on how many entries a turn with a tool adds.
        const qsizetype last = screen->viewModel().chat()->entryCount() - 1;
        return (answer = answerAt(screen, last)) && answer->markdown()
            && answer->markdown()->markdownDocument()->toPlainText() == QStringLiteral("It says pears ripen in the shed.");
    })) << "the answer is not shown as rendered markdown";
    EXPECT_TRUE(waitUntil([&] { return historyOnDisk(screen).contains("It says pears ripen *in the shed*."); }));
    EXPECT_TRUE(agentAnswersTaken());
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

} // namespace vosk::screens
