#pragma once

#include "Tools/TokenUsage.h"

#include <QtGlobal>
#include <optional>

namespace duzudevi {

// The token counts of one request, summed over its rounds by the parsers.
struct RequestTokenTotals {
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    qint64 cacheReadInputTokens = 0;
    qint64 cacheCreationInputTokens = 0;
    // The context size the provider reported for the last counted round.
    std::optional<qint64> lastRoundContextTokens;

    // Adds one round as the OpenAI formats count it: the input count includes
    // the cached tokens, which are counted apart here.
    void addRound(qint64 input, qint64 output, qint64 cached);

    // The totals as a round's usage; none while nothing was counted.
    std::optional<TokenUsage> usage() const;
    // "Accumulated total - Input: …, Output: …, CacheRead: …, CacheCreate: …"
    QString accumulatedLine() const;

    bool operator==(const RequestTokenTotals&) const = default;
};

} // namespace duzudevi
