#pragma once

#include "Conversation/ConversationEntry.h"

#include <QByteArrayView>

#include <vector>

namespace duzudevi {

// A history read from a JSON array. An element that names no known type,
// whatever its shape, is kept in its place (ConversationEntry::Unknown), so
// that the next save writes it back; a fault in an entry of a known type
// fails the whole read.
struct LossyConversationEntries {
    std::vector<ConversationEntry> entries;

    // Gives the unknown entries of a history read from arrayText their text
    // as it stands there, byte for byte; read from a value, they have its
    // compact text.
    static void keepSourceTexts(std::vector<ConversationEntry>& entries, QByteArrayView arrayText);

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
