#pragma once

#include "RADurerirEdad/Subprocess/RunningSubprocess.h"
#include "RADurerirEdad/Subprocess/Subprocess.h"
#include "RADurerirEdad/Subprocess/SubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessStreams.h"

#include <functional>

namespace radureriredad {

// A launch with what its two outputs yield once the exit was announced.
struct LaunchedSubprocess {
    RunningSubprocess running;
    std::function<OutputValue()> finishOutput;
    std::function<OutputValue()> finishError;
};

// Connects the three streams, spawns, and starts the reaper, which collects
// the status, gives each output reader up to 4 s to reach its end (a
// grandchild may hold a pipe open) and then announces the exit. On failure
// everything opened is closed again. Throws SubprocessError. The reaper runs
// on the calling thread's event loop.
LaunchedSubprocess launchSubprocess(const Subprocess& subprocess, const SubprocessLauncher& launcher,
                                    const SubprocessOutput& output, const SubprocessOutput& error,
                                    const SubprocessInput& input, LoggerPointer logger);

// The launch for callers that want only the running process.
RunningSubprocess launch(const Subprocess& subprocess, const SubprocessLauncher& launcher, const SubprocessOutput& output,
                         const SubprocessOutput& error, const SubprocessInput& input, LoggerPointer logger);

// Lends the running process to the body, then ends it with SIGTERM (SIGKILL
// after the grace period) whether the body returned or threw.
template<class T>
QCoro::Task<T> withRunning(Subprocess subprocess, const SubprocessLauncher* launcher, SubprocessOutput output,
                           SubprocessOutput error, SubprocessInput input, double gracePeriod, LoggerPointer logger,
                           std::function<QCoro::Task<T>(RunningSubprocess)> body);

} // namespace radureriredad

#include "RADurerirEdad/Subprocess/WithRunning.h"
