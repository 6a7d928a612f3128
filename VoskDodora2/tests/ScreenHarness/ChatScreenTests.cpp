/*
 * Drives the chat screen with real clicks and key presses, and checks what it draws, what it
 * writes to disk and what it sends to a fake model server. Each test queues the model's answers
 * first, opens a new chat, sends a prompt and then polls with waitUntil, since flights, rounds and
 * painting finish in their own time. The answer queue is a single static shared by the fixture's
 * tests, so a test checks that its answers were all taken before it ends. Held answers keep a
 * round open, so a test can look at or steer a turn while it runs.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/HeldModelAnswer.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/ToolActionLine.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatPromptSendTransitionCoordinator.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ComposerButton.h"
#include "Screens/ChatView/ComposerCardRow.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/ChatView/PausedActionButton.h"
#include "Views/Controls/ProminentButton.h"
#include "Screens/Home/ProjectListView.h"
#include "Screens/SteerFlight/SteerSendFlight.h"
#include "Screens/Transcript/AgentActivityView.h"
#include "Screens/Transcript/AssistantResponseView.h"
#include "Screens/Transcript/CardChoiceRow.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/FormCardView.h"
#include "Screens/Transcript/FormContinueButton.h"
#include "Screens/Transcript/SelectableMarkdownText.h"
#include "Screens/Transcript/SteerBubble.h"
#include "Screens/Transcript/UserPromptBubble.h"

#include "Storage/ChatModel.h"
#include "Conversation/ResumableChatRequest.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <QTextDocument>

#include <memory>

namespace vosk::screens {
namespace {

// A person's chats with the model in the project "Orchard", from the
// project list through the chat screen, against the fake model server.
class ChatFlowsScreenTest : public ScreenTest<ChatFlowsScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Orchard");
    // The tool-reading test looks for this sentence in the request body without its line feed,
    // which JSON text carries as an escape and not as the raw character.
    static inline const QString readme = QStringLiteral("Pears ripen in the shed.\n");

    static ScreenSession::Options launchOptions()
    {
        // The project folder and its README are put in place here, and the shared answer queue is
        // attached to this session's model server in the session's request format.
        return {.prepare = [](ScreenSession& session) {
            QFile file(QDir(session.makeProjectFolder(projectName)).filePath(QStringLiteral("README.md")));
            if (file.open(QIODevice::WriteOnly))
                file.write(readme.toUtf8());
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    using HeldStream = HeldModelAnswer;

    // The agent's rounds take the answers scripted here, in order.
    static void scriptAgentAnswer(testsupport::ScriptedAnswer answer) { agentAnswers().push(std::move(answer)); }
    // Packs the events into one complete 200 response in event-stream form, for rounds that need
    // no pause in the middle. Rounds a test wants to stop inside use scriptHeldAgentAnswer
    // instead.
    static void scriptAgentEvents(const QList<testsupport::ServerSentEvent>& events)
    {
        scriptAgentAnswer(testsupport::ScriptedAnswer::whole(200, testsupport::FakeModelServer::eventStreamBody(events),
                                                             testsupport::ScriptedAnswer::eventStreamHeaders()));
    }
    static void scriptAgentText(const QString& text)
    {
        // The events are built in the format the running app uses, so this needs a launched
        // session.
        scriptAgentEvents(testsupport::FakeModelServer::textAnswerEvents(format(), text));
    }
    // The agent reads the project's README.
    static void scriptReadingTheReadme(const QString& callID)
    {
        // The test chooses the call ID, so it can later look for that same ID in the next request
        // and know that the tool's result went back.
        scriptAgentEvents(testsupport::FakeModelServer::toolCallAnswerEvents(format(), callID, QStringLiteral("read_file"),
                                                                             R"({"file_path":"README.md"})"));
    }
    // Queues an answer that stays open until the test finishes it. The queue and the test share
    // the stream: the test waits for isHeld, reads the request that arrived, and calls finish with
    // the events. Queue it before the action that starts the round, or that round finds no answer
    // waiting.
    static std::shared_ptr<HeldStream> scriptHeldAgentAnswer()
    {
        auto stream = std::make_shared<HeldStream>();
        scriptAgentAnswer(HeldModelAnswer::holding(stream));
        return stream;
    }
    // Answers left in the queue would be handed to the next test's rounds, as the queue outlives a
    // single test. Taken means handed out, not finished: a held answer counts even if its stream
    // never ends.
    static bool agentAnswersTaken() { return agentAnswers().allTaken(); }

    // The same two steps start a turn when none is running and steer the turn when one is, so
    // tests use this for both.
    static void sendWithReturn(ChatScreen* screen, const QString& prompt)
    {
        type(screen->inputBar()->textView(), prompt);
        press(screen->inputBar()->textView(), Qt::Key_Return);
    }

    // Opens the file afresh on each call and gives an empty array while it can't be opened, so a
    // caller can poll it with contains until the text turns up.
    static QByteArray historyOnDisk(ChatScreen* screen)
    {
        QFile file(QDir(app().chatsFolder()).filePath(screen->viewModel().chat()->id() + QStringLiteral("/history.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The chat's request kept on disk while it runs or waits paused.
    static std::optional<duzudevi::ResumableChatRequest> storedRequest(ChatScreen* screen)
    {
        QFile file(QDir(app().chatsFolder()).filePath(screen->viewModel().chat()->id() + QStringLiteral("/resumable.json")));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // Text that does not parse counts as no request, just like a file that is absent. Callers
        // that wait for a request simply read again; the cancel check takes nullopt to mean that
        // the request is gone.
        try {
            return duzudevi::ResumableChatRequest::fromJson(duzudevi::JsonObjectReader(duzudevi::JsonText::parse(file.readAll())));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // The steer bubbles the transcript shows, waiting or delivered.
    static QList<SteerBubble*> steerBubbles(ChatScreen* screen, bool delivered)
    {
        QList<SteerBubble*> shown;
        // findChildren also returns hidden bubbles at any depth, so visibility is tested here; a
        // bubble still hidden for its flying copy is not counted.
        for (SteerBubble* bubble : screen->chatView()->findChildren<SteerBubble*>()) {
            if (bubble->isVisible() && bubble->item().isDelivered == delivered)
                shown.append(bubble);
        }
        return shown;
    }

    // Pixels drawn beside a steer's bubble, where the delivered one's
    // steering wheel goes.
    static int drawnBesideBubble(SteerBubble* steer)
    {
        const QImage image = steer->grab().toImage();
        const QRectF frame = steer->bubbleFrame();
        // The bubble's frame is in window coordinates and the image starts at the steer's own
        // corner, so the frame is mapped first. It is then widened by 2 pixels a side to keep the
        // outline's blended edge out of the count. A frame at (100, 40) sized 80 by 30, in a steer
        // at (60, 30), becomes (40, 10) and then (38, 8) sized 84 by 34.
        const QRect bubble = QRectF(QPointF(steer->mapFrom(steer->window(), frame.topLeft().toPoint())), frame.size()).toAlignedRect().adjusted(-2, -2, 2, 2);
        // The corner pixel stands for the background, so this works as long as the steer draws
        // nothing in its top left corner.
        const QColor background = image.pixelColor(0, 0);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!bubble.contains(x, y) && !Screenshot::isNear(image.pixelColor(x, y), background, 48))
                    ++drawn;
            }
        }
        return drawn;
    }

    // Gives null both when there is no bubble at the index yet and when the bubble has no response
    // view, so callers poll until it is set.
    static AssistantResponseView* answerAt(ChatScreen* screen, qsizetype index)
    {
        ChatBubbleView* bubble = screen->chatView()->bubbleAt(index);
        return bubble ? bubble->responseView() : nullptr;
    }

    // How many pixels of the widget's own drawing stand out from its corner
    // (its background): none while it draws nothing.
    static int drawnPixels(QWidget* widget)
    {
        const QImage image = widget->grab().toImage();
        // A widget without a size grabs to a null image, which has no corner pixel to read; it
        // counts as drawing nothing.
        if (image.isNull())
            return 0;
        const QColor background = image.pixelColor(0, 0);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!Screenshot::isNear(image.pixelColor(x, y), background, 48))
                    ++drawn;
            }
        }
        return drawn;
    }

    // How far the middle of a widget's drawing stands out from its corner.
    static int centreContrast(QWidget* widget)
    {
        const QImage image = widget->grab().toImage();
        return std::abs(image.pixelColor(image.width() / 2, image.height() / 2).lightness() - image.pixelColor(0, 0).lightness());
    }

    static duzudevi::AIProviderRequestFormat format() { return app().requestFormat(); }
    static QString finalAnswer(const QString& text) { return AgentRoundAnswers::finalAnswer(text); }
    static bool isAgentRound(const testsupport::HttpRequest& request) { return AgentRoundAnswers::isAgentRound(request); }
    static QList<testsupport::HttpRequest> agentRequests() { return AgentRoundAnswers::agentRounds(app().modelRequests()); }

private:
    // Built on first use and kept until the process ends. launchOptions and the tests reach the
    // same object through here, which is how an answer queued in a test gets to the server
    // attached at launch.
    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }
};

} // namespace

TEST_F(ChatFlowsScreenTest, APromptSentWithReturnFliesLandsOnDiskReachesTheModelAndItsAnswerReadsAsMarkdown)
{
    scriptAgentText(finalAnswer(QStringLiteral("Pick the **pears** on Thursday.")));
    // The server may already have seen rounds from earlier tests, so the test notes the count now
    // and later expects exactly one more.
    const qsizetype requestsBefore = agentRequests().size();
    ChatScreen* screen = startNewChat();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->viewModel().chat()->entryCount(), 0);
    // Send stands dimmed over an empty composer and lights up with text in it.
    ComposerButton* send = screen->inputBar()->sendButton();
    ASSERT_TRUE(waitUntil([&] { return send->isVisible(); }));
    EXPECT_FALSE(send->isEnabled());
    // The dimmed look has to be measured before typing, as the button lights up once there is
    // text.
    const int dimmed = centreContrast(send);
    type(screen->inputBar()->textView(), QStringLiteral("When are the pears ripe?"));
    ASSERT_TRUE(waitUntil([&] { return send->isEnabled(); }));
    int lit = 0;
    // The button can be enabled before its new look is painted, so the contrast is polled. With 30
    // measured while dimmed, it must reach 70. Assigning lit inside the lambda lets the failure
    // message show the last value seen.
    EXPECT_TRUE(waitUntil([&] { return (lit = centreContrast(send)) >= dimmed + 40; })) << "Send looks the same dimmed (" << dimmed << ") and lit (" << lit << ")";
    press(screen->inputBar()->textView(), Qt::Key_Return);

    // The prompt's bubble is in the transcript but not drawn while its copy flies to it.
    int drawnWhileFlying = -1;
    // The pixels are counted inside the poll, at the very moment the bubble is found hidden.
    // Counting after the wait could catch the bubble already landed. The starting value of -1
    // tells a count never made from a true zero.
    ASSERT_TRUE(waitUntil([&] {
        ChatBubbleView* bubble = screen->chatView()->bubbleAt(0);
        if (!screen->flight().isSending() || !bubble || !bubble->promptBubble() || !bubble->promptBubble()->isPromptBubbleHidden())
            return false;
        drawnWhileFlying = drawnPixels(bubble->promptBubble());
        return true;
    })) << "the prompt never waited hidden for its copy";
    EXPECT_EQ(drawnWhileFlying, 0) << "the bubble shows under its flying copy";

    ASSERT_TRUE(waitUntil([&] { return !screen->flight().isSending(); })) << "the copy never landed";
    UserPromptBubble* prompt = screen->chatView()->bubbleAt(0)->promptBubble();
    ASSERT_TRUE(prompt);
    EXPECT_FALSE(prompt->isPromptBubbleHidden());
    EXPECT_EQ(prompt->text(), QStringLiteral("When are the pears ripe?"));
    // The same count that had to be 0 during the flight must now be at least 50, so a bubble that
    // is marked as shown but paints nothing still fails.
    EXPECT_GE(drawnPixels(prompt), 50) << "the landed bubble is drawn with its text";
    EXPECT_TRUE(screen->inputBar()->textView()->toPlainText().isEmpty());

    // Not processing could also be true before the turn has begun, so the wait asks for two
    // entries as well: the prompt and its answer.
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing() && screen->viewModel().chat()->entryCount() == 2; }));
    AssistantResponseView* answer = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (answer = answerAt(screen, 1)) && answer->markdown(); }));
    // The asterisks are gone from the shown document, while the history checked below must still
    // hold them: the chat stores the answer's source and renders it for display.
    EXPECT_EQ(answer->markdown()->markdownDocument()->toPlainText(), QStringLiteral("Pick the pears on Thursday."))
        << "read as rendered markdown";

    EXPECT_TRUE(waitUntil([&] {
        // Reads the file once per try, so both texts are looked for in the same state of the
        // history.
        const QByteArray history = historyOnDisk(screen);
        return history.contains("When are the pears ripe?") && history.contains("Pick the **pears** on Thursday.");
    })) << historyOnDisk(screen).toStdString();
    EXPECT_TRUE(agentAnswersTaken());
    const QList<testsupport::HttpRequest> requests = agentRequests();
    // Must hold before back() is used below, as an empty list has no last request.
    ASSERT_EQ(requests.size(), requestsBefore + 1);
    EXPECT_TRUE(requests.back().body.contains("When are the pears ripe?"));
    EXPECT_EQ(requests.back().header("authorization"), "Bearer " + ScreenSession::apiKey.toUtf8());
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

// One message after another from the keyboard alone: the composer keeps the
// focus through a send, and what is typed at once, while the message still
// flies, is the composer's next text.
TEST_F(ChatFlowsScreenTest, TheComposerKeepsTheKeyboardFocusThroughASend)
{
    scriptAgentText(finalAnswer(QStringLiteral("On Thursday.")));
    ChatScreen* screen = startNewChat();
    ASSERT_TRUE(screen);
    ImagePasteTextView* composer = screen->inputBar()->textView();
    ASSERT_TRUE(activate(composer));
    click(composer);
    ASSERT_TRUE(waitUntil([&] { return composer->hasFocus(); }));
    // Typed into the window, the keys reach whatever holds its focus.
    QWindow* window = composer->window()->windowHandle();
    // Sends each key to the window and not to a chosen widget, so a composer that lost the focus
    // would miss the text. toLatin1 turns characters outside Latin-1 into 0, so the texts typed
    // here must stay within it.
    const auto typeIntoWindow = [window](const QString& text) {
        for (const QChar character : text)
            QTest::keyClick(window, character.toLatin1());
    };
    typeIntoWindow(QStringLiteral("When are the pears ripe?"));
    ASSERT_TRUE(waitUntil([&] { return screen->inputBar()->sendButton()->isEnabled(); }));
    QTest::keyClick(window, Qt::Key_Return);
    // No wait comes between Return and this text. Waiting for the flight to land would skip the
    // very moment the test is about.
    typeIntoWindow(QStringLiteral("And the plums?"));

    // The answer may already have been stored by the time the flight is seen to have landed, so
    // one entry or more is accepted here.
    ASSERT_TRUE(waitUntil([&] { return !screen->flight().isSending() && screen->viewModel().chat()->entryCount() >= 1; }));
    EXPECT_EQ(screen->chatView()->bubbleAt(0)->promptBubble()->text().toStdString(), "When are the pears ripe?");
    EXPECT_TRUE(waitUntil([&] { return composer->toPlainText() == QStringLiteral("And the plums?"); }))
        << "the composer holds \"" << composer->toPlainText().toStdString() << "\"";
    EXPECT_TRUE(composer->hasFocus());
    // Lets the turn end within this test, so its round does not run on into the next one.
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing(); }));
    EXPECT_TRUE(agentAnswersTaken());
}

TEST_F(ChatFlowsScreenTest, AnAnswersCodeFenceShowsItsCodeWithoutItsLanguageAsALine)
{
    // The five lines of the answer become three in the document: both fence lines disappear, and
    // the language name \"sh\" goes with the opening one, while the code line stays as written.
    scriptAgentText(finalAnswer(QStringLiteral("Run it:\n```sh\necho hi\n```\nDone.")));
    ChatScreen* screen = startNewChat();
    ASSERT_TRUE(screen);
    type(screen->inputBar()->textView(), QStringLiteral("How do I greet?"));
    ASSERT_TRUE(waitUntil([&] { return screen->inputBar()->sendButton()->isEnabled(); }));
    press(screen->inputBar()->textView(), Qt::Key_Return);

    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing() && screen->viewModel().chat()->entryCount() == 2; }));
    AssistantResponseView* answer = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (answer = answerAt(screen, 1)) && answer->markdown(); }));
    EXPECT_EQ(answer->markdown()->markdownDocument()->toPlainText(), QStringLiteral("Run it:\necho hi\nDone."));
    EXPECT_TRUE(agentAnswersTaken());
}

// Lists stay as the agent typed them: each item keeps its bullet or number,
// and an item's own inline markup is still read.
TEST_F(ChatFlowsScreenTest, AnAnswersListItemsKeepTheirTypedMarkers)
{
    // Covers the three bullet characters, both number styles and a task item. Only the bold marks
    // around \"bed\" are markup to be removed; the rest has to come through character for
    // character.
    scriptAgentText(finalAnswer(QStringLiteral("Plant them:\n- Dig the **bed**\n* Water well\n+ Net them\n"
                                               "1. First the pears\n2) Then the plums\n- [x] Mulch")));
    ChatScreen* screen = startNewChat();
    ASSERT_TRUE(screen);
    type(screen->inputBar()->textView(), QStringLiteral("How do I plant fruit trees?"));
    ASSERT_TRUE(waitUntil([&] { return screen->inputBar()->sendButton()->isEnabled(); }));
    press(screen->inputBar()->textView(), Qt::Key_Return);

    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing() && screen->viewModel().chat()->entryCount() == 2; }));
    AssistantResponseView* answer = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (answer = answerAt(screen, 1)) && answer->markdown(); }));
    const QTextDocument* document = answer->markdown()->markdownDocument();
    EXPECT_EQ(document->toPlainText(),
              QStringLiteral("Plant them:\n- Dig the bed\n* Water well\n+ Net them\n1. First the pears\n2) Then the plums\n"
                             "- [x] Mulch"));
    // Each item's marker is drawn where its line begins.
    QWidget* viewport = answer->markdown()->viewport();
    // Starts at the second block, because the first is the introductory line and has no marker.
    for (QTextBlock block = document->firstBlock().next(); block.isValid(); block = block.next()) {
        // A long item may wrap; its marker is on the first laid-out line.
        const QTextLine line = block.layout()->lineAt(0);
        const QPointF start = block.layout()->position() + QPointF(line.cursorToX(0), line.y());
        // The box spans the first character alone, from the cursor position before it to the one
        // after it: the dash of \"- Dig the bed\", or just the 1 of \"1. First the pears\". Layout
        // positions are in document coordinates, which serve as viewport coordinates here as long
        // as the view is not scrolled.
        const QRect marker = QRectF(start, QSizeF(line.cursorToX(1) - line.cursorToX(0), line.height())).toAlignedRect();
        int inked = 0;
        EXPECT_TRUE(waitUntil([&] {
            const Screenshot shot = Screenshot::of(viewport);
            // The ground colour is read at the right edge at the marker's own height, away from
            // the start of the text. Three differing pixels are enough, since a dash is a small
            // mark.
            const QColor ground = shot.pixel(viewport, QPoint(viewport->width() - 1, marker.center().y()));
            inked = shot.count(viewport, marker, [&](QColor pixel) { return !Screenshot::isNear(pixel, ground, 48); });
            return inked >= 3;
        })) << "the marker of \"" << block.text().toStdString() << "\" is not drawn: " << inked << " pixels";
    }
    EXPECT_TRUE(agentAnswersTaken());
}

TEST_F(ChatFlowsScreenTest, AStreamedTurnShowsItsLiveLogAndClockWhileItRunsAndItsAnswerOnceItEnds)
{
    // The order of these two answers matters: the first round asks for the file, and the second,
    // which carries the file's text back to the model, is held open. The turn therefore can't end
    // while the live log is being checked.
    scriptReadingTheReadme(QStringLiteral("call_read"));
    const std::shared_ptr<HeldStream> stream = scriptHeldAgentAnswer();
    ChatScreen* screen = startNewChat();
    ASSERT_TRUE(screen);
    sendWithReturn(screen, QStringLiteral("What does the README say?"));

    // The tool has run and the model's next answer is on its way: the turn's
    // live log shows the tool's line under a running clock.
    ASSERT_TRUE(waitUntil([&] { return stream->isHeld(); })) << "the turn never came back to the model after its tool";
    EXPECT_TRUE(stream->request.body.contains("call_read")) << "the tool's result goes back to the model";
    EXPECT_TRUE(stream->request.body.contains("Pears ripen in the shed.")) << stream->request.body.toStdString();
    AgentActivityView* activity = nullptr;
    // The view is fetched again on every try, as it may not exist yet when polling starts.
    ASSERT_TRUE(waitUntil([&] {
        activity = screen->chatView()->activityView();
        return activity && activity->isVisible() && activity->rowCount() > 0 && !activity->clockText().isEmpty();
    })) << "no live log with a clock while the turn runs";
    EXPECT_TRUE(screen->viewModel().isProcessing());
    const std::vector<ToolActionLine>& log = activity->progressLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const ToolActionLine& line) { return line.text.contains(QStringLiteral("README")); }))
        << "the log names the file the agent read";
    // The test takes whatever time the clock shows first and waits for it to differ, so it does
    // not depend on how long the turn has been running.
    const QString firstClock = activity->clockText();
    EXPECT_TRUE(waitUntil([&] { return activity->clockText() != firstClock; })) << "the clock stands still at " << firstClock.toStdString();
    EXPECT_GE(drawnPixels(activity), 50) << "the live log is not drawn";
    EXPECT_TRUE(screen->inputBar()->pauseButton()->isVisible()) << "a running turn can be paused";

    // Releases the held round, which lets the turn end. The live log checks must stay above this
    // line.
    stream->finish(testsupport::FakeModelServer::textAnswerEvents(format(), finalAnswer(QStringLiteral("It says pears ripen *in the shed*."))));
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing(); }));
    AssistantResponseView* answer = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Takes the last entry instead of a fixed index, so the check does not depend on how many
        // entries a turn with a tool call leaves.
        const qsizetype last = screen->viewModel().chat()->entryCount() - 1;
        return (answer = answerAt(screen, last)) && answer->markdown()
            && answer->markdown()->markdownDocument()->toPlainText() == QStringLiteral("It says pears ripen in the shed.");
    })) << "the answer is not shown as rendered markdown";
    EXPECT_TRUE(waitUntil([&] { return historyOnDisk(screen).contains("It says pears ripen *in the shed*."); }));
    EXPECT_TRUE(agentAnswersTaken());
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(ChatFlowsScreenTest, ASteerWaitsThenReachesTheRunningTurnWhichPausesResumesAndIsCancelled)
{
    // Three held answers carry this test: the first is open while the steer is sent, the second
    // while the turn is paused, and the third after Resume. Only the first is ever finished by the
    // test.
    const std::shared_ptr<HeldStream> first = scriptHeldAgentAnswer();
    ChatScreen* screen = startNewChat();
    ASSERT_TRUE(screen);
    sendWithReturn(screen, QStringLiteral("Sort the pears"));
    // Waits for the prompt's own flight to land too, so the flight checked after the next Return
    // is the steer's.
    ASSERT_TRUE(waitUntil([&] { return first->isHeld() && !screen->flight().isSending(); }));

    // Return while the turn runs steers it; the message waits, dashed and
    // without the steering wheel, until the turn takes it.
    sendWithReturn(screen, QStringLiteral("Leave the green ones"));
    // There is no wait here: the steer must be pending by the time the key press returns. The size
    // is asserted first because the next line reads element 0.
    ASSERT_EQ(screen->viewModel().pendingSteers().size(), 1u) << "Return steered the running turn";
    EXPECT_EQ(screen->viewModel().pendingSteers()[0].text, QStringLiteral("Leave the green ones"));
    EXPECT_TRUE(screen->inputBar()->textView()->toPlainText().isEmpty());
    // The steer's bubble stays hidden while its copy flies, so its look can be checked only after
    // this.
    ASSERT_TRUE(waitUntil([&] { return !screen->flight().steerFlight()->hiddenSteerID().has_value(); })) << "the steer's copy never landed";
    QList<SteerBubble*> waiting;
    ASSERT_TRUE(waitUntil([&] { return (waiting = steerBubbles(screen, false)).size() == 1; }));
    EXPECT_EQ(waiting[0]->textLabel()->text(), QStringLiteral("Leave the green ones"));
    EXPECT_EQ(drawnBesideBubble(waiting[0]), 0) << "a waiting steer shows no steering wheel";

    // The turn's next round takes the steer to the model, and it shows as delivered.
    const std::shared_ptr<HeldStream> second = scriptHeldAgentAnswer();
    // Answering with a tool call instead of text makes the turn go back to the model, and that
    // next round is the one that can carry the steer. The second answer is queued above, before
    // this line, so that it is there when the round arrives.
    first->finish(testsupport::FakeModelServer::toolCallAnswerEvents(format(), QStringLiteral("call_sort"), QStringLiteral("read_file"),
                                                                     R"({"file_path":"README.md"})"));
    ASSERT_TRUE(waitUntil([&] { return second->isHeld(); }));
    EXPECT_TRUE(second->request.body.contains("Leave the green ones")) << "the steer went to the model";
    QList<SteerBubble*> delivered;
    // Asks for one delivered bubble and no waiting one at the same time, so a steer shown twice
    // would not pass.
    ASSERT_TRUE(waitUntil([&] { return (delivered = steerBubbles(screen, true)).size() == 1 && steerBubbles(screen, false).isEmpty(); }))
        << "the steer never showed as delivered";
    EXPECT_EQ(screen->chatView()->findChildren<UserPromptBubble*>().size(), 1) << "the prompt's row was rebuilt, not doubled";
    EXPECT_EQ(delivered[0]->textLabel()->text(), QStringLiteral("Leave the green ones"));
    int wheel = 0;
    // Uses the measure that gave 0 for the waiting bubble. It is polled because the wheel may be
    // painted after the bubble changes state.
    EXPECT_TRUE(waitUntil([&] { return (wheel = drawnBesideBubble(delivered[0])) >= 10; })) << "no steering wheel beside a delivered steer: " << wheel;

    // Pause: the request stays on disk, paused, and the composer offers Resume and Cancel.
    ASSERT_TRUE(waitUntil([&] {
        // A stored file alone is not enough: the test holds off pausing until the request has its
        // checkpoint, as it later expects Resume to carry on from the tool call.
        const auto stored = storedRequest(screen);
        return stored && stored->checkpoint;
    })) << "the running request was not kept on disk";
    ChatInputBar* bar = screen->inputBar();
    ASSERT_TRUE(waitUntil([&] { return bar->pauseButton()->isVisible() && bar->pauseButton()->isEnabled(); }));
    click(bar->pauseButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing() && bar->pausedRow()->isRevealed(); }));
    EXPECT_TRUE(waitUntil([&] {
        const auto stored = storedRequest(screen);
        return stored && stored->isPaused();
    })) << "the paused request is not on disk";
    // The test never finishes this stream, so it stops being held only if the app drops the
    // connection on pausing.
    EXPECT_TRUE(waitUntil([&] { return !second->isHeld(); })) << "pausing leaves the model's stream open";

    // Resume continues the request from its tool call.
    const std::shared_ptr<HeldStream> resumed = scriptHeldAgentAnswer();
    // The answer for the resumed round is already queued at this point, since the click sends a
    // request to the model.
    ASSERT_TRUE(waitUntil([&] { return bar->resumeButton()->isVisible() && bar->resumeButton()->isEnabled(); }));
    click(bar->resumeButton());
    ASSERT_TRUE(waitUntil([&] { return resumed->isHeld(); })) << "Resume never reached the model";
    // The call ID was given in the first round, before the pause, so finding it here shows that
    // the earlier work was sent along and the turn did not start afresh.
    EXPECT_TRUE(resumed->request.body.contains("call_sort")) << "from the tool call it had made";
    EXPECT_TRUE(screen->viewModel().isProcessing());
    // The Pause button has to be back before it can be clicked a second time below.
    EXPECT_TRUE(waitUntil([&] { return !bar->pausedRow()->isVisible() && bar->pauseButton()->isVisible(); }));

    // Paused again and cancelled: the request is gone from the disk and the turn ends.
    click(bar->pauseButton());
    // The resumed answer is still held here, so this pause also interrupts a round that is under
    // way.
    ASSERT_TRUE(waitUntil([&] { return bar->pausedRow()->isRevealed() && bar->cancelButton()->isVisible() && bar->cancelButton()->isEnabled(); }));
    click(bar->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return !storedRequest(screen).has_value(); })) << "the cancelled request stays on disk";
    EXPECT_TRUE(waitUntil([&] { return !bar->pausedRow()->isVisible(); }));
    EXPECT_FALSE(screen->viewModel().isProcessing());
    EXPECT_TRUE(agentAnswersTaken());
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(ChatFlowsScreenTest, AQuestionCardTheAgentRaisesIsAnsweredAndTheAnswerGoesToTheModel)
{
    // A turn of two rounds: the first calls the question tool, the second closes with text. The
    // turn is thus over while the card is still open, which the wait below checks.
    scriptAgentEvents(testsupport::FakeModelServer::toolCallAnswerEvents(
        format(), QStringLiteral("call_ask"), QStringLiteral("ask_user"),
        R"({"questions": [{"question": "Which pears first?", "options": ["Conference", "Comice"]}]})"));
    scriptAgentText(finalAnswer(QStringLiteral("Tell me which pears to pick first.")));
    ChatScreen* screen = startNewChat();
    ASSERT_TRUE(screen);
    sendWithReturn(screen, QStringLiteral("Pick some pears"));

    FormCardView* card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        card = find<FormCardView>();
        return !screen->viewModel().isProcessing() && card && !card->isCompleted() && card->choiceRows().size() == 2;
    })) << "no open question card with its two choices";
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Which pears first?"));
    // The question is the model's own text. As plain text, any tags in it are shown as typed and
    // not read as rich text.
    EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText);
    auto* proceed = find<FormContinueButton>();
    ASSERT_TRUE(proceed);
    EXPECT_FALSE(proceed->hasResponses()) << "nothing chosen, nothing to send";

    // Queued only now, just before it is needed. Until the card's answer starts a new round, the
    // queue is not empty, and the wait after the click relies on that.
    scriptAgentText(finalAnswer(QStringLiteral("Comice first, then.")));
    // Choices follow the order of the options in the tool call, so index 1 is the second,
    // \"Comice\". The title is asserted before the click to make sure of it.
    CardChoiceRow* comice = card->choiceRows()[1];
    ASSERT_EQ(comice->title(), QStringLiteral("Comice"));
    click(comice);
    ASSERT_TRUE(waitUntil([&] { return comice->isSelected() && proceed->hasResponses(); })) << "the click chose nothing";
    click(proceed->button());

    // Right after the click the chat may not be processing yet, so that condition alone could pass
    // too early. The queued answer being taken proves that the round has begun.
    ASSERT_TRUE(waitUntil([&] { return agentAnswersTaken() && !screen->viewModel().isProcessing(); })) << "the answer never went to the model";
    EXPECT_TRUE(agentRequests().back().body.contains("Comice"));
    ASSERT_TRUE(waitUntil([&] {
        // Looks the card up again instead of keeping the old pointer, since the answered card may
        // be a different widget.
        card = find<FormCardView>();
        return card && card->isCompleted() && card->responseLabel() && card->responseLabel()->text().contains(QStringLiteral("Comice"));
    })) << "the card does not show its answer";
    EXPECT_TRUE(waitUntil([&] { return historyOnDisk(screen).contains("Comice first, then."); }));
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

} // namespace vosk::screens
