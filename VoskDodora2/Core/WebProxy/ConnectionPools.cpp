/*
 * Applies the same limits to each pool separately. Open connections are counted by asking the
 * given function each time, while unfinished heads are counted by a budget per pool, which
 * headBudgetOf creates on first use. A pool without a budget therefore counts as having no
 * unfinished heads.
 */
#include "Core/WebProxy/ConnectionPools.h"

namespace vosk {

ConnectionPools::ConnectionPools(WebProxyLimits limits, OpenCount openIn)
    : m_limits(limits)
    , m_openIn(std::move(openIn))
{
}

ConnectionPools::~ConnectionPools() = default;

// The reference holds only until a call for another pool finds this budget without heads and drops
// it, so callers should ask again rather than keep it.
RequestHeadBudget& ConnectionPools::headBudgetOf(const Pool& pool)
{
    // Pages come and go: the budgets of pools with no head left go with them.
    std::erase_if(m_budgets, [&](const auto& entry) { return entry.first != pool && entry.second->heads() == 0; });
    std::unique_ptr<RequestHeadBudget>& budget = m_budgets[pool];
    if (!budget)
        budget = std::make_unique<RequestHeadBudget>(m_limits.unfinishedHeads, m_limits.unfinishedHeadBytes);
    return *budget;
}

bool ConnectionPools::isFull(const Pool& pool) const
{
    const auto budget = m_budgets.find(pool);
    // Either limit suffices: with 8 connections allowed, the eighth open one makes the pool full
    // even if no head is unfinished.
    return m_openIn(pool) >= m_limits.connections || (budget != m_budgets.end() && budget->second->isFull());
}

bool ConnectionPools::makeRoom(const Pool& pool)
{
    if (m_openIn(pool) < m_limits.connections)
        return true;
    // A closed connection gives its descriptors back at once.
    const auto budget = m_budgets.find(pool);
    // At the limit, room comes only from closing the oldest connection in this pool's budget;
    // other pools are left alone, and a pool without a budget gets false.
    return budget != m_budgets.end() && budget->second->closeOldest();
}

int ConnectionPools::unfinishedHeads() const
{
    int heads = 0;
    for (const auto& [pool, budget] : m_budgets)
        heads += budget->heads();
    return heads;
}

qsizetype ConnectionPools::unfinishedHeadBytes() const
{
    qsizetype bytes = 0;
    for (const auto& [pool, budget] : m_budgets)
        bytes += budget->bytes();
    return bytes;
}

} // namespace vosk
