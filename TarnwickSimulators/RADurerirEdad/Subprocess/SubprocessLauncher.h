#pragma once

#include "RADurerirEdad/Async/AsyncEvent.h"
#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RADurerirEdad/Subprocess/Subprocess.h"

#include <optional>

namespace radureriredad {

// A started process: its pid and its raw wait status once it has been
// reaped, or none when the status could not be collected.
struct LaunchedProcess {
    qint32 processIdentifier = 0;
    AsyncEvent<std::optional<int>> exitStatLoc;
};

// Starts described processes: on this computer, or (elsewhere) inside a simulator.
class SubprocessLauncher {
public:
    virtual ~SubprocessLauncher() = default;
    virtual bool supportsStandardInput() const = 0;
    // Descriptors of -1 leave the stream closed in the child. Throws SubprocessError.
    virtual LaunchedProcess spawn(const Subprocess& subprocess, int standardInput, int standardOutput,
                                  int standardError, const LoggerPointer& logger) const = 0;
};

} // namespace radureriredad
