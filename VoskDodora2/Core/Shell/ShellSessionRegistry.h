#pragma once

#include "Core/Shell/ShellOutputSink.h"
#include "Core/Shell/ShellProcess.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vosk::ShellSessions {

using Clock = std::chrono::steady_clock;

// One check on a background process: its output since the previous check.
struct Report {
    int id = 0;
    QString command;
    Clock::time_point started;
    std::optional<Clock::time_point> ended;
    std::optional<ShellProcessEnding> ending;
    std::optional<QString> endNote;
    QString output;
    // Ascending; empty once the process has ended.
    std::vector<quint16> ports;
};

// Every process the application started (so none outlives it), and the
// background processes of each chat with their numbers, output and endings.
// One lock guards the tables and the end of every background; a sink's own
// lock is never taken while it is held.
class Registry {
public:
    static inline const QString stoppedNote = QStringLiteral("It was stopped, with everything it started.");

    struct Background {
        int id = 0;
        QString command;
        QString callID;
        // Absent while the process starts.
        std::shared_ptr<ShellProcess> process;
        std::shared_ptr<ShellOutputSink> sink;
        // Under the registry's lock.
        std::optional<Clock::time_point> ended;
        std::optional<ShellProcessEnding> ending;
        std::optional<QString> endNote;
    };

    struct Started {
        int id = 0;
        // An earlier start of the same call that still runs was returned.
        bool reused = false;
        // What this start spawned; none when it reused another.
        std::shared_ptr<ShellProcess> process;
    };

    // The application's registry.
    static Registry& shared();

    Registry();

    // Keeps the process in the live table until it is reaped; it leaves the
    // table before anyone waiting for its end resumes.
    void track(const std::shared_ptr<ShellProcess>& process);
    std::size_t liveCount() const;

    // Throws SpawnError; then no number is used up.
    Started startBackground(const QString& chatID, const QString& command, const QString& callID,
                            const QString& executable, const QStringList& arguments,
                            const ShellProcess::Environment& environment, ShellSpawnOptions options = {});
    std::shared_ptr<Background> background(const QString& chatID, int id) const;
    std::optional<Report> backgroundReport(const QString& chatID, int id);
    bool isRunning(const Background& background) const;
    void markStopped(Background& background, const ShellProcessEnding& ending);
    // Stops the chat's background processes, forgets them, and counts from 1 again.
    void endChatProcesses(const QString& chatID);
    // At quit: SIGTERM to every live group, 200 ms, SIGKILL.
    void terminateAll();

private:
    struct State {
        mutable std::mutex mutex;
        QHash<QString, std::map<int, std::shared_ptr<Background>>> backgrounds;
        QHash<QString, int> nextIDs;
        std::map<pid_t, std::shared_ptr<ShellProcess>> live;
    };

    std::optional<Started> runningStartOf(const QString& chatID, const QString& callID) const;
    void watchBackground(const std::shared_ptr<Background>& background);
    void forgetFailedStart(const QString& chatID, int id);

    std::shared_ptr<State> m_state;
};

} // namespace vosk::ShellSessions
