// How the chat screen keeps up with a long chat, over a real chat on disk
// (2,000 entries: prompts, markdown answers, answered question cards and
// compactions), opened through the chat store and shown in a window of
// 700 by 900 with the app's own entry views.
//
// - `streamAnswer`: a 24 KB markdown answer streamed in 40-character
//   updates (615 of them), each fed as the view model feeds the turn's
//   stream, on frames of a clock the benchmark moves (Qt's animations and the
//   app's frame ticker run on it, 60 frames a second): the updates arrive at
//   the model's rate (the argument, in characters a second), all those due
//   by a frame are fed before it, each frame that got one is waited for
//   until the window painted, and the run ends on the frame the row's text
//   holds the whole answer; frames keep to the wall clock, so the
//   screen's own timers fire between them as in the app (400 characters a
//   second takes a minute a run). 400 characters a second is a usual model
//   (about 100 tokens a second, an update every sixth frame), 2,400 one
//   update a frame, 9,600 four (a fast provider, or a burst after a stall).
//   Frames without an update cost what the screen does while it waits. The
//   goal is 0.5 s of CPU or less for the whole answer, with no other row
//   given a new size (`otherRowsResized`).
// - `framesAlone`: the same frames with no window, `streamAnswer`'s anchor:
//   the CPU this machine spends waking for them alone. `waitingFrames`: the
//   same frames over the chat of a running turn before its answer comes,
//   the loading bottle moving alone.
// - `firstFrame`: from opening the chat (history read from disk) to the
//   transcript's first painted frame; the goal is 100 ms or less.
// - `scrollFrame`: one frame of scrolling by 60 pixels, painted, with the
//   opening ten rows and with 200 rows loaded by "Load older messages";
//   the goal is 16 ms or less a frame.
// - `settledChat`: the chat once a turn finished and the screen settled; each
//   iteration lets a second of the event loop pass and reports the process's
//   CPU for it (`cpu_percent`), the timers that fired (`timers`) and the frame
//   ticker's frames. The goal is no timer and about no CPU.

#include "Views/Animation/FrameTicker.h"
#include "Core/ChatSession/ChatResponseStream.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatView.h"
#include "Storage/ChatModel.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "StreamDecoding/AgentStreamUpdate.h"
#include "Screens/Transcript/AssistantResponseView.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/SelectableMarkdownText.h"
#include "Views/Markdown/MarkdownReading.h"

#include "GeneratedHistory.h"
#include "MarkdownAnswer.h"
#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

using duzudevi::ConversationEntry;
using duzudevi::Date;
using widgetbench::processSeconds;

constexpr int chatEntries = 2000;
constexpr int windowWidth = 700;
constexpr int windowHeight = 900;
const Date chatStart = Date::fromSecondsSinceReference(790'000'000);

std::vector<ConversationEntry> chatHistory()
{
    generated::TextSource text;
    std::vector<ConversationEntry> entries;
    for (int turn = 0; qsizetype(entries.size()) < chatEntries; ++turn) {
        const Date at = chatStart.addingSeconds(turn * 120.0);
        entries.push_back(ConversationEntry::userPrompt(QString::fromStdString(text.prose(120 + size_t(turn % 5) * 80)), at));
        QString answer;
        for (int part = 0; part < 1 + turn % 3; ++part)
            answer += markdownanswer::paragraph(turn * 3 + part);
        entries.push_back(ConversationEntry::agentResponse(answer, at.addingSeconds(60)));
        if (turn % 40 == 17) {
            duzudevi::Card card{QStringLiteral("card-%1").arg(turn),
                                duzudevi::Card::CardType{QStringList{"Yes", "No"}, false},
                                QStringLiteral("Apply the change?"), QStringLiteral("It rewrites the build files."),
                                std::nullopt};
            entries.push_back(ConversationEntry::formCard(card, at.addingSeconds(61), true, QStringLiteral("Yes")));
        }
        if (turn % 97 == 50)
            entries.push_back(ConversationEntry::compaction(QString::fromStdString(text.prose(1500)), at.addingSeconds(62)));
    }
    entries.resize(chatEntries);
    return entries;
}

