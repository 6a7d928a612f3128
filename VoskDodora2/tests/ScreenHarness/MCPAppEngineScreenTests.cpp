#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/Screenshot.h"

#include "Core/Browser/WebEngineAvailability.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Foundation/HttpClient.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Screens/ToolViews/MCPAppPageFrame.h"
#include "Screens/ToolViews/MCPAppWebView.h"
#include "Screens/ToolViews/ToolViewRow.h"

#include "NodeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QWebEngineView>

#include <mutex>

namespace vosk::screens {
namespace {

using testsupport::NodeMcpServer;

// What the pages wrote to their consoles, in order. The engine hands each
// line to Qt's "js" logging category; the test listens there.
struct PageConsole {
    static PageConsole& shared()
    {
        static PageConsole console;
        return console;
    }

    void listen()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("js.debug=true\njs.info=true"));
        previous = qInstallMessageHandler(&PageConsole::handle);
    }

    void stop() { qInstallMessageHandler(previous); }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        PageConsole& console = shared();
        if (context.category && QLatin1String(context.category) == QLatin1String("js")) {
            const std::lock_guard lock(console.mutex);
            console.lines.append(message);
        }
        if (console.previous)
            console.previous(type, context, message);
    }

    // The lines that start so.
    qsizetype count(const QString& opening)
    {
        const std::lock_guard lock(mutex);
        qsizetype found = 0;
        for (const QString& line : std::as_const(lines))
            found += line.contains(opening) ? 1 : 0;
        return found;
    }

    std::mutex mutex;
    QStringList lines;
    QtMessageHandler previous = nullptr;
};

// The pinned MCP App server, added as the integration "Clock" (asking
// nothing before its calls) before the app launches, with its catalog read.
struct ClockServer {
    static ClockServer& shared()
    {
        static ClockServer clock;
        return clock;
    }

    void add()
    {
        if (!NodeMcpServer::unavailableReason(NodeMcpServer::Package::basicVanillaJs).isEmpty())
            return;
        server = NodeMcpServer::start(NodeMcpServer::Package::basicVanillaJs);
        trust.emplace(server->certificate());
        integration.id = QStringLiteral("id-clock");
        integration.slug = QStringLiteral("clock");
        integration.name = QStringLiteral("Clock");
        integration.kind = duzudevi::IntegrationKind::mcp({server->url(), duzudevi::MCPAuth::none()});
        integration.addedAt = duzudevi::Date::now();
        integration.asksBeforeChanges = false;
        duzudevi::IntegrationStore& store = AppIntegrationStore::shared();
        store.add(integration, std::nullopt, std::nullopt);
        IntegrationServices reading(store, std::make_unique<duzudevi::HttpClient>(), DeviceToolRunner{});
        testsupport::runTask(reading.connections().refreshCatalog(integration, &store));
    }

    // While the application object still stands.
    void end()
    {
        trust.reset();
        server.reset();
    }

    // The agent-facing name of the server's tool.
    QString toolName() const
    {
        for (const IntegrationTools::Entry& entry : IntegrationTools::entries(std::nullopt, AppIntegrationStore::shared()))
            if (entry.integration.id == integration.id && entry.names.contains(QStringLiteral("get-time")))
                return entry.names.at(QStringLiteral("get-time"));
        return {};
    }

    std::unique_ptr<NodeMcpServer> server;
    std::optional<testsupport::ScopedCertificateTrust> trust;
    duzudevi::Integration integration;
};

// A tool view in a running application, on the real web engine with its
// sandbox on: the agent calls the pinned MCP App server's tool in a chat of
// the project "Clockworks", and the transcript shows the tool's "ui://" page
// in its row.
class MCPAppEngineScreenTest : public ScreenTest<MCPAppEngineScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(QStringLiteral("Clockworks"));
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
            PageConsole::shared().listen();
            ClockServer::shared().add();
        }};
    }

    static void TearDownTestSuite()
    {
        ScreenTest::TearDownTestSuite();
        ClockServer::shared().end();
        PageConsole::shared().stop();
    }

protected:
    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }
};

} // namespace

TEST_F(MCPAppEngineScreenTest, TheToolsPageShowsInTheChatHearsItsCallOnceAndCallsTheServerItself)
{
    if (WebEngineAvailability::refusal())
        GTEST_SKIP() << "no web engine runs for this user";
    if (!ClockServer::shared().server)
        GTEST_SKIP() << NodeMcpServer::unavailableReason(NodeMcpServer::Package::basicVanillaJs).toStdString();
    const QString tool = ClockServer::shared().toolName();
    ASSERT_FALSE(tool.isEmpty()) << "the catalog holds no get-time";
    const auto format = app().requestFormat();
    // The agent loads the tool, then calls it by its own name.
    agentAnswers().pushToolCall(format, QStringLiteral("tool_search"), R"({"query": "get-time"})");
    agentAnswers().pushToolCall(format, tool, "{}");
    agentAnswers().pushText(format, AgentRoundAnswers::finalAnswer(QStringLiteral("It is time.")));

    ChatScreen* screen = sendInNewChat(QStringLiteral("Clockworks"), QStringLiteral("What time is it on the server?"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return agentAnswers().allTaken() && !screen->viewModel().isProcessing(); }))
        << "the turn did not end";

    ToolViewRow* row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const QList<ToolViewRow*> rows = findAll<ToolViewRow>();
        row = rows.isEmpty() ? nullptr : rows.front();
        return row && row->pageFrame() && row->pageFrame()->webView();
    })) << "no page in a tool view row; the model was last sent: "
        << app().modelRequests().last().body.right(1500).toStdString();
    EXPECT_EQ(row->header()->text(), QStringLiteral("Clock: Get Time"));
    EXPECT_EQ(row->record()->resourceURI, QStringLiteral("ui://get-time/mcp-app.html"));

    // The page initialised and heard the call's input and result, once each.
    ASSERT_TRUE(waitUntil([&] { return PageConsole::shared().count(QStringLiteral("Received tool call result")) > 0; }))
        << PageConsole::shared().lines.join(u'\n').toStdString();
    EXPECT_TRUE(row->bridge().isInitialized());
    EXPECT_TRUE(row->bridge().hasSentResult());

    // The page's own button calls the server's tool, and its answer comes back.
    QWebEngineView* engine = qobject_cast<MCPAppWebView*>(row->pageFrame()->webView())->engineView();
    QWidget* keys = engine->focusProxy() ? engine->focusProxy() : engine;
    keys->setFocus();
    press(keys, Qt::Key_Tab);
    press(keys, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return PageConsole::shared().count(QStringLiteral("get-time result")) > 0; }))
        << PageConsole::shared().lines.join(u'\n').toStdString();

    EXPECT_EQ(PageConsole::shared().count(QStringLiteral("Received tool call input")), 1);
    EXPECT_EQ(PageConsole::shared().count(QStringLiteral("Received tool call result")), 1);

    // The page drew inside its rounded frame: more than one colour there.
    const Screenshot shot = Screenshot::of(row);
    const QRect frame = row->pageFrame()->geometry();
    const QColor corner = shot.pixel(row, frame.center());
    EXPECT_GT(shot.count(row, frame.adjusted(20, 20, -20, -20), [&](QColor pixel) { return !Screenshot::isNear(pixel, corner); }), 50)
        << "the frame shows a blank page";
}

} // namespace vosk::screens
