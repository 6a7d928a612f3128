// How long the run sheet waits for a long sub-agent run's trace: one
// AgentRunTrace::load of a web inspector's run of 150 browse steps, each
// answered with a screenshot of a browser-sized page (a real JPEG of about
// 100-200 KB), written through the chat state store as a run leaves it:
// `finishedRun` holds the run's messages in the report's entry of
// "history.json", `runningRun` in the checkpoint of "resumable.json" (the
// case the sheet reads again at every checkpoint while the run goes on).
// The parts, for where the time goes: `readHistory` and `readRequest` are the
// store's reads alone, `transcriptOfMessages` the readable transcript made
// from the messages already in memory, and within it `parseMessages` the
// messages' JSON tree and `decodePictures` the screenshots' Base64.

#include "Agents/AgentTranscript.h"
#include "Conversation/ConversationEntry.h"
#include "Json/StrictBase64.h"
#include "Conversation/ResumableChatRequest.h"
#include "Json/Json.h"
#include "Json/JsonText.h"
#include "Storage/ChatStateStore.h"
#include "Core/SubAgents/AgentRunTrace.h"

#include "RunTask.h"
#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace {

using duzudevi::ConversationEntry;
using duzudevi::Json;

constexpr int browseSteps = 150;
const QString finishedID = QStringLiteral("finished-run");
const QString runningID = QStringLiteral("running-run");

// A page as the browser shows it at the desktop viewport: a bar, a hero
// picture with a gradient and grain, a grid of cards and lines of text,
// scrolled a little further at every step.
QByteArray screenshot(int step)
{
    QImage page(1280, 800, QImage::Format_RGB32);
    page.fill(QColor(250, 248, 244));
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    const int scrolled = (step * 37) % 400;
    painter.fillRect(0, 0, 1280, 64, QColor(92, 58, 33));
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 18, QFont::Bold));
    painter.drawText(32, 42, QStringLiteral("Ada's Bakery"));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    painter.drawText(900, 40, QStringLiteral("Menu    Visit    Order    About"));
    QLinearGradient hero(0, 64, 1280, 364);
    hero.setColorAt(0, QColor(240, 200, 150));
    hero.setColorAt(1, QColor(170, 90, 60));
    painter.fillRect(0, 64 - scrolled / 2, 1280, 300, hero);
    QRandomGenerator grain(quint32(step + 1));
    for (int dot = 0; dot < 12000; ++dot)
        painter.fillRect(int(grain.bounded(1280)), 64 + int(grain.bounded(300)) - scrolled / 2, 2, 2,
                         QColor(255, 255, 255, int(grain.bounded(60))));
    painter.setPen(QColor(40, 30, 20));
    for (int card = 0; card < 8; ++card) {
        const int x = 40 + (card % 4) * 305;
        const int y = 400 + (card / 4) * 190 - scrolled;
        painter.fillRect(x, y, 280, 170, QColor(255, 255, 255));
        painter.fillRect(x, y, 280, 90, QColor::fromHsv((card * 40 + step) % 360, 90, 220));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::DemiBold));
        painter.drawText(x + 12, y + 116, QStringLiteral("Sourdough loaf no. %1").arg(card + step));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        painter.drawText(x + 12, y + 140, QStringLiteral("Baked fresh every morning, %1 g").arg(400 + card * 50));
    }
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (int line = 0; line < 12; ++line)
        painter.drawText(40, 790 - scrolled + line * 18,
                         QStringLiteral("Opening hours, allergens and delivery areas: paragraph %1 of the page at step %2.")
                             .arg(line)
                             .arg(step));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(page);
    return jpeg;
}

// The run's provider messages: the brief, then per step a browse call and
// its answer with the screenshot, and for a finished run the report.
Json runMessages(const std::vector<QByteArray>& screenshots, bool finished)
{
    Json messages = Json::array({{{"role", "user"}, {"content", "Inspect https://bakery.example and describe it."}}});
    for (int step = 0; step < int(screenshots.size()); ++step) {
        const std::string id = "toolu_browse_" + std::to_string(step);
        messages.push_back({{"role", "assistant"},
                            {"content", Json::array({{{"type", "tool_use"},
                                                      {"id", id},
                                                      {"name", "browse"},
                                                      {"input", {{"action", "scroll"}, {"direction", "down"}}}}})}});
        const Json answer = Json::array(
            {{{"type", "text"}, {"text", "SUCCESS: Showing https://bakery.example/ (Ada's Bakery), scrolled down."}},
             {{"type", "image"},
              {"source",
               {{"type", "base64"}, {"media_type", "image/jpeg"}, {"data", screenshots[step].toBase64().toStdString()}}}}});
        messages.push_back(
            {{"role", "user"},
             {"content", Json::array({{{"type", "tool_result"}, {"tool_use_id", id}, {"content", answer}}})}});
    }
    if (finished)
        messages.push_back({{"role", "assistant"}, {"content", Json::array({{{"type", "text"}, {"text", "The report."}}})}});
    return messages;
}

