/*
 * Checks the desktop notification posted when a chat finishes while the app is inactive. The
 * model's answer is scripted as held, so the test can send a prompt, mark the app inactive and
 * only then release a long markdown answer. The notification that reaches the fake desktop service
 * is then compared with the expected title and a short, plain excerpt.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/DesktopNotificationsDriving.h"
#include "ScreenHarness/HeldModelAnswer.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/Application/AppState.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Core/Notifications/NotificationExcerpt.h"

#include <memory>

namespace vosk::screens {
namespace {

// What the desktop is shown of the application while the person is elsewhere.
class NotificationScreenTest : public ScreenTest<NotificationScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Orchard");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(projectName);
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    static AgentRoundAnswers& agentAnswers()
    {
        // One instance, made on first use, serves both the static launch options and the test
        // body, so an answer pushed by the test reaches the model server that prepare connected.
        static AgentRoundAnswers answers;
        return answers;
    }

    static std::shared_ptr<HeldModelAnswer> scriptHeldAgentAnswer()
    {
        return agentAnswers().pushHeld();
    }
};

// A long answer in markdown, as a model writes one: 1,684 characters.
QString longAnswer()
{
    QString answer = QStringLiteral("The **pears** are ready to pick on Thursday morning, before the sun reaches the shed.");
    const QString paragraph = QStringLiteral("\n\n- Check each tree in `rows.txt` and mark the ripe branches with a ribbon.");
    // The opening has 85 characters and each paragraph 75, so 21 paragraphs fit and give 1,660. A
    // 22nd would make 1,735.
    while (answer.size() + paragraph.size() <= 1684)
        answer += paragraph;
    // Fills the remaining 24 characters with dots, which makes the length exact.
    return answer.leftJustified(1684, u'.');
}

} // namespace

TEST_F(NotificationScreenTest, AChatThatFinishesWhileThePersonIsElsewhereShowsAShortExcerptOfItsAnswer)
{
    DesktopNotifications desktop;
    ASSERT_TRUE(desktop.isRegistered());
    // Scripted before the prompt is sent, so the held answer is already waiting when the request
    // arrives.
    const std::shared_ptr<HeldModelAnswer> stream = scriptHeldAgentAnswer();
    ChatScreen* screen = startNewChat(projectName);
    ASSERT_TRUE(screen);
    type(screen->inputBar()->textView(), QStringLiteral("When are the pears ripe?"));
    press(screen->inputBar()->textView(), Qt::Key_Return);
    // The request must be held before the app goes inactive, otherwise the answer could not be
    // timed to finish during the absence.
    ASSERT_TRUE(waitUntil([&] { return stream->isHeld(); })) << "the prompt never reached the model";

    // The person turns to another application while the model still writes.
    AppState::shared().setActive(false);
    stream->finish(testsupport::FakeModelServer::textAnswerEvents(app().requestFormat(), AgentRoundAnswers::finalAnswer(longAnswer())));
    ASSERT_TRUE(waitUntil([&] { return !desktop.notified().isEmpty(); })) << "the finished chat posted no notification";
    AppState::shared().setActive(true);

    const testing::FakeNotificationService::Notified shown = desktop.notified().front();
    EXPECT_EQ(shown.summary, QStringLiteral("Finished \u2014 ") + projectName);
    // The extra one leaves room for the ellipsis added after a cut.
    EXPECT_LE(shown.body.size(), NotificationExcerpt::maximumLength + 1) << shown.body.toStdString();
    // The source has asterisks around "pears", so this match also shows that the markdown marks
    // were removed.
    EXPECT_TRUE(shown.body.startsWith(QStringLiteral("The pears are ready to pick on Thursday morning"))) << shown.body.toStdString();
    EXPECT_TRUE(shown.body.endsWith(QStringLiteral("\u2026"))) << "a cut answer says it goes on";
    EXPECT_FALSE(shown.body.contains(u'\n'));
}

} // namespace vosk::screens
