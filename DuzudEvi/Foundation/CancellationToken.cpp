/*
 * Implements a cancellation flag with callbacks, shared by all copies of a token through one
 * State. cancel() sets the flag and then runs the queued callbacks one by one; onCancel() queues a
 * callback, or runs it itself once the flag is set. removeCallback() uses the running id and the
 * condition variable to wait for a callback in progress on another thread.
 * CancellationRegistration ties one callback to a scope.
 */
#include "Foundation/CancellationToken.h"

#include "Logging/ProcessLogger.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace duzudevi {

namespace {

void runCallback(const std::function<void()>& callback)
{
    try {
        callback();
    } catch (const std::exception& error) {
        // The canceller cannot act on it, and the other callbacks must still run.
        ProcessLogger::current()->log(VidivLogLevel::error, QStringLiteral("Cancellation callback failed"),
                             {{QStringLiteral("action"), QStringLiteral("cancel")},
                              {QStringLiteral("error"), UserFacingError::descriptionOf(error)}});
    }
}

} // namespace

CancelledError::CancelledError()
    : UserFacingError(QStringLiteral("The request was cancelled."), QStringLiteral("cancelled"))
{
}

struct CancellationToken::State {
    std::mutex mutex;
    std::condition_variable callbackFinished;
    bool cancelled = false;
    CallbackId nextId = 1;
    // Ids only grow and the map is ordered by them, so callbacks run in the order they were
    // registered.
    std::map<CallbackId, std::function<void()>> callbacks;
    // The callback the cancelling thread is running now, if any.
    CallbackId runningId = 0;
    std::thread::id cancellingThread;
};

CancellationToken::CancellationToken()
    : m_state(std::make_shared<State>())
{
}

void CancellationToken::cancel() const
{
    std::unique_lock lock(m_state->mutex);
    // A second cancel() returns at once, even while the first is still running callbacks.
    if (m_state->cancelled)
        return;
    // Set before the loop: from here on onCancel() adds nothing to the map, so the loop comes to
    // an end.
    m_state->cancelled = true;
    m_state->cancellingThread = std::this_thread::get_id();
    // One at a time, taken out under the lock and run outside it, so a
    // removal either finds its callback still queued or knows it is running.
    while (!m_state->callbacks.empty()) {
        auto next = m_state->callbacks.begin();
        const CallbackId id = next->first;
        std::function<void()> callback = std::move(next->second);
        m_state->callbacks.erase(next);
        m_state->runningId = id;
        lock.unlock();
        runCallback(callback);
        // Destroys the captures outside the lock and before the running id is cleared, so a
        // waiting removal returns only after they are gone.
        callback = nullptr;
        lock.lock();
        m_state->runningId = 0;
        m_state->callbackFinished.notify_all();
    }
}

bool CancellationToken::isCancelled() const
{
    std::scoped_lock lock(m_state->mutex);
    return m_state->cancelled;
}

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancelledError();
}

CancellationToken::CallbackId CancellationToken::onCancel(std::function<void()> callback) const
{
    {
        std::scoped_lock lock(m_state->mutex);
        if (!m_state->cancelled) {
            const CallbackId id = m_state->nextId++;
            m_state->callbacks.emplace(id, std::move(callback));
            return id;
        }
    }
    runCallback(callback);
    return 0;
}

void CancellationToken::removeCallback(CallbackId id) const
{
    if (id == 0)
        return;
    std::unique_lock lock(m_state->mutex);
    if (m_state->callbacks.erase(id) > 0)
        return;
    // On the cancelling thread the callback may be the very one calling, and waiting for it would
    // never end.
    if (m_state->cancellingThread == std::this_thread::get_id())
        return;
    // Returns at once for a callback that has already finished, since its id is no longer the
    // running one.
    m_state->callbackFinished.wait(lock, [&] { return m_state->runningId != id; });
}

CancellationRegistration::CancellationRegistration(CancellationToken token, std::function<void()> callback)
    : m_token(std::move(token))
    , m_id(m_token.onCancel(std::move(callback)))
{
}

CancellationRegistration::~CancellationRegistration()
{
    reset();
}

// The source is left with id 0, so its destructor removes nothing.
CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : m_token(other.m_token)
    , m_id(std::exchange(other.m_id, 0))
{
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept
{
    if (this != &other) {
        // The old callback must go while m_token is still the token it was registered on.
        reset();
        m_token = other.m_token;
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void CancellationRegistration::reset()
{
    m_token.removeCallback(std::exchange(m_id, 0));
}

} // namespace duzudevi
