#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroTask>

#include <deque>
#include <memory>

namespace vosk {

// Lets the jobs of one build machine run one at a time, in the order they
// asked. Main thread only.
class BuildMachineQueue {
public:
    // Waits for the caller's turn; false when it was cancelled first (then
    // it never gets one). A caller given its turn must call finishTurn().
    QCoro::Task<bool> waitForTurn(duzudevi::CancellationToken cancellation);
    void finishTurn();

    // Queued and running jobs.
    int pendingJobs() const { return m_pending; }

private:
    void finishTurnWithoutCount();
    void handOnTurn();

    std::deque<std::shared_ptr<duzudevi::FirstOutcome<bool>>> m_waiting;
    bool m_running = false;
    int m_pending = 0;
};

} // namespace vosk
