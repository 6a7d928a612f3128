#pragma once

#include "RADurerirEdad/Async/AsyncEvent.h"
#include "RADurerirEdad/CrashLogs/CrashLogAnnouncements.h"
#include "RADurerirEdad/CrashLogs/CrashLogPredicate.h"

#include <memory>
#include <mutex>
#include <optional>

namespace radureriredad {

// Waits once for the next announced crash log that matches. Registered from
// its making until its first match, its cancellation or its release.
class CrashLogListener : public std::enable_shared_from_this<CrashLogListener> {
public:
    static std::shared_ptr<CrashLogListener> listen(CrashLogPredicate predicate);
    ~CrashLogListener();

    // A cancelled wait cancels the listener: every waiter then ends with CancelledError.
    QCoro::Task<CrashLogInfo> next(duzudevi::CancellationToken cancellation);
    void cancel();

private:
    CrashLogListener() = default;
    std::optional<CrashLogAnnouncements::Token> takeToken();
    void fire(const CrashLogInfo& info);
    duzudevi::CancellationRegistration cancelWhenCancelled(const duzudevi::CancellationToken& cancellation);

    AsyncEvent<CrashLogInfo> m_appeared;
    std::mutex m_mutex;
    std::optional<CrashLogAnnouncements::Token> m_observer;
};

} // namespace radureriredad
