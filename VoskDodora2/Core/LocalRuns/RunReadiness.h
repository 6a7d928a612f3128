#pragma once

#include "Core/LocalRuns/RunClock.h"
#include "Core/Shell/ShellProcess.h"
#include "Core/Shell/ShellProcessEnding.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <sys/types.h>

namespace vosk {

// How the wait for a started run to listen ended: on a port, with the
// process's end, or after the wait limit.
struct RunReadiness {
    struct Listening {
        quint16 port = 0;
        bool operator==(const Listening&) const = default;
    };
    struct Ended {
        ShellProcessEnding ending;
        bool operator==(const Ended&) const = default;
    };
    struct TimedOut {
        bool operator==(const TimedOut&) const = default;
    };

    // What one round of the wait sees.
    struct Poll {
        bool expectedIsListening = false;
        // Where the process group listens, ascending; not read when the
        // expected port already listens.
        std::vector<quint16> ports;
    };

    static constexpr std::chrono::seconds waitLimit{180};
    static constexpr std::chrono::milliseconds pollInterval{250};
    // How long a run listening only on another port than the declared one
    // is given to open the declared one.
    static constexpr std::chrono::seconds otherPortGrace{5};

    std::variant<Listening, Ended, TimedOut> value;

    // Blocking socket calls: off the GUI thread.
    static Poll poll(pid_t group, std::optional<quint16> expectedPort);
    // Polls (off the GUI thread) until the process or its group listens,
    // the process ends or the wait limit passes on the clock.
    static QCoro::Task<RunReadiness> wait(std::shared_ptr<ShellProcess> process, std::optional<quint16> expectedPort,
                                          RunClock clock);
    // The rest of the failure's sentence for every way but listening.
    static QString failureReason(const RunReadiness& readiness);

    bool operator==(const RunReadiness&) const = default;
};

} // namespace vosk
