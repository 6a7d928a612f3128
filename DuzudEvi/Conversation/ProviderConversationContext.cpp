/*
 * Converts a provider transcript to and from a JSON object, with the same six keys in both
 * directions, so a key renamed in one function must be renamed in the other.
 */
#include "Conversation/ProviderConversationContext.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

ProviderConversationContext ProviderConversationContext::fromJson(const JsonObjectReader& reader)
{
    // The values fill the struct by position and must follow the order of its fields; providerID
    // and modelID are both strings, so swapping them would still compile.
    return {reader.get<qint64>("version"),
            reader.get<QString>("providerID"),
            reader.get<QString>("modelID"),
            reader.get<bool>("containsReasoning"),
            reader.getOptional<QString>("displayReasoning"),
            reader.get<QByteArray>("transcriptData")};
}

Json ProviderConversationContext::toJson() const
{
    return JsonObjectWriter()
        .put("version", version)
        .put("providerID", providerID)
        .put("modelID", modelID)
        .put("containsReasoning", containsReasoning)
        .putIfPresent("displayReasoning", displayReasoning)
        .put("transcriptData", transcriptData)
        .take();
}

} // namespace duzudevi
