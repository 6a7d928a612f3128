#pragma once

#include "Shell/CommandSandbox.h"

#include <QString>
#include <QStringList>

namespace tests {

// Who runs bubblewrap in a sandbox test: the test's own user, or (when the
// tests run as root) the unprivileged "nobody" through setpriv.
enum class SandboxUser { current, nobody };

constexpr uid_t nobodyUid = 65534;

struct SandboxTestRun {
    int exitStatus = -1; // waitpid's status
    QString output; // standard output and error together
    bool started = false; // bubblewrap started the command
};

// Spawns the wrapped command with its inherited descriptors in place and
// every other descriptor closed, waits for it and reads its output.
SandboxTestRun runSandboxed(vosk::ShellSessions::SandboxedCommand command, SandboxUser user = SandboxUser::current);

// Runs a plain argument vector (no sandbox) and returns its output.
SandboxTestRun runPlain(const QStringList& arguments);

// Hands a fixture folder and everything in it to the user that runs the
// sandbox, so only the sandbox can refuse its writes.
void handOver(const QString& folder, SandboxUser user);

} // namespace tests
