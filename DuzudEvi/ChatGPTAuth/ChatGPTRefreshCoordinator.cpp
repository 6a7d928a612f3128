#include "ChatGPTAuth/ChatGPTRefreshCoordinator.h"

#include "Foundation/UnrunQueuedCalls.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPromise>

namespace duzudevi::ChatGPTAuth {

namespace {

// Runs the operation and hands its outcome to every waiter. Detached: it is
// never awaited, and owns everything it touches.
QCoro::Task<> runToCompletion(RefreshCoordinator::Operation operation, std::shared_ptr<QPromise<StoredTokens>> promise,
                              std::function<void()> beforeFinishing)
{
    std::exception_ptr error;
    std::optional<StoredTokens> tokens;
    try {
        tokens = co_await operation();
    } catch (...) {
        error = std::current_exception();
    }
    // Callers that arrive from now on start a refresh of their own.
    beforeFinishing();
    if (error)
        promise->setException(error);
    else
        promise->addResult(*tokens);
    promise->finish();
}

} // namespace

RefreshCoordinator& RefreshCoordinator::shared()
{
    static RefreshCoordinator coordinator;
    return coordinator;
}

QCoro::Task<StoredTokens> RefreshCoordinator::run(Operation operation)
{
    QFuture<StoredTokens> outcome;
    std::shared_ptr<QPromise<StoredTokens>> promise;
    {
        std::scoped_lock lock(m_mutex);
        if (m_inFlight) {
            outcome = *m_inFlight;
        } else {
            promise = std::make_shared<QPromise<StoredTokens>>();
            promise->start();
            outcome = promise->future();
            m_inFlight = outcome;
        }
    }
    if (promise) {
        // Started outside the lock: the operation may finish before its
        // first suspension, and finishing takes the lock.
        auto start = [this, operation = std::move(operation), promise] {
            runToCompletion(operation, promise, [this] { finish(); });
        };
        dropUnrunQueuedCallsBeforeTheApplicationEnds();
        QMetaObject::invokeMethod(QCoreApplication::instance(), start, Qt::AutoConnection);
    }
    co_return co_await outcome;
}

void RefreshCoordinator::finish()
{
    std::scoped_lock lock(m_mutex);
    m_inFlight.reset();
}

} // namespace duzudevi::ChatGPTAuth