// The chat written once to a folder of its own, as the app keeps chats.
struct StoredChat {
    StoredChat()
    {
        auto states = std::make_shared<duzudevi::ChatStateStore>(folder.path());
        duzudevi::ChatStore writer([states] { return states; });
        threadID = writer.createThread(std::nullopt, QStringLiteral("Long chat"))->id();
        states->saveConversationHistory(chatHistory(), threadID);
        states->waitForPendingWrites();
    }

    QTemporaryDir folder;
    QString threadID;
};

StoredChat& storedChat()
{
    static StoredChat stored;
    return stored;
}

// Counts the frames of a window and new sizes of widgets.
class EventCounter : public QObject {
public:
    std::int64_t paints = 0;
    std::int64_t resized = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            ++paints;
        else if (event->type() == QEvent::Resize)
            ++resized;
        return QObject::eventFilter(watched, event);
    }
};

// The stored chat opened from disk and its screen, in a window not yet shown.
struct OpenedChat {
    OpenedChat()
    {
        const QString folder = storedChat().folder.path();
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>(
            [folder] { return std::make_shared<duzudevi::ChatStateStore>(folder); }));
        chat = duzudevi::ChatStore::shared().model(storedChat().threadID);
        viewModel = std::make_unique<vosk::ChatViewModel>(chat);
        view = std::make_unique<vosk::ChatView>(viewModel.get(), vosk::ChatView::Options{});
        view->resize(windowWidth, windowHeight);
        // A frame of the window paints every changed row.
        view->installEventFilter(&windowEvents);
    }

    ~OpenedChat()
    {
        view.reset();
        viewModel.reset();
        chat.reset();
        duzudevi::ChatStore::resetSharedForTesting();
    }

    OpenedChat(const OpenedChat&) = delete;
    OpenedChat& operator=(const OpenedChat&) = delete;

    // Runs the event loop until the transcript painted again, waiting for
    // the window's next frame rather than spinning; a change that paints
    // nothing on screen gives up after a few frames' time (`unpainted`).
    void paint()
    {
        const std::int64_t before = windowEvents.paints;
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(100);
        while (windowEvents.paints == before && guard.isActive())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (windowEvents.paints == before)
            ++unpainted;
    }

    void show()
    {
        view->show();
        paint();
    }

    void loadOlder(int times)
    {
        for (int time = 0; time < times; ++time) {
            view->loadOlderMessages();
            QApplication::processEvents();
        }
        QApplication::processEvents();
    }

    std::shared_ptr<duzudevi::ChatModel> chat;
    std::unique_ptr<vosk::ChatViewModel> viewModel;
    std::unique_ptr<vosk::ChatView> view;
    EventCounter windowEvents;
    std::int64_t unpainted = 0;
};

int entryRowCount(const vosk::ChatView& view)
{
    int count = 0;
    for (const vosk::TranscriptRow& row : view.rows())
        count += row.kind == vosk::TranscriptRow::Kind::entry ? 1 : 0;
    return count;
}

// The clock of Qt's animations and of the app's frame ticker while it
// lives, moved a frame at a time by the benchmark, each frame at its own
// moment of the wall clock: the screen's timers (its scroll settling, for
// one) fire between frames as they would in the app.
class FrameClock final : public QAnimationDriver {
public:
    static constexpr double framesPerSecond = 60;

    FrameClock()
    {
        m_wall.start();
        install();
        // Half a frame's time into each frame, so that every frame is a tick of its own.
        vosk::FrameTicker::shared().setClock([this] { return chatStart.addingSeconds(double(m_elapsed) / 1000.0); });
    }

    ~FrameClock() override
    {
        vosk::FrameTicker::shared().setClock([] { return Date::now(); });
        uninstall();
    }

    qint64 elapsed() const override { return m_elapsed; }

    // Lets the event loop run until the next frame is due, then moves to it.
    void nextFrame()
    {
        QApplication::processEvents();
        ++m_frame;
        m_elapsed = std::llround((double(m_frame) + 0.5) * 1000.0 / framesPerSecond);
        if (const qint64 wait = m_elapsed - m_wall.elapsed(); wait > 0)
            widgetbench::runEventLoop(int(wait));
        advanceAnimation();
    }

    std::int64_t frames() const { return m_frame; }

private:
    QElapsedTimer m_wall;
    std::int64_t m_frame = 0;
    qint64 m_elapsed = 0;
};

