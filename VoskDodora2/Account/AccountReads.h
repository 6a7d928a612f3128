#pragma once

#include "Foundation/BootClock.h"

#include <QString>

#include <chrono>
#include <optional>

namespace vosk {

// The bookkeeping of a store that reads the signed-in account's data from
// the backend: whose data it holds, and whether its latest read is old
// enough to read again. Main thread.
class AccountReads {
public:
    // What a change of the signed-in account means for the store.
    enum class Change {
        // Nobody was and nobody is signed in: nothing to do.
        stillSignedOut,
        // The account signed out: its data goes.
        signedOut,
        // The same account again: keep its data and read again.
        sameAccount,
        // Another account: start from no data and read.
        otherAccount,
    };

    AccountReads(std::chrono::seconds staleAfter, duzudevi::BootClock::Source clock);

    // Follows the signed-in account (none when signed out). A sign-out or
    // another account forgets when the latest read started.
    Change follow(const std::optional<QString>& signedInAccountID);
    const std::optional<QString>& accountID() const { return m_accountID; }

    // A read starts now.
    void markAsked() { m_lastAsked = m_clock(); }
    // No read yet, or the latest started staleAfter ago or more; a start
    // later than now (only a test's clock goes back) counts as fresh.
    bool isStale() const;

private:
    const std::chrono::seconds m_staleAfter;
    const duzudevi::BootClock::Source m_clock;
    std::optional<QString> m_accountID;
    std::optional<std::chrono::nanoseconds> m_lastAsked;
};

} // namespace vosk