struct StoredRuns {
    QTemporaryDir folder;
    std::shared_ptr<duzudevi::ChatStateStore> store;
    QByteArray runningMessages;
    std::vector<QByteArray> encodedScreenshots;
    qint64 screenshotBytes = 0;

    StoredRuns()
    {
        store = std::make_shared<duzudevi::ChatStateStore>(folder.path());
        std::vector<QByteArray> screenshots;
        for (int step = 0; step < browseSteps; ++step) {
            screenshots.push_back(screenshot(step));
            screenshotBytes += screenshots.back().size();
            encodedScreenshots.push_back(screenshots.back().toBase64());
        }
        const auto now = duzudevi::Date::now();
        const ConversationEntry brief
            = ConversationEntry::userPrompt(QStringLiteral("Inspect https://bakery.example and describe it."), now);

        duzudevi::ProviderConversationContext context;
        context.version = 2;
        context.transcriptData = duzudevi::JsonText::compact(runMessages(screenshots, true));
        store->saveConversationHistory({brief, ConversationEntry::agentResponse(QStringLiteral("The report."), now, context)},
                                       finishedID);

        runningMessages = duzudevi::JsonText::compact(runMessages(screenshots, false));
        duzudevi::ResumableChatRequest request
            = duzudevi::ResumableChatRequest::beginning({}, QStringLiteral("Inspect https://bakery.example."));
        duzudevi::AgentLoopCheckpoint checkpoint;
        checkpoint.round = browseSteps;
        checkpoint.messagesData = runningMessages;
        request.checkpoint = std::move(checkpoint);
        store->saveConversationHistory({brief}, runningID);
        store->saveResumableChatRequest(request, runningID);
        store->waitForPendingWrites();
    }

    qint64 fileBytes(const QString& runID, const char* name) const
    {
        return QFileInfo(*store->threadDirectory(runID) + QLatin1Char('/') + QLatin1String(name)).size();
    }
};

StoredRuns& storedRuns()
{
    static StoredRuns runs;
    return runs;
}

void loadTrace(benchmark::State& state, const QString& runID, const char* file)
{
    StoredRuns& runs = storedRuns();
    for (auto _ : state) {
        const vosk::AgentRunTrace trace = testsupport::runTask(vosk::AgentRunTrace::load(runID, runs.store));
        const bool whole = trace.steps.size() == std::size_t(browseSteps) && trace.steps.back().tool
                           && trace.steps.back().tool->result && trace.steps.back().tool->result->images.size() == 1;
        if (!whole)
            state.SkipWithError("the trace did not read back whole");
        benchmark::DoNotOptimize(trace.steps.data());
    }
    state.counters["file_MB"] = double(runs.fileBytes(runID, file)) / 1e6;
    state.counters["screenshots_MB"] = double(runs.screenshotBytes) / 1e6;
    state.counters["screenshot_KB"] = double(runs.screenshotBytes) / browseSteps / 1e3;
}

void finishedRun(benchmark::State& state)
{
    loadTrace(state, finishedID, "history.json");
}

void runningRun(benchmark::State& state)
{
    loadTrace(state, runningID, "resumable.json");
}

void readHistory(benchmark::State& state)
{
    StoredRuns& runs = storedRuns();
    for (auto _ : state)
        benchmark::DoNotOptimize(runs.store->loadConversationHistory(finishedID).data());
}

void readRequest(benchmark::State& state)
{
    StoredRuns& runs = storedRuns();
    for (auto _ : state) {
        const std::optional<duzudevi::ResumableChatRequest> request = runs.store->loadResumableChatRequest(runningID);
        benchmark::DoNotOptimize(request.has_value());
    }
}

void transcriptOfMessages(benchmark::State& state)
{
    duzudevi::ProviderConversationContext context;
    context.version = 2;
    context.transcriptData = storedRuns().runningMessages;
    for (auto _ : state) {
        const duzudevi::AgentTranscript transcript = duzudevi::AgentTranscript::fromContext(context);
        benchmark::DoNotOptimize(transcript.items().data());
    }
}

void parseMessages(benchmark::State& state)
{
    const QByteArray& messages = storedRuns().runningMessages;
    for (auto _ : state) {
        const Json parsed = duzudevi::JsonText::parse(messages);
        benchmark::DoNotOptimize(parsed.size());
    }
}

void decodePictures(benchmark::State& state)
{
    const std::vector<QByteArray>& encoded = storedRuns().encodedScreenshots;
    for (auto _ : state) {
        for (const QByteArray& picture : encoded) {
            const std::optional<QByteArray> decoded
                = duzudevi::StrictBase64::decode(std::string_view(picture.constData(), picture.size()));
            benchmark::DoNotOptimize(decoded->data());
        }
    }
}

} // namespace

BENCHMARK(finishedRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(runningRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readHistory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readRequest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(transcriptOfMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parseMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decodePictures)->Unit(benchmark::kMillisecond)->UseRealTime();

TARNWICK_WIDGET_BENCHMARK_MAIN();
