#pragma once

#include "Core/LocalRuns/RunFailure.h"

#include <QString>
#include <QUrl>

#include <variant>

namespace vosk {

// A run that is up, as one start reports it.
struct RunUp {
    QUrl url;
    QString what;
    // It was up before this start.
    bool wasRunning = false;
    // Plain files that the app's own web server serves.
    bool isServedByApp = false;
    // What it printed since its output was last taken.
    QString output;

    bool operator==(const RunUp&) const = default;
};

// How one start of a repository's run ended.
struct RunOutcome {
    // The person did not allow the command; what the agent is told.
    struct NotAllowed {
        QString text;
        bool operator==(const NotAllowed&) const = default;
    };
    struct Failed {
        RunFailure failure;
        bool operator==(const Failed&) const = default;
    };
    // Nothing says how to run the repository.
    struct NeedsCommand {
        bool operator==(const NeedsCommand&) const = default;
    };
    // A stop came while it was starting.
    struct Stopped {
        bool operator==(const Stopped&) const = default;
    };

    std::variant<RunUp, NotAllowed, Failed, NeedsCommand, Stopped> value;

    bool operator==(const RunOutcome&) const = default;
};

} // namespace vosk
