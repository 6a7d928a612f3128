#pragma once

#include "ProviderTransport/ProviderHttpResponse.h"
#include "ProviderTransport/ProviderNetworkError.h"
#include "StreamDecoding/ProviderStreamError.h"

#include <QByteArray>
#include <optional>
#include <variant>

namespace duzudevi {

// How one model request's transfer ended, as its streaming handler hands it
// to the HTTP result rules.
struct ProviderTransferResult {
    using Failure = std::variant<ProviderNetworkError, ProviderStreamError>;

    // The raw body, or the assembled response of a stream; absent when empty.
    std::optional<QByteArray> body;
    // Absent when no HTTP answer arrived.
    std::optional<ProviderHttpResponse> response;
    // The transport's failure, else the stream's.
    std::optional<Failure> failure;
    // Body bytes of this request arrived, so repeating it could repeat output.
    bool deliveredBytes = false;
};

} // namespace duzudevi
