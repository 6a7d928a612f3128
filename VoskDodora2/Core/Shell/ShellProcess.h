#pragma once

#include "Foundation/FirstOutcome.h"
#include "Core/Shell/ShellProcessEnding.h"

#include <QByteArrayView>
#include <QFuture>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace vosk {

// How a program is started beyond its command line.
struct ShellSpawnOptions {
    // Descriptors handed to the program as 3, 4, ... in this order; the
    // caller keeps and closes its own.
    std::vector<int> inheritedDescriptors;
    // The leader only watches the command (a sandbox's monitor): a stop
    // sends SIGTERM to the rest of the group, so the command's own
    // handlers run, and spares the leader until the SIGKILL.
    bool leaderIsMonitor = false;
};

// One program started as the leader of a new session and process group (its
// group id is its pid, and it has no controlling terminal). Everything the
// group writes to standard output and standard error reaches onOutput; when
// the leader has exited and the output has ended, the whole group is killed
// before the leader is reaped, so nothing it started outlives it.
//
// All state lives on the shell reactor's thread. The object keeps itself
// alive until it is reaped; its owner may drop it at any time.
class ShellProcess : public std::enable_shared_from_this<ShellProcess> {
public:
    using Environment = QMap<QString, QString>;
    using OutputHandler = std::function<void(QByteArrayView chunk)>;
    using EndObserver = std::function<void(const ShellProcessEnding& ending)>;

    using Options = ShellSpawnOptions;

    static constexpr auto stopGrace = std::chrono::seconds(2);

    // Starts the program; throws SpawnError. `arguments` is the whole vector,
    // the program's name first; `environment` is its whole environment.
    static std::shared_ptr<ShellProcess> spawn(const QString& executable, const QStringList& arguments,
                                               const Environment& environment, OutputHandler onOutput,
                                               Options options = {});

    ~ShellProcess();

    pid_t pid() const { return m_pid; }
    std::chrono::steady_clock::time_point started() const { return m_started; }

    // Stops the program and its group: SIGTERM, and SIGKILL 2 seconds later.
    // Safe from any thread, any number of times, also after the end.
    void terminate();

    // Settles once with the leader's ending; any number of waiters.
    QFuture<ShellProcessEnding> ending();
    // The ending when known, read on the reactor (blocks the caller briefly).
    std::optional<ShellProcessEnding> endingIfKnown() const;
    bool hasEnded() const { return endingIfKnown().has_value(); }

    // Runs on the reactor once the leader is reaped, before any waiter
    // resumes; at once (on the reactor) when that has already happened.
    void observeEnd(EndObserver observer);

    // Sends the signal to the group unless the process was reaped, whose id
    // the system may have given to another.
    void signalGroupWhileRunning(int signal);

private:
    ShellProcess(pid_t pid, int readEnd, int pidDescriptor, OutputHandler onOutput, bool leaderIsMonitor);

    void startWatching();
    void readAvailable();
    void outputDidEnd();
    void checkLeader();
    void leaderDidExit();
    void killStragglers();
    void closeOutput();
    void forceKill();
    void reap();
    void signalGroup(int signal) const;
    void signalGroupExceptLeader(int signal) const;

    const pid_t m_pid;
    const std::chrono::steady_clock::time_point m_started;
    const bool m_leaderIsMonitor;
    OutputHandler m_onOutput;
    // Reactor-thread state.
    int m_readEnd;
    int m_pidDescriptor;
    bool m_leaderExited = false;
    bool m_outputEnded = false;
    bool m_isTerminating = false;
    std::optional<ShellProcessEnding> m_ending;
    std::vector<EndObserver> m_endObservers;
    std::shared_ptr<duzudevi::FirstOutcome<ShellProcessEnding>> m_outcome;
    QFuture<ShellProcessEnding> m_endingFuture;
};

} // namespace vosk
