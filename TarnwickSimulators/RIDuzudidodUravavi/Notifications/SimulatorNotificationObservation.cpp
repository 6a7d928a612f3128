/*
 * Carries one subscription from start to end across threads: the registration step reports through
 * registered or registrationFailed, and end closes it. m_mutex guards the cancelled flag, the
 * stored undo and the final error, while the ready event and the change channel are signalled with
 * it released.
 */
#include "RIDuzudidodUravavi/Notifications/SimulatorNotificationObservation.h"

#include "Foundation/ReleaseOnMainThread.h"

namespace riduzudidoduravavi {

SimulatorNotificationObservation::SimulatorNotificationObservation(std::shared_ptr<duzudevi::SerialQueue> queue)
    : m_queue(std::move(queue))
    , m_changes(radureriredad::AsyncChannel<radureriredad::Happened>::keepingNewestOnly())
{
}

SimulatorNotificationObservation::~SimulatorNotificationObservation()
{
    // A serial queue cannot end from one of its own jobs.
    if (m_queue && m_queue->isCurrentThread())
        duzudevi::releaseOnMainThread(std::move(m_queue));
}

bool SimulatorNotificationObservation::start()
{
    std::scoped_lock lock(m_mutex);
    return !m_cancelled;
}

void SimulatorNotificationObservation::registered(std::function<void()> undo)
{
    bool cancelled = false;
    {
        std::scoped_lock lock(m_mutex);
        cancelled = m_cancelled;
        // Stored under the same lock that read the flag, so a concurrent end either finds the undo
        // here or has already set the flag and leaves the undo to this call.
        if (!cancelled)
            m_unregister = undo;
    }
    // A registration that completes after the end is undone at once.
    if (cancelled)
        undo();
    m_ready.happen();
}

void SimulatorNotificationObservation::registrationFailed(std::exception_ptr error)
{
    m_ready.fail(error);
    m_changes.fail(error);
}

void SimulatorNotificationObservation::end(std::exception_ptr error)
{
    std::function<void()> undo;
    {
        std::scoped_lock lock(m_mutex);
        if (m_cancelled)
            return;
        m_cancelled = true;
        m_terminalError = error;
        undo = std::exchange(m_unregister, nullptr);
    }
    if (undo)
        undo();
    // A cancel brings no error of its own, so ready fails with CancelledError, while the change
    // channel below finishes normally.
    m_ready.fail(error ? error : std::make_exception_ptr(duzudevi::CancelledError()));
    if (error)
        m_changes.fail(error);
    else
        m_changes.finish();
}

std::exception_ptr SimulatorNotificationObservation::terminalError() const
{
    // Null for an active subscription and for a cancelled one; an error given to
    // registrationFailed is not recorded here.
    std::scoped_lock lock(m_mutex);
    return m_terminalError;
}

} // namespace riduzudidoduravavi
