#pragma once

#include <QtGlobal>
#include <optional>

namespace duzudevi {

// Token counts of model requests.
struct TokenUsage {
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    // Input served from the provider's prompt cache.
    qint64 cacheReadInputTokens = 0;
    // Input written into the provider's prompt cache.
    qint64 cacheCreationInputTokens = 0;
    // The size of the context, when known; not part of the total.
    std::optional<qint64> contextTokens;

    qint64 total() const { return inputTokens + outputTokens + cacheReadInputTokens + cacheCreationInputTokens; }

    bool operator==(const TokenUsage&) const = default;
};

} // namespace duzudevi
