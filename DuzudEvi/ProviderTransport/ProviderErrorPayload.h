#pragma once

#include <QString>
#include <optional>

namespace duzudevi {

// What a model provider's error body says, whichever of its shapes it uses.
struct ProviderErrorPayload {
    std::optional<QString> type;
    std::optional<QString> message;
    std::optional<QString> requestID;
    // The body as UTF-8 text; empty without a body or when it is not UTF-8.
    QString rawBody;

    bool operator==(const ProviderErrorPayload&) const = default;
};

} // namespace duzudevi
