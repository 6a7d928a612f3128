#pragma once

#include "Core/LocalRuns/RunBar.h"

#include <QString>

namespace vosk {

// What a chat's Run bar shows for its bar, and which buttons it offers.
struct LocalRunBarContent {
    QString title;
    QString detail;
    // Stops a run that is starting.
    bool offersStop = false;
    // Sends the failure to the agent; empty when there is none to send.
    QString askAgentMessage;

    static LocalRunBarContent of(const RunBar& bar);

    bool operator==(const LocalRunBarContent&) const = default;
};

} // namespace vosk
