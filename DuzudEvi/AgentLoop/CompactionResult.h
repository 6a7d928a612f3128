#pragma once

#include "Tools/TokenUsage.h"

#include <QString>
#include <optional>

namespace duzudevi {

// What a compaction gives: the handover notes that replace the conversation.
struct CompactionResult {
    QString summary;
    // Tokens of the summary, when the provider reported them.
    std::optional<qint64> summaryTokens;
    // What the compaction request itself cost.
    std::optional<TokenUsage> usage;

    bool operator==(const CompactionResult&) const = default;
};

} // namespace duzudevi
