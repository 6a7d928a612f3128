#pragma once

#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Workspace/WorkspaceAnalytics.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vosk {

class LocalSimulatorSession;
class LocalSimulatorSessions;
class WorkspaceState;

// The workspace's start of an iOS run for its chat: the simulator column
// opens at once over the run's starting placeholder while the run builds
// (unless this computer cannot run it at all), the Run bar carries its
// progress and failures, and the run that comes up has its simulator
// attached to the column. The chat's column target is kept in LocalIOSRuns,
// so that it outlives the window; a target set there (a run the agent
// brought up for the chat) opens the column, and a target that goes there
// (a run that ended without coming up) closes it. Main thread only.
class SimulatorRunStart final : public QObject {
    Q_OBJECT

public:
    using Target = SimulatorSessionStore::SimulatorRunTarget;
    using StartRun = std::function<QCoro::Task<LocalIOSRuns::Outcome>(ScopedRepository repository, QString chatID)>;
    using ShowRun =
        std::function<QCoro::Task<std::shared_ptr<LocalSimulatorSession>>(LocalIOSRuns::Outcome::Up up, QString chatID)>;

    struct Services {
        LocalSimulatorSessions* sessions = nullptr;
        // The person's start: it reports what did not come up on the Run bar.
        StartRun startRun;
        // Attaches the simulator of a run that is up to the chat's column.
        ShowRun showRun;
        WorkspaceCapture capture;
        // Beside the chat the simulator takes the side column: the changes,
        // roadmap and linked columns close.
        std::function<void()> closeOtherColumns;
        // Closes the simulator column after its closing animation, saying why.
        std::function<void(const QString& reason)> closeColumn;
        // Sends the chat's agent a prompt of the workspace's own.
        std::function<void(const QString& prompt)> askAgent;
        // The scope of the workspace's project.
        std::function<duzudevi::AgentScope()> projectScope;
        // Whether this computer could run the app at all. Where it cannot,
        // the answer is known at once: it goes to the Run bar and no column
        // opens only to close again. Empty: it could.
        std::function<bool()> canRunHere;

        // The application's: LocalIOSRuns and its sessions.
        static Services application(WorkspaceCapture capture, std::function<void()> closeOtherColumns);
    };

    SimulatorRunStart(WorkspaceState& state, Services services, QObject* parent = nullptr);

    void start(const Target& target);
    // Shows the target's simulator in the runtime pane.
    void showColumn(const Target& target);
    // The workspace is on screen again: a run that waited for this
    // computer's setup starts, and a column that shows a run which has
    // neither a session nor a start any more starts it again.
    void appeared();

    // The prompt that hands the agent a repository nothing says how to build.
    static QString runRequestPrompt(const ScopedRepository& repository);

private:
    QCoro::Task<> run(Target target);
    QCoro::Task<> showRun(LocalIOSRuns::Outcome::Up up, Target target);
    void followColumnTarget(const QString& chatID);
    void followOpenRequest();
    void startSetupRetry();
    Target targetFor(const ScopedRepository& repository) const;

    WorkspaceState& m_state;
    Services m_services;
};

} // namespace vosk
