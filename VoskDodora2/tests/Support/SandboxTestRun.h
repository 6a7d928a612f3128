#pragma once

#include "Core/Shell/CommandSandbox.h"

#include <QString>
#include <QStringList>
#include <sys/types.h>

#include <utility>
#include <vector>

namespace shelltests {

// Who runs bubblewrap in a sandbox test: the test's own user, or (when the
// tests run as root) the unprivileged "nobody" through setpriv.
enum class SandboxUser { current, nobody };

constexpr uid_t nobodyUid = 65534;

struct SandboxTestRun {
    int exitStatus = -1; // waitpid's status
    QString output; // standard output and error together
    bool started = false; // bubblewrap started the command
};

// A process started in a session of its own (its group id is its pid),
// with standard output and error on one pipe.
class SpawnedTestProcess {
public:
    SpawnedTestProcess(const QString& program, const QStringList& arguments,
                       const std::vector<std::pair<int, int>>& inherited = {});
    SpawnedTestProcess(const SpawnedTestProcess&) = delete;
    SpawnedTestProcess& operator=(const SpawnedTestProcess&) = delete;
    ~SpawnedTestProcess(); // kills the group when it still runs

    // Reads the rest of the output and reaps the process.
    SandboxTestRun finish();

private:
    pid_t m_pid = -1;
    int m_outputReader = -1;
    QByteArray m_output;
    bool m_reaped = false;
};

// Spawns the wrapped command with its inherited descriptors in place and
// every other descriptor closed, waits for it and reads its output.
SandboxTestRun runSandboxed(vosk::ShellSessions::SandboxedCommand command, SandboxUser user = SandboxUser::current);


// Runs a plain argument vector (no sandbox) and returns its output.
SandboxTestRun runPlain(const QStringList& arguments);

// Hands a fixture folder and everything in it to the user that runs the
// sandbox, so only the sandbox can refuse its writes.
void handOver(const QString& folder, SandboxUser user);

} // namespace shelltests
