#pragma once

#include "Foundation/BootClock.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vosk {

// The bookkeeping of a store that reads the signed-in account's data from
// the backend: whose data it holds, and whether its latest read is old
// enough to read again. Main thread.
class AccountReads {
public:
    AccountReads(std::chrono::seconds staleAfter, duzudevi::BootClock::Source clock);

    // Follows the signed-in account (none when signed out). When the data
    // held belongs to nobody any more (a sign-out, another account),
    // forgetData runs and when the latest read started is forgotten. True
    // when someone is signed in: the store reads (again).
    bool follow(const std::optional<QString>& signedInAccountID, const std::function<void()>& forgetData);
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
