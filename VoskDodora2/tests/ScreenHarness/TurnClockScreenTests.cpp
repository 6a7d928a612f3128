#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/HeldModelAnswer.h"
#include "ScreenHarness/ScreenClock.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/TurnOutcome.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/ChatView/ComposerButton.h"
#include "Screens/ChatView/ComposerCardRow.h"
#include "Screens/ChatView/PausedActionButton.h"
#include "Screens/Sidebar/ChatListRow.h"
#include "Screens/Transcript/AgentActivityView.h"
#include "Screens/Transcript/AgentLoadingView.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/ChatUnreadMark.h"
#include "Screens/Transcript/ElapsedTimeText.h"

#include "Conversation/AgentLoopSegment.h"
#include "Storage/ChatModel.h"

#include <QImage>
#include <QLabel>

#include <memory>

namespace vosk::screens {
namespace {

using namespace std::chrono_literals;

// The clock of a turn's working time, as a person watches it: while the
// answer streams, when the turn pauses, resumes and ends, across restarts,
// and the list's pause mark of a paused chat, in the project "Medlar"
// against the fake model server.
class TurnClockScreenTest : public ScreenTest<TurnClockScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Medlar");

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

    // A new chat of the project whose prompt went and whose turn waits on
    // the held answer; none (and a failed test) when it does not get there.
    static ChatScreen* chatWaitingOn(const HeldModelAnswer& stream, const QString& prompt)
    {
        ChatScreen* screen = sendInNewChat(projectName, prompt);
        if (screen && !waitUntil([&] { return turnWaitsOn(screen, stream); })) {
            ADD_FAILURE() << "the turn never reached the model";
            return nullptr;
        }
        return screen;
    }

    static bool turnWaitsOn(ChatScreen* screen, const HeldModelAnswer& stream)
    {
        return stream.isHeld() && screen->viewModel().isProcessing() && screen->viewModel().currentLoopSegmentStart();
    }

    // The model's answer up to the first event that carries its text.
    static QList<testsupport::ServerSentEvent> answerBeginning(const QString& text)
    {
        QList<testsupport::ServerSentEvent> beginning;
        for (const testsupport::ServerSentEvent& event : testsupport::FakeModelServer::textAnswerEvents(app().requestFormat(), text)) {
            beginning.append(event);
            if (event.data.contains(text.toUtf8()))
                break;
        }
        return beginning;
    }

    static QList<testsupport::ServerSentEvent> wholeAnswer(const QString& text)
    {
        return testsupport::FakeModelServer::textAnswerEvents(app().requestFormat(), AgentRoundAnswers::finalAnswer(text));
    }

    // The bottle and worked time of the answer that streams past the
    // history, once the answer's text has come; none while it is not shown.
    static AgentLoadingView* streamingAnswerClock(ChatScreen* screen, const QString& text)
    {
        const ChatResponseStream& stream = screen->viewModel().activity().responseStream();
        if (!stream.response || !stream.response->text.contains(text))
            return nullptr;
        return shownClock(screen->chatView()->bubbleAt(screen->viewModel().chat()->entryCount()));
    }

    // The worked time under the chat's answer at the index; none while it is not shown.
    static AgentLoadingView* answerClock(ChatScreen* screen, qsizetype index)
    {
        return shownClock(screen->chatView()->bubbleAt(index));
    }

    static AgentLoadingView* shownClock(ChatBubbleView* bubble)
    {
        auto* clock = bubble ? qobject_cast<AgentLoadingView*>(bubble->loadingView()) : nullptr;
        return clock && clock->isVisible() && clock->workedDuration() ? clock : nullptr;
    }

    // The clock in the header of the turn's activity; none while it is not shown.
    static QLabel* activityClock(ChatScreen* screen)
    {
        AgentActivityView* activity = screen->chatView()->activityView();
        if (!activity || !activity->isVisible() || activity->clockText().isEmpty())
            return nullptr;
        for (QLabel* label : activity->header()->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == activity->clockText())
                return label;
        }
        return nullptr;
    }

    // The worked time as the clock draws it: the part after the bottle.
    static QImage drawnTime(AgentLoadingView* clock)
    {
        const int textStart = int(std::ceil(clock->bottleRect().right())) + AgentLoadingView::spacing;
        return clock->grab(QRect(textStart, 0, clock->width() - textStart, clock->height())).toImage();
    }

    // How many pixels of the area of the widget stand out from the colour at its corner on screen.
    static int inkedPixels(QWidget* widget, QRect area)
    {
        const Screenshot shot = Screenshot::of(widget);
        const QColor background = shot.pixel(widget, area.topLeft());
        return shot.count(widget, area, [&](QColor pixel) { return !Screenshot::isNear(pixel, background, 48); });
    }

