#pragma once

#include "Core/LocalRuns/RunFailure.h"

#include <QString>
#include <QUuid>

#include <variant>

namespace vosk {

// The Run bar a chat's workspace shows while the person's run starts and
// when a run failed. A fresh id for every bar put, so a view sees a new bar
// even when the same run starts again.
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
    using Phase = std::variant<Starting, Failed>;

    QUuid id;
    // The run key of the repository the bar is about.
    QString key;
    QString repositoryName;
    Phase phase;

    bool operator==(const RunBar&) const = default;
};

} // namespace vosk
