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
// safe from any thread; callbacks run once, on the cancelling thread, so a
// callback that touches thread-bound objects must post to their thread.
class CancellationToken {
public:
    using CallbackId = quint64;

    CancellationToken();

    void cancel() const;
    bool isCancelled() const;
    void throwIfCancelled() const;

    // Runs at once when already cancelled.
    CallbackId onCancel(std::function<void()> callback) const;
    void removeCallback(CallbackId id) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace duzudevi
