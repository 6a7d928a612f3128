#pragma once

#include "ChatGPTAuth/ChatGPTStoredTokens.h"

#include <QCoroTask>
#include <QFuture>

#include <functional>
#include <mutex>
#include <optional>

namespace duzudevi::ChatGPTAuth {

// Lets at most one token refresh run in the process. Callers that arrive
// while one runs await that same refresh and share its tokens or its error.
// The refresh runs on the main thread; callers may await from any thread
// that runs an event loop. A caller that stops waiting does not stop it.
class RefreshCoordinator {
public:
    using Operation = std::function<QCoro::Task<StoredTokens>()>;

    static RefreshCoordinator& shared();

    // Runs the operation unless a refresh is in flight, whose outcome is
    // returned instead (this caller's operation is then not run).
    QCoro::Task<StoredTokens> run(Operation operation);

private:
    void finish();

    std::mutex m_mutex;
    std::optional<QFuture<StoredTokens>> m_inFlight;
};

} // namespace duzudevi::ChatGPTAuth
