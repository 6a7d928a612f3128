#pragma once

#include "RADurerirEdad/Async/AsyncEvent.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QUuid>

#include <deque>
#include <mutex>
#include <utility>

namespace riduzudidoduravavi {

// Admits one HID operation (a send or a close) of a simulator at a time, in
// the order the callers asked. Release hands the lease straight to the
// oldest waiter, so a caller arriving in between cannot take it out of turn.
// Safe from any thread; waiters are resumed outside the lock.
class SimulatorHIDOperationLease {
public:
    // Returns once the caller holds the lease; a caller cancelled before or
    // while waiting leaves the queue and gets CancelledError.
    QCoro::Task<> acquire(QUuid id, duzudevi::CancellationToken cancellation);
    // Withdraws a waiter that is still waiting; does nothing otherwise.
    void cancel(const QUuid& id);
    void release();

    bool inUse() const;
    std::size_t waiterCount() const;

private:
    using Admission = radureriredad::AsyncEvent<radureriredad::Happened>;

    // Queues the caller unless the lease is free; none when it was taken at once.
    std::optional<Admission> admitOrQueue(const QUuid& id, const duzudevi::CancellationToken& cancellation);

    mutable std::mutex m_lock;
    bool m_inUse = false;
    std::deque<std::pair<QUuid, Admission>> m_waiters;
};

} // namespace riduzudidoduravavi
