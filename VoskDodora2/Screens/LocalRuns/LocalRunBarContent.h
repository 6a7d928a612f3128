#pragma once

#include "Core/LocalRuns/RunBar.h"
#include "Core/Simulators/RemoteRunOffer.h"

#include <QString>

#include <optional>

namespace vosk {

// What a chat's Run bar shows for its bar, and which buttons it offers.
struct LocalRunBarContent {
    enum class Icon { spinner, warning };

    QString title;
    QString detail;
    Icon icon = Icon::warning;
    // Stops a run that is starting or the download it waits for.
    bool offersStop = false;
    // Takes the bar away.
    bool offersNotNow = false;
    // The setup action's title, for the problem a run waits on; empty when
    // nothing here can set it up.
    QString setupActionTitle;
    // Sends the failure to the agent; empty when there is none to send.
    QString askAgentMessage;
    // Runs the app remotely instead, once the owner says it can.
    bool offersRunRemotely = false;

    // Where the app cannot run here, the detail says what a remote run
    // lacks unless one is available.
    static LocalRunBarContent of(const RunBar& bar, RemoteRunOffer remoteRun = RemoteRunOffer::available);

    bool operator==(const LocalRunBarContent&) const = default;
};

// The problem a run waits on, when the bar is in its setup phase.
std::optional<XcodeProblem> setupProblemOf(const RunBar& bar);

} // namespace vosk
