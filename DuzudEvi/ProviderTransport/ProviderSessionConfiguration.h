#pragma once

#include <QtGlobal>
#include <chrono>

namespace duzudevi {

// The limits of a loop's model requests. The request time-out is the longest
// silence between two bytes (a request's own shorter time-out wins); the
// resource time-out bounds the whole transfer.
struct ProviderSessionConfiguration {
    std::chrono::milliseconds requestTimeout{300'000};
    std::chrono::milliseconds resourceTimeout{3'600'000};
    // A body past this fails the request instead of filling memory.
    qint64 maximumBodyBytes = 64 * 1024 * 1024;
};

} // namespace duzudevi
