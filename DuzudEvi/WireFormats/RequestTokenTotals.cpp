/*
 * Sums token counts over the rounds of a request and reports them as a usage record or a log line.
 */
#include "WireFormats/RequestTokenTotals.h"

#include <QString>

#include <algorithm>

namespace duzudevi {

void RequestTokenTotals::addRound(qint64 input, qint64 output, qint64 cached)
{
    // With input 1000, output 200 and cached 600, this adds 400 here and 600 to the cache reads,
    // while the context becomes 1200. A cached count above the input adds 0.
    inputTokens += std::max<qint64>(input - cached, 0);
    outputTokens += output;
    cacheReadInputTokens += cached;
    // Replaced each round, not summed.
    lastRoundContextTokens = input + output;
}

std::optional<TokenUsage> RequestTokenTotals::usage() const
{
    if (inputTokens < 1 && outputTokens < 1 && cacheReadInputTokens < 1 && cacheCreationInputTokens < 1)
        return std::nullopt;
    return TokenUsage{inputTokens, outputTokens, cacheReadInputTokens, cacheCreationInputTokens,
                      lastRoundContextTokens};
}

QString RequestTokenTotals::accumulatedLine() const
{
    return QStringLiteral("Accumulated total - Input: %1, Output: %2, CacheRead: %3, CacheCreate: %4")
        .arg(inputTokens)
        .arg(outputTokens)
        .arg(cacheReadInputTokens)
        .arg(cacheCreationInputTokens);
}

} // namespace duzudevi
