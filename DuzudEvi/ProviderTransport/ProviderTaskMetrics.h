#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <vector>

namespace duzudevi {

// Where the time of one model request went, as far as the transport saw it.
struct ProviderTaskMetrics {
    using Moment = std::optional<std::chrono::steady_clock::time_point>;

    // One attempt to fetch the resource; a moment is absent when that phase
    // did not happen or the transport cannot see it.
    struct Transaction {
        Moment domainLookupStart;
        Moment domainLookupEnd;
        Moment connectStart;
        Moment connectEnd;
        Moment secureConnectionStart;
        Moment secureConnectionEnd;
        Moment requestStart;
        Moment requestEnd;
        Moment responseStart;
        Moment responseEnd;
        bool isReusedConnection = false;
        bool isProxyConnection = false;
        std::optional<QString> networkProtocolName;
        // How the resource was loaded: 0 unknown, 1 from the network, 2 pushed
        // by the server, 3 from a local cache.
        int resourceFetchType = 0;
    };

    int redirectCount = 0;
    std::vector<Transaction> transactionMetrics;
};

} // namespace duzudevi