    // The chat's shown row in the list beside the chat; none while there is none.
    static ChatListRow* listRow(const QString& chatID)
    {
        for (ChatListRow* row : findAll<ChatListRow>()) {
            if (row->content().chatID == chatID && row->isVisible())
                return row;
        }
        return nullptr;
    }

    // The app quit and started again on the same folders, the chat opened
    // from its row in the list; none (and a failed test) when it does not show.
    static ChatScreen* restartAndOpen(const QString& chatID)
    {
        app().relaunch();
        if (!app().failure().isEmpty()) {
            ADD_FAILURE() << app().failure().toStdString();
            return nullptr;
        }
        ChatListRow* row = nullptr;
        if (!waitUntil([&] { return (row = listRow(chatID)) != nullptr; })) {
            ADD_FAILURE() << "the restarted app does not list the chat";
            return nullptr;
        }
        click(row);
        ChatScreen* screen = nullptr;
        if (!waitUntil([&] { return (screen = shownChatScreen()) && screen->viewModel().chat()->id() == chatID; })) {
            ADD_FAILURE() << "the chat's row did not open it";
            return nullptr;
        }
        return screen;
    }

    static void pause(ChatScreen* screen)
    {
        ChatInputBar* bar = screen->inputBar();
        ASSERT_TRUE(waitUntil([&] { return bar->pauseButton()->isVisible() && bar->pauseButton()->isEnabled(); }));
        click(bar->pauseButton());
        ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing() && bar->pausedRow()->isRevealed(); }));
    }

    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }
};

} // namespace

TEST_F(TurnClockScreenTest, WhileTheAnswerStreamsItsWorkedTimeCountsOnEachSecond)
{
    const std::shared_ptr<HeldModelAnswer> stream = scriptHeldAgentAnswer();
    ChatScreen* screen = chatWaitingOn(*stream, QStringLiteral("When are medlars ripe?"));
    ASSERT_TRUE(screen);
    // The screens' time from the start of the turn's work on.
    ScreenClock clock(*screen->viewModel().currentLoopSegmentStart());
    const QString partial = QStringLiteral("Once they have bletted");
    stream->send(answerBeginning(AgentRoundAnswers::finalAnswer(partial)));
    AgentLoadingView* shown = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (shown = streamingAnswerClock(screen, partial)) != nullptr; }))
        << "the streaming answer shows no worked time";
    EXPECT_EQ(shown->text(), QStringLiteral("0:00"));

    // Each whole second shows within a few frames of the ticker.
    struct Reading {
        std::chrono::milliseconds at;
        const char* text;
    };
    QImage drawnBefore = drawnTime(shown);
    for (const Reading& reading : {Reading{999ms, "0:00"}, Reading{1050ms, "0:01"}, Reading{2500ms, "0:02"},
                                   Reading{7050ms, "0:07"}, Reading{65050ms, "1:05"}}) {
        clock.advanceTo(reading.at);
        shown = streamingAnswerClock(screen, partial);
        ASSERT_TRUE(shown) << "the worked time left the streaming answer at " << reading.at.count() << " ms";
        EXPECT_EQ(shown->text(), QString::fromLatin1(reading.text)) << "at " << reading.at.count() << " ms of work";
        const QImage drawn = drawnTime(shown);
        if (shown->text() != QStringLiteral("0:00")) {
            EXPECT_NE(drawn, drawnBefore) << "the clock reads " << reading.text << " but draws what it drew before";
        }
        drawnBefore = drawn;
    }

    stream->finish(wholeAnswer(partial));
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing(); }));
}

