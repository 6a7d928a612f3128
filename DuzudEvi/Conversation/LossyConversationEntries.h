#pragma once

#include "Conversation/ConversationEntry.h"

#include <vector>

namespace duzudevi {

// A history read from a JSON array, leaving out entries of a type this
// version does not know (each skip is logged). Any other fault in an entry
// fails the whole read. Only ever read, never written.
struct LossyConversationEntries {
    std::vector<ConversationEntry> entries;

    static LossyConversationEntries fromJson(const JsonValueReader& array);
    static LossyConversationEntries fromJson(const Json& array);
};

template<>
struct JsonCodec<LossyConversationEntries> {
    static LossyConversationEntries decode(const JsonValueReader& value)
    {
        return LossyConversationEntries::fromJson(value);
    }
};

} // namespace duzudevi
