/*
 * Tests the bar that shows an integration's question above its two buttons. The state tests map a
 * question to texts and a primary action; the widget tests click a bar wired to the fixture's
 * store, with an opener that records addresses. A form question hands over to the chat screen,
 * whereas a page question takes two primary presses: the first opens the page, the second accepts.
 * The response and the store are then checked, since the bar's texts alone do not show that a
 * question ended.
 */
#include "Screens/Integrations/IntegrationQuestionBar.h"

#include "Screens/Integrations/IntegrationQuestionFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_question_bar_tests {
namespace {

using duzudevi::MCPElicitation;
using MCPElicitationResponseAction = duzudevi::MCPElicitationResponse::Action;
using Primary = IntegrationQuestionBarState::Primary;
using Question = IntegrationQuestionStore::Question;

// Each call gets a new random id and bypasses the store, so such a question can be displayed but
// is not pending anywhere.
Question question(MCPElicitation elicitation, bool isPageOpened = false)
{
    return {QUuid::createUuid(), "chat", "id-tracker", "Tracker", std::move(elicitation), isPageOpened};
}

MCPElicitation form(const QString& message)
{
    return {MCPElicitation::Form{message, duzudevi::JSONValue(duzudevi::JSONValue::Object{})}};
}

MCPElicitation page(const QString& message, const QString& url)
{
    return {MCPElicitation::Url{message, QUrl(url)}};
}

TEST(IntegrationQuestionBarState, TextsAndButtonsFollowTheQuestion)
{
    // An empty message is replaced by a stock line. Once the page was opened, the message gives
    // way to the hint about Done, and Decline becomes Cancel. The headline names just the host,
    // without path or query; a mailto address has no host, so it is shown whole.
    const struct {
        Question question;
        IntegrationQuestionBarState state;
    } cases[] = {
        {question(form("Which board?")), {"Tracker asks", "Which board?", "Decline", "Answer", Primary::answer}},
        {question(form("")), {"Tracker asks", "It needs an answer to go on.", "Decline", "Answer", Primary::answer}},
        {question(page("", "https://login.example.org/a?b")),
         {"Tracker wants to open login.example.org", "It needs an answer to go on.", "Decline", "Open", Primary::open}},
        {question(page("Sign in there.", "https://login.example.org/a"), true),
         {"Finished on login.example.org?", "Tap Done once you have finished there, and Tracker goes on.", "Cancel",
          "Done", Primary::done}},
        {question(page("", "mailto:help@example.org")),
         {"Tracker wants to open mailto:help@example.org", "It needs an answer to go on.", "Decline", "Open",
          Primary::open}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntegrationQuestionBarState::of(c.question), c.state) << c.state.headline.toStdString();
}

TEST(IntegrationQuestionBarState, OnlyWebAndMailAddressesAreOpened)
{
    // The scheme decides, and its case does not matter: "HTTP" passes. An empty address has no
    // scheme and is refused.
    const struct {
        const char* url;
        bool isOpenable;
    } cases[] = {
        {"https://example.org/x", true}, {"HTTP://example.org", true},  {"mailto:a@example.org", true},
        {"file:///etc/passwd", false},   {"tarnwick://chat/1", false}, {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntegrationQuestionBarState::isOpenable(QUrl(c.url)), c.isOpenable) << c.url;
}

class IntegrationQuestionBarTest : public testing::IntegrationQuestionFixture {
protected:
    // The two lambdas write into this fixture, so no system browser is started. The bar must not
    // outlive the fixture, whose store it also uses.
    std::unique_ptr<IntegrationQuestionBar> barFor(const Question& shown)
    {
        return std::make_unique<IntegrationQuestionBar>(shown, [this] { ++answerTaps; }, *store,
                                                        SystemLinkOpener([this](const QUrl& url) { opened << url; }));
    }

    int answerTaps = 0;
    QList<QUrl> opened;
};

TEST_F(IntegrationQuestionBarTest, OpeningAPageTurnsTheBarToDoneAndDoneAccepts)
{
    const auto asking = ask(page("Sign in there.", "https://login.example.org/start"));
    const auto bar = barFor(up());
    EXPECT_EQ(bar->headlineLabel()->text(), "Tracker wants to open login.example.org");
    QTest::mouseClick(bar->primaryButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://login.example.org/start")});
    EXPECT_TRUE(up().isPageOpened);
    EXPECT_EQ(bar->headlineLabel()->text(), "Finished on login.example.org?");
    EXPECT_EQ(bar->detailLabel()->text(), "Tap Done once you have finished there, and Tracker goes on.");
    EXPECT_EQ(bar->secondaryButton()->text(), "Cancel");
    EXPECT_EQ(bar->accessibleName(), "Finished on login.example.org?");
    // The same button now means Done, because the first press changed the bar's state in place. No
    // second bar is made.
    QTest::mouseClick(bar->primaryButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(asking->response);
    // Accepting a page question sends no content, as there are no form fields to return.
    EXPECT_EQ(*asking->response, (Response{MCPElicitationResponseAction::accept, std::nullopt}));
    EXPECT_FALSE(store->question(chat));
}

TEST_F(IntegrationQuestionBarTest, TheSecondaryButtonDeclinesOrCancels)
{
    // Both rounds share one store, so the first question must have ended before the second is
    // asked. An unopened page is declined; one opened first is cancelled.
    for (const bool opensFirst : {false, true}) {
        const auto asking = ask(page("", "https://login.example.org/start"));
        const auto bar = barFor(up());
        if (opensFirst)
            bar->primaryAction();
        QTest::mouseClick(bar->secondaryButton(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(asking->response);
        EXPECT_EQ(asking->response->action, opensFirst ? MCPElicitationResponseAction::cancel : MCPElicitationResponseAction::decline);
        EXPECT_FALSE(asking->response->content);
    }
}

TEST_F(IntegrationQuestionBarTest, AnswerCallsTheChatScreenAndEndsNothing)
{
    const auto asking = ask(form("Which board?", R"({"properties":{}})"));
    const auto bar = barFor(up());
    QTest::mouseClick(bar->primaryButton(), Qt::LeftButton);
    settle();
    // The press merely runs the callback. The question stays in the store without a response,
    // since the answer is given elsewhere.
    EXPECT_EQ(answerTaps, 1);
    EXPECT_FALSE(asking->response);
    EXPECT_TRUE(store->question(chat));
}

TEST_F(IntegrationQuestionBarTest, AnAddressOfAnotherSchemeIsRefusedWithTheBarLeftOpen)
{
    // The store lets only https pages through; the bar holds the line again.
    const auto bar = barFor(question(page("", "file:///etc/passwd")));
    bar->primaryAction();
    EXPECT_TRUE(opened.isEmpty());
    // The primary action is still open and not done, so the refused address was not counted as an
    // opened page.
    EXPECT_EQ(bar->state().primary, Primary::open);
}

TEST_F(IntegrationQuestionBarTest, ButtonsOfAQuestionThatEndedDoNothing)
{
    const auto asking = ask(page("", "https://login.example.org/start"));
    const auto bar = barFor(up());
    // Ends the question behind the bar's back, with cancel. The secondary button of an unopened
    // page would decline, so a response that still says cancel proves the late click changed
    // nothing.
    store->finish(up().id, chat, {MCPElicitationResponseAction::cancel, std::nullopt}, IntegrationQuestionStore::EndReason::unanswered);
    settle();
    QTest::mouseClick(bar->secondaryButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(asking->response);
    EXPECT_EQ(asking->response->action, MCPElicitationResponseAction::cancel);
}

} // namespace
} // namespace vosk::integration_question_bar_tests
