#pragma once

#include "RADurerirEdad/Async/AsyncEvent.h"
#include "RADurerirEdad/IO/FileBackedOutput.h"
#include "RADurerirEdad/Process/ProcessTerminator.h"
#include "RADurerirEdad/Targets/TargetCommands.h"

#include <memory>
#include <mutex>
#include <vector>

namespace riduzudidoduravavi {

class Simulator;

// An app a simulator launched. From its making on, the app's process is
// watched (its pidfd); when it ends, the outputs are finished and the
// termination is complete. Releasing the handle neither ends the app nor
// the watch.
class SimulatorLaunchedApplication final : public radureriredad::LaunchedApplication {
public:
    // Must be made on a thread with an event loop, which then hears the exit.
    SimulatorLaunchedApplication(const std::shared_ptr<Simulator>& simulator,
                                 radureriredad::ApplicationLaunchConfiguration configuration,
                                 std::vector<std::shared_ptr<radureriredad::FileBackedOutput>> outputs,
                                 qint32 processIdentifier);

    const radureriredad::ApplicationLaunchConfiguration& configuration() const { return m_configuration; }
    QString bundleID() const override { return m_configuration.bundleID; }
    qint32 processIdentifier() const override { return m_processIdentifier; }
    // Returns once the app ended by itself and its outputs are finished;
    // throws CancelledError when terminate() ended it or the wait is cancelled.
    QCoro::Task<> waitForTermination() override { return waitForTermination(duzudevi::CancellationToken()); }
    QCoro::Task<> waitForTermination(duzudevi::CancellationToken cancellation);
    // Ends the app (SIGKILL) and returns once termination is complete; an
    // app already ended or being ended is not signalled again.
    QCoro::Task<> terminate() override;
    // "Application Operation App Launch <id> (<name>) | pid <pid> | Exited <true|false>"
    QString description() const;

    // The state the handle, its termination task and its exit watch share.
    struct TerminationState {
        std::mutex mutex;
        bool explicitlyTerminated = false;
        radureriredad::AsyncEvent<radureriredad::Happened> exited;
        radureriredad::AsyncEvent<radureriredad::Happened> terminationFinished;
    };

private:
    radureriredad::ApplicationLaunchConfiguration m_configuration;
    qint32 m_processIdentifier;
    radureriredad::ProcessTerminator m_terminator;
    std::shared_ptr<TerminationState> m_state;
};

} // namespace riduzudidoduravavi
