/*
 * Turns quit signals into an ordinary Qt quit. The handler only writes a byte to a pipe; a
 * notifier on the application's thread drains the pipe and calls quit(), and aboutToQuit then has
 * the registry terminate its processes. When no pipe can be made, the signals keep the handling
 * they had, while the aboutToQuit connection still stands.
 */
#include "Core/Shell/QuitHandling.h"

#include "Core/Shell/ShellSessionRegistry.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>

namespace vosk::ShellSessions {

namespace {

// Written by the signal handler, read on the application's thread.
int quitSignalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char signalled = 1;
    // A handler may only make async-signal-safe calls, which write() is and quit() is not. The
    // pipe is non-blocking, so a full one drops the byte instead of hanging; the bytes already
    // waiting still cause the quit.
    [[maybe_unused]] const ssize_t written = write(quitSignalPipe[1], &signalled, 1);
}

void quitOnSignals(QCoreApplication& application)
{
    if (pipe2(quitSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(quitSignalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
        std::array<char, 16> drained{};
        while (read(quitSignalPipe[0], drained.data(), drained.size()) > 0) {
        }
        QCoreApplication::quit();
    });
    // The handlers go in last, so that no signal finds the pipe unmade.
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int quitSignal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(quitSignal, &action, nullptr);
}

} // namespace

void installQuitHandling(QCoreApplication& application)
{
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { Registry::shared().terminateAll(); });
    quitOnSignals(application);
}

} // namespace vosk::ShellSessions
