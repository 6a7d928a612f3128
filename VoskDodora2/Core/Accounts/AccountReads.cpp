/*
 * Keeps an account ID and the start time of its latest read together, so a change of account also
 * makes the data stale.
 */
#include "Core/Accounts/AccountReads.h"

namespace vosk {

AccountReads::AccountReads(std::chrono::seconds staleAfter, duzudevi::BootClock::Source clock)
    : m_staleAfter(staleAfter)
    , m_clock(std::move(clock))
{
}

bool AccountReads::follow(const std::optional<QString>& signedInAccountID, const std::function<void()>& forgetData)
{
    if (signedInAccountID == m_accountID)
        return signedInAccountID.has_value();
    // Set before forgetData runs, so a callback that asks accountID() gets the new account.
    m_accountID = signedInAccountID;
    m_lastAsked.reset();
    forgetData();
    return signedInAccountID.has_value();
}

bool AccountReads::isStale() const
{
    return !m_lastAsked || m_clock() - *m_lastAsked >= m_staleAfter;
}

} // namespace vosk
