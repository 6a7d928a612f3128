#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QFuture>
#include <QSocketNotifier>

#include <memory>

namespace radureriredad {

// Settles when a descriptor turns ready or the token is cancelled, on the
// calling thread's event loop. It watches a copy of the descriptor, which
// it takes over and closes, so closing the original meanwhile leaves it
// nothing closed under it; a shutdown of the original wakes it.
class DescriptorReadiness {
public:
    DescriptorReadiness(int copy, QSocketNotifier::Type type, const duzudevi::CancellationToken& cancellation);
    ~DescriptorReadiness();
    DescriptorReadiness(const DescriptorReadiness&) = delete;
    DescriptorReadiness& operator=(const DescriptorReadiness&) = delete;

    // Fails with CancelledError when the token is cancelled first.
    QFuture<void> ready() { return m_outcome->future(); }

private:
    int m_copy;
    std::shared_ptr<duzudevi::FirstOutcome<void>> m_outcome;
    QSocketNotifier m_notifier;
    duzudevi::CancellationRegistration m_registration;
};

} // namespace radureriredad
