// The chat screen over a long chat: a 40 MB "history.json" (about 690
// entries: prompts, answers carrying their turns' provider transcripts,
// question cards, runs and compactions), written by the store itself and
// shown in a window of 700 by 900, offscreen, next to a QTextBrowser that
// shows the text of the whole chat, read from the same file, in the same run.
//
// - `openAtLaunchFresh`: a process that has just started opens the chat and
//   draws it: from the start of the process (the application object made,
//   the store set up) to the first painted frame of the transcript's last
//   row (`view:1`), or of the QTextBrowser holding every entry's text
//   (`view:0`, the anchor). The goal is twice the anchor or less.
//   `peak_MB` is the process's peak resident memory, `resident_MB` what it
//   holds once the frame is drawn.
// - `allRowsLoadedFresh`: the same chat opened in a process that has just
//   started, then "Load older messages" pressed until every entry is shown
//   (`presses`), each press followed by its painted frame; the memory the
//   process holds then (`resident_MB`, the goal is 120 MB or less) and its
//   peak. The anchor's memory is `openAtLaunchFresh/view:0`, which holds the
//   whole chat from the start.
// - `loadOlderPress`: one press of "Load older messages" up to its painted
//   frame, in a process that opened the chat before; the goal is 50 ms or
//   less a press.
// - `scrollAllRows`: one painted frame of scrolling by 60 pixels with every
//   entry shown, from the end towards the top, at most one a frame of 60 a
//   second (the rest of each frame's time the event loop runs, as in the
//   app); the goal is 16 ms or less a frame (`slowest_ms` is the slowest
//   frame of the run).
// - `launchFresh`: a process that has just started opens a small chat
//   (`chat:0`, about 1 MB) or the long one (`chat:1`), as the app opens its
//   last chat at launch: from the start of the process to the first painted
//   frame of the window (`until:0`, the goal is 300 ms or less at both sizes)
//   or to the first painted frame of the transcript's last row (`until:1`),
//   with the chat's transcript read before the window is made (`read:0`, as
//   the app opened a chat before) or while the window shows (`read:1`).

#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Storage/ChatModel.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include "FreshProcess.h"
#include "GeneratedHistory.h"
#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int windowWidth = 700;
constexpr int windowHeight = 900;
constexpr size_t historyBytes = 40'000'000;
constexpr size_t smallHistoryBytes = 1'000'000;

// The chat written once to a folder of its own, as the app keeps chats.
struct StoredChat {
    explicit StoredChat(size_t historyBytes)
    {
        auto states = std::make_shared<duzudevi::ChatStateStore>(folder.path());
        duzudevi::ChatStore writer([states] { return states; });
        threadID = writer.createThread(std::nullopt, QStringLiteral("Long chat"))->id();
        const std::vector<duzudevi::ConversationEntry> history = generated::history(historyBytes);
        entryCount = qsizetype(history.size());
        states->saveConversationHistory(history, threadID);
        states->waitForPendingWrites();
    }

    QTemporaryDir folder;
    QString threadID;
    qsizetype entryCount = 0;
};

StoredChat& storedChat()
{
    static StoredChat stored(historyBytes);
    return stored;
}

StoredChat& smallStoredChat()
{
    static StoredChat stored(smallHistoryBytes);
    return stored;
}

// Waits until a widget, or one inside it, was painted, with a deadline that
// only guards a hang.
class PaintWaiter : public QObject {
public:
    // False when nothing was painted in time.
    bool waitForPaint(QWidget* widget)
    {
        return waitForPaint([widget] { return widget; });
    }

