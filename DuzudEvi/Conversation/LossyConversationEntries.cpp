#include "Conversation/LossyConversationEntries.h"

namespace duzudevi {

LossyConversationEntries LossyConversationEntries::fromJson(const JsonValueReader& array)
{
    LossyConversationEntries history;
    for (const JsonValueReader& element : array.asArray()) {
        try {
            history.entries.push_back(element.as<ConversationEntry>());
        } catch (const ConversationEntry::UnknownEntryTypeError&) {
            history.entries.push_back(ConversationEntry::unknown(element));
        }
    }
    return history;
}

LossyConversationEntries LossyConversationEntries::fromJson(const Json& array)
{
    return fromJson(JsonValueReader(array));
}

} // namespace duzudevi
