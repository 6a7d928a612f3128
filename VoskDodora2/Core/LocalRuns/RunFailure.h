#pragma once

#include <QString>

#include <optional>

namespace vosk {

// Why a run on this computer did not come up, or stopped after it was up:
// what the Run bar shows and what the agent is told.
struct RunFailure {
    QString repositoryName;
    // What ran, as it reads at the start of a sentence.
    QString what;
    // The rest of the sentence, without its full stop.
    QString reason;
    // The run had been up and ended by itself.
    bool endedAfterStarting = false;
    // What the run printed, as its output sink kept it.
    QString output;
    // Stand in for the bar's own title and for its "Ask Agent to Fix" message.
    std::optional<QString> customTitle;
    std::optional<QString> customFixPrompt;

    static constexpr int outputLines = 50;

    // The sentence, then the last lines of the output in a fenced block
    // that no line of the output can close.
    QString fixPrompt() const;
    // "<name> didn't start" or "<name> stopped running".
    QString title() const;
    // What "Ask Agent to Fix" sends to the agent.
    QString askAgentMessage() const;

    bool operator==(const RunFailure&) const = default;
};

} // namespace vosk
