/*
 * Tracks whose data a store holds and when it last asked for it, so that a change of account also
 * makes the next read due.
 */
#include "Account/AccountReads.h"

namespace vosk {

AccountReads::AccountReads(std::chrono::seconds staleAfter, duzudevi::BootClock::Source clock)
    : m_staleAfter(staleAfter)
    , m_clock(std::move(clock))
{
}

AccountReads::Change AccountReads::follow(const std::optional<QString>& signedInAccountID)
{
    if (!signedInAccountID) {
        if (!m_accountID)
            return Change::stillSignedOut;
        m_accountID.reset();
        m_lastAsked.reset();
        return Change::signedOut;
    }
    if (signedInAccountID == m_accountID)
        return Change::sameAccount;
    m_accountID = signedInAccountID;
    m_lastAsked.reset();
    return Change::otherAccount;
}

bool AccountReads::isStale() const
{
    // With no read recorded, the first test decides alone and the empty time is not dereferenced.
    return !m_lastAsked || m_clock() - *m_lastAsked >= m_staleAfter;
}

} // namespace vosk
