#pragma once

#include <QString>

#include <optional>

namespace duzudevi {
class ChatStateStore;
}

namespace vosk {

// How a sub-agent run that is not running ended, as its thread's files tell
// it. Derived by the run's row each time it needs it; never written.
enum class AgentRunStoredState { unknown, paused, finished, failed, ended };

namespace AgentRunStoredStates {

// The case's name, as analytics reports it ("unknown", "paused", ...).
QString name(AgentRunStoredState state);

// Reads the run thread's resumable request, then its history. Blocking disk
// reads: call it off the GUI thread. Missing or unreadable files are no
// error: they count as no request and an empty history.
AgentRunStoredState load(const QString& runThreadID, const duzudevi::ChatStateStore& store);

// The line under a run's title: the live step (or "Starting...") while it
// runs, otherwise how it ended; empty before its end is known.
QString statusLine(bool isRunning, const std::optional<QString>& currentStep, AgentRunStoredState stored);

} // namespace AgentRunStoredStates

} // namespace vosk
