/*
 * Queues callers so that one at a time holds the lease. acquire takes a free lease at once or
 * waits on an Admission, which release completes and cancel fails. m_inUse and m_waiters are
 * touched only under m_lock. Each acquire that returns normally needs one release, or the waiters
 * stay queued.
 */
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDOperationLease.h"

namespace riduzudidoduravavi {

std::optional<SimulatorHIDOperationLease::Admission> SimulatorHIDOperationLease::admitOrQueue(const QUuid& id,
                                                                                            const duzudevi::CancellationToken& cancellation)
{
    std::scoped_lock lock(m_lock);
    // Checked before anything is taken, so a cancelled caller neither gets the lease nor joins the
    // queue.
    cancellation.throwIfCancelled();
    if (!m_inUse) {
        m_inUse = true;
        return std::nullopt;
    }
    Admission admission;
    m_waiters.emplace_back(id, admission);
    return admission;
}

QCoro::Task<> SimulatorHIDOperationLease::acquire(QUuid id, duzudevi::CancellationToken cancellation)
{
    const std::optional<Admission> admission = admitOrQueue(id, cancellation);
    if (!admission)
        co_return;
    // The lease's own queue decides who is admitted, so a cancelled waiter
    // is withdrawn there rather than only abandoning its wait.
    const duzudevi::CancellationRegistration withdrawal(cancellation, [this, id] { cancel(id); });
    // A cancellation that comes after release has removed this waiter finds nothing to withdraw.
    // The caller then holds the lease despite its cancelled token and still has to release it.
    co_await admission->waitIgnoringCancellation();
}

void SimulatorHIDOperationLease::cancel(const QUuid& id)
{
    std::optional<Admission> withdrawn;
    {
        std::scoped_lock lock(m_lock);
        for (auto waiter = m_waiters.begin(); waiter != m_waiters.end(); ++waiter) {
            // Only the first match is withdrawn, so ids must be unique among the waiters.
            if (waiter->first == id) {
                withdrawn = waiter->second;
                m_waiters.erase(waiter);
                break;
            }
        }
    }
    if (withdrawn)
        withdrawn->fail(std::make_exception_ptr(duzudevi::CancelledError()));
}

void SimulatorHIDOperationLease::release()
{
    std::optional<Admission> next;
    {
        std::scoped_lock lock(m_lock);
        if (m_waiters.empty()) {
            m_inUse = false;
            return;
        }
        // m_inUse stays true during the handover: with B and C waiting, B is admitted and C moves
        // to the front.
        next = m_waiters.front().second;
        m_waiters.pop_front();
    }
    next->happen();
}

bool SimulatorHIDOperationLease::inUse() const
{
    std::scoped_lock lock(m_lock);
    return m_inUse;
}

std::size_t SimulatorHIDOperationLease::waiterCount() const
{
    std::scoped_lock lock(m_lock);
    return m_waiters.size();
}

} // namespace riduzudidoduravavi
