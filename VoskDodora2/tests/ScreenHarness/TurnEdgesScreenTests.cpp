/*
 * Plays turns through the chat screen with scripted model answers and compares what comes out in
 * several places: the rendered transcript, the chat's history file, the request bodies the server
 * received and the work spans stored with the answer. Answers wait in one static queue that the
 * launch options attach to the server, so a test must push each answer before the step that makes
 * the model ask for it. The helpers poll until a turn has settled, and the tests then read entries
 * by index, a prompt and its answer taking two.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/HeldModelAnswer.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ComposerButton.h"
#include "Screens/ChatView/ComposerCardRow.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/ChatView/PausedActionButton.h"
#include "Views/Controls/ProminentButton.h"
#include "Screens/Transcript/AgentActivityView.h"
#include "Screens/Transcript/AgentLoadingView.h"
#include "Screens/Transcript/AssistantResponseView.h"
#include "Screens/Transcript/CardChoiceRow.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/FormCardView.h"
#include "Screens/Transcript/FormContinueButton.h"
#include "Screens/Transcript/SelectableMarkdownText.h"

#include "Conversation/AgentLoopSegment.h"
#include "Storage/ChatModel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QTest>
#include <QTextDocument>

namespace vosk::screens {
namespace {

// Turns whose model output or timing sits at an edge, in the project
// "Quince", against the fake model server.
class TurnEdgesScreenTest : public ScreenTest<TurnEdgesScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Quince");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(projectName);
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    static void scriptAgentText(const QString& text) { agentAnswers().pushText(app().requestFormat(), text); }
    // For answers that are more than plain text, such as a tool call: the events go out as one
    // complete response with status 200 and the headers of an event stream.
    static void scriptAgentEvents(const QList<testsupport::ServerSentEvent>& events)
    {
        agentAnswers().push(testsupport::ScriptedAnswer::whole(200, testsupport::FakeModelServer::eventStreamBody(events),
                                                              testsupport::ScriptedAnswer::eventStreamHeaders()));
    }
    // Tests join this with isProcessing being false. Idle alone is also true before a turn has
    // begun, while an emptied queue shows that the model was really asked.
    static bool agentAnswersTaken() { return agentAnswers().allTaken(); }
    // The agent's next round waits on an answer the test finishes.
    static std::shared_ptr<HeldModelAnswer> scriptHeldAgentAnswer()
    {
        return agentAnswers().pushHeld();
    }

    // Typed and sent with Return once Send can take it.
    static void sendWithReturn(ChatScreen* screen, const QString& prompt)
    {
        type(screen->inputBar()->textView(), prompt);
        // A failed EXPECT does not leave the helper, so Return is still pressed after a timeout
        // and the failure stays on record.
        EXPECT_TRUE(waitUntil([&] { return screen->inputBar()->sendButton()->isEnabled(); })) << "Send never took the prompt";
        press(screen->inputBar()->textView(), Qt::Key_Return);
    }

    // The turn sent ends with an answer: the chat holds the given number of entries.
    static bool turnEnded(ChatScreen* screen, qsizetype entryCount)
    {
        // Both halves are needed: right after Return the chat may not be processing yet, and
        // during the turn the count alone does not say that work is over. A first turn ends at 2
        // entries, a second at 4.
        return waitUntil([&] { return !screen->viewModel().isProcessing() && screen->viewModel().chat()->entryCount() == entryCount; });
    }

    // The rendered answer of the entry, once it shows.
    static SelectableMarkdownText* shownAnswer(ChatScreen* screen, qsizetype index)
    {
        // The wait's result is not used. After a timeout the last value looked up is returned,
        // which may be null or an answer that is not visible.
        SelectableMarkdownText* shown = nullptr;
        waitUntil([&] {
            ChatBubbleView* bubble = screen->chatView()->bubbleAt(index);
            AssistantResponseView* response = bubble ? bubble->responseView() : nullptr;
            shown = response ? response->markdown() : nullptr;
            return shown && shown->isVisible();
        });
        return shown;
    }

    // The texts of the agent's answers as the chat's history file holds them.
    static QStringList storedAnswers(ChatScreen* screen)
    {
        // Reads the saved file rather than the chat in memory. A file that cannot be opened gives
        // an empty list, so a caller can poll until the chat has been written.
        QFile file(QDir(app().chatsFolder()).filePath(screen->viewModel().chat()->id() + QStringLiteral("/history.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList answers;
        // Text that is not valid JSON parses to a null document and yields no answers, so a file
        // caught half written just leads to another try.
        collectAnswers(QJsonDocument::fromJson(file.readAll()).toVariant(), answers);
        return answers;
    }

    // The server records every model request; agentRounds picks out the agent's, so that counting
    // rounds is not upset by requests of other kinds.
    static QList<testsupport::HttpRequest> agentRequests() { return AgentRoundAnswers::agentRounds(app().modelRequests()); }

private:
    static void collectAnswers(const QVariant& value, QStringList& answers)
    {
        // Walks the whole tree, so the answers are found at any depth and the layout around them
        // does not matter. Lists keep their order, which puts the answers of entries in a list in
        // the order of the entries.
        if (value.typeId() == QMetaType::QVariantList) {
            for (const QVariant& item : value.toList())
                collectAnswers(item, answers);
            return;
        }
        if (value.typeId() != QMetaType::QVariantMap)
            return;
        const QVariantMap object = value.toMap();
        // The object's own content is added before its members are searched. For [{"type":
        // "agentResponse", "content": "a"}, {"x": {"type": "agentResponse", "content": "b"}}] the
        // result is a, b. Plain values end the descent above.
        if (object.value(QStringLiteral("type")).toString() == QStringLiteral("agentResponse"))
            answers.append(object.value(QStringLiteral("content")).toString());
        for (const QVariant& member : object)
            collectAnswers(member, answers);
    }

    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }
};

} // namespace

TEST_F(TurnEdgesScreenTest, AnAnswerClosedRightAfterItsLastCodeBlockShowsAndIsSavedWithoutTheClosingTag)
{
    const QString answer = QStringLiteral("Run:\n```sh\nmake\n```");
    // The same answer twice: once without our tags, once closed on the fence's own line.
    scriptAgentText(answer);
    // The answer has no newline at its end, so its last line becomes the fence with the closing
    // tag right behind it. Markdown allows only blanks after a closing fence, so unless the tag is
    // taken off before parsing, the block would not close there and the tag would show as code.
    scriptAgentText(QStringLiteral("<quiverbox_final>") + answer + QStringLiteral("</quiverbox_final>"));
    ChatScreen* screen = startNewChat(projectName);
    ASSERT_TRUE(screen);
    sendWithReturn(screen, QStringLiteral("How do I build it?"));
    ASSERT_TRUE(turnEnded(screen, 2));
    sendWithReturn(screen, QStringLiteral("And again?"));
    ASSERT_TRUE(turnEnded(screen, 4));
    EXPECT_TRUE(agentAnswersTaken());

    // Entries 0 and 2 are the prompts, 1 and 3 their answers: first the plain one, then the one in
    // tags.
    SelectableMarkdownText* plain = shownAnswer(screen, 1);
    SelectableMarkdownText* enveloped = shownAnswer(screen, 3);
    ASSERT_TRUE(plain && enveloped);
    EXPECT_EQ(enveloped->markdownDocument()->toPlainText(), plain->markdownDocument()->toPlainText());
    EXPECT_FALSE(enveloped->markdownDocument()->toPlainText().contains(QStringLiteral("quiverbox")));
    // Drawn alike, pixel for pixel: no tag text stands after the block.
    const QImage plainPixels = plain->grab().toImage();
    const QImage envelopedPixels = enveloped->grab().toImage();
    // Images of different size are unequal anyway; comparing the sizes first makes a failure print
    // the numbers.
    EXPECT_EQ(envelopedPixels.size(), plainPixels.size());
    EXPECT_TRUE(envelopedPixels == plainPixels) << "the enveloped answer draws differently from the plain one";

    // Polled because the file may be written after the turn has ended. Both entries must equal the
    // bare answer, so the tags may not reach the disk either.
    EXPECT_TRUE(waitUntil([&] { return storedAnswers(screen) == QStringList{answer, answer}; }))
        << storedAnswers(screen).join(QStringLiteral(" | ")).toStdString();
}

TEST_F(TurnEdgesScreenTest, TheTurnAfterAnsweredQuestionsAsksTheModelToGoOnWithoutAnEmptyRequest)
{
    // The first answer calls the question tool with one question and two options; the text queued
    // after it lets the same turn come to an end while the card stays open.
    scriptAgentEvents(testsupport::FakeModelServer::toolCallAnswerEvents(
        app().requestFormat(), QStringLiteral("call_ask"), QStringLiteral("ask_user"),
        R"({"questions": [{"question": "Which quince first?", "options": ["Vranja", "Meech"]}]})"));
    scriptAgentText(AgentRoundAnswers::finalAnswer(QStringLiteral("Tell me which quince to pick.")));
    ChatScreen* screen = startNewChat(projectName);
    ASSERT_TRUE(screen);
    sendWithReturn(screen, QStringLiteral("Pick a quince"));

    FormCardView* card = nullptr;
    // The card is looked up anew on each try, as it does not exist at first. Two rows stand for
    // Vranja and Meech, so row 1, clicked below, is Meech.
    ASSERT_TRUE(waitUntil([&] {
        card = find<FormCardView>();
        return !screen->viewModel().isProcessing() && card && !card->isCompleted() && card->choiceRows().size() == 2;
    })) << "no open question card with its two choices";
    scriptAgentText(AgentRoundAnswers::finalAnswer(QStringLiteral("Meech first.")));
    // The next answer is queued and the rounds are counted only after the first turn has ended, so
    // that turn can neither use up the answer nor add to the count.
    const qsizetype roundsBefore = agentRequests().size();
    click(card->choiceRows()[1]);
    auto* proceed = find<FormContinueButton>();
    ASSERT_TRUE(proceed);
    // The choice must be registered before the button is pressed, or there would be nothing to
    // send.
    ASSERT_TRUE(waitUntil([&] { return proceed->hasResponses(); })) << "the click chose nothing";
    click(proceed->button());
    ASSERT_TRUE(waitUntil([&] { return agentAnswersTaken() && !screen->viewModel().isProcessing(); }))
        << "the answer never went to the model";

    const QList<testsupport::HttpRequest> rounds = agentRequests();
    // Submitting the form must cost exactly one agent round, and that round is the last request,
    // whose body is read next.
    ASSERT_EQ(rounds.size(), roundsBefore + 1);
    const QString body = QString::fromUtf8(rounds.back().body);
    EXPECT_TRUE(body.contains(QStringLiteral("Meech"))) << "the answer reaches the model";
    EXPECT_TRUE(body.contains(QStringLiteral("Continue based on the user's responses above."))) << body.toStdString();
    // The body is JSON: a request block with nothing in it reads "=====\n\n=====" there.
    EXPECT_FALSE(body.contains(QStringLiteral("NOW) =====\\n\\n===== END OF CURRENT REQUEST"))) << body.toStdString();
}

TEST_F(TurnEdgesScreenTest, ATurnsClockCountsItsWorkButNotTheTimeItStoodPaused)
{
    const std::shared_ptr<HeldModelAnswer> first = scriptHeldAgentAnswer();
    ChatScreen* screen = startNewChat(projectName);
    ASSERT_TRUE(screen);
    sendWithReturn(screen, QStringLiteral("Sort the quinces"));
    ASSERT_TRUE(waitUntil([&] { return first->isHeld(); }));
    ChatInputBar* bar = screen->inputBar();
    ASSERT_TRUE(waitUntil([&] { return bar->pauseButton()->isVisible() && bar->pauseButton()->isEnabled(); }));
    click(bar->pauseButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing() && bar->pausedRow()->isRevealed(); }));
    // Taken after the pause was seen, which makes it an upper limit for the end of the first span.
    const duzudevi::Date seenPaused = duzudevi::Date::now();
    // The paused clock stands: it shows the same time while the request waits.
    AgentActivityView* activity = screen->chatView()->activityView();
    ASSERT_TRUE(activity);
    const QString pausedClock = activity->clockText();
    // qWait keeps the event loop going, so a timer that still ran could change the text. At 1500
    // ms the wait is longer than a second, enough to move a clock that shows seconds.
    QTest::qWait(1500);
    EXPECT_EQ(activity->clockText(), pausedClock) << "the clock runs on while the turn stands paused";

    // Queued before Resume is clicked, since resuming sends a new request and the first held
    // answer belonged to the paused one.
    const std::shared_ptr<HeldModelAnswer> second = scriptHeldAgentAnswer();
    ASSERT_TRUE(waitUntil([&] { return bar->resumeButton()->isVisible() && bar->resumeButton()->isEnabled(); }));
    // Taken before the click, which makes it a lower limit for the start of the second span.
    const duzudevi::Date resumeClicked = duzudevi::Date::now();
    click(bar->resumeButton());
    ASSERT_TRUE(waitUntil([&] { return second->isHeld(); })) << "Resume never reached the model";
    second->finish(testsupport::FakeModelServer::textAnswerEvents(app().requestFormat(),
                                                                  AgentRoundAnswers::finalAnswer(QStringLiteral("Sorted."))));
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing() && agentAnswersTaken(); }));

    // Two spans of work, apart by the pause: the first ended before the
    // test saw the pause, the second began after it pressed Resume.
    const qsizetype last = screen->viewModel().chat()->entryCount() - 1;
    const auto segments = screen->viewModel().chat()->conversationHistory().back().loopSegments();
    ASSERT_TRUE(segments.has_value());
    ASSERT_EQ(segments->size(), 2u);
    // The ends are optional, and an open span has none; both are dereferenced below.
    ASSERT_TRUE((*segments)[0].end && (*segments)[1].end);
    // If the pause was seen at 10.0 s and Resume pressed at 11.6 s, the first span must end by
    // 10.0 and the second start no earlier than 11.6, so the wait between lies in neither.
    EXPECT_LE((*segments)[0].end->secondsSinceReference(), seenPaused.secondsSinceReference());
    EXPECT_GE((*segments)[1].start.secondsSinceReference(), resumeClicked.secondsSinceReference());
    // The answer shows the worked time of those spans alone.
    AgentLoadingView* worked = nullptr;
    // The duration has to be present before the wait ends, because it is dereferenced after it.
    ASSERT_TRUE(waitUntil([&] {
        ChatBubbleView* bubble = screen->chatView()->bubbleAt(last);
        worked = bubble ? bubble->findChild<AgentLoadingView*>() : nullptr;
        return worked && worked->isVisible() && worked->workedDuration();
    })) << "the answer shows no worked time";
    // The now passed here is later than one the view could have used, so the values agree only if
    // closed spans add up without regard to it.
    EXPECT_DOUBLE_EQ(*worked->workedDuration(), duzudevi::AgentLoopSegment::totalDuration(*segments, duzudevi::Date::now()));
    EXPECT_EQ(worked->mapTo(screen->chatView()->bubbleAt(last), QPoint()).x(), 4) << "the worked time stands off the answer's leading edge";
}

} // namespace vosk::screens
