/*
 * Passes a single turn along a queue of waiters, each suspended on its own shared outcome.
 * Settling that outcome with true gives the turn, with false withdraws the waiter, and the first
 * to settle wins.
 */
#include "Core/BuildMachines/BuildMachineQueue.h"

#include <QCoroFuture>

#include <algorithm>

namespace vosk {

QCoro::Task<bool> BuildMachineQueue::waitForTurn(duzudevi::CancellationToken cancellation)
{
    ++m_pending;
    auto turn = std::make_shared<duzudevi::FirstOutcome<bool>>();
    m_waiting.push_back(turn);
    if (!m_running)
        handOnTurn();
    std::function<void()> withdraw = [turn] { turn->settle(false); };
    const duzudevi::CancellationRegistration registration(cancellation, std::move(withdraw));
    const QFuture<bool> given = turn->future();
    const bool mine = co_await given;
    // A cancellation can arrive after the turn was given but before this resumes; the turn is then
    // given back.
    if (mine && !cancellation.isCancelled())
        co_return true;
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), turn), m_waiting.end());
    m_pending = std::max(0, m_pending - 1);
    // Without this the turn would stay taken and the later waiters would never run. The count was
    // already lowered above.
    if (mine)
        finishTurnWithoutCount();
    co_return false;
}

void BuildMachineQueue::finishTurn()
{
    m_pending = std::max(0, m_pending - 1);
    finishTurnWithoutCount();
}

void BuildMachineQueue::finishTurnWithoutCount()
{
    m_running = false;
    handOnTurn();
}

// A waiter that withdrew already refuses the turn, which then goes on.
void BuildMachineQueue::handOnTurn()
{
    while (!m_waiting.empty()) {
        const std::shared_ptr<duzudevi::FirstOutcome<bool>> next = m_waiting.front();
        m_waiting.pop_front();
        if (next->settle(true)) {
            m_running = true;
            return;
        }
    }
}

} // namespace vosk