void streamAnswer(benchmark::State& state)
{
    const QString answer = markdownanswer::answer();
    const QString modelOutput = QStringLiteral("<quiverbox_final>");
    const qsizetype answerPlainSize = [&] {
        vosk::MarkdownReading reading;
        reading.setContent(answer);
        return reading.plainText().size();
    }();
    const double charactersPerFrame = double(state.range(0)) / FrameClock::framesPerSecond;
    double cpu = 0;
    double feed = 0;
    std::int64_t otherRowsResized = 0;
    std::int64_t unpainted = 0;
    std::int64_t paintedFrames = 0;
    std::int64_t windowPaints = 0;
    std::int64_t frames = 0;
    int updates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto opened = std::make_unique<OpenedChat>();
            opened->show();
            opened->viewModel->setIsProcessing(true);
            QApplication::processEvents();
            EventCounter rows;
            // Every row already shown; the streamed one comes after them.
            const qsizetype streamedIndex = opened->chat->entryCount();
            for (qsizetype index = 0; index < streamedIndex; ++index) {
                if (QWidget* row = opened->view->rowWidget(vosk::TranscriptMarkers::entry(index)))
                    row->installEventFilter(&rows);
            }
            FrameClock clock;
            const std::int64_t paintsBefore = opened->windowEvents.paints;
            state.ResumeTiming();
            const double before = processSeconds();
            vosk::ChatResponseStream stream;
            updates = 0;
            qsizetype size = 0;
            double arrived = 0;
            while (size < answer.size()) {
                arrived += charactersPerFrame;
                bool updated = false;
                while (size < answer.size() && double(size + markdownanswer::step) <= arrived + 0.5) {
                    size += markdownanswer::step;
                    // The model's output so far, inside the final-answer tag.
                    duzudevi::AgentStreamUpdate update;
                    update.kind = duzudevi::AgentStreamUpdateKind::response;
                    update.text = modelOutput + answer.left(size);
                    const double feedBefore = processSeconds();
                    stream.apply(update, streamedIndex);
                    feed += processSeconds() - feedBefore;
                    opened->viewModel->setResponseStream(stream);
                    ++updates;
                    updated = true;
                }
                clock.nextFrame();
                if (updated) {
                    opened->paint();
                    ++paintedFrames;
                }
            }
            // The last text, shown on the frames after it came: lines out of
            // sight are written a few times a second.
            vosk::ChatBubbleView* streamed = opened->view->bubbleAt(streamedIndex);
            const auto written = [&] {
                const vosk::AssistantResponseView* response = streamed ? streamed->responseView() : nullptr;
                return response && response->markdown()->markdownDocument()->characterCount() == answerPlainSize + 1;
            };
            // A deadline guards against a hang only.
            QElapsedTimer tail;
            tail.start();
            do {
                clock.nextFrame();
                opened->paint();
            } while (!written() && tail.elapsed() < 5000);
            cpu += processSeconds() - before;
            frames += clock.frames();
            windowPaints += opened->windowEvents.paints - paintsBefore;
            otherRowsResized += rows.resized;
            unpainted += opened->unpainted;
            if (!streamed || streamed->inputs().entry.displayText() != answer || !written()) {
                state.SkipWithError("the streamed row does not show the whole answer");
                break;
            }
            state.PauseTiming();
            opened.reset();
        }
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    state.counters["cpu_s"] = cpu / iterations;
    // Of it, reading the model's output for the answer (the view model's share).
    state.counters["feed_s"] = feed / iterations;
    state.counters["updates"] = updates;
    state.counters["frames"] = double(frames) / iterations;
    state.counters["paintedFrames"] = double(paintedFrames) / iterations;
    // Paint and update-request events of the window, for the frames above.
    state.counters["windowPaints"] = double(windowPaints) / iterations;
    state.counters["otherRowsResized"] = double(otherRowsResized) / iterations;
    state.counters["unpainted"] = double(unpainted) / iterations;
}

