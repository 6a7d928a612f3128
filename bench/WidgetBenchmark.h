#pragma once

// What the widget benchmarks share: one main that runs them inside a
// QApplication (offscreen unless another platform is asked for), the
// process's CPU clock and a stretch of the event loop.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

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
