// How the live log of a running turn keeps up with a long turn: a log of
// 200 or 2,000 lines (tool calls with a streamed answer every tenth line),
// shown and laid out, then `appendLine` adds one tool line and
// `streamIntoLastLine` grows the answer in the last line by 8 characters,
// each change laid out as the window would. Only the changed row may be
// read again and laid out: the counter `otherRowsResized` must stay 0, and
// the time per change should barely grow from 200 to 2,000 lines. Only the
// rows near the viewport have a widget (`shownRows`).

#include "Core/ChatSession/ToolActionLine.h"
#include "Screens/Transcript/AgentActivityView.h"

#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>

namespace {

using vosk::ToolActionLine;

std::vector<ToolActionLine> turnLog(int count)
{
    std::vector<ToolActionLine> lines;
    for (int i = 0; i < count; ++i) {
        ToolActionLine line;
        if (i % 10 == 9) {
            line.kind = ToolActionLine::Kind::response;
            line.text = QStringLiteral("Changed **`src/module%1.cpp`** so the *parser* reads once.").arg(i);
        } else {
            line.kind = ToolActionLine::Kind::toolCompleted;
            line.text = QStringLiteral("Read Sources/Module%1/File.swift").arg(i);
        }
        lines.push_back(line);
    }
    return lines;
}

// Counts the rows (all but the last) that were given a new size.
class ResizeCounter : public QObject {
public:
    std::int64_t resized = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++resized;
        return QObject::eventFilter(watched, event);
    }
};

struct ShownLog {
    explicit ShownLog(int count)
    {
        view.resize(420, 600);
        view.setViewportHeight(600);
        view.setTimer(vosk::AgentLoopTimerState::paused(10));
        view.setProgressLog(turnLog(count));
        view.show();
        QApplication::processEvents();
        for (int i = 0; i < view.rowCount(); ++i) {
            if (QWidget* row = view.rowAt(i))
                row->installEventFilter(&counter);
        }
    }

    vosk::AgentActivityView view;
    ResizeCounter counter;
};

void appendLine(benchmark::State& state)
{
    ShownLog log(static_cast<int>(state.range(0)));
    std::vector<ToolActionLine> lines = log.view.progressLog();
    for (auto _ : state) {
        ToolActionLine line;
        line.kind = ToolActionLine::Kind::toolStarted;
        line.text = QStringLiteral("Run swift test");
        lines.push_back(line);
        log.view.setProgressLog(lines);
        QApplication::processEvents();
    }
    state.counters["otherRowsResized"] = static_cast<double>(log.counter.resized);
    state.counters["shownRows"] = log.view.shownRowCount();
}

void streamIntoLastLine(benchmark::State& state)
{
    ShownLog log(static_cast<int>(state.range(0)));
    std::vector<ToolActionLine> lines = log.view.progressLog();
    lines.back().text = QString();
    log.view.setProgressLog(lines);
    QApplication::processEvents();
    if (QWidget* last = log.view.rowAt(log.view.rowCount() - 1))
        last->removeEventFilter(&log.counter);
    log.counter.resized = 0;
    for (auto _ : state) {
        lines.back().text += QStringLiteral("so it *is* ");
        log.view.setProgressLog(lines);
        QApplication::processEvents();
    }
    state.counters["otherRowsResized"] = static_cast<double>(log.counter.resized);
    state.counters["shownRows"] = log.view.shownRowCount();
}

} // namespace

BENCHMARK(appendLine)->ArgName("lines")->Arg(200)->Arg(2000)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(streamIntoLastLine)->ArgName("lines")->Arg(200)->Arg(2000)->Iterations(200)->Unit(benchmark::kMicrosecond);

TARNWICK_WIDGET_BENCHMARK_MAIN()