// The anchor of `streamAnswer`: its frames with no window, what waking for
// sixty frames a second costs this machine whatever the screen draws, the
// floor under the minute that 400 characters a second take. Each iteration
// moves the clock by a frame; `minute_s` is the CPU of a minute of them.
void framesAlone(benchmark::State& state)
{
    FrameClock clock;
    const double before = processSeconds();
    for (auto _ : state)
        clock.nextFrame();
    const double perFrame = (processSeconds() - before) / double(state.iterations());
    state.counters["minute_s"] = perFrame * 60 * FrameClock::framesPerSecond;
}

// The chat of a running turn before its answer comes, over the same frames:
// what the loading bottle costs while it moves alone.
void waitingFrames(benchmark::State& state)
{
    OpenedChat opened;
    opened.show();
    opened.viewModel->setIsProcessing(true);
    QApplication::processEvents();
    const std::int64_t paintsBefore = opened.windowEvents.paints;
    framesAlone(state);
    state.counters["windowPaints"] = double(opened.windowEvents.paints - paintsBefore) / double(state.iterations());
}

void firstFrame(benchmark::State& state)
{
    storedChat();
    int rows = 0;
    for (auto _ : state) {
        auto opened = std::make_unique<OpenedChat>();
        opened->show();
        state.PauseTiming();
        rows = entryRowCount(*opened->view);
        opened.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void scrollFrame(benchmark::State& state)
{
    OpenedChat opened;
    opened.show();
    opened.loadOlder(int(state.range(0)));
    QScrollBar* bar = opened.view->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    opened.paint();
    int direction = -1;
    const std::int64_t paintsBefore = opened.windowEvents.paints;
    for (auto _ : state) {
        if (bar->value() <= bar->minimum())
            direction = 1;
        else if (bar->value() >= bar->maximum())
            direction = -1;
        bar->setValue(bar->value() + direction * 60);
        opened.paint();
    }
    state.counters["paints"] = double(opened.windowEvents.paints - paintsBefore) / double(state.iterations());
    state.counters["unpainted"] = double(opened.unpainted);
    state.counters["rows"] = entryRowCount(*opened.view);
    state.counters["height"] = bar->maximum() + bar->pageStep();
}

void settledChat(benchmark::State& state)
{
    OpenedChat opened;
    opened.show();
    // A short turn: its answer streams in, is appended, and the turn ends.
    opened.viewModel->setIsProcessing(true);
    const qsizetype index = opened.chat->entryCount();
    vosk::ChatResponseStream stream;
    const QString answer = markdownanswer::answer(2000);
    for (qsizetype size = markdownanswer::step; size <= answer.size(); size += markdownanswer::step) {
        duzudevi::AgentStreamUpdate update;
        update.text = QStringLiteral("<quiverbox_final>") + answer.left(size);
        stream.apply(update, index);
        opened.viewModel->setResponseStream(stream);
        QApplication::processEvents();
    }
    // As a finished turn ends: the stream settles, the answer reaches the
    // history, the stream goes and the turn stops.
    stream.complete(answer);
    opened.viewModel->setResponseStream(stream);
    opened.chat->append(ConversationEntry::agentResponse(answer, stream.response->date));
    opened.viewModel->setResponseStream(vosk::ChatResponseStream());
    opened.viewModel->setIsProcessing(false);
    widgetbench::runEventLoop(3000);

    vosk::FrameTicker& ticker = vosk::FrameTicker::shared();
    QTimer end;
    widgetbench::TimerCounter timers(&end);
    double cpu = 0;
    double wall = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::int64_t framesBefore = ticker.deliveredFrames();
        const double cpuBefore = processSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        widgetbench::runEventLoop(1000, end);
        cpu += processSeconds() - cpuBefore;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        frames += ticker.deliveredFrames() - framesBefore;
    }
    const double iterations = double(state.iterations());
    state.counters["cpu_percent"] = 100 * cpu / wall;
    state.counters["timers"] = double(timers.timers) / iterations;
    state.counters["frames"] = double(frames) / iterations;
    state.counters["subscribers"] = double(ticker.subscriberCount());
}

} // namespace

BENCHMARK(streamAnswer)->ArgName("charactersPerSecond")->Arg(400)->Arg(2400)->Arg(9600)->Iterations(3)
    ->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(framesAlone)->Iterations(600)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(waitingFrames)->Iterations(600)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(firstFrame)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scrollFrame)->ArgName("loadOlder")->Arg(0)->Arg(19)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(settledChat)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN()
