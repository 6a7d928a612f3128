#pragma once

#include "RADurerirEdad/Subprocess/SubprocessLauncher.h"

namespace radureriredad {

// Starts host processes with posix_spawn (never searching PATH): only the
// given standard descriptors reach the child, with an empty signal mask and
// every signal's default action. Its exit is awaited on a thread of its own
// (pidfd poll, then waitpid), which is the only place the child is reaped.
class HostSubprocessLauncher final : public SubprocessLauncher {
public:
    bool supportsStandardInput() const override { return true; }
    LaunchedProcess spawn(const Subprocess& subprocess, int standardInput, int standardOutput, int standardError,
                          const LoggerPointer& logger) const override;
};

} // namespace radureriredad
