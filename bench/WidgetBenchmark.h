#pragma once

// What the widget benchmarks share: one main that runs them inside a
// QApplication (offscreen unless another platform is asked for) with the
// app's setting for large allocations, the process's CPU clock, a stretch of
// the event loop, the wait for a widget's paint and the probe of the GUI
// thread's longest stall.

#include "Views/Bridges/EngineArguments.h"

#include "Foundation/LargeAllocations.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace widgetbench {

// CPU seconds of the whole process, all threads.
inline double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Lets the event loop run for the given time, ended by the given timer
// (so that a caller counting timers can tell it apart).
inline void runEventLoop(int milliseconds, QTimer& end)
{
    QEventLoop loop;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    end.start(milliseconds);
    loop.exec();
    QObject::disconnect(&end, nullptr, &loop, nullptr);
}

inline void runEventLoop(int milliseconds)
{
    QTimer end;
    runEventLoop(milliseconds, end);
}

// Counts the timer events of every object but the one given (the timer
// that ends a stretch of the event loop), while it is installed.
class TimerCounter : public QObject {
public:
    explicit TimerCounter(const QObject* ignored)
        : m_ignored(ignored)
    {
        qApp->installEventFilter(this);
    }
    ~TimerCounter() override { qApp->removeEventFilter(this); }

    std::int64_t timers = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched != m_ignored)
            ++timers;
        return QObject::eventFilter(watched, event);
    }

private:
    const QObject* m_ignored;
};

// Counts the times the main thread's event loop woke from waiting, while it
// lives. A stretch of the loop ended by a timer wakes once for that timer.
class WakeCounter {
public:
    WakeCounter()
        : m_connection(QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                        [this] { ++wakes; }))
    {
    }
    ~WakeCounter() { QObject::disconnect(m_connection); }
    WakeCounter(const WakeCounter&) = delete;
    WakeCounter& operator=(const WakeCounter&) = delete;

    std::int64_t wakes = 0;

private:
    QMetaObject::Connection m_connection;
};

// Runs the event loop until a widget the test accepts was painted (its
// frame done, since the loop stops only after the event that painted it), or
// until the deadline, which only guards a hang; whether it was painted.
inline bool runUntilPainted(const std::function<bool(const QWidget&)>& accepts, std::chrono::milliseconds deadline)
{
    class PaintWatcher : public QObject {
    public:
        PaintWatcher(const std::function<bool(const QWidget&)>& accepts, QEventLoop& loop)
            : m_accepts(accepts)
            , m_loop(loop)
        {
            qApp->installEventFilter(this);
        }
        ~PaintWatcher() override { qApp->removeEventFilter(this); }

        bool painted = false;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (!painted && event->type() == QEvent::Paint && watched->isWidgetType()
                && m_accepts(*static_cast<QWidget*>(watched))) {
                painted = true;
                m_loop.quit();
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        const std::function<bool(const QWidget&)>& m_accepts;
        QEventLoop& m_loop;
    };

    QEventLoop loop;
    PaintWatcher watcher(accepts, loop);
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    loop.exec();
    return watcher.painted;
}

// The longest time the GUI thread went without running a 1 ms timer while
// the probe lives: how long the event loop stalled at worst (a gap between
// two ticks, so never less than the timer's own millisecond). Beside it, the
// most CPU time the thread spent between two ticks: the stall's own work,
// without the time the system gave other processes.
class StallProbe {
public:
    using Clock = std::chrono::steady_clock;

    StallProbe()
        : m_last(Clock::now())
        , m_lastBusy(threadBusy())
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(1);
    }

    // Up to now: a stall still going counts as far as it went.
    double longestMilliseconds() const
    {
        const Clock::duration going = Clock::now() - m_last;
        return std::chrono::duration<double, std::milli>(std::max(m_longest, going)).count();
    }

    double longestBusyMilliseconds() const
    {
        const std::chrono::nanoseconds going = threadBusy() - m_lastBusy;
        return std::chrono::duration<double, std::milli>(std::max(m_longestBusy, going)).count();
    }

private:
    static std::chrono::nanoseconds threadBusy()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }

    void tick()
    {
        const Clock::time_point now = Clock::now();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        const std::chrono::nanoseconds busy = threadBusy();
        m_longestBusy = std::max(m_longestBusy, busy - m_lastBusy);
        m_lastBusy = busy;
    }

    QTimer m_timer;
    Clock::time_point m_last;
    Clock::duration m_longest{};
    std::chrono::nanoseconds m_lastBusy;
    std::chrono::nanoseconds m_longestBusy{};
};

// The longest stalls of a case's iterations, its first apart: in the first
// the process also loads fonts and lays a screen of its kind out for the
// first time.
class StallRecord {
public:
    void add(double milliseconds)
    {
        if (m_iterations++ == 0)
            m_first = milliseconds;
        else
            m_later = std::max(m_later, milliseconds);
    }

    // As firstStall_ms and longestStall_ms, or under another name.
    void report(benchmark::State& state, const std::string& name = "Stall") const
    {
        state.counters["first" + name + "_ms"] = m_first;
        state.counters["longest" + name + "_ms"] = m_later;
    }

private:
    std::int64_t m_iterations = 0;
    double m_first = 0;
    double m_later = 0;
};

// The count by reference: a program whose QApplication may start the web
// engine passes its EngineArguments' count and values, which the engine reads.
inline int run(int& argc, char** argv)
{
    // As the app's main does, so that large buffers grow here as they do there.
    duzudevi::LargeAllocations::keepInOwnMappings();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace widgetbench

// Its QApplication may start the web engine (a page, a stream), which
// takes its switches from the engine arguments.
#define TARNWICK_WIDGET_BENCHMARK_MAIN()                                                                          \
    int main(int argc, char** argv)                                                                               \
    {                                                                                                             \
        vosk::EngineArguments arguments(argc, argv);                                                              \
        return widgetbench::run(arguments.count(), arguments.values());                                           \
    }
