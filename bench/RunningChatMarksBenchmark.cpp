// What twenty running chats in a list cost while their marks move, and once
// they have settled: each row shows the loading bottle of a running chat
// (`RunningChatIndicator`) under the moving light of `RunningChatShine`, all
// driven by the app's one frame ticker on Qt's own animation timer, in a
// shown window. Every iteration lets one second of the event loop pass and
// reports the process's CPU time for it (`cpu_percent`), the frames the
// ticker handed out (`frames`), the timers that fired (`timers`) and the
// times the event loop woke (`wakeups`), both besides the second's own end.
// `settledMarks` is the same list once every turn finished: the bottles
// calmed, the rows took their shines off. It should take no frames, no
// timer and no wake-up, as `emptySecond`, a second of the event loop
// without the list.

#include "Views/Animation/FrameTicker.h"
#include "Views/Animation/ReducedMotion.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/RunningChatIndicator.h"
#include "Screens/Transcript/RunningChatShine.h"

#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QVBoxLayout>

#include <chrono>
#include <vector>

namespace {

using widgetbench::processSeconds;
using widgetbench::runEventLoop;
using widgetbench::TimerCounter;
using widgetbench::WakeCounter;

constexpr int chats = 20;

// A window with a list of running chats, each row marked with its bottle
// and lit by its shine.
struct RunningList {
    RunningList()
    {
        vosk::ReducedMotion::shared().setOn(false);
        auto* column = new QVBoxLayout(&window);
        for (int i = 0; i < chats; ++i) {
            auto* row = new QWidget;
            row->setFixedSize(260, 32);
            auto* marks = new QHBoxLayout(row);
            marks->setContentsMargins(8, 0, 8, 0);
            marks->addStretch();
            indicators.push_back(new vosk::RunningChatIndicator(row));
            marks->addWidget(indicators.back());
            QPainterPath shape;
            shape.addRoundedRect(0, 0, 260, 32, 10, 10);
            shines.push_back(new vosk::RunningChatShine(QColor(0, 122, 255), shape, row));
            shines.back()->setGeometry(0, 0, 260, 32);
            column->addWidget(row);
        }
        window.show();
        QApplication::processEvents();
    }

    // Every turn ends: the bottles calm within 1.2 seconds, the rows take
    // their shines off.
    void settle()
    {
        for (vosk::RunningChatIndicator* indicator : indicators)
            indicator->playback()->finish(vosk::FrameTicker::shared().now());
        for (vosk::RunningChatShine* shine : shines)
            delete shine;
        shines.clear();
        runEventLoop(1500);
    }

    QWidget window;
    std::vector<vosk::RunningChatIndicator*> indicators;
    std::vector<vosk::RunningChatShine*> shines;
};

void measureSeconds(benchmark::State& state)
{
    vosk::FrameTicker& ticker = vosk::FrameTicker::shared();
    QTimer end;
    const TimerCounter timers(&end);
    const WakeCounter wakes;
    double cpu = 0;
    double wall = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::int64_t framesBefore = ticker.deliveredFrames();
        const double cpuBefore = processSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        runEventLoop(1000, end);
        cpu += processSeconds() - cpuBefore;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        frames += ticker.deliveredFrames() - framesBefore;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["cpu_percent"] = 100 * cpu / wall;
    state.counters["frames"] = static_cast<double>(frames) / iterations;
    state.counters["timers"] = static_cast<double>(timers.timers) / iterations;
    // Each second ends with two wake-ups of its own: its end timer, and the
    // loop's quit, which wakes the next wait at once.
    state.counters["wakeups"] = static_cast<double>(wakes.wakes) / iterations - 2;
    state.counters["subscribers"] = static_cast<double>(ticker.subscriberCount());
}

void runningMarks(benchmark::State& state)
{
    RunningList list;
    measureSeconds(state);
}

// The anchor: a second of the event loop with no list at all, what the
// measuring itself costs, once what an earlier case left has passed.
void emptySecond(benchmark::State& state)
{
    runEventLoop(1500);
    measureSeconds(state);
}

void settledMarks(benchmark::State& state)
{
    RunningList list;
    list.settle();
    measureSeconds(state);
}

} // namespace

BENCHMARK(runningMarks)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(emptySecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(settledMarks)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN()
