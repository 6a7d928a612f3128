#pragma once

#include <QString>

#include <chrono>

namespace vosk {

// The model gateway's credentials from one configuration answer.
struct VoskConfigs {
    // The gateway key ("apiKey" of the answer).
    QString proxyToken;
    // The gateway base address ("baseUrl" of the answer).
    QString proxyBaseURL;
    // When the answer was read, on the boot clock: its age must hold when
    // the wall clock is set back or the machine sleeps.
    std::chrono::nanoseconds fetchedAt{0};

    bool operator==(const VoskConfigs&) const = default;
};

} // namespace vosk
