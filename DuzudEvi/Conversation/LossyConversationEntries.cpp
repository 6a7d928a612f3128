#include "Conversation/LossyConversationEntries.h"

#include "Json/JsonSourceText.h"
#include "Json/JsonText.h"

#include <algorithm>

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
    if (ConversationEntry::knownType(element.json()))
        entries.push_back(element.as<ConversationEntry>());
    else
        entries.push_back(ConversationEntry::unknown(element.json(), JsonText::compact(element.json())));
}

LossyConversationEntries LossyConversationEntries::fromJson(const Json& array)
{
    return fromJson(JsonValueReader(array));
}

void LossyConversationEntries::keepSourceTexts(std::vector<ConversationEntry>& entries, QByteArrayView arrayText)
{
    const auto isUnknown = [](const ConversationEntry& entry) { return entry.type() == ConversationEntry::EntryType::unknown; };
    // Finding the elements costs a pass over the text, which most histories never need.
    if (std::none_of(entries.begin(), entries.end(), isUnknown))
        return;
    const std::vector<QByteArrayView> texts = JsonSourceText::arrayElements(arrayText);
    if (texts.size() != entries.size())
        return;
    for (size_t index = 0; index < entries.size(); ++index) {
        if (const auto* unknown = entries[index].as<ConversationEntry::Unknown>())
            entries[index] = ConversationEntry(ConversationEntry::Unknown{texts[index].toByteArray(), unknown->timestamp});
    }
}

} // namespace duzudevi
