// Twenty tool view rows in a long chat, on the real web engine: the rows
// stand in a scroll area between tall answers, as a transcript holds them,
// each with its page from a loopback MCP server (read once, then kept). Run it
// as a regular user: the engine's sandbox does not run for root (as root,
// through scripts/run-as-regular-user).
//
// - `scrollThroughTwentyRows`: one pass from the top of the chat to its end
//   and back, half a viewport per step, each step timed until the rows on
//   screen have their web views and the others have none. Counters: the most
//   rows on screen at once (`on_screen_max`), the most web views alive at
//   once (`views_max`), the most renderer processes of the engine alive at
//   once (`renderers_max`), and the views and renderers left once the chat is
//   back at its top, where its first answer fills the viewport and no row
//   shows (`views_at_top`, `renderers_at_top`).

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationStore.h"
#include "Screens/Browser/WebEngineStartup.h"
#include "Core/Browser/WebEngineAvailability.h"
#include "Screens/ToolViews/MCPAppPageFrame.h"
#include "Screens/ToolViews/ToolViewRow.h"
#include "Screens/ToolViews/ViewportPresence.h"
#include "Views/Bridges/EngineArguments.h"

#include "FakeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <map>

#include <unistd.h>

namespace {

using namespace vosk;
using Json = nlohmann::json;

constexpr int rowCount = 20;
constexpr int answerHeight = 300;
// Taller than the viewport: at the top of the chat no row shows.
constexpr int firstAnswerHeight = 1200;

const char* const pageHTML = R"HTML(<!doctype html><html><body><p>A tool's page.</p><script>
window.addEventListener("message", (event) => {
  if (event.data.id === 1) parent.postMessage({jsonrpc: "2.0", method: "ui/notifications/initialized"}, "*");
});
parent.postMessage({jsonrpc: "2.0", id: 1, method: "ui/initialize", params: {}}, "*");
</script></body></html>)HTML";

struct ProcessEntry {
    qint64 parent = 0;
    bool isZygote = false;
    bool hasEnded = false;
};

// Every process of the machine by id, as /proc tells it.
std::map<qint64, ProcessEntry> processTable()
{
    std::map<qint64, ProcessEntry> table;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 process = entry.toLongLong(&isNumber);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isNumber || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its ")".
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2)
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
        const bool isZygote = command.open(QIODevice::ReadOnly) && command.readAll().contains("--type=zygote");
        table[process] = {fields[1].toLongLong(), isZygote, fields[0] == "Z"};
    }
    return table;
}

// The engine's live renderer processes below this one. A renderer is forked
// by the sandboxed zygote (itself started by a zygote) without a new command
// line, so it is known by its place in the tree, not by its arguments.
int rendererCount()
{
    const std::map<qint64, ProcessEntry> table = processTable();
    const auto isOurs = [&table](qint64 process) {
        while (process > 1 && process != getpid())
            process = table.count(process) ? table.at(process).parent : 0;
        return process == getpid();
    };
    const auto isZygote = [&table](qint64 process) { return table.count(process) && table.at(process).isZygote; };
    int renderers = 0;
    for (const auto& [process, entry] : table) {
        if (!entry.hasEnded && isZygote(entry.parent) && isZygote(table.at(entry.parent).parent) && isOurs(process))
            ++renderers;
    }
    return renderers;
}

// The chat: an answer, a row, an answer, a row, ..., an answer.
struct LongChat {
    LongChat()
    {
        server->onMethod(QStringLiteral("server/discover"), [](const testsupport::FakeMcpServer::Call& call,
                                                               std::shared_ptr<testsupport::HttpResponder> responder) {
            testsupport::FakeMcpServer::answerJson(
                *responder, testsupport::FakeMcpServer::result(
                                *call.id, {{"supportedVersions", {"2026-07-28"}}, {"capabilities", {{"resources", Json::object()}}}}));
        });
        server->onMethod(QStringLiteral("resources/read"), [](const testsupport::FakeMcpServer::Call& call,
                                                              std::shared_ptr<testsupport::HttpResponder> responder) {
            const Json item{{"uri", call.message["params"]["uri"]}, {"mimeType", "text/html;profile=mcp-app"}, {"text", pageHTML}};
            testsupport::FakeMcpServer::answerJson(*responder, testsupport::FakeMcpServer::result(*call.id, {{"contents", {item}}}));
        });
        integration.id = QStringLiteral("id-notes");
        integration.slug = QStringLiteral("notes");
        integration.name = QStringLiteral("Notes");
        integration.kind = duzudevi::IntegrationKind::mcp({server->url(), duzudevi::MCPAuth::none()});
        integration.addedAt = duzudevi::Date::now();
        duzudevi::IntegrationCatalog catalog;
        catalog.fetchedAt = duzudevi::Date::now();
        store.add(integration, catalog, std::nullopt);
        services = std::make_unique<IntegrationServices>(store, std::make_unique<duzudevi::HttpClient>(), DeviceToolRunner{});

        ToolViewRow::Environment environment;
        environment.integrations = services.get();
        environment.chatsRoot = chatsRoot();
        environment.bridge = MCPAppBridge::Services{SystemLinkOpener([](const QUrl&) {}), {}, {}, services.get(), &approvals};

        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setSpacing(16);
        for (int index = 0; index < rowCount; ++index) {
            column->addWidget(answer(index == 0 ? firstAnswerHeight : answerHeight));
            const QString viewID = QStringLiteral("view-%1").arg(index);
            saveView(viewID);
            rows.push_back(new ToolViewRow({viewID, QStringLiteral("Notes"), QStringLiteral("Read")}, QStringLiteral("chat-1"),
                                           environment));
            column->addWidget(rows.back());
        }
        column->addWidget(answer(answerHeight));
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(800, 600);
        area.show();
        // Every row has read its view and page (rows off screen too, as they were laid out).
        scrollTo(area.verticalScrollBar()->maximum());
        scrollTo(0);
        testsupport::waitUntil([this] { return std::all_of(rows.begin(), rows.end(), [](ToolViewRow* row) { return row->pageFrame(); }); });
    }

