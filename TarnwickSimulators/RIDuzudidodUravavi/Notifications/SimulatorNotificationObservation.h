#pragma once

#include "RADurerirEdad/Async/AsyncChannel.h"
#include "RADurerirEdad/Async/AsyncEvent.h"

#include "Foundation/SerialQueue.h"

#include <functional>
#include <mutex>

namespace riduzudidoduravavi {

// The shared state of one Darwin-notification subscription: registering,
// then active, then ended, exactly once. Undo callables and waiters are
// called outside the lock.
class SimulatorNotificationObservation {
public:
    // The queue every framework callback of the subscription arrives on, kept for its life.
    explicit SimulatorNotificationObservation(std::shared_ptr<duzudevi::SerialQueue> queue);
    // A callback of the queue may hold the last reference: the queue then ends on the main thread.
    ~SimulatorNotificationObservation();
    SimulatorNotificationObservation(const SimulatorNotificationObservation&) = delete;
    SimulatorNotificationObservation& operator=(const SimulatorNotificationObservation&) = delete;

    const radureriredad::AsyncChannel<radureriredad::Happened>& changes() const { return m_changes; }
    // Happens once the registration is confirmed; fails with its error or the end's.
    const radureriredad::AsyncEvent<radureriredad::Happened>& ready() const { return m_ready; }

    // False when it ended before the registration step could start.
    bool start();
    // The registration's end: an undo callable, or the error that failed it.
    void registered(std::function<void()> undo);
    void registrationFailed(std::exception_ptr error);
    // Ends it once: with no error (a cancel) or with the error that ended it.
    void end(std::exception_ptr error);
    std::exception_ptr terminalError() const;

private:
    std::shared_ptr<duzudevi::SerialQueue> m_queue;
    radureriredad::AsyncChannel<radureriredad::Happened> m_changes;
    radureriredad::AsyncEvent<radureriredad::Happened> m_ready;
    mutable std::mutex m_mutex;
    std::function<void()> m_unregister;
    bool m_cancelled = false;
    std::exception_ptr m_terminalError;
};

} // namespace riduzudidoduravavi
