#pragma once

#include "Core/LocalRuns/RunFailure.h"
#include "Core/Xcode/XcodeProblem.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace vosk {

// The Run bar a chat's workspace shows while the person's run starts, while
// an iOS run waits for setup or a download, and when a run failed. A fresh
// id for every bar put, so a view sees a new bar even when the same run
// starts again.
struct RunBar {
    struct Starting {
        // The command's summary.
        QString what;
        bool operator==(const Starting&) const = default;
    };
    struct Failed {
        RunFailure failure;
        bool operator==(const Failed&) const = default;
    };
    // An iOS run waits until this computer is set up.
    struct Setup {
        XcodeProblem problem;
        bool operator==(const Setup&) const = default;
    };
    // An iOS run waits for the simulator download; the percentage done when known.
    struct Downloading {
        std::optional<int> percent;
        bool operator==(const Downloading&) const = default;
    };
    using Phase = std::variant<Starting, Failed, Setup, Downloading>;

    QUuid id;
    // The run key of the repository the bar is about.
    QString key;
    QString repositoryName;
    Phase phase;

    bool operator==(const RunBar&) const = default;
};

} // namespace vosk