    // The same for a widget that may not exist yet: found anew at every paint.
    bool waitForPaint(std::function<QWidget*()> findWidget)
    {
        m_findWidget = std::move(findWidget);
        m_painted = false;
        qApp->installEventFilter(this);
        QElapsedTimer deadline;
        deadline.start();
        while (!m_painted && deadline.elapsed() < 10'000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        qApp->removeEventFilter(this);
        return m_painted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        const QWidget* widget = m_findWidget();
        if (widget && (watched == widget || widget->isAncestorOf(static_cast<QWidget*>(watched))))
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<QWidget*()> m_findWidget;
    bool m_painted = false;
};

// The stored chat opened through the chat store, with its screen.
struct OpenedChat {
    OpenedChat(const QString& folder, const QString& threadID,
               duzudevi::HistoryRead historyRead = duzudevi::HistoryRead::atOnce)
    {
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>(
            [folder] { return std::make_shared<duzudevi::ChatStateStore>(folder); }));
        chat = duzudevi::ChatStore::shared().model(threadID, historyRead);
        viewModel = std::make_unique<vosk::ChatViewModel>(chat);
        view = std::make_unique<vosk::ChatView>(viewModel.get(), vosk::ChatView::Options{});
        view->resize(windowWidth, windowHeight);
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

    QWidget* lastRow() const { return view->rowWidget(vosk::TranscriptMarkers::entry(chat->entryCount() - 1)); }

    // Shown, up to the frame that draws the last entry.
    bool show()
    {
        view->show();
        return waitForLastRow();
    }

    // Shown, up to the window's first painted frame.
    bool showWindow()
    {
        view->show();
        return PaintWaiter().waitForPaint(view.get());
    }

    // Up to the frame that draws the last entry, once the transcript has it.
    bool waitForLastRow()
    {
        return PaintWaiter().waitForPaint([this] { return chat->isReadingHistory() ? nullptr : lastRow(); });
    }

    bool hasOlder() const { return view->paging().firstDisplayedIndex(chat->entryCount()) > 0; }

    // One press, up to the frame that shows the transcript again.
    bool loadOlder()
    {
        view->loadOlderMessages();
        return PaintWaiter().waitForPaint(view->scrollArea()->viewport());
    }

    std::shared_ptr<duzudevi::ChatModel> chat;
    std::unique_ptr<vosk::ChatViewModel> viewModel;
    std::unique_ptr<vosk::ChatView> view;
};

// The text of every entry of the history, as a person reads the chat.
QString wholeChatText(const std::vector<duzudevi::ConversationEntry>& history)
{
    QStringList texts;
    for (const duzudevi::ConversationEntry& entry : history)
        texts.append(entry.displayText());
    return texts.join(QStringLiteral("\n\n"));
}

// A process's application object, as a fresh child makes it.
struct ChildApplication {
    ChildApplication()
        : application(argc, argv)
    {
    }

    char name[16] = "benchmark";
    char* argv[2] = {name, nullptr};
    int argc = 1;
    QApplication application;
};

freshprocess::Measurement openInFreshProcess(const std::vector<std::string>& arguments)
{
    const QString folder = QString::fromStdString(arguments.at(0));
    const QString threadID = QString::fromStdString(arguments.at(1));
    const bool chatView = arguments.at(2) == "1";
    const freshprocess::Stopwatch stopwatch;
    ChildApplication child;
    if (chatView) {
        OpenedChat opened(folder, threadID);
        if (!opened.show())
            std::exit(1);
        return stopwatch.stop();
    }
    const duzudevi::ChatStateStore store(folder);
    QTextBrowser browser;
    browser.setPlainText(wholeChatText(store.loadConversationHistory(threadID)));
    browser.resize(windowWidth, windowHeight);
    browser.show();
    if (!PaintWaiter().waitForPaint(browser.viewport()))
        std::exit(1);
    return stopwatch.stop();
}

freshprocess::Measurement launchInFreshProcess(const std::vector<std::string>& arguments)
{
    const QString folder = QString::fromStdString(arguments.at(0));
    const QString threadID = QString::fromStdString(arguments.at(1));
    const bool untilLastRow = arguments.at(2) == "1";
    const duzudevi::HistoryRead historyRead
        = arguments.at(3) == "1" ? duzudevi::HistoryRead::inBackground : duzudevi::HistoryRead::atOnce;
    const freshprocess::Stopwatch stopwatch;
    ChildApplication child;
    OpenedChat opened(folder, threadID, historyRead);
    // The last row may come in the window's first frame: one wait for the frame asked for.
    if (!(untilLastRow ? opened.show() : opened.showWindow()))
        std::exit(1);
    return stopwatch.stop();
}

freshprocess::Measurement loadAllInFreshProcess(const std::vector<std::string>& arguments)
{
    const QString folder = QString::fromStdString(arguments.at(0));
    const QString threadID = QString::fromStdString(arguments.at(1));
    const freshprocess::Stopwatch stopwatch;
    ChildApplication child;
    OpenedChat opened(folder, threadID);
    if (!opened.show())
        std::exit(1);
    while (opened.hasOlder()) {
        if (!opened.loadOlder())
            std::exit(1);
    }
    return stopwatch.stop();
}

std::vector<std::string> childArguments(std::vector<std::string> more = {}, const StoredChat& chat = storedChat())
{
    std::vector<std::string> arguments{chat.folder.path().toStdString(), chat.threadID.toStdString()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

void openAtLaunchFresh(benchmark::State& state)
{
    freshprocess::measure(state, "open", childArguments({std::to_string(state.range(0))}));
}

void launchFresh(benchmark::State& state)
{
    const StoredChat& chat = state.range(0) == 1 ? storedChat() : smallStoredChat();
    freshprocess::measure(
        state, "launch", childArguments({std::to_string(state.range(1)), std::to_string(state.range(2))}, chat));
    state.counters["entries"] = double(chat.entryCount);
}

void allRowsLoadedFresh(benchmark::State& state)
{
    freshprocess::measure(state, "loadAll", childArguments());
    const qsizetype page = vosk::TranscriptPaging::pageSize;
    state.counters["presses"] = double((storedChat().entryCount - page + page - 1) / page);
}

std::unique_ptr<OpenedChat> openedChat()
{
    auto opened = std::make_unique<OpenedChat>(storedChat().folder.path(), storedChat().threadID);
    opened->show();
    return opened;
}

void loadOlderPress(benchmark::State& state)
{
    std::unique_ptr<OpenedChat> opened = openedChat();
    double slowest = 0;
    for (auto _ : state) {
        if (!opened->hasOlder()) {
            state.PauseTiming();
            opened = openedChat();
            state.ResumeTiming();
        }
        QElapsedTimer press;
        press.start();
        if (!opened->loadOlder()) {
            state.SkipWithError("the press painted nothing");
            break;
        }
        slowest = std::max(slowest, double(press.nsecsElapsed()) / 1e6);
    }
    state.counters["slowest_ms"] = slowest;
}

void scrollAllRows(benchmark::State& state)
{
    std::unique_ptr<OpenedChat> opened = openedChat();
    while (opened->hasOlder())
        opened->loadOlder();
    QScrollBar* bar = opened->view->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    PaintWaiter().waitForPaint(opened->view->scrollArea()->viewport());
    constexpr double frameMilliseconds = 1000.0 / 60;
    int direction = -1;
    double slowest = 0;
    for (auto _ : state) {
        if (bar->value() <= bar->minimum())
            direction = 1;
        else if (bar->value() >= bar->maximum())
            direction = -1;
        QElapsedTimer frame;
        frame.start();
        bar->setValue(bar->value() + direction * 60);
        if (!PaintWaiter().waitForPaint(opened->view->scrollArea()->viewport())) {
            state.SkipWithError("the scroll painted nothing");
            break;
        }
        const double milliseconds = double(frame.nsecsElapsed()) / 1e6;
        state.SetIterationTime(milliseconds / 1000);
        slowest = std::max(slowest, milliseconds);
        // A person's scrolling comes at most once a frame: the rest of the
        // frame is the screen's own, as in the app.
        if (milliseconds < frameMilliseconds)
            widgetbench::runEventLoop(int(frameMilliseconds - milliseconds));
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["height"] = bar->maximum() + bar->pageStep();
    state.counters["rows"] = double(opened->chat->entryCount());
    // The rows that have their widgets at the end of the run.
    state.counters["rows_with_widgets"] = double(opened->view->findChildren<vosk::ChatBubbleView*>().size());
}

} // namespace

BENCHMARK(openAtLaunchFresh)->ArgName("view")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(launchFresh)->ArgNames({"chat", "until", "read"})->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->Iterations(5)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(allRowsLoadedFresh)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(loadOlderPress)->Iterations(68)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scrollAllRows)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == freshprocess::childFlag) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return freshprocess::main(argc, argv, {{"open", openInFreshProcess}, {"launch", launchInFreshProcess}, {"loadAll", loadAllInFreshProcess}});
    }
    return widgetbench::run(argc, argv);
}
