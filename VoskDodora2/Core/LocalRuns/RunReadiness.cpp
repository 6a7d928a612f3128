/*
 * Waits for a started process to open a port by asking again and again. Each round looks at the
 * deadline first, then at the process's end and then at the ports, and sleeps before the next one.
 * Time and sleep both come from the clock passed in, and a result other than listening can be
 * turned into the words of a failure.
 */
#include "Core/LocalRuns/RunReadiness.h"

#include "Core/LocalRuns/PortProbes.h"
#include "Core/Shell/ListeningPorts.h"
#include "Core/Shell/ShellTexts.h"
#include "Foundation/BackgroundWork.h"

namespace vosk {

RunReadiness::Poll RunReadiness::poll(pid_t group, std::optional<quint16> expectedPort)
{
    if (expectedPort && PortProbes::isListening(*expectedPort))
        return {true, {}};
    return {false, listeningPorts(group)};
}

QCoro::Task<RunReadiness> RunReadiness::wait(std::shared_ptr<ShellProcess> process, std::optional<quint16> expectedPort,
                                             RunClock clock)
{
    const std::chrono::nanoseconds deadline = clock.now() + waitLimit;
    std::optional<std::chrono::nanoseconds> otherPortSince;
    const pid_t group = process->pid();
    for (;;) {
        if (clock.now() >= deadline)
            co_return RunReadiness{TimedOut{}};
        if (const std::optional<ShellProcessEnding> ending = process->endingIfKnown())
            co_return RunReadiness{Ended{*ending}};
        std::function<Poll()> probe = [group, expectedPort] { return poll(group, expectedPort); };
        const Poll seen = co_await duzudevi::runInBackground(std::move(probe));
        // Only a poll that was given an expected port sets this flag, so the optional holds a
        // value here.
        if (seen.expectedIsListening)
            co_return RunReadiness{Listening{*expectedPort}};
        if (!seen.ports.empty()) {
            if (!expectedPort)
                co_return RunReadiness{Listening{seen.ports.front()}};
            // The grace runs from the first sight of another port and does not restart if that
            // port closes. With 3000 expected and 5173 seen at 10 s, 5173 is accepted from 15 s
            // on.
            if (!otherPortSince)
                otherPortSince = clock.now();
            if (clock.now() - *otherPortSince >= otherPortGrace)
                co_return RunReadiness{Listening{seen.ports.front()}};
        }
        co_await clock.sleep(pollInterval);
    }
}

QString RunReadiness::failureReason(const RunReadiness& readiness)
{
    if (std::holds_alternative<TimedOut>(readiness.value)) {
        return QStringLiteral("ran for ") + ShellSessions::durationText(double(waitLimit.count()))
            + QStringLiteral(" without opening a port, and was stopped");
    }
    // Listening is no failure and gives an empty text.
    const Ended* ended = std::get_if<Ended>(&readiness.value);
    if (!ended)
        return {};
    switch (ended->ending.kind) {
    case ShellProcessEnding::Kind::signaled:
        return QStringLiteral("was ended by ") + ShellSessions::signalName(ended->ending.number)
            + QStringLiteral(" before opening a port");
    case ShellProcessEnding::Kind::exited:
        if (ended->ending.number != 0)
            return QStringLiteral("exited with code ") + QString::number(ended->ending.number)
                + QStringLiteral(" before opening a port");
        return QStringLiteral("ended before opening a port");
    case ShellProcessEnding::Kind::unreadable:
        break;
    }
    return QStringLiteral("ended in a way that could not be read before opening a port");
}

} // namespace vosk
