// The web inspector driving the chat's page with the browse tool, through
// the shared runner against the fake model server, on a fake page engine.

#include "Core/SubAgentRuns/AgentRunCoordinator.h"

#include "Core/AppTools/AppToolManager.h"
#include "Core/Browser/BrowseTool.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/ChatBrowseTool.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Models/HostedModelsSnapshot.h"
#include "ToolEngine/VidivToolManager.h"

#include "Core/ChatSession/ChatTurnFixture.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/HostedModelsTesting.h"
#include "Support/SleepEndingAtOnce.h"

using namespace vosk;

namespace vosk::testing {
namespace {

// Drives a parent chat and the inspector's own agent run through one fake model server. SetUp
// replaces process-wide pieces (model catalogue, endpoint preparation, session maker, browse
// tool), so TearDown has to undo them once no run is left that could still call them.
class WebInspectorBrowsingTest : public ChatTurnFixture {
protected:
    void SetUp() override
    {
        // The catalogue goes in without agent models, before the tool manager is installed and
        // before a turn starts.
        HostedModelsCatalogue catalogue = HostedModelsCatalogue::builtIn();
        catalogue.agentModels.clear();
        HostedModelsSnapshot::replace(catalogue);
        // The preparation is a coroutine that returns at once, so the inspector's run waits for no
        // endpoint.
        AgentRunCoordinator::shared().setPrepareHostedEndpoints([]() -> QCoro::Task<> { co_return; });
        manager = AppToolManager::installInSharedRunner(std::make_shared<duzudevi::VidivToolManager>(environment.logger, nullptr));
        // The maker runs when the browse tool first needs a page, not here, so engine stays null
        // until then. It captures this, and must therefore be cleared before the fixture goes.
        BrowserSessions::shared().setSessionMaker([this](WebPageViewport viewport, bool landscape) {
            auto fake = std::make_unique<FakeWebPageEngine>();
            // The raw pointer is taken before the session takes ownership of the fake; it is good
            // only while that session lives.
            engine = fake.get();
            engine->titles.insert(QStringLiteral("http://localhost:8080"), QStringLiteral("Bakery"));
            // The evaluator captures this local copy rather than the member, so it keeps drawing
            // on its own engine even if a later session changes engine.
            FakeWebPageEngine* made = engine;
            // A settling lays the picture the next snapshot hands out.
            engine->evaluator = [made](const FakeWebPageEngine::Evaluation& evaluation) -> QVariant {
                // Scripts without a useFrames argument are answered with the page's measures. Top
                // 0, viewport 800 and height 1600 become the "0 to 800 of the page's 1600 points"
                // the look reports below.
                if (!evaluation.arguments.contains(QStringLiteral("useFrames")))
                    return QVariantMap{{"ok", true}, {"y", 0}, {"height", 1600}, {"viewportHeight", 800}};
                QImage picture(64, 40, QImage::Format_RGB32);
                picture.fill(Qt::white);
                picture.setPixel(1, 1, qRgb(120, 60, 20));
                made->picture = picture;
                return QVariant();
            };
            auto session = std::make_unique<WebPageSession>(std::move(fake), viewport, landscape);
            // With the real waits gone, the session's pauses cost the test no time.
            session->setSleep(sleepEndingAtOnce);
            return session;
        });
        BrowseTool::install(std::make_shared<ChatBrowseTool>(ChatBrowseTool::standardServices()));
    }

    void TearDown() override
    {
        // A failed assertion can leave the turn running. It is paused first, and the shared pieces
        // are taken away only after the runner reports no active trace.
        if (model && model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        BrowseTool::install(nullptr);
        BrowserSessions::shared().endSession(chat->id());
        BrowserSessions::shared().setSessionMaker({});
        AgentRunCoordinator::shared().setPrepareHostedEndpoints(nullptr);
    }

    ScopedHostedModelsSnapshot hostedModels;
    std::shared_ptr<AppToolManager> manager;
    // Owned by the page session; null until the session maker has run.
    FakeWebPageEngine* engine = nullptr;
};

// The fake server hands out the scripted answers in order, whichever agent asks: the chat's
// inspect_website call, the inspector's open, look and keep_screenshot, the inspector's report,
// then the chat's closing text.
TEST_F(WebInspectorBrowsingTest, TheInspectorOpensAndLooksAtTheChatsPageAndKeepsItsPicture)
{
    const duzudevi::Json arguments = {{"url", "localhost:8080"}, {"task", "Describe the header"}};
    scriptCall(QStringLiteral("toolu_inspect"), QStringLiteral("inspect_website"), arguments);
    scriptCall(QStringLiteral("s1"), QStringLiteral("browse"), {{"action", "open"}, {"url", "localhost:8080"}});
    scriptCall(QStringLiteral("s2"), QStringLiteral("browse"), {{"action", "look"}});
    scriptCall(QStringLiteral("s3"), QStringLiteral("keep_screenshot"), {{"caption", "The header"}});
    scriptText(QStringLiteral("A white header."));
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Look at my site"));
    // The fake finishes a load only when told to. The engine appears once the inspector's open
    // call reaches the session maker, so the null check comes before isLoading().
    ASSERT_TRUE(testsupport::waitUntil([&] { return engine && engine->isLoading(); }));
    engine->finishLoad();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    EXPECT_FALSE(model->turnError());

    const std::vector<duzudevi::Json> requests = bodies();
    // Six answers mean six requests. Each tool result travels in the request after its call:
    // requests[2] carries the open, [3] the look, [4] the kept picture, and [5] is the chat's own,
    // carrying the report.
    ASSERT_EQ(requests.size(), 6u);
    const std::string opened = resultText(lastToolResult(requests[2]));
    EXPECT_EQ(opened.rfind("SUCCESS: Opened http://localhost:8080.\nPage: http://localhost:8080 \xE2\x80\x94 \"Bakery\" (", 0), 0u)
        << opened;
    const std::string looked = resultText(lastToolResult(requests[3]));
    EXPECT_EQ(looked.rfind("SUCCESS: The page as it is now; the viewport shows 0 to 800 of the page's 1600 points.", 0), 0u)
        << looked;
    EXPECT_EQ(resultText(lastToolResult(requests[4])), "SUCCESS: Kept picture 1: The header.")
        << "the look's picture is the page's latest";
    EXPECT_EQ(resultText(lastToolResult(requests[5])).rfind("SUCCESS: The Web inspector's report:\n\nA white header.", 0), 0u);

    // The page outlives the inspector's run: it is idle but still held by the agent, and a single
    // load shows that the look reused the page already open.
    WebPageSession* page = BrowserSessions::shared().session(chat->id());
    ASSERT_NE(page, nullptr) << "the inspector's page is the chat's";
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(page->isHeldByAgent());
    EXPECT_EQ(engine->loads, std::vector<QUrl>{QUrl("http://localhost:8080")});
}

} // namespace
} // namespace vosk::testing
