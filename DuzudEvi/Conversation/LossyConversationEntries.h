#pragma once

#include "Conversation/ConversationEntry.h"

#include <vector>

namespace duzudevi {

// A history read from a JSON array. Entries of a type this version does not
// know are kept as they were read (ConversationEntry::Unknown), so that the
// next save writes them back; any other fault in an entry fails the whole read.
struct LossyConversationEntries {
    std::vector<ConversationEntry> entries;

    static LossyConversationEntries fromJson(const JsonValueReader& array);
    static LossyConversationEntries fromJson(const Json& array);

    // Reads one element of the array after those read so far.
    void append(const JsonValueReader& element);
};

template<>
struct JsonCodec<LossyConversationEntries> {
    static LossyConversationEntries decode(const JsonValueReader& value)
    {
        return LossyConversationEntries::fromJson(value);
    }
};

} // namespace duzudevi