    QString chatsRoot() const { return folder.filePath(QStringLiteral("ZRChats")); }

    static QLabel* answer(int height)
    {
        auto* text = new QLabel(QStringLiteral("An answer of the agent, as tall as a long one."));
        text->setFixedHeight(height);
        return text;
    }

    void saveView(const QString& viewID) const
    {
        duzudevi::ToolViewRecord record;
        record.viewID = viewID;
        record.integrationID = integration.id;
        record.resourceURI = QStringLiteral("ui://notes/page.html");
        record.tool = duzudevi::JSONValue::object({{QStringLiteral("name"), QStringLiteral("read_notes")}});
        record.arguments = duzudevi::JSONValue::object({});
        record.status = duzudevi::ToolViewRecord::Status::completed;
        record.result = duzudevi::JSONValue::object({{QStringLiteral("content"), duzudevi::JSONValue::array({})}});
        duzudevi::ToolViewRecord::save(record, QStringLiteral("chat-1"), chatsRoot());
    }

    void scrollTo(int offset)
    {
        area.verticalScrollBar()->setValue(offset);
        testsupport::waitUntil([this] { return settled(); });
    }

    int onScreen() const
    {
        return int(std::count_if(rows.begin(), rows.end(), [](ToolViewRow* row) { return ViewportPresence::showsAnyOf(*row); }));
    }

    int liveViews() const
    {
        return int(std::count_if(rows.begin(), rows.end(),
                                 [](ToolViewRow* row) { return row->pageFrame() && row->pageFrame()->webView(); }));
    }

    // Each row on screen has its web view and no other row has one.
    bool settled() const
    {
        return std::all_of(rows.begin(), rows.end(), [](ToolViewRow* row) {
            const bool live = row->pageFrame() && row->pageFrame()->webView();
            return !row->pageFrame() || live == ViewportPresence::showsAnyOf(*row);
        });
    }

    QTemporaryDir folder;
    std::unique_ptr<testsupport::FakeMcpServer> server = testsupport::FakeMcpServer::start();
    testsupport::ScopedCertificateTrust trust{server->certificate()};
    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(folder.filePath(QStringLiteral("ZRIntegrations")))};
    IntegrationApprovals approvals{chatsRoot()};
    duzudevi::Integration integration;
    std::unique_ptr<IntegrationServices> services;
    QScrollArea area;
    std::vector<ToolViewRow*> rows;
};

void scrollThroughTwentyRows(benchmark::State& state)
{
    LongChat chat;
    QScrollBar* bar = chat.area.verticalScrollBar();
    const int step = chat.area.viewport()->height() / 2;
    int onScreenMax = 0;
    int viewsMax = 0;
    int renderersMax = 0;
    for (auto _ : state) {
        std::vector<int> offsets;
        for (int offset = 0; offset <= bar->maximum(); offset += step)
            offsets.push_back(offset);
        const std::vector<int> down = offsets;
        offsets.insert(offsets.end(), down.rbegin(), down.rend());
        for (const int offset : offsets) {
            chat.scrollTo(offset);
            onScreenMax = std::max(onScreenMax, chat.onScreen());
            viewsMax = std::max(viewsMax, chat.liveViews());
            renderersMax = std::max(renderersMax, rendererCount());
        }
    }
    state.counters["on_screen_max"] = onScreenMax;
    state.counters["views_max"] = viewsMax;
    state.counters["renderers_max"] = renderersMax;

    // At the top no row is on screen. Renderers end a little after their views.
    chat.scrollTo(0);
    testsupport::waitUntil([] { return rendererCount() == 0; }, std::chrono::seconds(10));
    state.counters["views_at_top"] = chat.liveViews();
    state.counters["renderers_at_top"] = rendererCount();
}

BENCHMARK(scrollThroughTwentyRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    EngineArguments arguments(argc, argv);
    if (const std::optional<QString> refusal = WebEngineAvailability::refusal()) {
        std::fprintf(stderr, "%s Run it through scripts/run-as-regular-user.\n", qPrintable(*refusal));
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    arguments.add(QStringLiteral("--disable-gpu"));
    WebEngineStartup::prepare();
    QApplication application(arguments.count(), arguments.values());
    benchmark::Initialize(&arguments.count(), arguments.values());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