TEST_F(TurnClockScreenTest, TheWorkedTimeStaysOnScreenThroughPauseRestartResumeAndEnd)
{
    const std::shared_ptr<HeldModelAnswer> first = scriptHeldAgentAnswer();
    ChatScreen* screen = chatWaitingOn(*first, QStringLiteral("Store the medlars"));
    ASSERT_TRUE(screen);
    pause(screen);
    const auto pausedRequest = screen->viewModel().chat()->resumableChatRequest();
    ASSERT_TRUE(pausedRequest && pausedRequest->loopSegments);
    const double workedBeforePause = duzudevi::AgentLoopSegment::totalDuration(*pausedRequest->loopSegments, duzudevi::Date::now());
    const QString pausedTime = elapsedTimeText(workedBeforePause);
    QLabel* standing = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (standing = activityClock(screen)) != nullptr; })) << "the paused turn shows no clock";
    EXPECT_EQ(standing->text(), pausedTime);
    EXPECT_GE(inkedPixels(standing, standing->rect()), 20) << "the paused clock is not drawn";

    const QString chatID = screen->viewModel().chat()->id();
    screen = restartAndOpen(chatID);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return (standing = activityClock(screen)) != nullptr; }))
        << "the paused turn's clock is gone after the restart";
    EXPECT_EQ(standing->text(), pausedTime);
    EXPECT_GE(inkedPixels(standing, standing->rect()), 20) << "the paused clock is not drawn after the restart";

    // Resumed, it counts on from the time worked before the pause, also while the answer streams.
    const std::shared_ptr<HeldModelAnswer> second = scriptHeldAgentAnswer();
    ChatInputBar* bar = screen->inputBar();
    ASSERT_TRUE(waitUntil([&] { return bar->resumeButton()->isVisible() && bar->resumeButton()->isEnabled(); }));
    click(bar->resumeButton());
    ASSERT_TRUE(waitUntil([&] { return turnWaitsOn(screen, *second); })) << "Resume never reached the model";
    {
        ScreenClock clock(*screen->viewModel().currentLoopSegmentStart());
        const double workedBefore = screen->viewModel().completedLoopDuration();
        EXPECT_DOUBLE_EQ(workedBefore, workedBeforePause) << "the resumed turn forgot the time worked before";
        const QString partial = QStringLiteral("Keep them cool");
        second->send(answerBeginning(AgentRoundAnswers::finalAnswer(partial)));
        AgentLoadingView* running = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (running = streamingAnswerClock(screen, partial)) != nullptr; }))
            << "the resumed turn's streaming answer shows no worked time";
        EXPECT_EQ(running->text(), elapsedTimeText(workedBefore));
        clock.advanceTo(3s);
        running = streamingAnswerClock(screen, partial);
        ASSERT_TRUE(running) << "the worked time left the streaming answer";
        EXPECT_EQ(running->text(), elapsedTimeText(workedBefore + 3));
        second->finish(wholeAnswer(partial));
        ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing(); }));
    }

    const qsizetype answer = screen->viewModel().chat()->entryCount() - 1;
    const auto segments = screen->viewModel().chat()->conversationHistory().back().loopSegments();
    ASSERT_TRUE(segments && segments->size() == 2) << "the answer does not keep both spans of work";
    const QString workedTime = elapsedTimeText(duzudevi::AgentLoopSegment::totalDuration(*segments, duzudevi::Date::now()));
    AgentLoadingView* settled = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (settled = answerClock(screen, answer)) != nullptr; })) << "the answer shows no worked time";
    EXPECT_EQ(settled->text(), workedTime);

    screen = restartAndOpen(chatID);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return (settled = answerClock(screen, answer)) != nullptr; }))
        << "the answer's worked time is gone after the restart";
    EXPECT_EQ(settled->text(), workedTime);
    EXPECT_GE(inkedPixels(settled, settled->rect().adjusted(settled->width() / 2, 0, 0, 0)), 20)
        << "the worked time is not drawn after the restart";
}

TEST_F(TurnClockScreenTest, CancellingAPausedChatTakesThePauseMarkOffItsRowInTheList)
{
    const std::shared_ptr<HeldModelAnswer> stream = scriptHeldAgentAnswer();
    ChatScreen* screen = chatWaitingOn(*stream, QStringLiteral("Graft a medlar"));
    ASSERT_TRUE(screen);
    const QString chatID = screen->viewModel().chat()->id();
    pause(screen);
    ChatListRow* row = nullptr;
    ChatUnreadMark* mark = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = listRow(chatID);
        mark = row ? row->findChild<ChatUnreadMark*>() : nullptr;
        return mark && mark->isVisible() && mark->outcome() == TurnOutcome::paused;
    })) << "the paused chat's row shows no pause mark";
    const QColor pauseColor = mark->color();
    QRect markArea;
    int drawn = 0;
    EXPECT_TRUE(waitUntil([&] {
        markArea = QRect(mark->mapTo(row, QPoint()), mark->size());
        return (drawn = Screenshot::of(row).countNear(row, markArea, pauseColor, 40)) >= 5;
    })) << "the pause mark is not drawn: " << drawn << " pixels of its colour";

    ChatInputBar* bar = screen->inputBar();
    ASSERT_TRUE(waitUntil([&] { return bar->cancelButton()->isVisible() && bar->cancelButton()->isEnabled(); }));
    click(bar->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().chat()->resumableChatRequest(); }));
    EXPECT_TRUE(waitUntil([&] {
        row = listRow(chatID);
        mark = row ? row->findChild<ChatUnreadMark*>() : nullptr;
        return row && !row->content().unread && mark && !mark->isVisible();
    })) << "the cancelled chat's row keeps its pause mark";
    ASSERT_TRUE(row);
    EXPECT_EQ(Screenshot::of(row).countNear(row, markArea, pauseColor, 40), 0) << "the pause mark is still drawn";
}

} // namespace vosk::screens
