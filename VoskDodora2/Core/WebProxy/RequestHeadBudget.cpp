#include "Core/WebProxy/RequestHeadBudget.h"

#include <QtGlobal>

namespace vosk {

RequestHeadBudget::RequestHeadBudget(int heads, qsizetype bytes)
    : m_headLimit(heads)
    , m_byteLimit(bytes)
{
}

RequestHeadBudget::~RequestHeadBudget()
{
    // Its connections end before it.
    Q_ASSERT(m_shares.empty());
}

RequestHeadBudget::Share::Share(RequestHeadBudget& budget, std::function<void()> close)
    : m_budget(budget)
    , m_close(std::move(close))
    , m_place(budget.m_shares.insert(budget.m_shares.end(), this))
{
    // The newest is never the one closed: it may be a page's, whose head is on its way.
    while (m_budget.heads() > m_budget.m_headLimit && m_budget.m_shares.front() != this)
        closeOwner(*m_budget.m_shares.front());
}

RequestHeadBudget::Share::~Share()
{
    m_budget.m_bytes -= m_bytes;
    m_budget.m_shares.erase(m_place);
}

bool RequestHeadBudget::Share::hold(qsizetype bytes)
{
    m_budget.m_bytes += bytes - m_bytes;
    m_bytes = bytes;
    while (m_budget.m_bytes > m_budget.m_byteLimit) {
        Share* largest = m_budget.holdingMost();
        if (largest == this)
            return false;
        closeOwner(*largest);
    }
    return true;
}

bool RequestHeadBudget::closeOldest()
{
    if (m_shares.empty())
        return false;
    closeOwner(*m_shares.front());
    return true;
}

void RequestHeadBudget::closeOwner(const Share& share)
{
    // Closing ends the share, and the function with it: a copy runs.
    const std::function<void()> close = share.m_close;
    close();
}

RequestHeadBudget::Share* RequestHeadBudget::holdingMost() const
{
    Share* largest = m_shares.front();
    for (Share* share : m_shares) {
        if (share->m_bytes > largest->m_bytes)
            largest = share;
    }
    return largest;
}

} // namespace vosk
