#pragma once

// What the widget benchmarks share: one main that runs them inside a
// QApplication (offscreen unless another platform is asked for), the
// process's CPU clock and a stretch of the event loop.

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <cstdint>
#include <ctime>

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

inline int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace widgetbench

#define TARNWICK_WIDGET_BENCHMARK_MAIN()                                                                          \
    int main(int argc, char** argv)                                                                               \
    {                                                                                                             \
        return widgetbench::run(argc, argv);                                                                      \
    }
