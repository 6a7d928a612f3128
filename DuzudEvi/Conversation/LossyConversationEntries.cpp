#include "Conversation/LossyConversationEntries.h"

#include "Configuration/Vidiv.h"

namespace duzudevi {

LossyConversationEntries LossyConversationEntries::fromJson(const JsonValueReader& array)
{
    LossyConversationEntries history;
    for (const JsonValueReader& element : array.asArray()) {
        try {
            history.entries.push_back(element.as<ConversationEntry>());
        } catch (const ConversationEntry::UnknownEntryTypeError& error) {
            Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Skipped conversation entry of unknown type"),
                                 {{QStringLiteral("action"), QStringLiteral("decode_conversation_history")},
                                  {QStringLiteral("entry_type"), error.rawType()}});
        }
    }
    return history;
}

LossyConversationEntries LossyConversationEntries::fromJson(const Json& array)
{
    return fromJson(JsonValueReader(array));
}

} // namespace duzudevi
