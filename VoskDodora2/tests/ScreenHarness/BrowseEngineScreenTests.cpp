#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatScreen.h"

#include "LoopbackHttpServer.h"

namespace vosk::screens {
namespace {

const QByteArray standPage = R"(<!doctype html><html><head><title>Orchard stand</title></head>
<body><h1>Apples by the crate</h1><p>Open at dawn.</p></body></html>)";

// The agent's browser in a running application, on the real web engine: a
// turn against the fake model server hands the web inspector a page of the
// test's loopback site, which it opens and looks at with the browse tool, in
// a chat of the project "Orchard".
class BrowseEngineScreenTest : public ScreenTest<BrowseEngineScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(QStringLiteral("Orchard"));
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        site.route("GET", "/", [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(200, standPage, {{"Content-Type", "text/html; charset=utf-8"}});
        });
    }

    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }

    // The results the agent's rounds handed to the model, last round last.
    static QList<QByteArray> agentRoundBodies()
    {
        QList<QByteArray> bodies;
        for (const testsupport::HttpRequest& request : app().modelRequests()) {
            if (AgentRoundAnswers::isAgentRound(request))
                bodies.append(request.body);
        }
        return bodies;
    }

    testsupport::LoopbackHttpServer site;
};

TEST_F(BrowseEngineScreenTest, TheAgentOpensAndLooksAtALoopbackPageThatBecomesTheChatsPage)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    const QString address = site.url(QStringLiteral("/")).toString();
    const auto format = app().requestFormat();
    agentAnswers().pushToolCall(format, QStringLiteral("inspect_website"),
                                QStringLiteral(R"({"url": "%1", "task": "Say what the page offers"})").arg(address).toUtf8());
    agentAnswers().pushToolCall(format, QStringLiteral("browse"),
                                QStringLiteral(R"({"action": "open", "url": "%1"})").arg(address).toUtf8());
    agentAnswers().pushToolCall(format, QStringLiteral("browse"), R"({"action": "look"})");
    agentAnswers().pushText(format, QStringLiteral("Apples by the crate, open at dawn."));
    agentAnswers().pushText(format, AgentRoundAnswers::finalAnswer(QStringLiteral("Your stand sells apples.")));

    ChatScreen* screen = sendInNewChat(QStringLiteral("Orchard"), QStringLiteral("What does my stand's page say?"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return agentAnswers().allTaken() && !screen->viewModel().isProcessing(); }))
        << "the turn did not end";

    // The chat's round, the inspector's three, and the chat's last one.
    const QList<QByteArray> bodies = agentRoundBodies();
    ASSERT_EQ(bodies.size(), 5);
    EXPECT_TRUE(bodies[2].contains(("SUCCESS: Opened " + address + ".").toUtf8())) << bodies[2].right(3000).toStdString();
    EXPECT_TRUE(bodies[2].contains("Orchard stand")) << "the opened page's title is not in the result";
    EXPECT_TRUE(bodies[3].contains("SUCCESS: The page as it is now")) << bodies[3].right(3000).toStdString();
    EXPECT_TRUE(bodies[3].contains("image/jpeg")) << "the look sent no picture of the page";
    EXPECT_TRUE(bodies[4].contains("Apples by the crate, open at dawn.")) << "the inspector's report did not reach the chat";

    WebPageSession* page = BrowserSessions::shared().session(screen->viewModel().threadID());
    ASSERT_NE(page, nullptr) << "the agent's page is not the chat's";
    EXPECT_EQ(page->title(), QStringLiteral("Orchard stand"));
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());

    // The page ends while the application still runs, as the app's quit ends it.
    BrowserSessions::shared().endSession(screen->viewModel().threadID());
}

} // namespace
} // namespace vosk::screens
