/*
 * Runs agent turns in a real chat screen against the session's model server and stops them through
 * the menu, the composer or a key. A test first queues a held answer, then sends a prompt, so the
 * turn stays open at a known point until the test acts on it. The queue is one static object: the
 * launch options attach it to the server, and the tests push to it afterwards. State is read on
 * two sides, the view model with its stored chat and the widgets with their drawn pixels, and
 * since both change through the event loop most checks poll with waitUntil.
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
#include "Screens/ChatView/ChatView.h"
#include "Screens/ChatView/ComposerButton.h"
#include "Screens/ChatView/ComposerCardRow.h"
#include "Screens/ChatView/EndedTurnNote.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/ChatView/PausedActionButton.h"
#include "Screens/Transcript/AgentActivityView.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/StreamedTextEntry.h"
#include "Screens/Transcript/UserPromptBubble.h"

#include "Storage/ChatModel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <memory>

namespace vosk::screens {
namespace {

// The controls that stop a running turn, as a person uses them: the Chat
// menu's Pause and its key, Pause in the composer, and Cancel of the paused
// request, with what the transcript shows after each.
class TurnControlsScreenTest : public ScreenTest<TurnControlsScreenTest> {
public:
    // The folder made at launch and the project that startNewChat opens must carry the same name,
    // so both read it from here.
    static inline const QString projectName = QStringLiteral("Quince");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(projectName);
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    // The agent's next round waits for the test, its answer held open.
    static std::shared_ptr<HeldModelAnswer> scriptHeldAgentAnswer()
    {
        return agentAnswers().pushHeld();
    }

    // A new chat of the project whose prompt went and whose turn waits on the
    // held answer; none (and a failed test) when it does not get there.
    static ChatScreen* chatWaitingOn(const HeldModelAnswer& stream, const QString& prompt)
    {
        // A null screen is passed straight on, so a caller has to assert the result before using
        // it.
        ChatScreen* screen = startNewChat(projectName);
        if (!screen)
            return nullptr;
        type(screen->inputBar()->textView(), prompt);
        press(screen->inputBar()->textView(), Qt::Key_Return);
        // Each condition covers a different part: the held stream shows that the request reached
        // the server, isProcessing that the view model counts the turn as running, and the flight
        // that the prompt's send transition is over. Without the last one a test would click and
        // measure while the prompt is still on its way into the transcript.
        if (!waitUntil([&] { return stream.isHeld() && screen->viewModel().isProcessing() && !screen->flight().isSending(); })) {
            ADD_FAILURE() << "the turn never reached the model";
            return nullptr;
        }
        return screen;
    }

    // The start of a model answer whose text has begun to arrive: the
    // format's answer events up to the first that carries the text.
    static QList<testsupport::ServerSentEvent> answerBeginning(const QString& text)
    {
        // The events come from the complete answer and are cut after the first match, so what
        // follows the text, such as the end of the stream, is not sent and the turn keeps running.
        const QList<testsupport::ServerSentEvent> events
            = testsupport::FakeModelServer::textAnswerEvents(app().requestFormat(), text);
        QList<testsupport::ServerSentEvent> beginning;
        for (const testsupport::ServerSentEvent& event : events) {
            beginning.append(event);
            // The text is compared as raw UTF-8 with each event's data, so it must stand there in
            // one piece and without JSON escapes. With no match the loop runs out and the whole
            // answer is returned, its end included.
            if (event.data.contains(text.toUtf8()))
                break;
        }
        return beginning;
    }

    // The item of the window's menu bar under its menu's title; none (and a failed test) when missing.
    static QAction* menuItem(QWidget* inWindow, const QString& menuTitle, const QString& itemTitle)
    {
        // Any widget inside the window will do as a starting point, since window() climbs to the
        // top-level widget.
        auto* window = qobject_cast<QMainWindow*>(inWindow->window());
        if (!window) {
            ADD_FAILURE() << "the chat is not in a main window";
            return nullptr;
        }
        for (QAction* menuAction : window->menuBar()->actions()) {
            // Titles are compared exactly, so a mnemonic's ampersand in a title would count as a
            // difference. An action without a submenu is passed over.
            if (menuAction->text() != menuTitle || !menuAction->menu())
                continue;
            for (QAction* item : menuAction->menu()->actions()) {
                if (item->text() == itemTitle)
                    return item;
            }
        }
        ADD_FAILURE() << "the menu bar has no " << menuTitle.toStdString() << " → " << itemTitle.toStdString();
        return nullptr;
    }

    // The shown row of the turn's activity that reads the text; none while there is none.
    static QWidget* activityRowReading(ChatScreen* screen, const QString& text)
    {
        // Unlike menuItem this returns null without failing the test, because callers poll it
        // until the row turns up.
        AgentActivityView* activity = screen->chatView()->activityView();
        if (!activity || !activity->isVisible())
            return nullptr;
        const std::vector<ToolActionLine>& log = activity->progressLog();
        for (std::size_t index = 0; index < log.size(); ++index) {
            if (log[index].text.contains(text)) {
                // The log's index is used as the row's index, so the view must keep one row per
                // log line in the same order. The first line that contains the text decides: if
                // its row is hidden the result is null, even when a later line would match too.
                QWidget* row = activity->rowAt(int(index));
                return row && row->isVisible() ? row : nullptr;
            }
        }
        return nullptr;
    }

    // How many pixels of the widget stand out from its corner (its background) on screen.
    static int drawnPixels(QWidget* widget)
    {
        const Screenshot shot = Screenshot::of(widget);
        // The pixel at (0, 0) stands for the background, so the widget must draw nothing in that
        // corner. Pixels within 48 of it are left out, which drops faint smoothing at the edges of
        // letters; an evenly filled widget gives 0.
        const QColor background = shot.pixel(widget, QPoint(0, 0));
        return shot.count(widget, widget->rect(), [&](QColor pixel) { return !Screenshot::isNear(pixel, background, 48); });
    }

    // Cancels the chat's paused request with the composer's Cancel.
    static void cancelPausedRequest(ChatScreen* screen)
    {
        // An ASSERT needs a void function and leaves only the function it stands in. If the button
        // never comes, this helper ends with a recorded failure and the calling test goes on with
        // its next line.
        ChatInputBar* bar = screen->inputBar();
        ASSERT_TRUE(waitUntil([&] { return bar->cancelButton()->isVisible() && bar->cancelButton()->isEnabled(); }));
        click(bar->cancelButton());
        // The cancel counts as done when the chat no longer stores the request, not when the
        // button has been clicked.
        ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().chat()->resumableChatRequest(); }));
    }

    static AgentRoundAnswers& agentAnswers()
    {
        // Built at first use and kept for the rest of the process, so the launch step and the
        // tests get the same queue whichever of them asks first.
        static AgentRoundAnswers answers;
        return answers;
    }
};

} // namespace

TEST_F(TurnControlsScreenTest, ChatPauseIsOfferedWhileTheTurnRunsAndItsKeyPausesIt)
{
    // Queued before the prompt goes out, as the server needs an answer at hand when the request
    // arrives. The steps of chatWaitingOn are written out below because Pause has to be looked at
    // while the chat is still idle.
    const std::shared_ptr<HeldModelAnswer> stream = scriptHeldAgentAnswer();
    ChatScreen* screen = startNewChat(projectName);
    ASSERT_TRUE(screen);
    QAction* pause = menuItem(screen, QStringLiteral("Chat"), QStringLiteral("Pause"));
    ASSERT_TRUE(pause);
    EXPECT_FALSE(pause->isEnabled()) << "an idle chat has nothing to pause";
    EXPECT_EQ(pause->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Period));

    type(screen->inputBar()->textView(), QStringLiteral("Prune the quince tree"));
    press(screen->inputBar()->textView(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return stream->isHeld() && screen->viewModel().isProcessing(); }));
    // The action found before the prompt is read again here and after the pause, so the menu must
    // update that same object rather than put a new one in its place.
    EXPECT_TRUE(waitUntil([&] { return pause->isEnabled(); })) << "Pause stays greyed out while the turn runs";
    QAction* run = menuItem(screen, QStringLiteral("Chat"), QStringLiteral("Run"));
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->isEnabled()) << "nothing runs while the chat works";
    QAction* browser = menuItem(screen, QStringLiteral("Browser"), QStringLiteral("Show Browser"));
    ASSERT_TRUE(browser);
    EXPECT_FALSE(browser->isEnabled()) << "the chat has no browser to show";

    // Ctrl+. in the composer, where the person types.
    ASSERT_TRUE(activate(screen));
    // Qt fires a window's shortcut only while that window is active, which is why the screen is
    // activated first. The key goes to the text view, so the test also shows that the editor does
    // not swallow it.
    press(screen->inputBar()->textView(), Qt::Key_Period, Qt::ControlModifier);
    ChatInputBar* bar = screen->inputBar();
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing(); })) << "Ctrl+. did not pause the turn";
    // Pausing keeps the request in the chat so that it can be resumed; its reason must name a
    // pause by hand.
    const auto stored = screen->viewModel().chat()->resumableChatRequest();
    ASSERT_TRUE(stored && stored->isPaused());
    EXPECT_EQ(stored->pauseReason, duzudevi::ResumableChatPauseReason::manuallyPaused);
    EXPECT_TRUE(waitUntil([&] { return bar->pausedRow()->isRevealed(); })) << "the composer does not offer Resume and Cancel";
    EXPECT_TRUE(waitUntil([&] { return !pause->isEnabled(); })) << "a paused chat has nothing more to pause";
    // The view model being idle says nothing about the connection, so the server's side is checked
    // on its own.
    EXPECT_TRUE(waitUntil([&] { return !stream->isHeld(); })) << "pausing leaves the model's stream open";

    cancelPausedRequest(screen);
}

TEST_F(TurnControlsScreenTest, APausedTurnKeepsTheAnswerReadSoFarOnScreenFollowedByPaused)
{
    const std::shared_ptr<HeldModelAnswer> stream = scriptHeldAgentAnswer();
    ChatScreen* screen = chatWaitingOn(*stream, QStringLiteral("How do I store quinces?"));
    ASSERT_TRUE(screen);
    const QString partial = QStringLiteral("Wrap each quince in paper");
    // Sent but not finished: the stream stays open, so there is still a running turn to pause.
    stream->send(answerBeginning(AgentRoundAnswers::finalAnswer(partial)));
    // Waits for the view model's log to hold the text. A pause clicked before that would leave
    // nothing read so far to keep.
    ASSERT_TRUE(waitUntil([&] {
        const auto& lines = screen->viewModel().activity().progressLog();
        return std::any_of(lines.begin(), lines.end(), [&](const ToolActionLine& line) { return line.text.contains(partial); });
    })) << "the answer's beginning never reached the chat";

    ChatInputBar* bar = screen->inputBar();
    ASSERT_TRUE(waitUntil([&] { return bar->pauseButton()->isVisible() && bar->pauseButton()->isEnabled(); }));
    click(bar->pauseButton());
    // Read without waiting, so the click itself must have ended the processing by the time it
    // returns.
    ASSERT_FALSE(screen->viewModel().isProcessing());

    // At once, with no restart: the text read so far, then "Paused.".
    QWidget* answerRow = nullptr;
    // The assignment inside the condition keeps the row that ended the wait, for the position and
    // pixel checks further down.
    ASSERT_TRUE(waitUntil([&] { return (answerRow = activityRowReading(screen, partial)) != nullptr; }))
        << "the answer read so far left the screen";
    const std::vector<ToolActionLine>& shown = screen->chatView()->activityView()->progressLog();
    // Ends the test on an empty log, since back() on an empty vector is undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, ToolActionLine::pauseText) << "the pause is not marked under the answer";
    QWidget* pausedRow = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (pausedRow = activityRowReading(screen, ToolActionLine::pauseText)) != nullptr; }));
    // The rows may have different parents, so both origins are mapped into the screen before their
    // heights are compared.
    EXPECT_GT(pausedRow->mapTo(screen, QPoint()).y(), answerRow->mapTo(screen, QPoint()).y()) << "\"Paused.\" stands above the answer";
    // A visible widget can still be blank, so a minimum of differing pixels is asked for as well.
    EXPECT_GE(drawnPixels(answerRow), 50) << "the answer's row is not drawn";
    EXPECT_GE(drawnPixels(pausedRow), 20) << "\"Paused.\" is not drawn";

    cancelPausedRequest(screen);
}

TEST_F(TurnControlsScreenTest, ACancelledTurnSaysUnderItsPromptThatItEnded)
{
    const std::shared_ptr<HeldModelAnswer> stream = scriptHeldAgentAnswer();
    ChatScreen* screen = chatWaitingOn(*stream, QStringLiteral("Make quince jelly"));
    ASSERT_TRUE(screen);
    ChatInputBar* bar = screen->inputBar();
    ASSERT_TRUE(waitUntil([&] { return bar->pauseButton()->isVisible() && bar->pauseButton()->isEnabled(); }));
    click(bar->pauseButton());
    cancelPausedRequest(screen);

    EndedTurnNote* note = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (note = screen->chatView()->findChild<EndedTurnNote*>()) && note->isVisible(); }))
        << "nothing under the prompt says its turn ended";
    EXPECT_EQ(note->line()->text(), EndedTurnNote::text);
    // The cancelled prompt must still be the last entry. In a chat that holds just that prompt
    // entryCount is 1 and last is 0.
    const qsizetype last = screen->viewModel().chat()->entryCount() - 1;
    ChatBubbleView* promptRow = screen->chatView()->bubbleAt(last);
    ASSERT_TRUE(promptRow && promptRow->promptBubble());
    // The point (0, height) lies just below the prompt's row. With a row at y 100 that is 40 high,
    // the note must begin at 140 or lower.
    EXPECT_GE(note->mapTo(screen, QPoint()).y(), promptRow->mapTo(screen, QPoint(0, promptRow->height())).y())
        << "the note is not under the prompt";
    int drawn = 0;
    // Polled, as the note may be visible before it is painted; drawn keeps the latest count for
    // the failure message.
    EXPECT_TRUE(waitUntil([&] { return (drawn = drawnPixels(note)) >= 50; })) << "the note is not drawn: " << drawn;

    // The next prompt's turn takes its place.
    agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Boil the quinces first.")));
    type(bar->textView(), QStringLiteral("Start over"));
    press(bar->textView(), Qt::Key_Return);
    // The new prompt and its answer add two entries to the last + 1 already there. With last 0,
    // entry 0 is the cancelled prompt, 1 the new one and 2 its answer, which makes 3.
    ASSERT_TRUE(waitUntil([&] { return screen->viewModel().chat()->entryCount() == last + 3 && !screen->viewModel().isProcessing(); }));
    // findChild also finds hidden widgets, so the note has to be destroyed or taken out of the
    // view, not just hidden.
    EXPECT_TRUE(waitUntil([&] { return !screen->chatView()->findChild<EndedTurnNote*>(); })) << "an answered prompt keeps the note";
}

} // namespace vosk::screens
