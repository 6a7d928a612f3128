/*
 * Builds a history one element at a time, in array order, so a single unknown entry does not end
 * the loop in fromJson.
 */
#include "Conversation/LossyConversationEntries.h"

namespace duzudevi {

LossyConversationEntries LossyConversationEntries::fromJson(const JsonValueReader& array)
{
    LossyConversationEntries history;
    for (const JsonValueReader& element : array.asArray())
        history.append(element);
    return history;
}

void LossyConversationEntries::append(const JsonValueReader& element)
{
    try {
        // Decoding finishes before push_back runs, so an element that throws has added nothing
        // when the handler appends its replacement.
        entries.push_back(element.as<ConversationEntry>());
    } catch (const ConversationEntry::UnknownEntryTypeError&) {
        entries.push_back(ConversationEntry::unknown(element));
    }
}

LossyConversationEntries LossyConversationEntries::fromJson(const Json& array)
{
    return fromJson(JsonValueReader(array));
}

} // namespace duzudevi
