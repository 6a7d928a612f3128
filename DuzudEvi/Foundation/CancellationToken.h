#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// Thrown at a suspension point once the work was cancelled.
class CancelledError : public UserFacingError {
public:
    CancelledError();
};

// Shared by the one who may cancel and the work that checks. Cancelling is
// safe from any thread. Callbacks run once, on the cancelling thread and
// never under the token's lock, so a callback that touches thread-bound
// objects must post to their thread.
//
// Removing a callback (or ending a CancellationRegistration) behaves like
// std::stop_callback: a callback not yet started never runs, and one running
// on another thread is waited for, so whatever it uses may be destroyed right
// after. Removal from inside the callback itself does not wait.
class CancellationToken {
public:
    using CallbackId = quint64;

    CancellationToken();

    void cancel() const;
    bool isCancelled() const;
    void throwIfCancelled() const;

    // Runs at once, on the calling thread, when already cancelled; then the id is 0.
    CallbackId onCancel(std::function<void()> callback) const;
    void removeCallback(CallbackId id) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// A callback registered on a token for the registration's lifetime.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationToken token, std::function<void()> callback);
    ~CancellationRegistration();

    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;

    // Removes the callback now, waiting for it if it is running elsewhere.
    void reset();

private:
    CancellationToken m_token;
    CancellationToken::CallbackId m_id = 0;
};

} // namespace duzudevi
