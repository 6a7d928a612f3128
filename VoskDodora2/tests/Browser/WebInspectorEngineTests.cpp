// The web inspector driving a real page: the sub-agent runs through the
// shared runner against the fake model server, and its browse calls open and
// look at a loopback page on the web engine.

#include "Core/SubAgentRuns/AgentRunCoordinator.h"

#include "Core/AppTools/AppToolManager.h"
#include "Core/Browser/BrowseTool.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/ChatBrowseTool.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Models/HostedModelsSnapshot.h"
#include "Screens/Browser/QtWebPageEngine.h"
#include "ToolEngine/VidivToolManager.h"

#include "Core/ChatSession/ChatTurnFixture.h"
#include "Support/HostedModelsTesting.h"

#include "LoopbackHttpServer.h"

#include <QCoreApplication>

namespace vosk::testing {
namespace {

// The title, the white background and the missing body margin are all checked by the test below,
// so a change here needs the same change there.
const QByteArray bakeryPage = R"(<!doctype html><html><head><title>Bakery</title></head>
<body style="margin: 0; background: white"><h1 style="color: #784014">Fresh bread</h1><p>Open daily.</p></body></html>)";

// SetUp() puts test versions into process-wide services: the model snapshot, the endpoint
// preparation, the tool manager, the session maker and the browse tool. TearDown() first lets
// running agents end and then removes the browse tool, the session and the hooks, in that order.
class WebInspectorOnTheEngineTest : public ChatTurnFixture {
protected:
    void SetUp() override
    {
        HostedModelsCatalogue catalogue = HostedModelsCatalogue::builtIn();
        catalogue.agentModels.clear();
        HostedModelsSnapshot::replace(catalogue);
        // A coroutine that returns at once, so a run starts without preparing real endpoints.
        AgentRunCoordinator::shared().setPrepareHostedEndpoints([]() -> QCoro::Task<> { co_return; });
        manager = AppToolManager::installInSharedRunner(std::make_shared<duzudevi::VidivToolManager>(environment.logger, nullptr));
        site.route("GET", "/", [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(200, bakeryPage, {{"Content-Type", "text/html; charset=utf-8"}});
        });
        // Each session gets a web engine page of its own, so the browse calls act on a real page.
        BrowserSessions::shared().setSessionMaker([](WebPageViewport viewport, bool landscape) {
            return std::make_unique<WebPageSession>(std::make_unique<QtWebPageEngine>(), viewport, landscape);
        });
        BrowseTool::install(std::make_shared<ChatBrowseTool>(ChatBrowseTool::standardServices()));
    }

    void TearDown() override
    {
        // A turn is still running here when an assertion ended the test early; it is paused so
        // that the wait below can finish.
        if (model && model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        // A run that is still active could call the browse tool or use the chat's session while
        // they are being removed.
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        BrowseTool::install(nullptr);
        BrowserSessions::shared().endSession(chat->id());
        // The ended page goes before the engine's profile does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrowserSessions::shared().setSessionMaker({});
        AgentRunCoordinator::shared().setPrepareHostedEndpoints(nullptr);
    }

    ScopedHostedModelsSnapshot hostedModels;
    std::shared_ptr<AppToolManager> manager;
    testsupport::LoopbackHttpServer site;
};

TEST_F(WebInspectorOnTheEngineTest, TheInspectorOpensAndLooksAtARealPageOfTheChat)
{
    const std::string address = site.url(QStringLiteral("/")).toString().toStdString();
    // The replies are used up in order across both models: the chat's model calls the inspector,
    // the sub-agent opens, looks and reports, and the chat's model closes with "Done.". Five
    // replies make five requests: request 2 carries the result of open, 3 that of look, and 4 the
    // inspector's report.
    scriptCall(QStringLiteral("toolu_inspect"), QStringLiteral("inspect_website"), {{"url", address}, {"task", "Describe the header"}});
    scriptCall(QStringLiteral("s1"), QStringLiteral("browse"), {{"action", "open"}, {"url", address}});
    scriptCall(QStringLiteral("s2"), QStringLiteral("browse"), {{"action", "look"}});
    scriptText(QStringLiteral("A brown header on white."));
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Look at my site"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
    EXPECT_FALSE(model->turnError());

    const std::vector<duzudevi::Json> requests = bodies();
    ASSERT_EQ(requests.size(), 5u);
    const std::string opened = resultText(lastToolResult(requests[2]));
    // Finding the text at position 0 means the result starts with it; the part after the bracket
    // is left open. The escaped bytes are a dash in UTF-8.
    EXPECT_EQ(opened.rfind("SUCCESS: Opened " + address + ".\nPage: " + address + " \xE2\x80\x94 \"Bakery\" (", 0), 0u) << opened;
    const std::string looked = resultText(lastToolResult(requests[3]));
    EXPECT_EQ(looked.rfind("SUCCESS: The page as it is now; the viewport shows 0 to 800 of the page's", 0), 0u) << looked;
    EXPECT_EQ(resultText(lastToolResult(requests[4])).rfind("SUCCESS: The Web inspector's report:\n\nA brown header on white.", 0), 0u);

    // Asserted and not just expected, because the pointer is used below.
    WebPageSession* page = BrowserSessions::shared().session(chat->id());
    ASSERT_NE(page, nullptr) << "the inspector's page is the chat's";
    EXPECT_EQ(page->title(), QStringLiteral("Bakery"));
    EXPECT_FALSE(page->isBusy());
    ASSERT_TRUE(page->latestFrame());
    // Reads a point 4 pixels from the right edge and 4 from the top, for example x = 1276 in an
    // image 1280 wide. The heading starts at the left, so the page's white background shows there.
    EXPECT_EQ(page->latestFrame()->image.pixelColor(page->latestFrame()->image.width() - 4, 4), QColor(Qt::white))
        << "the picture the model got is the page's";
}

} // namespace
} // namespace vosk::testing
